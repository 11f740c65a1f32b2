#pragma once

#include <QString>

// Live-video selection as the shell reads it; no capture device is known
// until the device layer is attached here.
class TSLiveVideoController {
public:
    struct Element {
        QString audioSourceID;
        QString videoSourceID;
        int videoFormatIndex = 0;
        bool preserveAspectRatio = true;
        QString zoneUUID;
    };
    static TSLiveVideoController& sharedController()
    {
        static TSLiveVideoController controller;
        return controller;
    }
    bool isVideoDeviceSelected() const { return !m_element.videoSourceID.isEmpty(); }
    Element liveVideoElement() const { return m_element; }
    void setLiveVideoElement(const Element& element) { m_element = element; }

private:
    Element m_element;
};
