/*
 * Converts between clock texts and seconds. Reading splits the text at its separators, takes a
 * number from each field and weighs the fields by how many there are. Writing cuts the magnitude
 * to whole seconds, splits it into hours, minutes and seconds, and puts the sign in front where
 * the format has one. Input that cannot be read counts as 0 instead of being reported.
 */
#include "TSClockText.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// The number of fields decides what each one means: "1:05" is 65, while "1:02:03:4" is 3723.4, the
// fourth field being tenths. Fields are not limited to 59, so "90:00" is 5400. Five or more fields
// give 0.
double combine(const QList<double>& values)
{
    switch (values.size()) {
    case 1:
        return values[0];
    case 2:
        return values[0] * 60.0 + values[1];
    case 3:
        return values[0] * 3600.0 + values[1] * 60.0 + values[2];
    case 4:
        return values[0] * 3600.0 + values[1] * 60.0 + values[2] + values[3] * 0.1;
    default:
        return 0.0;
    }
}

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

namespace TSClockText {

// Leading white space, then the longest number of digits with one decimal
// point; 0 when there is none.
double leadingNumber(const QString& field)
{
    qsizetype i = 0;
    while (i < field.size() && field.at(i).isSpace())
        ++i;
    QString number;
    bool point = false;
    for (; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            number += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            number += c;
        } else
            break;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double secondsFromString(const QString& text)
{
    // The no-time text must be caught here, before its first "-" is taken for a sign.
    if (text.isEmpty() || text == noTimeText())
        return 0.0;
    if (text.startsWith(QLatin1Char('-')))
        return -secondsFromString(text.mid(1));
    QList<double> values;
    QString current;
    for (const QChar c : text) {
        if (c == QLatin1Char('-') || c == QLatin1Char(';') || c == QLatin1Char(':') || c == QLatin1Char(',')) {
            values.append(leadingNumber(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no separator after it. An empty field counts as 0, so "5:" is 300 and
    // ":30" is 30.
    values.append(leadingNumber(current));
    return combine(values);
}

QString stringFromSeconds(double x, quint64 format, quint64 level)
{
    if (!std::isfinite(x))
        x = 0.0;
    if (level > 3)
        level = 0;
    const double magnitude = std::fabs(x);
    // Cuts fractions off, so 12.9 counts as 12. The limit keeps the conversion within the range of
    // qint64.
    const qint64 T = qint64(std::min(magnitude, 9.0e15));
    const qint64 H = T / 3600;
    const qint64 M = (T / 60) % 60;
    const qint64 S = T % 60;
    const qint64 TM = T / 60;
    const QString sign = x < 0.0 ? QStringLiteral("-") : QString();
    const QString h = QString::number(H), m = QString::number(M), s = QString::number(S);

    switch (format) {
    case 0:
    case 1:
    case 3:
        // Minutes are not wrapped into hours here: 3725 seconds give "62:05". Below a minute, 5
        // seconds give "0:05", "05", "05" or "5" for levels 0 to 3.
        if (TM >= 1)
            return sign + QString::number(TM) + QLatin1Char(':') + twoDigits(S);
        if (level == 0)
            return sign + QStringLiteral("0:") + twoDigits(S);
        return sign + (level == 3 ? s : twoDigits(S));
    case 2:
        if (T >= 3600)
            return sign + h + QLatin1Char(':') + twoDigits(M) + QLatin1Char(':') + twoDigits(S);
        // With 65 seconds, level 0 gives "0:01:05" and the other levels "1:05".
        if (T >= 60)
            return sign + (level == 0 ? QStringLiteral("0:") + twoDigits(M) : m) + QLatin1Char(':') + twoDigits(S);
        switch (level) {
        case 0:
            return sign + QStringLiteral("0:00:") + twoDigits(S);
        case 1:
            return sign + QStringLiteral("0:") + twoDigits(S);
        case 2:
            return sign + twoDigits(S);
        default:
            return sign + s;
        }
    case 4:
        if (T >= 3600)
            return sign + h + QLatin1Char(':') + twoDigits(M);
        switch (level) {
        case 0:
            return sign + QStringLiteral("0:") + twoDigits(M);
        case 1:
            return sign + twoDigits(M);
        default:
            return sign + m;
        }
    case 6: {
        // Tenths of the magnitude; a fraction that rounds to a whole second
        // carries into the seconds.
        qint64 seconds = T;
        // For 12.96 the fraction rounds to 10 tenths, so the text is "13.0" and not "12.10".
        qint64 tenths = qint64(std::round((magnitude - std::floor(magnitude)) * 10.0));
        if (tenths >= 10) {
            ++seconds;
            tenths = 0;
        }
        return QString::number(seconds % 60) + QLatin1Char('.') + QString::number(tenths);
    }
    case 7:
        return QString(QLatin1String(""));
    default:
        return sign + twoDigits(H) + QLatin1Char(':') + twoDigits(M) + QLatin1Char(':') + twoDigits(S);
    }
}

// Hours are folded into minutes, so "1:02:05" becomes "62:05". A minute field always stays:
// "0:00:05" becomes "0:05".
QString strippedOfZeros(const QString& text)
{
    return stringFromSeconds(secondsFromString(text), 0, 0);
}

} // namespace TSClockText
