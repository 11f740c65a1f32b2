#pragma once

#include "LacrosseDeviceDataReceiver.h"
#include "TSSportDeviceDataController.h"
#include "TSClockText.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// Decodes lacrosse and hockey frames of every make: All American 8000 and
// 9000, OES, Scorebot, Daktronics (a record kept from slice to slice) and
// Daktronics TV, Fair-Play MP-70, Eversan and Electro-Mech, with shots on goal,
// saves and the penalty slots.
class TSLacrosseDeviceDataController : public TSSportDeviceDataController {
public:
    // Size bound of the Daktronics record: a slice must end below it.
    static constexpr qsizetype kDaktronicsRecordBound = 494;
    static constexpr qsizetype kDaktronicsTVLength = 52;

    explicit TSLacrosseDeviceDataController(TSUserDefaults& defaults);
    TSLacrosseDeviceDataController();

    QString className() const override { return QStringLiteral("TSLacrosseDeviceDataController"); }

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;

    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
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
    static qint64 intFromAllAmerican8000Byte(quint8 byte);
    // Three ASCII digits m, s1, s2 at a frame position as "mm:ss"; empty when
    // they are not all inside the frame.
    static QString eversanPenaltyTime(const QByteArray& frame, qsizetype at);
    // The same as parseNumberFromTwoBytes; the flag changes nothing.
    static std::optional<qint64> parseNumberFromTwoBytes(const QByteArray& frame, qsizetype at, bool ignoringMSB);
    using TSSportDeviceDataController::parseNumberFromTwoBytes;

    QByteArray daktronicsData() const { return m_daktronics.data(); }
    QByteArray daktronicsHeaderData() const { return m_daktronics.header(); }
    QByteArray daktronicsTVData() const { return QByteArray(m_daktronicsTVData.data(), kDaktronicsTVLength); }
    qint64 previousClockTime() const { return m_previousClockTime; }

private:
    LacrosseDeviceDataReceiver& lacrosse() const;
    QString penaltyTime(long minutes, long seconds) const;

    // penaltyTime() of minutes 0-99 and seconds 0-99, made on first use.
    static constexpr long kCachedPenaltyMinutes = 100;
    mutable std::vector<std::optional<QString>> m_penaltyTimes;
    qint64 m_previousClockTime = 0;
    TSDaktronicsRecord m_daktronics{kDaktronicsRecordBound - 1};
    std::array<char, kDaktronicsTVLength> m_daktronicsTVData{};
    mutable quint64 m_castGeneration = 0;
    mutable LacrosseDeviceDataReceiver* m_lacrosseReceiver = nullptr;
};
