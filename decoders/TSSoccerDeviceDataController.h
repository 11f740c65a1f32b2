#pragma once

#include "TSSportDeviceDataController.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class SoccerDeviceDataReceiver;

// Soccer layouts of the scoreboard controllers: Scorebot, All American 8000
// and 9000, OES, Fair-Play MP-70, Daktronics and Daktronics TV and
// Electro-Mech, with shots on goal, saves and corner kicks.
class TSSoccerDeviceDataController : public TSSportDeviceDataController {
public:
    TSSoccerDeviceDataController();

    QVariantMap getDeviceRelinquishOptions() override;
    void parseLiveData(const QByteArray& frame) override;

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsTVSerialMessage(const QByteArray& frame) override;
    bool handleElectroMechSerialMessage(const QByteArray& frame) override;

    // Size of the Daktronics record shared by every soccer decoder.
    static constexpr int daktronicsRecordBound = 403;
    static constexpr int daktronicsTVLength = 50;

    const QByteArray& daktronicsTVData() const { return m_daktronicsTVData; }
    qint64 previousClockTime() const { return m_previousClockTime; }

private:
    SoccerDeviceDataReceiver* soccerReceiver() const;

    QByteArray m_daktronicsTVData = QByteArray(daktronicsTVLength, '\0');
    qint64 m_previousClockTime = 0;
};
