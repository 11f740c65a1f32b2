#pragma once

#include <QString>
#include <QVariantMap>

// The sport screen as the connection manager reaches it: a scoreboard
// controller's raw frames go to the screen's decoder.
class TSRawDataReceiver {
public:
    virtual ~TSRawDataReceiver() = default;
    virtual void interpretRawData(const QVariantMap& params) = 0;
};

// What the connection manager needs of the application delegate.
class TSCommApplicationDelegate {
public:
    virtual ~TSCommApplicationDelegate() = default;
    // The sport screen with focus, or none; asked on the thread a frame
    // arrives on.
    virtual TSRawDataReceiver* rawDataReceiverWithFocus() = 0;
    // Clears all layers and shows the logo cue as the background.
    virtual void gotoLogo() = 0;
    // The scoreboard bundle (the general settings' user-data path).
    virtual QString userDataPath() const = 0;
};
