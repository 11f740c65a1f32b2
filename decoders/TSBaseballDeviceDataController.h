#pragma once

#include "BaseballDeviceDataReceiver.h"
#include "TSSportDeviceDataController.h"

#include <array>

#include <QByteArray>
#include <QString>

#include <optional>

// Decodes baseball frames: All American 8000 and 9000, OES (the current layout,
// or the older one while "UseOldOESProtocol" is set), Daktronics (a record
// shared by every baseball decoder of the process) and Scorebot, with the line
// score. Other makes keep the common decoding.
class TSBaseballDeviceDataController : public TSSportDeviceDataController {
public:
    // Size bound of the Daktronics record: a slice must end below it.
    static constexpr qsizetype kDaktronicsRecordBound = 385;
    // Innings the screen keeps per team; runs of later innings are not sent.
    static constexpr qint64 kLineScoreInnings = 12;

    explicit TSBaseballDeviceDataController(TSUserDefaults& defaults);
    TSBaseballDeviceDataController();

    QString className() const override { return QStringLiteral("TSBaseballDeviceDataController"); }

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;

    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    // Checks the OES checksum first: a frame that fails it changes nothing.
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleOES7921SerialMessage(const QByteArray& frame);
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleScorebotNetworkMessage(const QByteArray& frame) override;
    void parseLiveData(const QByteArray&) override {}

    // The decimal text of a value, " " for none.
    static QString stringValueForNumber(const std::optional<qint64>& value);

    // The shared Daktronics record as the slices so far left it, and the
    // header (version and offset) of the last slice.
    static QByteArray daktronicsData();
    static QByteArray daktronicsHeaderData();
    // Back to the record of program start: zero bytes, no cell written.
    static void resetDaktronicsRecord();

private:
    BaseballDeviceDataReceiver& baseball() const;
    void sendRuns(const QString& runs, qint64 inning, qint64 teamIndex) const;
    void sendOESRadar(const QByteArray& frame, qsizetype hundreds);
    mutable quint64 m_castGeneration = 0;
    mutable BaseballDeviceDataReceiver* m_baseballReceiver = nullptr;
    // The shared record as the last frame left it, and the texts made of it.
    // This decoder's copy of the shared record, read without its lock.
    TSDaktronicsRecord m_daktronics{kDaktronicsRecordBound - 1};
};
