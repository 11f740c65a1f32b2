#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "mxAVCaptureDevice.h"
#include "mxDeckLinkAPI.h"

class BMCaptureDevice;

// The input-callback object of an opened DeckLink input: format changes and
// frames go to its owner.
class DeckLinkCaptureDelegate : public IDeckLinkInputCallback {
public:
    explicit DeckLinkCaptureDelegate(std::shared_ptr<BMCaptureDevice> owner);
    HRESULT QueryInterface(REFIID iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT VideoInputFormatChanged(BMDVideoInputFormatChangedEvents events, IDeckLinkDisplayMode* mode,
                                    BMDDetectedVideoInputFormatFlags flags) override;
    HRESULT VideoInputFrameArrived(IDeckLinkVideoInputFrame* video, IDeckLinkAudioInputPacket* audio) override;
    // Drops the owner (the input keeps its own reference on this object).
    void detach();

private:
    std::shared_ptr<BMCaptureDevice> m_owner;
    std::mutex m_lock;
    int m_refs = 0;
};

// A DeckLink input opened through the DeckLink API (8-bit 4:2:2 "2vuy").
// Opening the same display name again shares the open device.
class BMCaptureDevice : public std::enable_shared_from_this<BMCaptureDevice> {
public:
    BMCaptureDevice(QString displayName, QString modelName, int videoFormatIndex);
    ~BMCaptureDevice();

    // One unopened wrapper per DeckLink device.
    static QList<std::shared_ptr<BMCaptureDevice>> devicesWithMediaType(const QString& mediaType);
    static std::shared_ptr<BMCaptureDevice> deviceWithUniqueID(const QString& displayName, int videoFormat);
    // The input modes of the first DeckLink device; empty without one.
    static QStringList videoFormats();
    static int openedDeviceCount();

    void setup(IDeckLink* device);
    void updateVideoFormat();
    void newMode(IDeckLinkDisplayMode* mode);
    // One user less; the last one closes the device.
    void shutdown();
    // 1 once after opening and after each mode change, then 0.
    int needReset();
    // Copies a delivered frame into the buffer being written, then makes it
    // the readable one.
    void processFrame(IDeckLinkVideoInputFrame* frame);
    // The readable buffer (empty before the first frame).
    QByteArray bytes();
    unsigned getCurTexture();
    // Bytes per row of "2vuy": two per pixel.
    int stride();
    void setStride(int stride) { m_stride = stride; }

    QString localizedName() const { return m_displayName; }
    QString uniqueID() const { return m_displayName; }
    QString modelID() const { return m_modelName; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int videoFormatIndex() const { return m_videoFormatIndex; }
    void setVideoFormatIndex(int index) { m_videoFormatIndex = index; }
    int refCount() const { return m_refCount; }

private:
    void closeInput();

    QString m_displayName;
    QString m_modelName;
    int m_refCount = 0;
    int m_modeChanged = 0;
    std::array<QByteArray, 2> m_buf;
    int m_bufIndex = 0;
    int m_needInit = 0;
    int m_needDeinterlace = 0;
    IDeckLinkInput* m_deckLinkInput = nullptr;
    DeckLinkCaptureDelegate* m_captureDelegate = nullptr;
    std::mutex m_copyLock;
    std::array<unsigned, 4> m_textures{};
    int m_width = 0, m_height = 0, m_stride = 0, m_videoFormatIndex = 0;
};

// One capture input of either kind: 0 a system capture device, 1 a DeckLink
// input. Nothing in the application uses it; the engine's own capture
// sources serve live video.
class TSCaptureDevice {
public:
    TSCaptureDevice() = default;
    ~TSCaptureDevice();

    static std::shared_ptr<TSCaptureDevice> deviceWithUniqueID(const QString& uniqueID, int videoFormat);
    static std::shared_ptr<TSCaptureDevice> defaultDeviceWithMediaType(const char* mediaType);
    // System devices (except one named exactly "Blackmagic"), then DeckLink
    // inputs; empty when there are none.
    static QList<std::shared_ptr<TSCaptureDevice>> devicesWithMediaType(const char* mediaType);
    static QStringList BMVideoFormats() { return BMCaptureDevice::videoFormats(); }

    std::shared_ptr<mxAVCaptureDevice> avDevice() const { return m_type == 0 ? m_av : nullptr; }
    std::shared_ptr<BMCaptureDevice> bmDevice() const { return m_type == 1 ? m_bm : nullptr; }
    bool isValid() const { return m_av || m_bm; }
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    int getWidth() const;
    int getHeight() const;
    int getStride() const;
    QByteArray getBytes() const;
    int needReset() const;
    unsigned getCurTexture() const;
    // "Unknown type" for a kind that is neither.
    QString localizedName() const;
    QString uniqueID() const;
    QString modelID() const;
    qint64 videoFormatIndex() const { return m_videoFormatIndex; }
    void setVideoFormatIndex(qint64 index) { m_videoFormatIndex = index; }

private:
    int m_type = 0;
    std::shared_ptr<mxAVCaptureDevice> m_av;
    std::shared_ptr<BMCaptureDevice> m_bm;
    qint64 m_videoFormatIndex = 0;
};
