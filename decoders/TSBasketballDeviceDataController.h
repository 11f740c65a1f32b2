#pragma once

#include "BasketballDeviceDataReceiver.h"
#include "TSSportDeviceDataController.h"

#include <array>
#include <mutex>

// Decodes basketball frames of every make: Scorebot, All American 8000 and
// 9000, Eversan, Electro-Mech, Fair-Play MP-70, Daktronics (a 700-byte record
// kept from slice to slice), Daktronics TV and OES (standard or professional
// layout, by "OESProBasketballProtocol" when the decoder is made).
class TSBasketballDeviceDataController : public TSSportDeviceDataController {
public:
    static constexpr qsizetype kDaktronicsRecordLength = 700;
    static constexpr qsizetype kDaktronicsTVLength = 33;

    explicit TSBasketballDeviceDataController(TSUserDefaults& defaults);
    TSBasketballDeviceDataController();

    QString className() const override { return QStringLiteral("TSBasketballDeviceDataController"); }

    void setDataReceiver(SportDeviceDataReceiver* receiver) override;
    BasketballDeviceDataReceiver* basketballReceiver() const { return m_basketballReceiver; }

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;

    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleEversanSerialMessage(const QByteArray& frame) override;
    bool handleElectroMechSerialMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleDaktronicsTVSerialMessage(const QByteArray& frame) override;
    // Checks the OES checksum first: a frame that fails it changes nothing.
    bool handleOESSerialMessage(const QByteArray& frame) override;
    // The player-statistics frames of OES ("s").
    bool handleOESStats(const QByteArray& frame);
    void parseLiveData(const QByteArray&) override {}

    // 0 for ':'; the low nibble modulo 10, plus 10 when the top bit is set.
    static qint64 parseFoulsFromOneByte(quint8 byte);
    // 0 when bit 1 is clear; else 1 below 10 fouls of the other team, 2 from 10.
    static qint64 parseBonusFromOneByte(quint8 byte, qint64 fouls);

    bool isPro() const { return m_isPro; }
    // The Daktronics record as the slices so far left it.
    QByteArray daktronicsData() const;

private:
    BasketballDeviceDataReceiver& basketball() const;
    void handleFairPlayClock(const QByteArray& frame);
    void handleFairPlayPlayers(const QByteArray& frame, int team);
    void handleFairPlayTeam(const QByteArray& frame, int team);

    BasketballDeviceDataReceiver* m_basketballReceiver = nullptr;
    bool m_isPro = false;
    qint64 m_previousClockTime = 0;
    qint64 m_fairplayHomePossession = 0;
    qint64 m_fairplayGuestPossession = 0;
    mutable std::mutex m_daktronicsLock;
    TSDaktronicsRecord m_daktronics{kDaktronicsRecordLength};
    std::array<char, kDaktronicsTVLength> m_daktronicsTVData{};
};
