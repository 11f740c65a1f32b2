/*
 * Implements the frame's reference counting and buffer cleanup, and passes both DeckLink callbacks
 * to the renderer with the output's index.
 */
#include "mxSDIVideoFrame.h"

#include "mxCriticalSection.h"
#include "mxTexObjRenderer.h"

#include <cstdlib>

SDIVideoFrame::SDIVideoFrame() : lock(new mxCriticalSection) {}

SDIVideoFrame::~SDIVideoFrame()
{
    std::free(bytes);
    delete lock;
}

uint32_t SDIVideoFrame::AddRef()
{
    mxLock hold(lock);
    return uint32_t(++refs);
}

// The inner scope lets go of the lock before the frame is deleted, because the destructor destroys
// that lock. The result comes from left, as refs is gone by then.
uint32_t SDIVideoFrame::Release()
{
    int left = 0;
    {
        mxLock hold(lock);
        left = --refs;
    }
    if (left == 0)
        delete this;
    return uint32_t(left);
}

HRESULT SDIVideoFrame::GetBytes(void** out)
{
    if (out)
        *out = bytes;
    return S_OK;
}

HRESULT SDIVideoFrame::GetTimecode(BMDTimecodeFormat, IDeckLinkTimecode** out)
{
    if (out)
        *out = nullptr;
    return S_OK;
}

HRESULT SDIVideoFrame::GetAncillaryData(IDeckLinkVideoFrameAncillary** out)
{
    if (out)
        *out = ancillary;
    return S_OK;
}

HRESULT mxSDIVideoDelegate::ScheduledFrameCompleted(IDeckLinkVideoFrame* frame,
                                                    BMDOutputFrameCompletionResult result)
{
    renderer->VideoFrameCompleted(frame, result, index);
    return S_OK;
}

HRESULT mxSDIAudioDelegate::RenderAudioSamples(bool)
{
    if (!renderer)
        return -1;
    // The callback's own flag is not passed on; the renderer gets false either way.
    renderer->RenderAudioSamples(false, index);
    return S_OK;
}
