#pragma once

#include "FootballDeviceDataReceiver.h"
#include "TSSportDeviceDataController.h"

#include <QByteArray>
#include <QString>

#include <array>

// Decodes football frames of every make: All American 8000 and 9000, OES,
// Scorebot, Daktronics (a record shared by every football decoder of the
// process) and Daktronics TV, Fair-Play MP-70, Eversan and Electro-Mech, with
// down, yards to go and ball on; Stat Crew frames go to the live data
// controller.
class TSFootballDeviceDataController : public TSSportDeviceDataController {
public:
    // Size bound of the Daktronics record: a slice must end below it.
    static constexpr qsizetype kDaktronicsRecordBound = 355;
    static constexpr qsizetype kDaktronicsTVLength = 45;

    explicit TSFootballDeviceDataController(TSUserDefaults& defaults);
    TSFootballDeviceDataController();

    QString className() const override { return QStringLiteral("TSFootballDeviceDataController"); }

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;
    // At least 17 bytes.
    bool validateDaktronicsSerialMessage(const QByteArray& frame) override;

    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsTVSerialMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleEversanSerialMessage(const QByteArray& frame) override;
    bool handleElectroMechSerialMessage(const QByteArray& frame) override;
    // Hands the Stat Crew frame unchanged to the live data controller.
    void parseLiveData(const QByteArray& frame) override;

    // The shared Daktronics record as the slices so far left it.
    static QByteArray daktronicsData();
    // Back to the record of program start: zero bytes, no cell written.
    static void resetDaktronicsRecord();
    QByteArray daktronicsTVData() const { return QByteArray(m_daktronicsTVData.data(), kDaktronicsTVLength); }
    qint64 previousClockTime() const { return m_previousClockTime; }

private:
    FootballDeviceDataReceiver& football() const;

    qint64 m_previousClockTime = 0;
    std::array<char, kDaktronicsTVLength> m_daktronicsTVData{};
    mutable quint64 m_castGeneration = 0;
    mutable FootballDeviceDataReceiver* m_footballReceiver = nullptr;
    // The shared record as the last frame left it, and the texts made of it.
    // This decoder's copy of the shared record, read without its lock.
    TSDaktronicsRecord m_daktronics{kDaktronicsRecordBound - 1};
};
