#include "TSClocksRecord.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace TSClocksRecord {

QList<Entry> read(const QString& text)
{
    QList<Entry> entries;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QStringList parts = piece.split(QLatin1Char('#'));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        double seconds = parts.at(1).toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || parts.at(1).trimmed() != parts.at(1))
            seconds = 0;
        entries.append({parts.at(0), seconds});
    }
    return entries;
}

QString write(const QList<Entry>& entries)
{
    QString text;
    for (const Entry& entry : entries) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, entry.seconds);
        QString number = QString::fromLatin1(buffer, int(result.ptr - buffer));
        if (std::isfinite(entry.seconds) && !number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
            number += QStringLiteral(".0");
        text += entry.uuid + QLatin1Char('#') + number + QLatin1Char(',');
    }
    return text;
}

} // namespace TSClocksRecord
