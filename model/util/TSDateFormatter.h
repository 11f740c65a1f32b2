#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

// A date formatter on an ICU date-format pattern: Gregorian calendar, Western
// digits, not lenient. Parsing must consume the whole text. A formatter is not
// shared between threads.
class TSDateFormatter {
public:
    enum class TimeZone { Current, GMT };

    explicit TSDateFormatter(const QString& pattern, const QString& locale = QStringLiteral("en_US_POSIX"),
                             TimeZone zone = TimeZone::Current);
    ~TSDateFormatter();
    TSDateFormatter(const TSDateFormatter&) = delete;
    TSDateFormatter& operator=(const TSDateFormatter&) = delete;

    bool isValid() const;
    QString pattern() const { return m_pattern; }

    // Whole seconds; an invalid date gives a null string.
    QString stringFromDate(const QDateTime& date) const;
    // An invalid date when the text does not match the pattern.
    QDateTime dateFromString(const QString& text) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
    QString m_pattern;
};
