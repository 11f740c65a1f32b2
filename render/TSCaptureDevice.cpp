/*
 * Lists, opens and reads video inputs of two kinds behind one wrapper: system capture devices and
 * DeckLink inputs. Opened DeckLink inputs stay in a list, found by display name and counted by
 * users, so an opening through deviceWithUniqueID needs one matching shutdown(), which the
 * wrapper's destructor makes. The driver calls a delegate object, which hands frames and format
 * changes to the device that owns it. The device holds two buffers: processFrame fills one while
 * bytes() returns the other. m_copyLock guards those buffers and the mode-changed flag; the open
 * list and the user counts have no lock and rely on single-thread use.
 */
#include "TSCaptureDevice.h"

#include <QList>

#include <cstdlib>
#include <cstring>

namespace {

// The opened DeckLink inputs (main thread).
QList<std::shared_ptr<BMCaptureDevice>>& openedDevices()
{
    static QList<std::shared_ptr<BMCaptureDevice>> list = [] {
        QList<std::shared_ptr<BMCaptureDevice>> l;
        l.reserve(2);
        return l;
    }();
    return list;
}

// Takes ownership of a string handed out by the driver: the text is copied first, then the memory
// freed, so the pointer must not be used afterwards. Null gives an empty string.
QString takeName(char* name)
{
    const QString text = name ? QString::fromUtf8(name) : QString();
    std::free(name);
    return text;
}

// Calls f for each DeckLink device until it answers true (f takes over the
// reference when it does).
template <typename F>
void eachDeckLink(F f)
{
    IDeckLinkIterator* iterator = CreateDeckLinkIteratorInstance();
    if (!iterator)
        return;
    IDeckLink* device = nullptr;
    while (iterator->Next(&device) == S_OK && device) {
        const bool keep = f(device);
        // The reference is given back whatever f answered, so an f that wants to keep something
        // must take its own, as setup() does by querying for the input interface.
        device->Release();
        if (keep)
            break;
    }
    iterator->Release();
}

// The input's display mode at a position (a reference the caller releases).
IDeckLinkDisplayMode* modeAt(IDeckLinkInput* input, int index)
{
    IDeckLinkDisplayModeIterator* modes = nullptr;
    if (!input || input->GetDisplayModeIterator(&modes) != S_OK || !modes)
        return nullptr;
    IDeckLinkDisplayMode* mode = nullptr;
    IDeckLinkDisplayMode* found = nullptr;
    // Modes passed over are released on the way, while the match leaves the loop with its
    // reference intact. For index 2, modes 0 and 1 are released and the third is returned; an
    // index that is negative or past the end releases them all and gives null.
    for (int i = 0; modes->Next(&mode) == S_OK && mode; ++i) {
        if (i == index) {
            found = mode;
            break;
        }
        mode->Release();
    }
    modes->Release();
    return found;
}

} // namespace

// ---- DeckLinkCaptureDelegate

DeckLinkCaptureDelegate::DeckLinkCaptureDelegate(std::shared_ptr<BMCaptureDevice> owner) : m_owner(std::move(owner)) {}

HRESULT DeckLinkCaptureDelegate::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

// The count starts at 0, not 1, so whoever creates the object has to call this before any
// Release().
uint32_t DeckLinkCaptureDelegate::AddRef()
{
    std::lock_guard hold(m_lock);
    return uint32_t(++m_refs);
}

uint32_t DeckLinkCaptureDelegate::Release()
{
    int left;
    {
        // The lock ends with this block because the mutex is a member: deleting the object while
        // still holding it would destroy a locked mutex.
        std::lock_guard hold(m_lock);
        left = --m_refs;
    }
    if (left <= 0)
        delete this;
    return uint32_t(std::max(left, 0));
}

HRESULT DeckLinkCaptureDelegate::VideoInputFormatChanged(BMDVideoInputFormatChangedEvents events, IDeckLinkDisplayMode* mode,
                                                         BMDDetectedVideoInputFormatFlags)
{
    // The owner is copied under the lock and called outside it. The copy keeps the device alive
    // for the whole call even if detach() runs meanwhile, and detach() does not have to wait for
    // the device's work.
    std::shared_ptr<BMCaptureDevice> owner;
    {
        std::lock_guard hold(m_lock);
        owner = m_owner;
    }
    // Only the lowest bit of the event mask counts: 3 leads to a mode change, 2 or 4 is ignored.
    if ((events & 1) && owner)
        owner->newMode(mode);
    return S_OK;
}

HRESULT DeckLinkCaptureDelegate::VideoInputFrameArrived(IDeckLinkVideoInputFrame* video, IDeckLinkAudioInputPacket*)
{
    std::shared_ptr<BMCaptureDevice> owner;
    {
        std::lock_guard hold(m_lock);
        owner = m_owner;
    }
    if (video && owner)
        owner->processFrame(video);
    return S_OK;
}

// The delegate and the device hold each other, so neither would be freed by itself. Dropping the
// owner here breaks that circle; callbacks that still arrive find no owner and do nothing.
void DeckLinkCaptureDelegate::detach()
{
    std::lock_guard hold(m_lock);
    m_owner.reset();
}

// ---- BMCaptureDevice

BMCaptureDevice::BMCaptureDevice(QString displayName, QString modelName, int videoFormatIndex)
    : m_displayName(std::move(displayName)), m_modelName(std::move(modelName)), m_videoFormatIndex(videoFormatIndex)
{
}

BMCaptureDevice::~BMCaptureDevice() { closeInput(); }

QList<std::shared_ptr<BMCaptureDevice>> BMCaptureDevice::devicesWithMediaType(const QString&)
{
    QList<std::shared_ptr<BMCaptureDevice>> list;
    list.reserve(15);
    // Answering false for each device keeps the walk going to the end. Devices without a display
    // name are left out, since that name is the key used to open them later.
    eachDeckLink([&](IDeckLink* device) {
        char* name = nullptr;
        char* model = nullptr;
        const QString display = device->GetDisplayName(&name) == S_OK ? takeName(name) : QString();
        const QString modelName = device->GetModelName(&model) == S_OK ? takeName(model) : QString();
        if (!display.isEmpty())
            list.append(std::make_shared<BMCaptureDevice>(display, modelName, 0));
        return false;
    });
    return list;
}

// An input already open is shared: its user count goes up, and a different format switches the
// stream for all its users. Otherwise the first device with this name is opened and listed with a
// count of 1, even if setup() could start no stream. Null means no device has the name.
std::shared_ptr<BMCaptureDevice> BMCaptureDevice::deviceWithUniqueID(const QString& displayName, int videoFormat)
{
    for (const auto& opened : openedDevices()) {
        if (opened->m_displayName != displayName)
            continue;
        ++opened->m_refCount;
        if (opened->m_videoFormatIndex != videoFormat) {
            opened->m_videoFormatIndex = videoFormat;
            opened->updateVideoFormat();
        }
        return opened;
    }
    std::shared_ptr<BMCaptureDevice> result;
    eachDeckLink([&](IDeckLink* device) {
        char* name = nullptr;
        char* model = nullptr;
        const QString display = device->GetDisplayName(&name) == S_OK ? takeName(name) : QString();
        if (display.isEmpty() || display != displayName)
            return false;
        const QString modelName = device->GetModelName(&model) == S_OK ? takeName(model) : QString();
        // The object has to be owned by a shared pointer before setup() runs, because setup()
        // calls shared_from_this().
        result = std::make_shared<BMCaptureDevice>(display, modelName, videoFormat);
        result->setup(device);
        openedDevices().append(result);
        result->m_refCount = 1;
        return true;
    });
    return result;
}

QStringList BMCaptureDevice::videoFormats()
{
    QStringList names;
    bool anyDevice = false;
    eachDeckLink([&](IDeckLink* device) {
        anyDevice = true;
        IDeckLinkInput* input = nullptr;
        // Both exits answer true, so the walk ends at the first device even when it offers no
        // input interface; the list is then empty.
        if (device->QueryInterface(IID_IDeckLinkInput, reinterpret_cast<void**>(&input)) != S_OK || !input)
            return true;
        IDeckLinkDisplayModeIterator* modes = nullptr;
        if (input->GetDisplayModeIterator(&modes) == S_OK && modes) {
            IDeckLinkDisplayMode* mode = nullptr;
            while (modes->Next(&mode) == S_OK && mode) {
                char* name = nullptr;
                if (mode->GetName(&name) == S_OK)
                    names.append(takeName(name));
                mode->Release();
            }
            modes->Release();
        }
        input->Release();
        return true;
    });
    (void)anyDevice;
    return names;
}

int BMCaptureDevice::openedDeviceCount() { return int(openedDevices().size()); }

void BMCaptureDevice::setup(IDeckLink* device)
{
    m_needDeinterlace = 0;
    m_modeChanged = 1;
    m_buf = {};
    m_bufIndex = 0;
    m_needInit = 1;
    if (!device || device->QueryInterface(IID_IDeckLinkInput, reinterpret_cast<void**>(&m_deckLinkInput)) != S_OK)
        m_deckLinkInput = nullptr;
    if (!m_deckLinkInput)
        return;
    // The delegate receives a strong reference to this device. From here on the device lives until
    // closeInput() detaches the delegate, so letting go of the outside pointers alone does not
    // close it.
    m_captureDelegate = new DeckLinkCaptureDelegate(shared_from_this());
    m_captureDelegate->AddRef(); // this object's own reference
    m_deckLinkInput->SetCallback(m_captureDelegate);
    // The mode at the stored position, when the input takes it as "2vuy";
    // a position past the modes or a mode refused opens no stream.
    IDeckLinkDisplayMode* mode = modeAt(m_deckLinkInput, m_videoFormatIndex);
    if (!mode)
        return;
    // Everything needed from the mode is read before its reference is released; the support check
    // then works with the copied code.
    bool supported = false;
    const BMDDisplayMode code = mode->GetDisplayMode();
    m_width = int(mode->GetWidth());
    m_height = int(mode->GetHeight());
    mode->Release();
    if (m_deckLinkInput->DoesSupportVideoMode(code, bmdFormat8BitYUV, bmdVideoInputFlagDefault, &supported) != S_OK ||
        !supported)
        return;
    m_deckLinkInput->EnableVideoInput(code, bmdFormat8BitYUV, bmdVideoInputFlagDefault);
    m_deckLinkInput->StartStreams();
}

// Applies the stored position to an input that is already open. If no mode exists at that
// position, the running stream stays as it is.
void BMCaptureDevice::updateVideoFormat()
{
    if (IDeckLinkDisplayMode* mode = modeAt(m_deckLinkInput, m_videoFormatIndex)) {
        newMode(mode);
        mode->Release();
    }
}

// Reached both from updateVideoFormat() and from the driver's format callback. The mode is
// borrowed: the caller keeps its reference and releases it. The streams are stopped before the
// input is enabled with the new mode, and the flag set at the end is what needReset() reports.
void BMCaptureDevice::newMode(IDeckLinkDisplayMode* mode)
{
    if (!m_deckLinkInput || !mode)
        return;
    std::lock_guard hold(m_copyLock);
    m_deckLinkInput->StopStreams();
    m_width = int(mode->GetWidth());
    m_height = int(mode->GetHeight());
    m_deckLinkInput->EnableVideoInput(mode->GetDisplayMode(), bmdFormat8BitYUV, bmdVideoInputFlagDefault);
    m_deckLinkInput->StartStreams();
    m_modeChanged = 1;
}

void BMCaptureDevice::shutdown()
{
    // With two users the count goes from 2 to 1 and the device stays open; the next call closes
    // it. A device that was listed but not opened goes from 0 to -1 and passes through, finding
    // nothing in the list and no input to close.
    if (--m_refCount > 0)
        return;
    // The list and the delegate may hold the last references, and both are dropped below. This one
    // keeps the object alive until closeInput() has returned.
    auto self = shared_from_this();
    openedDevices().removeAll(self);
    closeInput();
}

// Runs from shutdown() and again from the destructor; the pointers are cleared, so the second run
// does nothing. The input is stopped and loses its callback before the delegate is detached and
// this object's reference on it released.
void BMCaptureDevice::closeInput()
{
    if (m_deckLinkInput) {
        m_deckLinkInput->StopStreams();
        m_deckLinkInput->SetCallback(nullptr);
        m_deckLinkInput->Release();
        m_deckLinkInput = nullptr;
    }
    if (m_captureDelegate) {
        m_captureDelegate->detach();
        m_captureDelegate->Release();
        m_captureDelegate = nullptr;
    }
}

int BMCaptureDevice::needReset()
{
    std::lock_guard hold(m_copyLock);
    // Reading and clearing happen under one lock, so a mode change cannot slip in between and be
    // lost. Users sharing a device share the flag too: the first to ask gets the 1.
    const int changed = m_modeChanged;
    m_modeChanged = 0;
    return changed;
}

void BMCaptureDevice::processFrame(IDeckLinkVideoInputFrame* frame)
{
    void* data = nullptr;
    if (!frame || frame->GetBytes(&data) != S_OK || !data)
        return;
    // Widened before multiplying so that the product is not computed in int. Rows of 3840 bytes
    // and a height of 1080 give 4147200 bytes.
    const qsizetype size = qsizetype(frame->GetRowBytes()) * qsizetype(frame->GetHeight());
    if (size <= 0)
        return;
    std::lock_guard hold(m_copyLock);
    // A deep copy, since the frame's memory belongs to the driver and is not held past the
    // callback. The first frame goes to slot 0 and the index becomes 1, so bytes() reads 1 ^ 1 =
    // 0; the second goes to slot 1 and the index returns to 0.
    m_buf[size_t(m_bufIndex)] = QByteArray(static_cast<const char*>(data), size);
    m_bufIndex ^= 1;
}

QByteArray BMCaptureDevice::bytes()
{
    std::lock_guard hold(m_copyLock);
    // The returned array shares its data without copying. Later frames replace the slot instead of
    // writing into it, so the caller's array keeps its contents.
    return m_buf[size_t(m_bufIndex ^ 1)];
}

unsigned BMCaptureDevice::getCurTexture()
{
    std::lock_guard hold(m_copyLock);
    return m_textures[size_t(1 - m_bufIndex)];
}

int BMCaptureDevice::stride()
{
    // Worked out anew from the current width on each call, replacing any value set before: a width
    // of 1920 gives 3840.
    m_stride = m_width * 2;
    return m_stride;
}

// ---- TSCaptureDevice

TSCaptureDevice::~TSCaptureDevice()
{
    if (m_type == 1 && m_bm)
        m_bm->shutdown();
}

// System devices are tried first, and the format position matters only for a DeckLink input. The
// result is not null even when neither kind knows the name; isValid() tells whether a device was
// found.
std::shared_ptr<TSCaptureDevice> TSCaptureDevice::deviceWithUniqueID(const QString& uniqueID, int videoFormat)
{
    auto device = std::make_shared<TSCaptureDevice>();
    const QByteArray id = uniqueID.toUtf8();
    if ((device->m_av = mxAVCaptureDevice::deviceWithUniqueID(id.constData()))) {
        device->m_type = 0;
        return device;
    }
    device->m_type = 1;
    device->m_bm = BMCaptureDevice::deviceWithUniqueID(uniqueID, videoFormat);
    return device;
}

std::shared_ptr<TSCaptureDevice> TSCaptureDevice::defaultDeviceWithMediaType(const char* mediaType)
{
    auto device = std::make_shared<TSCaptureDevice>();
    device->m_av = mxAVCaptureDevice::defaultDeviceWithMediaType(mediaType);
    return device;
}

QList<std::shared_ptr<TSCaptureDevice>> TSCaptureDevice::devicesWithMediaType(const char* mediaType)
{
    QList<std::shared_ptr<TSCaptureDevice>> list;
    list.reserve(15);
    for (const mxAVCaptureDevice& d : mxAVCaptureDevice::devicesWithMediaType(mediaType)) {
        if (d.localizedName == "Blackmagic")
            continue;
        auto device = std::make_shared<TSCaptureDevice>();
        // Each wrapper gets its own copy, because d refers to an element of a list that ends with
        // the loop.
        device->m_av = std::make_shared<mxAVCaptureDevice>(d);
        list.append(device);
    }
    for (const auto& bm : BMCaptureDevice::devicesWithMediaType(QString::fromLatin1(mediaType ? mediaType : ""))) {
        auto device = std::make_shared<TSCaptureDevice>();
        device->m_type = 1;
        device->m_bm = bm;
        // Listed, not opened: nothing to shut down.
        bm->setVideoFormatIndex(0);
        list.append(device);
    }
    return list;
}

// These getters serve DeckLink inputs only; for a system device bmDevice() is null and they give 0
// or an empty array. Asking needReset() also clears the device's flag, although the method is
// const here.
int TSCaptureDevice::getWidth() const { return bmDevice() ? bmDevice()->width() : 0; }
int TSCaptureDevice::getHeight() const { return bmDevice() ? bmDevice()->height() : 0; }
int TSCaptureDevice::getStride() const { return bmDevice() ? bmDevice()->stride() : 0; }
QByteArray TSCaptureDevice::getBytes() const { return bmDevice() ? bmDevice()->bytes() : QByteArray(); }
int TSCaptureDevice::needReset() const { return bmDevice() ? bmDevice()->needReset() : 0; }
unsigned TSCaptureDevice::getCurTexture() const { return bmDevice() ? bmDevice()->getCurTexture() : 0; }

QString TSCaptureDevice::localizedName() const
{
    // The kind decides which pointer is asked. A missing device of a known kind gives an empty
    // string, while the text at the end is for another number passed to setType().
    if (m_type == 1)
        return m_bm ? m_bm->localizedName() : QString();
    if (m_type == 0)
        return m_av ? QString::fromStdString(m_av->localizedName) : QString();
    return QStringLiteral("Unknown type");
}

QString TSCaptureDevice::uniqueID() const
{
    // For a DeckLink input this is the display name, the same key deviceWithUniqueID() looks up,
    // so the value can be passed back to open the device.
    if (m_type == 1)
        return m_bm ? m_bm->uniqueID() : QString();
    if (m_type == 0)
        return m_av ? QString::fromStdString(m_av->uniqueID) : QString();
    return QStringLiteral("Unknown type");
}

QString TSCaptureDevice::modelID() const
{
    if (m_type == 1)
        return m_bm ? m_bm->modelID() : QString();
    if (m_type == 0)
        return m_av ? QString::fromStdString(m_av->modelID) : QString();
    return QStringLiteral("Unknown type");
}
