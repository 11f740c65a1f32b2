/*
 * Splits date-times into a calendar day and a time of day, then compares the parts or joins them
 * into new date-times. The functions for yesterday, today, tomorrow and the neighbouring weeks
 * read the clock once, pick a reference date and hand it to one shared day-plus-time step. The two
 * functions after the namespace turn counts of seconds into text. No state passes between calls
 * except the HTTP formatter, which is built once.
 */
#include "TSDateUtilities.h"

#include "TSDateFormatter.h"

#include <cmath>

namespace TSDate {

namespace {

// Drops milliseconds, so 10:15:30.100 and 10:15:30.900 count as the same time. An invalid date
// gives an invalid time, which compareTime then counts as 0, like midnight.
QTime wholeTime(const QDateTime& date)
{
    const QTime t = date.time();
    return QTime(t.hour(), t.minute(), t.second());
}

ComparisonResult compareValues(qint64 a, qint64 b)
{
    return a < b ? OrderedAscending : (a > b ? OrderedDescending : OrderedSame);
}

// 1 for Sunday to 7 for Saturday.
int weekday(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

} // namespace

ComparisonResult compareDate(const QDateTime& date, const QDateTime& other)
{
    // Julian day numbers put the calendar days in order across months and years. Each date gives
    // the day of its own time zone, so this is not a comparison of instants.
    return compareValues(date.date().toJulianDay(), other.date().toJulianDay());
}

ComparisonResult compareTime(const QDateTime& date, const QDateTime& other)
{
    return compareValues(wholeTime(date).msecsSinceStartOfDay(), wholeTime(other).msecsSinceStartOfDay());
}

bool isTimeBeforeTime(const QDateTime& date, const QDateTime& other)
{
    return compareTime(date, other) == OrderedAscending;
}

QDateTime nextDateForTime(const QDateTime& time, bool addDayIfInPast)
{
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime next(now.date(), wholeTime(time));
    // now keeps its milliseconds while next has none: asked for 10:00:00 at 10:00:00.500, the
    // moment has passed and the result is tomorrow.
    if (addDayIfInPast && now > next)
        next = QDateTime(now.date().addDays(1), wholeTime(time));
    return next;
}

QDateTime nextDateWithActionTime(const QDateTime& date, const QDateTime& time)
{
    return QDateTime(date.date(), wholeTime(time));
}

bool isWeekdayMultipleOfCurrentDate(const QDateTime& date)
{
    return date.date().dayOfWeek() == QDate::currentDate().dayOfWeek();
}

QDateTime dateRoundedToNearestSecond(const QDateTime& date)
{
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
    // Halves round away from zero: 1500 ms gives 2 s and -1500 ms gives -2 s. The result is in
    // local time.
    return QDateTime::fromSecsSinceEpoch(qint64(std::round(seconds)));
}

QDateTime dateRoundedToNextHour(const QDateTime& date)
{
    const int hour = date.time().hour();
    // QTime has no hour 24, so the last hour moves to the next day by hand. A date already on the
    // hour still advances: 10:00 gives 11:00.
    if (hour == 23)
        return QDateTime(date.date().addDays(1), QTime(0, 0));
    return QDateTime(date.date(), QTime(hour + 1, 0));
}

// startOfDay gives the first moment that exists in the day, which matters in zones where a clock
// change skips midnight.
QDateTime beforeLastMidnight(const QDateTime& date) { return date.date().startOfDay().addSecs(-1); }

QDateTime afterNextMidnight(const QDateTime& date) { return date.date().addDays(1).startOfDay().addSecs(1); }

QDateTime occurrenceOfTimeInDay(const QDateTime& date, const QDateTime& day)
{
    return QDateTime(day.date(), wholeTime(date));
}

QDateTime occurrenceOfTimeInYesterday(const QDateTime& date)
{
    return occurrenceOfTimeInDay(date, QDateTime::currentDateTime().addDays(-1));
}

QDateTime occurrenceOfTimeInToday(const QDateTime& date)
{
    return occurrenceOfTimeInDay(date, QDateTime::currentDateTime());
}

QDateTime occurrenceOfTimeInTomorrow(const QDateTime& date)
{
    return occurrenceOfTimeInDay(date, QDateTime::currentDateTime().addDays(1));
}

QDateTime occurrenceOfTimeAndWeekdayInWeekOfDate(const QDateTime& date, const QDateTime& weekOf)
{
    // Both weekdays count from Sunday as 1, so the shift stays inside that week: a Saturday time
    // with a Sunday weekOf moves 7 - 1 = 6 days forward, the reverse 6 days back.
    const QDate day = weekOf.date().addDays(weekday(date.date()) - weekday(weekOf.date()));
    return QDateTime(day, wholeTime(date));
}

QDateTime occurrenceOfTimeAndWeekdayLastWeek(const QDateTime& date)
{
    return occurrenceOfTimeAndWeekdayInWeekOfDate(date, QDateTime::currentDateTime().addDays(-7));
}

QDateTime occurrenceOfTimeAndWeekdayInThisWeek(const QDateTime& date)
{
    return occurrenceOfTimeAndWeekdayInWeekOfDate(date, QDateTime::currentDateTime());
}

QDateTime occurrenceOfTimeAndWeekdayNextWeek(const QDateTime& date)
{
    return occurrenceOfTimeAndWeekdayInWeekOfDate(date, QDateTime::currentDateTime().addDays(7));
}

std::chrono::system_clock::time_point gcdWallTime(const QDateTime& date)
{
    const qint64 msecs = date.toMSecsSinceEpoch();
    // Cut towards zero to whole seconds.
    const qint64 seconds = msecs / 1000;
    // 1999 ms gives 1 s here, where dateRoundedToNearestSecond gives 2 s.
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

const TSDateFormatter& httpDateFormatter()
{
    static const TSDateFormatter formatter(QStringLiteral("EEE, dd MMM yyyy HH:mm:ss zzz"), QStringLiteral("en_US"),
                                           TSDateFormatter::TimeZone::GMT);
    return formatter;
}

} // namespace TSDate

QString TimeStringFromSeconds(quint32 seconds)
{
    // 90061 seconds are 25 h 1 min 1 s and print as "01:01:01".
    return QString::asprintf("%02u:%02u:%02u", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

QString TimecodeString(bool withFrames, double seconds, double frameRate)
{
    QString sign;
    // At -0.01 the sign stays empty and the cast below cuts the value to 0 whole seconds.
    if (seconds < -0.02) {
        sign = QStringLiteral("-");
        seconds = std::fabs(seconds);
    }
    // The whole part must fit in 32 bits.
    const qint32 whole = qint32(seconds);
    const double fraction = seconds - std::trunc(seconds);
    const int hours = whole / 3600;
    const int minutes = (whole / 60) % 60;
    const int secs = whole % 60;
    if (withFrames) {
        // Frames are cut, not rounded, so the count does not reach the next second: 61.5 s at 25
        // frames a second has 12.5 frames and prints "00:01:01;12".
        const int frames = int(fraction * frameRate);
        return sign + QString::asprintf("%02d:%02d:%02d;%02d", hours, minutes, secs, frames);
    }
    return sign + QString::asprintf("%02d:%02d:%02d", hours, minutes, secs);
}
