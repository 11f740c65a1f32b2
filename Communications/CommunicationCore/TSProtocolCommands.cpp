#include "TSProtocolCommands.h"

#include "TSApplicationCommands.h"

#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSIndexSet.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace TSProtocolCommands {

QVariantMap parameter(const QString& name, int location, int length, const QStringList& possibleValues,
                      bool parseBeforeSplitting)
{
    QVariantMap param{{TSProtocolCommandKeyParamName, name},
                      {TSProtocolCommandKeyParamReplaceRange,
                       QVariantMap{{QStringLiteral("location"), location}, {QStringLiteral("length"), length}}}};
    if (!possibleValues.isEmpty())
        param.insert(TSProtocolCommandKeyParamPossibleValues, possibleValues);
    if (parseBeforeSplitting)
        param.insert(TSProtocolCommandKeyParamParseBeforeSplitting, true);
    return param;
}

QVariantMap command(int index, const QString& displayName, const QString& description, const QString& format,
                    const QVariantList& params)
{
    QVariantMap cmd{{TSProtocolCommandKeyIndex, index},
                    {TSProtocolCommandKeyDisplayName, displayName},
                    {TSProtocolCommandKeyDescription, description},
                    {TSProtocolCommandKeyFormat, format}};
    if (!params.isEmpty())
        cmd.insert(TSProtocolCommandKeyParams, params);
    return cmd;
}

QStringList numbers(int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << QString::number(i);
    return list;
}

QVariantMap table(const QList<QVariantMap>& commands)
{
    QVariantMap map;
    for (const QVariantMap& cmd : commands)
        map.insert(cmd.value(TSProtocolCommandKeyDisplayName).toString(), cmd);
    return map;
}

std::optional<Range> replaceRange(const QVariantMap& param)
{
    const QVariantMap range = param.value(TSProtocolCommandKeyParamReplaceRange).toMap();
    bool okLocation = false, okLength = false;
    const qsizetype location = range.value(QStringLiteral("location")).toLongLong(&okLocation);
    const qsizetype length = range.value(QStringLiteral("length")).toLongLong(&okLength);
    if (!okLocation || !okLength || location < 0 || length < 0)
        return std::nullopt;
    return Range{location, length};
}

std::optional<QString> fill(const QString& text, const QVariantList& params,
                            const std::function<bool(const QVariantMap&)>& take)
{
    QString filled = text;
    qsizetype offset = 0;
    for (const QVariant& entry : params) {
        const QVariantMap param = entry.toMap();
        if (take && !take(param))
            continue;
        if (!param.contains(TSProtocolCommandKeyParamValue))
            continue;
        const std::optional<Range> range = replaceRange(param);
        if (!range || range->location + offset < 0 || range->location + offset + range->length > filled.size())
            return std::nullopt;
        const QString value = param.value(TSProtocolCommandKeyParamValue).toString();
        filled.replace(range->location + offset, range->length, value);
        offset += value.size() - range->length;
    }
    return filled;
}

std::optional<QString> value(const QVariantMap& command, const QString& paramName)
{
    for (const QVariant& entry : command.value(TSProtocolCommandKeyParams).toList()) {
        const QVariantMap param = entry.toMap();
        if (param.value(TSProtocolCommandKeyParamName).toString() == paramName && param.contains(TSProtocolCommandKeyParamValue))
            return param.value(TSProtocolCommandKeyParamValue).toString();
    }
    return std::nullopt;
}

bool isDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

bool isDecimalNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$|^\\.[0-9]+$"));
    return number.match(text).hasMatch();
}

bool writeHexCommand(QObject* context, const QVariantMap& cmd, const std::function<void(const QByteArray&)>& write)
{
    const std::optional<QString> text = fill(cmd.value(TSProtocolCommandKeyFormat).toString(),
                                             cmd.value(TSProtocolCommandKeyParams).toList());
    if (!text)
        return false;
    if (!cmd.contains(TSProtocolCommandKeyBreakIndexes)) {
        const std::optional<QByteArray> data = tsDataFromHexString(*text);
        if (!data)
            return false;
        write(*data);
        return true;
    }
    const QVariant breaks = cmd.value(TSProtocolCommandKeyBreakIndexes);
    QList<qsizetype> indexes;
    if (breaks.metaType() == QMetaType::fromType<TSIndexSet>()) {
        indexes = breaks.value<TSIndexSet>().toList();
    } else {
        for (const QVariant& index : breaks.toList())
            indexes << index.toLongLong();
    }
    std::sort(indexes.begin(), indexes.end());
    bool ok = false;
    double pauseUs = cmd.value(TSProtocolCommandKeyBreakDuration).toDouble(&ok);
    if (!ok || pauseUs < 0)
        pauseUs = 50000;
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (qsizetype index : indexes) {
        if (index < from || index > text->size())
            return false;
        const std::optional<QByteArray> piece = tsDataFromHexString(text->mid(from, index - from));
        if (!piece)
            return false;
        pieces << *piece;
        from = index;
    }
    // A timer per piece instead of sleeping between them.
    const int pauseMs = int(std::lround(pauseUs / 1000));
    QPointer<QObject> guard(context);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == 0) {
            write(pieces[0]);
            continue;
        }
        QTimer::singleShot(int(i) * pauseMs, context, [guard, write, piece = pieces[i]] {
            if (guard)
                write(piece);
        });
    }
    return true;
}

} // namespace TSProtocolCommands
