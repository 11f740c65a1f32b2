#pragma once

#include "TSSportDeviceDataController.h"
#include "TSStripZerosFromString.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

class LacrosseDeviceDataReceiver;

// Lacrosse and hockey layouts of the scoreboard controllers: All American 8000
// and 9000, OES, Scorebot, Daktronics and Daktronics TV, Fair-Play MP-70,
// Eversan and Electro-Mech, with shots on goal, saves and penalty slots.
class TSLacrosseDeviceDataController : public TSSportDeviceDataController {
public:
    TSLacrosseDeviceDataController();

    QVariantMap getDeviceRelinquishOptions() override;

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsTVSerialMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleEversanSerialMessage(const QByteArray& frame) override;
    bool handleElectroMechSerialMessage(const QByteArray& frame) override;

    // 0x0A gives 0; a blank tens digit (0xA) gives the units alone; otherwise
    // tens * 10 + units, so 0xAA, the empty penalty slot, gives 110.
    qint64 intFromAllAmerican8000Byte(quint8 byte) const;
    // Three ASCII digits m, s1, s2 as "%02d:%02d" of minutes and seconds.
    QString eversanPenaltyTime(const char* bytes) const;

    static constexpr int daktronicsRecordBound = 494;
    static constexpr int daktronicsTVLength = 52;

    const QByteArray& daktronicsHeaderData() const { return m_daktronicsHeaderData; }
    const QByteArray& daktronicsData() const { return m_daktronicsData; }
    const QByteArray& daktronicsTVData() const { return m_daktronicsTVData; }
    qint64 previousClockTime() const { return m_previousClockTime; }

private:
    LacrosseDeviceDataReceiver* lacrosseReceiver() const;
    QString penaltyTime(const QString& clock) const { return m_penaltyTimeTransformer.transformedValue(clock); }

    TSStripZerosFromString m_penaltyTimeTransformer;
    QByteArray m_daktronicsHeaderData = QByteArray(10, '\0');
    QByteArray m_daktronicsData = QByteArray(daktronicsRecordBound - 1, '\0');
    QByteArray m_daktronicsTVData = QByteArray(daktronicsTVLength, '\0');
    qint64 m_previousClockTime = 0;
};
