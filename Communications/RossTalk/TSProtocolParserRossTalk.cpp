/*
 * Translates between RossTalk text lines and the application's commands, in both directions.
 * Outgoing, the values in a command map are checked, filled into its format text, ended with CR LF
 * and written to the TCP communicator. Incoming, each payload is decoded as UTF-8 and queued to
 * the thread the parser lives in, where handleMessage compares the leading word and sends the
 * matching application command. Reading goes one payload at a time, so each callback has to ask
 * for the next one.
 */
#include "TSProtocolParserRossTalk.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSProtocolCommands.h"
#include "TSTCPNetworkHardwareCommunicator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>

using namespace TSProtocolCommands;

TSProtocolParserRossTalk::TSProtocolParserRossTalk() : TSProtocolParser(parserClass())
{
    // Queued calls run in the thread that owns the object, so this move is what brings
    // handleMessage to the application's thread, wherever the parser was created. Without an
    // application object it stays where it is.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserClass TSProtocolParserRossTalk::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserRossTalk");
    cls.supportedProtocol = QStringLiteral("RossTalk");
    cls.supportedProtocolDescription = QString();
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    // The transport named here is the type sendProtocolCommand casts to; with a different one the
    // cast gives null and nothing is written.
    cls.supportedHardwareCommunicators = {QStringLiteral("TSTCPNetworkHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice | TSProtocolBehaviorController;
    cls.create = [] { return std::make_shared<TSProtocolParserRossTalk>(); };
    return cls;
}

// The two numbers of a parameter are the start and length of its placeholder in the format text.
// In "KEYCUT MLE:keyer", "MLE" starts at 7 with 3 characters and "keyer" at 11 with 5. A change to
// a format therefore means counting these again. A parameter without a list of choices takes a
// typed number.
QVariantMap TSProtocolParserRossTalk::buildProtocolCommands()
{
    const QStringList eight = numbers(1, 8);
    return table({
        command(2, QStringLiteral("Fade To Black"), QStringLiteral("Performs a Fade To Black Transition"), QStringLiteral("FTB")),
        command(5, QStringLiteral("Key Cut"), QStringLiteral("Performs a cut of the specified keyer on the specified MLE."),
                QStringLiteral("KEYCUT MLE:keyer"),
                {parameter(QStringLiteral("MLE"), 7, 3, eight), parameter(QStringLiteral("Keyer"), 11, 5, eight)}),
        command(6, QStringLiteral("Key Trans"),
                QStringLiteral("Performs an auto transition of the specified keyer on the specified MLE."),
                QStringLiteral("KEYAUTO MLE:keyer"),
                {parameter(QStringLiteral("MLE"), 8, 3, eight), parameter(QStringLiteral("Keyer"), 12, 5, eight)}),
        command(7, QStringLiteral("Trigger GPI"),
                QStringLiteral("Performs the action assigned to the GPI input. If the GPI is assigned as an output, no "
                               "action is performed."),
                QStringLiteral("GPI x"), {parameter(QStringLiteral("GPI"), 4, 1)}),
        command(8, QStringLiteral("Custom Control"), QStringLiteral("Executes the specified custom control."),
                QStringLiteral("CC x"), {parameter(QStringLiteral("Custom Control"), 3, 1)}),
    });
}

QVariantMap TSProtocolParserRossTalk::protocolCommands() const
{
    if (behavior() == TSProtocolBehaviorDevice)
        return {};
    // Built on the first call that gets this far, then shared by all parsers of this class.
    static const QVariantMap commands = buildProtocolCommands();
    return commands;
}

std::optional<QByteArray> TSProtocolParserRossTalk::lineForCommand(const QVariantMap& cmd)
{
    const QVariantList params = cmd.value(TSProtocolCommandKeyParams).toList();
    for (const QVariant& entry : params) {
        const QVariantMap param = entry.toMap();
        // A parameter without a value is not judged here; it is left to fill() below.
        if (!param.contains(TSProtocolCommandKeyParamValue))
            continue;
        const QString value = param.value(TSProtocolCommandKeyParamValue).toString();
        const QStringList offered = param.value(TSProtocolCommandKeyParamPossibleValues).toStringList();
        // Values go into the line: a typed one must be a number, so that it
        // cannot end the line or add a command.
        if (offered.isEmpty() ? !isDigits(value) : !offered.contains(value)) {
            qCWarning(lcCommParser, "refusing the RossTalk value %s for %s", qPrintable(value),
                      qPrintable(param.value(TSProtocolCommandKeyParamName).toString()));
            return std::nullopt;
        }
    }
    // With MLE 2 and Keyer 3 the text becomes "KEYCUT 2:3". An MLE of 9 never gets here, as the
    // choices end at 8.
    const std::optional<QString> text = fill(cmd.value(TSProtocolCommandKeyFormat).toString(), params);
    if (!text)
        return std::nullopt;
    return text->toUtf8() + TSCommData::CRLFData();
}

void TSProtocolParserRossTalk::sendProtocolCommand(const QVariantMap& cmd)
{
    const std::optional<QByteArray> line = lineForCommand(cmd);
    if (!line)
        return;
    // Without a TCP communicator the cast gives null and the command is dropped silently.
    if (auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(hardwareCommunicator()))
        tcp->writeData(*line, 5);
}

void TSProtocolParserRossTalk::networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                    const QString& identifier)
{
    // Requests the first line; later ones are requested as each payload arrives.
    hardware->readPayloadOnConnection(identifier, -1);
}

void TSProtocolParserRossTalk::networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                     const QByteArray& data, const QString& identifier)
{
    // Stateless makes every payload stand alone: a character cut off at its end is an error
    // instead of being held back for the next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must be a QString and not auto: decode() returns a lazy object, and converting it is what
    // runs the decoder and sets the error flag tested next.
    const QString text = decoder.decode(data);
    if (!decoder.hasError()) {
        // The queued call runs later, when the parser may be gone; the QPointer is null by then.
        QPointer<TSProtocolParserRossTalk> self(this);
        QMetaObject::invokeMethod(
            this, [self, text] { if (self) self->handleMessage(text); }, Qt::QueuedConnection);
    }
    // Also reached after undecodable data, so one bad line is skipped without ending the reading
    // on this connection.
    hardware->readPayloadOnConnection(identifier, -1);
}

namespace {
// The integer after `at`, blanks skipped; none when no digits follow.
std::optional<qint64> integerAt(const QString& text, qsizetype& at)
{
    while (at < text.size() && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char('\t')))
        ++at;
    const qsizetype start = at;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        ++at;
    // isDigit() accepts the decimal digits of every script, so the second test limits them to
    // ASCII.
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128)
        ++at;
    bool ok = false;
    const qint64 value = text.mid(start, at - start).toLongLong(&ok);
    // Conversion fails for no digits, a lone sign or a number beyond 64 bits. The position then
    // returns to just after the blanks, not to where the caller had it.
    if (!ok) {
        at = start;
        return std::nullopt;
    }
    return value;
}

// A keyword starts the line and is a whole word: "UPDATE" is not "UP".
bool startsWithWord(const QString& text, QLatin1String word)
{
    // Only a letter prevents a match, so a digit may follow directly: "GPI5" is read like "GPI 5".
    // Case matters.
    return text.startsWith(word) && (text.size() == word.size() || !text[word.size()].isLetter());
}
} // namespace

void TSProtocolParserRossTalk::handleMessage(const QString& message)
{
    QString text = message;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    TSCommandParams params{{TSApplicationCommandParser, parserValue()}};
    // These words are recognized but trigger nothing; they are logged by name so that they don't
    // show up as unknown messages.
    for (const char* unhandled : {"SEQI", "TAKE", "SEQO"}) {
        if (startsWithWord(text, QLatin1String(unhandled))) {
            qCInfo(lcCommParser, "didn't handle RossTalk command %s", unhandled);
            return;
        }
    }
    if (startsWithWord(text, QLatin1String("CLFB"))) {
        qsizetype at = 4;
        // The number in the line is the index into this list, so the order matters: "CLFB 3"
        // clears the slide. A missing number counts as 0 and clears everything, while "CLFB 7" is
        // beyond the end and does nothing.
        static const QStringList layers{TSApplicationCommandClearAll, TSApplicationCommandClearLiveVideo,
                                        TSApplicationCommandClearBackground, TSApplicationCommandClearSlide,
                                        TSApplicationCommandClearProps};
        const qint64 layer = integerAt(text, at).value_or(0);
        if (layer >= 0 && layer < layers.size())
            sendApplicationCommand(layers[layer], params);
        return;
    }
    if (startsWithWord(text, QLatin1String("RESUME"))) {
        qCInfo(lcCommParser, "didn't handle RossTalk command RESUME");
        return;
    }
    if (startsWithWord(text, QLatin1String("CLRA"))) {
        sendApplicationCommand(TSApplicationCommandClearAll, params);
        return;
    }
    if (startsWithWord(text, QLatin1String("READ"))) {
        qCInfo(lcCommParser, "didn't handle RossTalk command READ");
        return;
    }
    if (startsWithWord(text, QLatin1String("NEXT"))) {
        sendApplicationCommand(TSApplicationCommandSlideNext, params);
        return;
    }
    if (startsWithWord(text, QLatin1String("UP"))) {
        sendApplicationCommand(TSApplicationCommandPlaylistItemPrevious, params);
        return;
    }
    if (startsWithWord(text, QLatin1String("DOWN"))) {
        sendApplicationCommand(TSApplicationCommandPlaylistItemNext, params);
        return;
    }
    if (startsWithWord(text, QLatin1String("FOCUS"))) {
        qCInfo(lcCommParser, "didn't handle RossTalk command FOCUS");
        return;
    }
    if (startsWithWord(text, QLatin1String("GPI"))) {
        qsizetype at = 3;
        // "GPI 5:1" gives input 5, leaves the position on the colon and then reads state 1. "GPI
        // 5" sets no state parameter at all, which differs from "GPI 5:", where the state is 0. A
        // missing input number also becomes 0.
        params.insert(TSApplicationCommandGPIParameterInputNumber, integerAt(text, at).value_or(0));
        if (at < text.size() && text[at] == QLatin1Char(':')) {
            ++at;
            params.insert(TSApplicationCommandGPIParameterState, integerAt(text, at).value_or(0));
        }
        sendApplicationCommand(TSApplicationCommandGPITrigger, params);
        return;
    }
    qCInfo(lcCommParser, "Unknown RossTalk message %s", qPrintable(text));
}

#include "moc_TSProtocolParserRossTalk.cpp"
