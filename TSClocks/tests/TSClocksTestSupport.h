/*
 * Gives the clock tests a time they move by hand and a log of posted notifications. While a
 * ManualTime test runs, its scheduler is the shared one, so code that asks for the shared
 * scheduler follows advance instead of real time. NotificationRecorder collects names and user
 * info under a mutex, since a callback may arrive on another thread.
 */
#pragma once

#include "TSNotificationCenter.h"
#include "TSTimerScheduler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString is.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Installs a manual scheduler whose wall clock starts at a given local time.
class ManualTime : public ::testing::Test {
protected:
    static double localTime(int year, int month, int day, int hour, int minute, double seconds)
    {
        // Read in the local time zone, so a text formatted in that zone shows the same hour on any
        // machine.
        const QDateTime date(QDate(year, month, day), QTime(hour, minute, 0));
        return double(date.toMSecsSinceEpoch()) / 1000.0 + seconds;
    }

    void SetUp() override { TSTimerScheduler::setShared(&scheduler); }
    void TearDown() override { TSTimerScheduler::setShared(nullptr); }

    // Moves time on, then lets the main queue deliver what the ticks handed it.
    void advance(double seconds)
    {
        scheduler.advance(seconds);
        QCoreApplication::processEvents();
        // The second pass delivers what handlers of the first one posted.
        QCoreApplication::processEvents();
    }

    TSManualTimerScheduler scheduler{localTime(2026, 12, 14, 12, 0, 0.0)};
};

// Records the names of notifications posted for one object.
class NotificationRecorder {
public:
    NotificationRecorder(const QStringList& names, const void* object)
    {
        for (const QString& name : names) {
            // The callback captures this, so a recorder must stay where it was built.
            m_tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
                name, object, [this](const TSNotification& n) {
                    std::lock_guard lock(m_mutex);
                    m_names.append(n.name);
                    m_userInfo.append(n.userInfo);
                }));
        }
    }
    QStringList names() const
    {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    QList<QVariantMap> userInfo() const
    {
        std::lock_guard lock(m_mutex);
        return m_userInfo;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_names.clear();
        m_userInfo.clear();
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
    QList<QVariantMap> m_userInfo;
    // Declared last and so destroyed first, before the mutex and lists the callbacks use.
    std::vector<TSNotificationToken> m_tokens;
};
