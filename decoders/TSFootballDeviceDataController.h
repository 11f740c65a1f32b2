#pragma once

#include "TSSportDeviceDataController.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class FootballDeviceDataReceiver;

// Football layouts of the scoreboard controllers: All American 8000 and 9000,
// OES, Scorebot, Daktronics and Daktronics TV, Fair-Play MP-70, Eversan and
// Electro-Mech, with down, yards to go and ball on; Stat Crew serial frames go
// to the live data controller.
class TSFootballDeviceDataController : public TSSportDeviceDataController {
public:
    TSFootballDeviceDataController();

    QVariantMap getDeviceRelinquishOptions() override;
    void parseLiveData(const QByteArray& frame) override;

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool validateDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsTVSerialMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleEversanSerialMessage(const QByteArray& frame) override;
    bool handleElectroMechSerialMessage(const QByteArray& frame) override;

    bool relinquishDown() const { return relinquishFlag(QStringLiteral("relinquishDown")); }
    bool relinquishToGo() const { return relinquishFlag(QStringLiteral("relinquishToGo")); }
    bool relinquishBallOn() const { return relinquishFlag(QStringLiteral("relinquishBallOn")); }

    // Size of the Daktronics record shared by every football decoder.
    static constexpr int daktronicsRecordBound = 355;
    static constexpr int daktronicsTVLength = 45;

    const QByteArray& daktronicsTVData() const { return m_daktronicsTVData; }
    qint64 previousClockTime() const { return m_previousClockTime; }

private:
    FootballDeviceDataReceiver* footballReceiver() const;

    QByteArray m_daktronicsTVData = QByteArray(daktronicsTVLength, '\0');
    qint64 m_previousClockTime = 0;
};
