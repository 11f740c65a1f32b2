#pragma once

#include <QHash>
#include <QSet>
#include <QLoggingCategory>
#include <QString>

#include <chrono>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcDecoders)

// Keeps a message that a controller can cause on every frame from flooding the
// log: at most kLinesPerWindow lines of one kind per window; the lines held
// back are counted and reported with the next line of that kind.
class TSDecoderLogLimiter {
public:
    static constexpr int kLinesPerWindow = 5;
    static constexpr std::chrono::milliseconds kWindow{1000};

    // Logs message (a warning in lcDecoders) unless too many of kind were
    // logged in the current window.
    void warn(const char* kind, const QString& message);
    // Logs message the first time only for this kind and key: a frame of
    // another sport's make (key: its type) comes with every frame of that
    // console and says nothing new after the first.
    void warnOnce(const char* kind, const QByteArray& key, const QString& message);

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        int lines = 0;
        int held = 0;
    };
    std::mutex m_lock;
    QHash<QByteArray, Window> m_windows;
    QSet<QByteArray> m_onceLogged;
};
