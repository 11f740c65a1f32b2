#pragma once

#include "TSSportDeviceDataController.h"
#include "VolleyballDeviceDataReceiver.h"

// Decodes volleyball frames of Scorebot, Daktronics, All American 8000 and
// 9000, Fair-Play MP-70 and OES; Eversan, Electro-Mech and Daktronics TV get
// the common handlers. The serve goes through the screen's possession
// operations (true: team one serves).
//
// One Daktronics record serves every volleyball decoder of the program: it is
// zero-filled at start and keeps what earlier slices wrote, also across
// decoders.
class TSVolleyballDeviceDataController : public TSSportDeviceDataController {
public:
    static constexpr qsizetype kDaktronicsRecordLength = 795;

    explicit TSVolleyballDeviceDataController(TSUserDefaults& defaults);
    TSVolleyballDeviceDataController();

    QString className() const override { return QStringLiteral("TSVolleyballDeviceDataController"); }

    void setDataReceiver(SportDeviceDataReceiver* receiver) override;
    VolleyballDeviceDataReceiver* volleyballReceiver() const { return m_volleyballReceiver; }

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;

    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleFairPlayMP70SerialMessage(const QByteArray& frame) override;
    bool handleOESSerialMessage(const QByteArray& frame) override;
    void parseLiveData(const QByteArray&) override {}

    // Period 0 is sent as 5.
    void handlePeriod(int period) override;

    // The shared Daktronics record as the slices so far left it.
    static QByteArray daktronicsData();
    // Back to the record of program start: zero bytes, no cell written.
    static void resetDaktronicsRecord();

private:
    VolleyballDeviceDataReceiver& volleyball() const;

    VolleyballDeviceDataReceiver* m_volleyballReceiver = nullptr;
    qint64 m_previousClockTime = 0;
    // The texts this decoder made of the shared record.
    // This decoder's copy of the shared record, read without its lock.
    TSDaktronicsRecord m_daktronics{kDaktronicsRecordLength};
};
