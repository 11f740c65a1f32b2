/*
 * Lists Syphon servers from the server directory and, for an opened source, queues the server's
 * frames as texture names with their sizes. create checks that the server is still there,
 * setupWithContext builds the queue and its records, and newFrameAvailable then fills one record
 * per frame. The queue slots point into the single block mInputFrames, so the destructor empties
 * the queue before it frees the block. Descriptions in use are shared through a list guarded by
 * syphonInUseMutex.
 */
#include "mxCaptureDeviceSyphon.h"

#include "mxDLInputFrame.h"
#include "mxPBuffer.h"
#include "mxSyphonDirectory.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex syphonInUseMutex;
std::vector<std::shared_ptr<mxCaptureDeviceSyphon>>& syphonInUse()
{
    static std::vector<std::shared_ptr<mxCaptureDeviceSyphon>> list;
    return list;
}

std::shared_ptr<mxCaptureDeviceSyphon> describeSyphon(const mxSyphonServerDescription& server)
{
    auto d = std::make_shared<mxCaptureDeviceSyphon>();
    // The prefix is for display: application "Demo" is listed as "Syphon-Demo". Lookups go by
    // UUID, so two servers of one application stay distinct.
    d->serverName = "Syphon-" + server.appName;
    d->serverUUID = server.uuid;
    return d;
}
} // namespace

mxCaptureDeviceSyphon::~mxCaptureDeviceSyphon()
{
    if (mVideoQueue) {
        // A consumer still holding the queue finds it empty from here on.
        mVideoQueue->Reset();
        // Release returns the references that remain, so the queue outlives this object while a
        // consumer still holds it.
        if (mVideoQueue->Release() == 0)
            delete mVideoQueue;
    }
    std::free(mInputFrames);
}

std::vector<std::shared_ptr<mxCaptureDeviceSyphon>> mxCaptureDeviceSyphon::devicesWithMediaType(const char*)
{
    std::vector<std::shared_ptr<mxCaptureDeviceSyphon>> out;
    for (const mxSyphonServerDescription& server : mxSyphonServerDirectory::servers())
        out.push_back(describeSyphon(server));
    return out;
}

std::shared_ptr<mxCaptureDeviceSyphon> mxCaptureDeviceSyphon::deviceWithUniqueID(const char* uniqueId, int)
{
    if (!uniqueId)
        return nullptr;
    // Covers the directory search as well as the list, so one UUID cannot be entered twice by
    // callers running at the same time.
    std::lock_guard<std::mutex> hold(syphonInUseMutex);
    for (auto& d : syphonInUse()) {
        if (d->serverUUID == uniqueId) {
            ++d->refCount;
            return d;
        }
    }
    for (const mxSyphonServerDescription& server : mxSyphonServerDirectory::servers()) {
        if (server.uuid == uniqueId) {
            auto d = describeSyphon(server);
            d->refCount = 1;
            syphonInUse().push_back(d);
            return d;
        }
    }
    return nullptr;
}

bool mxCaptureDeviceSyphon::syphonServerWithName(const char* uuid, mxSyphonServerDescription* out)
{
    if (!uuid || !*uuid)
        return false;
    for (const mxSyphonServerDescription& server : mxSyphonServerDirectory::servers()) {
        if (server.uuid == uuid) {
            if (out)
                *out = server;
            return true;
        }
    }
    return false;
}

void mxCaptureDeviceSyphon::create(const char* uniqueId, mxGLContextObj context)
{
    mxSyphonServerDescription server;
    if (!syphonServerWithName(uniqueId, &server))
        return; // the server has gone: the source stays inactive
    setupWithContext(context);
}

void mxCaptureDeviceSyphon::setupWithContext(mxGLContextObj context)
{
    mContext = context;
    // Queue and records are built once; a later call only replaces the context and sets the source
    // active again.
    if (!mVideoQueue) {
        mVideoQueue = new mxPBuffer;
        mVideoQueue->Init(QueueSlots);
        mVideoQueue->reserve = 1;
        mInputFrames = static_cast<_dlinputFrame*>(std::calloc(QueueSlots, sizeof(_dlinputFrame)));
        for (int i = 0; i < QueueSlots; ++i)
            mVideoQueue->Set(&mInputFrames[i], i);
    }
    // Set after the slots have their records; until then newFrameAvailable ignores frames.
    mActive = 1;
}

void mxCaptureDeviceSyphon::newFrameAvailable(unsigned texture, int w, int h)
{
    if (!mActive || !mVideoQueue)
        return;
    void* block = nullptr;
    // A refused lock or an empty slot drops this frame. No pixels are copied below, just the
    // texture name and size, and the record is complete before the slot is unlocked.
    if (mVideoQueue->LockInput(&block) != 0 || !block)
        return;
    auto* record = static_cast<_dlinputFrame*>(block);
    record->width = w;
    record->height = h;
    record->texture = texture;
    mVideoQueue->UnlockInput(0);
}
