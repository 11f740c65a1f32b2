/*
 * Orders names, takes Bonjour names apart and puts them together, and turns index paths and sizes
 * into text. Name comparison runs through one shared ICU collator, built at first use and locked
 * for each comparison; a plain QString comparison settles ties. The Bonjour functions first cut
 * the port and ".local", then pick the rule for service names or the one for host names; the
 * suffix number is read from what the base name leaves over. Apart from the collator and the
 * compiled patterns, nothing is kept between calls.
 */
#include "TSStringUtilities.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/unistr.h>

Q_LOGGING_CATEGORY(lcStringUtilities, "model.strings")

namespace {

icu::UnicodeString unicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// Primary strength: base letters only (no case, no accents); numeric.
icu::Collator* logicalCollator()
{
    // Built once, at the first call, and the language makes that safe between threads. A failure
    // is kept too: the warning appears once and later calls get null.
    static std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) {
            qCWarning(lcStringUtilities, "no collator: %s; names are compared as they are", u_errorName(status));
            return std::unique_ptr<icu::Collator>();
        }
        made->setStrength(icu::Collator::PRIMARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return made;
    }();
    return collator.get();
}

QString withoutExtension(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must stand at least one character after the last slash. In "x/.hidden" the slash is
    // at 1 and the dot at 2, so the name stays whole; in "dir.d/file" the dot lies before the
    // slash and is ignored.
    return dot > slash + 1 ? name.left(dot) : name;
}

// The leading integer of a text, as the platform reads it: white space, a
// sign, digits; 0 when there are none.
qint64 leadingInteger(const QString& text, bool* found = nullptr)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (found)
        *found = match.hasMatch();
    // Digits too long for 64 bits also give 0, but with found set to true.
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

const QRegularExpression& serviceSuffix()
{
    static const QRegularExpression suffix(QStringLiteral(" (\\(\\d+\\)|#\\d+)$"));
    return suffix;
}

// The name before its port and ".local".
QString hostPart(const QString& name)
{
    // The port goes first, then everything from the first ".local" on, including a closing dot:
    // "iMac-3.local:8080" becomes "iMac-3.local", then "iMac-3".
    QString text = name;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        text.truncate(colon);
    const qsizetype local = text.indexOf(QLatin1String(".local"));
    if (local >= 0)
        text.truncate(local);
    return text;
}

} // namespace

int TSLogicalNameCompare(const QString& a, const QString& b)
{
    if (icu::Collator* collator = logicalCollator()) {
        static std::mutex mutex; // compare() is const, but keep one caller at a time on the shared collator
        std::lock_guard lock(mutex);
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compare(unicode(a), unicode(b), status);
        // An ICU failure and a tie both fall through to the plain comparison. "team" and "Team"
        // tie here, and the code units then put "Team" first.
        if (U_SUCCESS(status) && result != UCOL_EQUAL)
            return result == UCOL_LESS ? -1 : 1;
    }
    const int full = QString::compare(a, b, Qt::CaseSensitive);
    return full < 0 ? -1 : full > 0 ? 1 : 0;
}

int TSLogicalFilenameCompare(const QString& a, const QString& b)
{
    // Names that differ only in their extension compare as 0, so 0 does not mean the same file.
    return TSLogicalNameCompare(withoutExtension(a), withoutExtension(b));
}

int TSLogicalCompare(const QString& receiver, const QString& other)
{
    // The arguments are not interchangeable: "Clip.mov" against "Clip" is 0, but "Clip" against
    // "Clip.mov" is not.
    return TSLogicalNameCompare(withoutExtension(receiver), other);
}

QString TSStringByRemovingCharactersInSet(const QString& text, const QString& set, Qt::CaseSensitivity sensitivity)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!set.contains(c, sensitivity))
            result.append(c);
    return result;
}

QString TSStringByRemovingBonjourSuffixFromName(const QString& name)
{
    // Trimmed first because the pattern must meet the end of the text. Only the last suffix goes:
    // "A (2) (3)" becomes "A (2)".
    QString text = name.trimmed();
    const QRegularExpressionMatch match = serviceSuffix().match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

QString TSStringByRemovingBonjourSuffixFromHostName(const QString& name)
{
    QStringList parts = name.split(QLatin1Char('-'));
    // The last part must start with a number above 0, so "iMac-3" loses its end while "Mac-mini"
    // and "court-side-0" stay whole.
    if (parts.size() >= 2 && leadingInteger(parts.last()) > 0) {
        parts.removeLast();
        return parts.join(QLatin1Char('-'));
    }
    return name;
}

QString TSBonjourBaseName(const QString& name)
{
    const QString text = hostPart(name);
    // A closing parenthesis is enough to choose the service rule. By the host rule, "Room-2
    // (west)" would split into "Room" and "2 (west)" and lose its end.
    if (text.endsWith(QLatin1Char(')')) || serviceSuffix().match(text).hasMatch())
        return TSStringByRemovingBonjourSuffixFromName(text);
    return TSStringByRemovingBonjourSuffixFromHostName(text);
}

std::optional<qint64> TSBonjourSuffixNumber(const QString& name)
{
    // Only the part before ".local" and the port: a port is no suffix.
    const QString text = hostPart(name);
    const QString base = TSBonjourBaseName(name);
    const QString rest = text.mid(base.size());
    if (rest.isEmpty())
        return std::nullopt;
    qsizetype digit = 0;
    // Skips " (", " #" or "-" up to the first digit. Read with its hyphen, "-3" would come out as
    // minus three.
    while (digit < rest.size() && !rest.at(digit).isDigit())
        ++digit;
    if (digit == rest.size())
        return std::nullopt;
    bool found = false;
    const qint64 number = leadingInteger(rest.mid(digit), &found);
    // isDigit() accepts digits of other scripts, the pattern only 0 to 9, so a digit found above
    // may still give no number.
    return found ? std::optional<qint64>(number) : std::nullopt;
}

QString TSURLSafeHostNameForBonjourName(const QString& name)
{
    const std::optional<qint64> suffix = TSBonjourSuffixNumber(name);
    const QString base = TSBonjourBaseName(name);
    return suffix ? base + QLatin1Char('-') + QString::number(*suffix) : base;
}

QString TSIndexPathStringRepresentation(const QList<quint64>& indexPath)
{
    QStringList parts;
    parts.reserve(indexPath.size());
    for (quint64 index : indexPath)
        parts.append(QString::number(index));
    return parts.join(QLatin1Char('.'));
}

QList<quint64> TSIndexPathFromRepresentation(const QString& text)
{
    QList<quint64> path;
    // Empty parts are kept and count as 0, so "1..2" is read as 1, 0, 2.
    for (const QString& part : text.split(QLatin1Char('.'))) {
        const qint64 value = leadingInteger(part);
        // The platform reads each part as a 32-bit integer.
        const qint64 clamped = std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max());
        path.append(quint64(clamped));
    }
    return path;
}

QString TSFormattedStringWithMultiplier(qint64 value, qint64 multiplier, bool capitalizeForBytes)
{
    const double m = double(multiplier);
    const double v = double(value);
    QString unit;
    double shown = v;
    // Integer division picks the largest unit that fits at least once; the shown figure is then
    // divided as a double. 1536 with 1024 gives 0 for Gb and Mb and 1 for Kb, shown as 1.50.
    // Negative values never reach 1 and stay in the smallest unit.
    if (multiplier > 0 && value / (multiplier * multiplier * multiplier) >= 1) {
        unit = QStringLiteral("Gb");
        shown = v / (m * m * m);
    } else if (multiplier <= 0 || value / (multiplier * multiplier) < 1) {
        // The multiplier is tested before each division, so zero never divides; zero or less shows
        // the value unscaled.
        if (multiplier <= 0 || value / multiplier < 1) {
            unit = QStringLiteral("b");
        } else {
            unit = QStringLiteral("Kb");
            shown = v / m;
        }
    } else {
        unit = QStringLiteral("Mb");
        shown = v / (m * m);
    }
    if (capitalizeForBytes)
        unit = unit.toUpper();
    // Rounding comes after the unit is chosen: 1048575 with 1024 is still Kb and prints as
    // "1024.00".
    return QString::asprintf("%4.2f ", shown) + unit;
}

QString TSFormattedBase2ByteString(qint64 value) { return TSFormattedStringWithMultiplier(value, 1024, true); }
QString TSFormattedBase10ByteString(qint64 value) { return TSFormattedStringWithMultiplier(value, 1000, true); }
QString TSFormattedBase2BitString(qint64 value) { return TSFormattedStringWithMultiplier(value, 1024, false); }
QString TSFormattedBase10BitString(qint64 value) { return TSFormattedStringWithMultiplier(value, 1000, false); }
