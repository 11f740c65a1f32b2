/*
 * Keeps the observable state of the link and reports its events on standard output. Client events
 * become a ConnectionStatus, and decoded messages become a date and a speed text; the setters
 * announce each change to observers such as the settings panel. Recovery attempts are counted in
 * m_recovery, which recoveredConnection() or connectionEnded() closes.
 */
#include "RabbitDelegate.h"

#include <cstdio>

void VenuePrintLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Output to a pipe or file is buffered in blocks; the flush makes the line appear at once.
    std::fflush(stdout);
}

RabbitDelegate::RabbitDelegate(QObject* parent) : QObject(parent) {}

// A speed or date not yet set reads as an invalid QVariant. The setters below send the
// notifications themselves.
void RabbitDelegate::registerKeys(TSKeyRegistrar<RabbitDelegate>& keys)
{
    keys.key(QStringLiteral("connectionStatus"), [](const RabbitDelegate& d) { return int(d.connectionStatus()); });
    keys.key(QStringLiteral("speed"), [](const RabbitDelegate& d) { return d.speed() ? QVariant(*d.speed()) : QVariant(); });
    keys.key(QStringLiteral("date"), [](const RabbitDelegate& d) { return d.date() ? QVariant(*d.date()) : QVariant(); });
    keys.manualNotification(QStringLiteral("connectionStatus"))
        .manualNotification(QStringLiteral("speed"))
        .manualNotification(QStringLiteral("date"));
}

void RabbitDelegate::setConnectionStatus(ConnectionStatus status)
{
    willChangeValueForKey(QStringLiteral("connectionStatus"));
    m_connectionStatus = status;
    didChangeValueForKey(QStringLiteral("connectionStatus"));
}

// A repeated speed is announced too, and the panel relies on that: two messages of "93" in a row
// both refresh its time.
void RabbitDelegate::setSpeed(const std::optional<QString>& speed)
{
    willChangeValueForKey(QStringLiteral("speed"));
    m_speed = speed;
    didChangeValueForKey(QStringLiteral("speed"));
}

void RabbitDelegate::setDate(const std::optional<QString>& date)
{
    willChangeValueForKey(QStringLiteral("date"));
    m_date = date;
    didChangeValueForKey(QStringLiteral("date"));
}

// The hour is worked out by hand because Qt's "hh" counts to 23 without an AM/PM marker in the
// format. 15:04:05 gives "03:04:05"; 00:05:09 has remainder 0 and gives "12:05:09".
QString RabbitDelegate::formattedDate(const QDateTime& when)
{
    const int hour = when.time().hour() % 12;
    return when.toString(QStringLiteral("yyyy-MM-dd ")) +
           QStringLiteral("%1").arg(hour == 0 ? 12 : hour, 2, 10, QLatin1Char('0')) +
           when.toString(QStringLiteral(":mm:ss"));
}

// An empty response clears the stored one but leaves the last date and speed standing.
void RabbitDelegate::updateWith(const std::optional<Response>& response)
{
    m_response = response;
    if (!response)
        return;
    // Observers of the speed read the date, so the date has to be set first.
    setDate(formattedDate(QDateTime::currentDateTime()));
    setSpeed(QString::asprintf("%.0f", double(response->speed.mph)));
}

// The error text is only printed; observers learn just the status. The next two handlers work the
// same way.
void RabbitDelegate::failedToConnect(const QString& error)
{
    VenuePrintLine(QStringLiteral("Failed To Connect With Error: ") + error);
    setConnectionStatus(ConnectionStatus::unavailable);
}

void RabbitDelegate::disconnectedWithError(const QString& error)
{
    VenuePrintLine(QStringLiteral("Disconnected With Error: ") + error);
    setConnectionStatus(ConnectionStatus::unavailable);
}

void RabbitDelegate::channelError(const QString& error)
{
    VenuePrintLine(QStringLiteral("Channel Error: ") + error);
    setConnectionStatus(ConnectionStatus::unavailable);
}

void RabbitDelegate::willStartRecovery() { setConnectionStatus(ConnectionStatus::unavailable); }

void RabbitDelegate::startingRecovery()
{
    // Tried again every two seconds while nothing listens: said once.
    if (m_recovery.repeat())
        VenuePrintLine(QStringLiteral("Starting Recovery..."));
    setConnectionStatus(ConnectionStatus::none);
}

void RabbitDelegate::recoveredConnection()
{
    const std::uint64_t attempts = m_recovery.end();
    // The count is given only from the second attempt on: 3 attempts read "after 3 attempts", a
    // single one adds nothing.
    VenuePrintLine(attempts > 1 ? QStringLiteral("Recovered Connection after %1 attempts").arg(attempts)
                                : QStringLiteral("Recovered Connection"));
    setConnectionStatus(ConnectionStatus::available);
}

void RabbitDelegate::connectionEnded()
{
    // Zero means no recovery was under way, so an ordinary disconnect prints nothing.
    if (const std::uint64_t attempts = m_recovery.end())
        VenuePrintLine(QStringLiteral("Recovery ended after %1 attempt%2").arg(attempts).arg(attempts == 1 ? "" : "s"));
}

#include "moc_RabbitDelegate.cpp"
