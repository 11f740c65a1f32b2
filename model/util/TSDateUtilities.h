#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

class TSDateFormatter;

// Calendar arithmetic on dates in the user's time zone (Gregorian calendar).
// The date part of a date is year, month and day; its time part hour, minute
// and second. Results built from parts have whole seconds.
namespace TSDate {

enum ComparisonResult { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

ComparisonResult compareDate(const QDateTime& date, const QDateTime& other);
ComparisonResult compareTime(const QDateTime& date, const QDateTime& other);
bool isTimeBeforeTime(const QDateTime& date, const QDateTime& other);

// Today at the given time; one day later when addDayIfInPast is set and that
// moment has passed.
QDateTime nextDateForTime(const QDateTime& time, bool addDayIfInPast);
// The date part of date with the time part of time.
QDateTime nextDateWithActionTime(const QDateTime& date, const QDateTime& time);
bool isWeekdayMultipleOfCurrentDate(const QDateTime& date);
QDateTime dateRoundedToNearestSecond(const QDateTime& date);
QDateTime dateRoundedToNextHour(const QDateTime& date);
QDateTime beforeLastMidnight(const QDateTime& date);
QDateTime afterNextMidnight(const QDateTime& date);
// The date part of day with the time part of date.
QDateTime occurrenceOfTimeInDay(const QDateTime& date, const QDateTime& day);
QDateTime occurrenceOfTimeInYesterday(const QDateTime& date);
QDateTime occurrenceOfTimeInToday(const QDateTime& date);
QDateTime occurrenceOfTimeInTomorrow(const QDateTime& date);
// The day of the Sunday-to-Saturday week of weekOf that has date's weekday, at
// date's time part.
QDateTime occurrenceOfTimeAndWeekdayInWeekOfDate(const QDateTime& date, const QDateTime& weekOf);
QDateTime occurrenceOfTimeAndWeekdayLastWeek(const QDateTime& date);
QDateTime occurrenceOfTimeAndWeekdayInThisWeek(const QDateTime& date);
QDateTime occurrenceOfTimeAndWeekdayNextWeek(const QDateTime& date);
// The date as a wall-clock time point, cut to whole seconds.
std::chrono::system_clock::time_point gcdWallTime(const QDateTime& date);

// The shared formatter of HTTP header dates ("EEE, dd MMM yyyy HH:mm:ss zzz",
// en_US). HTTP dates are GMT, so the formatter is pinned to GMT. Main thread.
const TSDateFormatter& httpDateFormatter();

} // namespace TSDate

// "%02d:%02d:%02d" of hours (modulo 24), minutes and seconds.
QString TimeStringFromSeconds(quint32 seconds);
// "[-]HH:MM:SS" or "[-]HH:MM:SS;FF"; hours are not wrapped; values between
// -0.02 and 0 print without a sign.
QString TimecodeString(bool withFrames, double seconds, double frameRate);
