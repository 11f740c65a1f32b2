#pragma once

#include <QObject>

// The video transport controls of the background video.
class TSVideoUIController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play() {}
    virtual void pause() {}
    virtual void playPause() {}
};
