/*
 * Turns clock entries into one line of text and back. write ends each entry with a comma, and read
 * splits at the commas and gives up the whole record at its first malformed piece.
 */
#include "TSClocksRecord.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace TSClocksRecord {

std::optional<QList<Entry>> read(const QString& text, QString* damage)
{
    QList<Entry> entries;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        // The comma after the last entry leaves an empty piece here; for the same reason an empty
        // text reads as an empty list.
        if (piece.isEmpty())
            continue;
        const QStringList parts = piece.split(QLatin1Char('#'));
        bool ok = false;
        const double seconds = parts.size() == 2 ? parts.at(1).toDouble(&ok) : 0;
        if (parts.size() != 2 || parts.at(0).isEmpty() || !ok || !std::isfinite(seconds) ||
            parts.at(1).trimmed() != parts.at(1)) {
            if (damage)
                *damage = QStringLiteral("\u201c%1\u201d is not a clock's time").arg(piece.left(40));
            return std::nullopt;
        }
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
        // to_chars writes 10.0 as "10", which becomes "10.0"; a number with an exponent stays as
        // it is.
        if (std::isfinite(entry.seconds) && !number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
            number += QStringLiteral(".0");
        text += entry.uuid + QLatin1Char('#') + number + QLatin1Char(',');
    }
    return text;
}

} // namespace TSClocksRecord
