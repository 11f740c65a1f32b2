#pragma once

#include <QObject>
#include <QVariantMap>

// The base of every sport operator screen.
class SportViewController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A raw frame from a scoreboard controller ("TSApplicationCommandParser",
    // "TSApplicationCommandRawDataParamData"), on the calling thread, for the
    // screen's decoder.
    virtual void interpretRawData(const QVariantMap& params);
};
