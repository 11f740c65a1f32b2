#pragma once

#include "TSSportDeviceDataController.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

class BaseballDeviceDataReceiver;

// Baseball layouts of the scoreboard controllers: All American 8000 and 9000,
// OES (current and older form), Daktronics and Scorebot, with the line score.
class TSBaseballDeviceDataController : public TSSportDeviceDataController {
public:
    TSBaseballDeviceDataController();

    QVariantMap getDeviceRelinquishOptions() override;
    void parseLiveData(const QByteArray& frame) override;

    bool validateAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican8000SerialMessage(const QByteArray& frame) override;
    bool validateAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleAllAmerican9000SerialMessage(const QByteArray& frame) override;
    bool handleOESSerialMessage(const QByteArray& frame) override;
    bool handleOES7921SerialMessage(const QByteArray& frame);
    bool handleDaktronicsSerialMessage(const QByteArray& frame) override;
    bool handleScorebotNetworkMessage(const QByteArray& frame) override;

    // The decimal text of a value, " " for none.
    static QString stringValueForNumber(std::optional<qint64> value);

    // Size of the Daktronics record shared by every baseball decoder.
    static constexpr int daktronicsRecordBound = 385;
    // Innings the screen keeps per team; later innings are not sent.
    static constexpr int lineScoreInnings = 12;

private:
    BaseballDeviceDataReceiver* baseballReceiver() const;
    void sendRuns(const QString& runs, qint64 inning, qint64 teamIndex);
    void sendOESRadar(const QByteArray& frame, qsizetype hundreds);
};
