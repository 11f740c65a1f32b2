#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QObject;

// The command tables of the show-control parsers: one dictionary per
// command (display name, index, description, format, parameters), and the
// filling of parameter values into a format.
namespace TSProtocolCommands {

// A parameter whose value replaces `length` characters at `location` of the
// unfilled format; the range is stored as {"location", "length"}.
QVariantMap parameter(const QString& name, int location, int length, const QStringList& possibleValues = {},
                      bool parseBeforeSplitting = false);
QVariantMap command(int index, const QString& displayName, const QString& description, const QString& format,
                    const QVariantList& params = {});
// {"1", …, "n"}.
QStringList numbers(int first, int last);
// The table keyed by display name.
QVariantMap table(const QList<QVariantMap>& commands);

struct Range {
    qsizetype location = 0;
    qsizetype length = 0;
};
std::optional<Range> replaceRange(const QVariantMap& param);

// Fills the values of the parameters that `take` selects into the text, in
// list order; each range refers to the unfilled text. A parameter without a
// value is skipped. None when a range lies outside the text.
std::optional<QString> fill(const QString& text, const QVariantList& params,
                            const std::function<bool(const QVariantMap&)>& take = {});

// The value of the named parameter, if it has one.
std::optional<QString> value(const QVariantMap& command, const QString& paramName);

// Typed values are spliced into device commands, so they are checked:
// digits only, or a decimal number.
bool isDigits(const QString& text);
bool isDecimalNumber(const QString& text);

// Binary commands: fills every parameter into the hexadecimal format and
// writes its bytes. With break indexes the text is cut at each index (in
// ascending order) and each piece is written after the previous one's pause
// (the break duration in microseconds, 50,000 when absent), from timers on
// the context's thread; text after the last index is not written. False when
// the text is not hexadecimal.
bool writeHexCommand(QObject* context, const QVariantMap& command, const std::function<void(const QByteArray&)>& write);

} // namespace TSProtocolCommands
