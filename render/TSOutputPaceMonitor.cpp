/*
 * Turns running totals of drawn and skipped refreshes into a notice for the operator. Each timer
 * tick adds the difference from the previous totals to a sliding window and judges the share
 * drawn. The notice text is itself the state, since isBehind() tests whether it is empty, and
 * stop() clears it with the window so that a later start judges afresh.
 */
#include "TSOutputPaceMonitor.h"

#include <cmath>

namespace {
// Seconds of refreshes judged, and the fewest judged.
constexpr double kWindowSeconds = 5.0;
constexpr double kJudgedFrom = 3.0;
// Two limits keep the notice from flickering: of 300 refreshes, 269 drawn raise it, and it then
// stays until 291 are drawn.
constexpr double kBehindBelow = 0.90;
constexpr double kKeepsUpFrom = 0.97;
} // namespace

TSOutputPaceMonitor::TSOutputPaceMonitor(Source source, QObject* parent) : QObject(parent), m_source(std::move(source))
{
    connect(&m_timer, &QTimer::timeout, this, &TSOutputPaceMonitor::sample);
}

void TSOutputPaceMonitor::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void TSOutputPaceMonitor::stop()
{
    m_timer.stop();
    m_haveLast = false;
    m_window.clear();
    setNotice(QString());
}

void TSOutputPaceMonitor::sample()
{
    const TSRendererHelper::OutputPace pace = m_source ? m_source() : TSRendererHelper::OutputPace();
    // Nothing to keep up with without the output window, and a new link
    // (totals that went back) starts afresh.
    if (!pace.outputShown || pace.interval <= 0 || (m_haveLast && (pace.callbacks < m_last.callbacks || pace.skipped < m_last.skipped))) {
        // If the output is not shown, the next good sample serves only as a new baseline.
        m_haveLast = pace.outputShown && pace.interval > 0;
        m_last = pace;
        m_window.clear();
        setNotice(QString());
        return;
    }
    if (!m_haveLast) {
        m_haveLast = true;
        m_last = pace;
        return;
    }
    m_window.push_back({pace.callbacks - m_last.callbacks, pace.skipped - m_last.skipped});
    m_last = pace;
    quint64 drawn = 0, skipped = 0;
    for (const Step& step : m_window) {
        drawn += step.drawn;
        skipped += step.skipped;
    }
    // The oldest samples go while the others still cover the window.
    while (m_window.size() > 1
           && double(drawn + skipped - m_window.front().drawn - m_window.front().skipped) * pace.interval >= kWindowSeconds) {
        // At 60 refreshes a second, the samples left still cover about 300.
        drawn -= m_window.front().drawn;
        skipped -= m_window.front().skipped;
        m_window.pop_front();
    }
    const quint64 refreshes = drawn + skipped;
    // At 60 a second this asks for about 180 refreshes; fewer leave the notice as it is.
    if (refreshes == 0 || double(refreshes) * pace.interval < kJudgedFrom)
        return;
    const double share = double(drawn) / double(refreshes);
    const bool behind = isBehind() ? share < kKeepsUpFrom : share < kBehindBelow;
    if (!behind) {
        setNotice(QString());
        return;
    }
    const double rate = 1.0 / pace.interval;
    setNotice(tr("The output cannot keep up: %1 of %2 frames a second drawn. Movies skip frames to keep time.")
                  .arg(std::lround(share * rate))
                  .arg(std::lround(rate)));
}

void TSOutputPaceMonitor::setNotice(const QString& notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged(m_notice);
}

#include "moc_TSOutputPaceMonitor.cpp"
