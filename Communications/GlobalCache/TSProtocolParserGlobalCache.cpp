/*
 * Turns a command template and its parameter values into text lines for a network relay device and
 * writes them at their proper times. A template may hold several steps with delays between them,
 * so values are filled in two passes, one before the text is split and one for each step. The
 * resulting steps are then started from timers and go out through the TCP communicator. What the
 * device answers is logged and does not influence the sending.
 */
#include "TSProtocolParserGlobalCache.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSProtocolCommands.h"
#include "TSTCPNetworkHardwareCommunicator.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

using namespace TSProtocolCommands;

TSProtocolParserGlobalCache::TSProtocolParserGlobalCache() : TSProtocolParser(parserClass())
{
    // Delayed steps are written from the main thread's timers.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserClass TSProtocolParserGlobalCache::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserGlobalCache");
    cls.supportedProtocol = QStringLiteral("GlobalCache");
    cls.supportedProtocolDescription = QStringLiteral("Control GlobalCache iTach devices over the network.");
    cls.supportedProtocolIcon = QStringLiteral("GlobalCacheIcon");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSTCPNetworkHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorController;
    // Construction is deferred to the lambda, because the constructor itself calls parserClass()
    // and building a parser directly here would recurse.
    cls.create = [] { return std::make_shared<TSProtocolParserGlobalCache>(); };
    return cls;
}

QVariantMap TSProtocolParserGlobalCache::protocolCommands() const
{
    const QStringList outputs = numbers(1, 3);
    // 11 and 1 are the position and length of the placeholder: in setstate,1:#,1 the # is
    // character 11, counted from 0. The same position holds in each step, since this value is
    // filled in after splitting.
    const QVariantMap output = parameter(QStringLiteral("Output"), 11, 1, outputs);
    // Position 15 and length 4 cover the word time in the whole, unsplit template. The final true
    // marks the value to be filled in before splitting, while that position is still valid.
    const QVariantMap interval = parameter(QStringLiteral("Interval"), 15, 4, {}, true);
    QVariantMap onOff = command(3, QStringLiteral("On then Off with Interval"),
                                QStringLiteral("Turns the specified Output on for a period of time."),
                                QStringLiteral("setstate,1:#,1|time|setstate,1:#,0"), {output, interval});
    QVariantMap offOn = command(4, QStringLiteral("Off then On with Interval"),
                                QStringLiteral("Turns the specified Output off for a period of time."),
                                QStringLiteral("setstate,1:#,0|time|setstate,1:#,1"), {output, interval});
    // stepsForCommand splits at a literal '|' and does not read this entry, so a different
    // delimiter would have to be changed in both places.
    for (QVariantMap* cmd : {&onOff, &offOn})
        cmd->insert(TSProtocolCommandKeySplitDelimiter, QStringLiteral("|"));
    return table({
        command(1, QStringLiteral("Turn Output On"), QStringLiteral("Turns the specified Output On."),
                QStringLiteral("setstate,1:#,1"), {output}),
        command(2, QStringLiteral("Turn Output Off"), QStringLiteral("Turns the specified Output Off."),
                QStringLiteral("setstate,1:#,0"), {output}),
        onOff,
        offOn,
    });
}

// Returns pairs of delay in seconds and finished line, or nothing when a value is refused or
// cannot be filled in. On then Off with output 2 and interval 1.5 gives setstate,1:2,1 at 0 s and
// setstate,1:2,0 at 1.5 s.
std::optional<QList<std::pair<double, QByteArray>>>
TSProtocolParserGlobalCache::stepsForCommand(const QVariantMap& cmd)
{
    QVariantList params = cmd.value(TSProtocolCommandKeyParams).toList();
    for (QVariant& entry : params) {
        QVariantMap param = entry.toMap();
        // An entry without a value is left as it is.
        if (!param.contains(TSProtocolCommandKeyParamValue))
            continue;
        const QString value = param.value(TSProtocolCommandKeyParamValue).toString();
        if (param.value(TSProtocolCommandKeyParamParseBeforeSplitting).toBool()) {
            // An interval that is not a number counts as 0 s; typed text
            // never reaches the command.
            if (!isDecimalNumber(value))
                param.insert(TSProtocolCommandKeyParamValue, QStringLiteral("0"));
        } else if (value.contains(QLatin1Char('|')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
            qCWarning(lcCommParser, "refusing the GlobalCache value %s", qPrintable(value));
            // One refused value cancels the whole command, so an on/off pair is not sent by
            // halves. A line end inside a value would otherwise cut the line and begin another.
            return std::nullopt;
        }
        // The map taken from the entry is a copy, so a corrected interval has to be written back.
        entry = param;
    }
    const auto beforeSplitting = [](const QVariantMap& p) { return p.value(TSProtocolCommandKeyParamParseBeforeSplitting).toBool(); };
    // First pass: only the values marked for it, here the interval, are put into the whole
    // template.
    const std::optional<QString> whole = fill(cmd.value(TSProtocolCommandKeyFormat).toString(), params, beforeSplitting);
    if (!whole)
        return std::nullopt;
    QList<std::pair<double, QByteArray>> steps;
    double delay = 0;
    const QStringList parts = whole->split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Odd parts are delays and even parts are commands, so a template has to begin with a
        // command and alternate from there.
        if (i % 2 == 1) {
            bool ok = false;
            const double seconds = parts[i].toDouble(&ok);
            // Text that does not parse, an infinite or NaN value and a negative number all become
            // no delay.
            delay = ok && std::isfinite(seconds) && seconds > 0 ? seconds : 0;
            continue;
        }
        // Second pass: the remaining values go into this step alone, with positions counted from
        // the start of the step.
        const std::optional<QString> step = fill(parts[i], params, [&](const QVariantMap& p) { return !beforeSplitting(p); });
        if (!step)
            return std::nullopt;
        steps.append({delay, step->toUtf8() + TSCommData::CRData()});
    }
    return steps;
}

void TSProtocolParserGlobalCache::sendProtocolCommand(const QVariantMap& cmd)
{
    // Without steps nothing is scheduled, so a refused command leaves the device untouched.
    const auto steps = stepsForCommand(cmd);
    if (!steps)
        return;
    // Later steps go to the communicator the command was sent through, not
    // to one that has replaced it meanwhile.
    const std::weak_ptr<TSHardwareCommunicator> sentThrough = hardwareCommunicator();
    for (const auto& [delay, line] : *steps) {
        // Even a step with no delay goes through a timer, so no line is written before this method
        // returns. Passing this as context cancels pending steps when the parser is destroyed. The
        // line is copied into the lambda because the list of steps is gone by the time the timer
        // fires; a delay of 1.5 s becomes 1500 ms.
        QTimer::singleShot(qRound(delay * 1000), this, [this, sentThrough, line = line] {
            auto communicator = sentThrough.lock();
            // Checked again when the timer fires: a communicator that is gone or has been replaced
            // ends the step, so an off command may remain unsent after a change of connection.
            if (!communicator || communicator != hardwareCommunicator())
                return;
            if (auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(communicator))
                tcp->writeData(line, 5);
        });
    }
}

void TSProtocolParserGlobalCache::networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator*,
                                                                       const QString& identifier)
{
    qCInfo(lcCommParser, "accepted new connection %s", qPrintable(identifier));
}

void TSProtocolParserGlobalCache::networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*,
                                                                          const QByteArray& data, const QString& identifier)
{
    qCInfo(lcCommParser, "read header %s from %s", qPrintable(tsCommDataDescription(data)), qPrintable(identifier));
}

// Replies are logged and not matched to commands, so a later step goes out whatever the device
// answered to the one before.
void TSProtocolParserGlobalCache::networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator*,
                                                                        const QByteArray& data, const QString& identifier)
{
    qCInfo(lcCommParser, "read data %s from %s", qPrintable(tsCommDataDescription(data)), qPrintable(identifier));
}

#include "moc_TSProtocolParserGlobalCache.cpp"
