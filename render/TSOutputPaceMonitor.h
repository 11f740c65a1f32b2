#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

#include "TSRendererHelper.h"

// Tells the operator when the output cannot keep up with its screen: the
// display link's totals are sampled on the main thread (once a second); with
// the output window up, the output is behind when fewer than nine in ten of
// the last five seconds' refreshes were drawn (three seconds at least), and
// keeps up again once 97 in a hundred are. Movies keep their time meanwhile
// by skipping frames.
class TSOutputPaceMonitor : public QObject {
    Q_OBJECT
public:
    using Source = std::function<TSRendererHelper::OutputPace()>;
    explicit TSOutputPaceMonitor(Source source, QObject* parent = nullptr);

    // Where the totals come from (the renderer's display link).
    void setSource(Source source) { m_source = std::move(source); }
    void start(int intervalMs = 1000);
    void stop();
    // One sample; the timer calls it.
    void sample();
    bool isBehind() const { return !m_notice.isEmpty(); }
    // Empty while the output keeps up.
    QString notice() const { return m_notice; }

signals:
    void noticeChanged(const QString& notice);

private:
    void setNotice(const QString& notice);

    struct Step {
        quint64 drawn = 0;
        quint64 skipped = 0;
    };
    Source m_source;
    QTimer m_timer;
    bool m_haveLast = false;
    TSRendererHelper::OutputPace m_last;
    std::deque<Step> m_window;
    QString m_notice;
};
