/*
 * Converts between dates and text with an ICU formatter built once from a pattern, a locale and a
 * zone. If a construction step fails, the formatter stays null, isValid() is false and both
 * conversions return null values.
 */
#include "TSDateFormatter.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toUnicode(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), int32_t(s.size()));
}

QString fromUnicode(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

struct TSDateFormatter::Private {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

TSDateFormatter::TSDateFormatter(const QString& pattern, const QString& locale, TimeZone zone)
    : d(std::make_unique<Private>())
    , m_pattern(pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    // Western digits whatever the locale's own numbering system.
    const icu::Locale icuLocale((locale + QStringLiteral("@numbers=latn")).toLatin1().constData());
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return;
    // ICU owns the shared GMT zone, so it is cloned; the calendar takes over either zone and
    // deletes it.
    icu::TimeZone* tz = zone == TimeZone::GMT ? icu::TimeZone::getGMT()->clone() : icu::TimeZone::createDefault();
    auto* calendar = new icu::GregorianCalendar(tz, icuLocale, status);
    if (U_FAILURE(status)) {
        delete calendar;
        return;
    }
    format->adoptCalendar(calendar);
    // Must follow adoptCalendar, because leniency belongs to the calendar. Without it 31 February
    // would roll over into March.
    format->setLenient(false);
    d->format = std::move(format);
}

// Defined where Private is complete, as unique_ptr requires.
TSDateFormatter::~TSDateFormatter() = default;

bool TSDateFormatter::isValid() const { return d->format != nullptr; }

QString TSDateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!d->format || !date.isValid())
        return QString();
    // Milliseconds are dropped: 12.750 s becomes 12000.
    const UDate when = UDate(date.toSecsSinceEpoch()) * 1000.0;
    icu::UnicodeString out;
    d->format->format(when, out);
    return fromUnicode(out);
}

QDateTime TSDateFormatter::dateFromString(const QString& text) const
{
    if (!d->format || text.isEmpty())
        return QDateTime();
    icu::ParsePosition position(0);
    const icu::UnicodeString input = toUnicode(text);
    const UDate when = d->format->parse(input, position);
    // The whole text must be used: with HH:mm, "12:30pm" stops at 5 of 7 characters and is
    // rejected.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(when));
}
