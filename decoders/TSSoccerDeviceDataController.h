#pragma once

#include "SoccerDeviceDataReceiver.h"
#include "TSSportDeviceDataController.h"

#include <QByteArray>
#include <QString>

#include <array>

// Decodes soccer frames: Scorebot, All American 8000 and 9000, OES, Fair-Play
// MP-70, Daktronics (a record shared by every soccer decoder of the process),
// Daktronics TV and Electro-Mech, with shots on goal, saves and corner kicks.
// Eversan, radar and Stat Crew frames keep the common decoding.
class TSSoccerDeviceDataController : public TSSportDeviceDataController {
public:
    // Size bound of the Daktronics record: a slice must end below it.
    static constexpr qsizetype kDaktronicsRecordBound = 403;
    static constexpr qsizetype kDaktronicsTVLength = 50;

    explicit TSSoccerDeviceDataController(TSUserDefaults& defaults);
    TSSoccerDeviceDataController();

    QString className() const override { return QStringLiteral("TSSoccerDeviceDataController"); }

    // Every All American 8000 frame type is accepted.
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;

    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    // No checksum test on this layout.
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsTVSerialMessage(const QByteArray& frame) override;
    bool handleElectroMechSerialMessage(const QByteArray& frame) override;
    void parseLiveData(const QByteArray&) override {}

    // The shared Daktronics record as the slices so far left it.
    static QByteArray daktronicsData();
    // Back to the record of program start: zero bytes, no cell written.
    static void resetDaktronicsRecord();
    QByteArray daktronicsTVData() const { return QByteArray(m_daktronicsTVData.data(), kDaktronicsTVLength); }
    qint64 previousClockTime() const { return m_previousClockTime; }

private:
    SoccerDeviceDataReceiver& soccer() const;

    qint64 m_previousClockTime = 0;
    std::array<char, kDaktronicsTVLength> m_daktronicsTVData{};
    mutable quint64 m_castGeneration = 0;
    mutable SoccerDeviceDataReceiver* m_soccerReceiver = nullptr;
    // The shared record as the last frame left it, and the texts made of it.
    // This decoder's copy of the shared record, read without its lock.
    TSDaktronicsRecord m_daktronics{kDaktronicsRecordBound - 1};
};
