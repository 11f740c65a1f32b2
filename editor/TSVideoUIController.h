#pragma once

#include <QObject>

// The video transport controls of the background video: they play and pause
// it through the render bridge.
class TSVideoUIController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play();
    virtual void pause();
    virtual void playPause();
};
