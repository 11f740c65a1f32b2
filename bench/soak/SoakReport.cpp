/*
 * Turns the samples of a soak run into CSV text, a picture of three charts, a list of broken
 * limits and a one-paragraph summary. The functions keep no state between calls; each works from
 * the samples it is given, which must be in time order, as the last one is taken as the run's end.
 * The failure list and the summary both filter the samples through quietAfter and fit them with
 * residentTrend, so they speak of the same memory trend when given the same warm-up.
 */
#include "SoakReport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <vector>

QString SoakReport::csvHeader()
{
    // These names stand in the same order as the fields in csvLine; a column added to one must go
    // at the same place in the other.
    return QStringLiteral("seconds,resident_mb,fds,threads,frame_median_ms,frame_worst_ms,frames,skipped,recording,"
                          "recorder_started,reconnected,home_sent,home_card,home_shown,visitor_sent,visitor_card,"
                          "visitor_shown,score_latency_ms,warnings,unexpected_warnings,remote_requests,remote_failures,"
                          "api_requests,api_failures,controller_frames,datagrams,drive_faults");
}

QString SoakReport::csvLine(const SoakSample& s)
{
    QStringList f;
    // QString::number always writes a decimal point, whatever the locale, so numbers never bring
    // in a comma. The score strings are joined unquoted and must not contain one. Flags are
    // written as 0 or 1.
    f << QString::number(s.seconds, 'f', 1) << QString::number(s.residentMB, 'f', 1) << QString::number(s.fileDescriptors)
      << QString::number(s.threads) << QString::number(s.frameMedianMs, 'f', 2) << QString::number(s.frameWorstMs, 'f', 2)
      << QString::number(s.frames) << QString::number(s.skipped) << QString::number(int(s.recording))
      << QString::number(int(s.recorderStarted)) << QString::number(int(s.reconnected)) << s.homeSent << s.homeCard
      << s.homeShown << s.visitorSent << s.visitorCard << s.visitorShown << QString::number(s.scoreLatencyMs, 'f', 1)
      << QString::number(s.warnings) << QString::number(s.unexpectedWarnings) << QString::number(s.remoteRequests)
      << QString::number(s.remoteFailures) << QString::number(s.apiRequests) << QString::number(s.apiFailures)
      << QString::number(s.controllerFrames) << QString::number(s.datagrams) << QString::number(s.driveFaults);
    return f.join(QLatin1Char(','));
}

namespace {

// One line of a chart. The function picks the figure out of a sample, so drawChart needs no
// knowledge of the fields.
struct Series {
    QString name;
    QColor colour;
    std::function<double(const SoakSample&)> value;
};

void drawChart(QPainter& p, const QRect& area, const QString& title, const QList<SoakSample>& samples,
               const QList<Series>& series)
{
    p.setPen(QColor(90, 90, 90));
    p.drawRect(area);
    p.setPen(Qt::white);
    p.drawText(area.adjusted(8, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, title);
    // An empty run still gets its frame and title; the code below needs a last sample.
    if (samples.isEmpty())
        return;
    // All series of a chart share one scale from zero, so their lines can be compared. A largest
    // value of 200 gives a top of 220, which leaves room above the line; if nothing is above zero
    // the top is 1, which avoids dividing by zero.
    double top = 0;
    for (const Series& s : series)
        for (const SoakSample& sample : samples)
            top = std::max(top, s.value(sample));
    top = top > 0 ? top * 1.1 : 1;
    // At least one second, so a single sample taken at 0 s does not divide by zero.
    const double end = std::max(1.0, samples.last().seconds);
    // The margins hold the scale's labels on the left, the title and legend above and the run's
    // length below. The first chart's plot spans x 70 to 1178 and y 34 to 268.
    const QRectF plot = QRectF(area).adjusted(60, 24, -12, -22);
    p.setPen(QColor(170, 170, 170));
    p.drawText(QRectF(area.left(), plot.top() - 8, 56, 16), Qt::AlignRight, QString::number(top, 'f', 0));
    p.drawText(QRectF(area.left(), plot.bottom() - 8, 56, 16), Qt::AlignRight, QStringLiteral("0"));
    p.drawText(QRectF(plot.right() - 120, plot.bottom() + 2, 120, 18), Qt::AlignRight,
               QStringLiteral("%1 min").arg(end / 60, 0, 'f', 1));
    int legend = 0;
    for (const Series& s : series) {
        QPainterPath path;
        for (int i = 0; i < samples.size(); ++i) {
            // Placed by time rather than by index, so unevenly spaced samples keep their distance.
            // Heights are subtracted because y grows downwards.
            const QPointF point(plot.left() + plot.width() * samples[i].seconds / end,
                                plot.bottom() - plot.height() * s.value(samples[i]) / top);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(s.colour, 2));
        p.drawPath(path);
        // Drawn with the line's own pen, so the name's colour is the legend. Names start 200
        // pixels in and are 170 apart.
        p.drawText(QPointF(area.left() + 200 + legend * 170, area.top() + 16), s.name);
        ++legend;
    }
}

} // namespace

bool SoakReport::writePlot(const QList<SoakSample>& samples, const QString& path)
{
    // A new QImage holds undefined pixels, so it is filled before anything is drawn. The three
    // charts are 280 high with gaps of 15, and the last ends at 880 of 900.
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    drawChart(p, QRect(10, 10, 1180, 280), QStringLiteral("Resident memory (MB)"), samples,
              {{QStringLiteral("resident"), QColor(80, 170, 255), [](const SoakSample& s) { return s.residentMB; }}});
    drawChart(p, QRect(10, 305, 1180, 280), QStringLiteral("Threads and file descriptors"), samples,
              {{QStringLiteral("threads"), QColor(255, 170, 60), [](const SoakSample& s) { return double(s.threads); }},
               {QStringLiteral("file descriptors"), QColor(120, 220, 120),
                [](const SoakSample& s) { return double(s.fileDescriptors); }}});
    drawChart(p, QRect(10, 600, 1180, 280), QStringLiteral("Output frame time (ms)"), samples,
              {{QStringLiteral("median"), QColor(80, 170, 255), [](const SoakSample& s) { return s.frameMedianMs; }},
               {QStringLiteral("worst"), QColor(255, 90, 90), [](const SoakSample& s) { return s.frameWorstMs; }}});
    // Painting must be finished before the image is saved. The format follows the path's suffix,
    // and the result is false if the file cannot be written.
    p.end();
    return image.save(path);
}

namespace {
// The quiet samples after the warm-up (recorder off: while it runs it holds
// its encoder's frames).
QList<SoakSample> quietAfter(const QList<SoakSample>& samples, double warmUpSeconds)
{
    QList<SoakSample> after;
    // A sample exactly at the warm-up's end counts. The order is kept, so first and last remain
    // the earliest and latest.
    for (const SoakSample& s : samples)
        if (s.seconds >= warmUpSeconds && !s.recording)
            after.append(s);
    return after;
}

// Resident memory's level at the first and last quiet sample on the least
// squares line through them: the movies' steps swing it up and down, a leak
// tilts the line.
struct Trend {
    // start and end lie on the fitted line and need not equal a measured sample; low and high are
    // measured values. All stay zero without quiet samples, which callers detect by start not
    // being above zero.
    double start = 0, end = 0, low = 0, high = 0;
};
Trend residentTrend(const QList<SoakSample>& after)
{
    Trend t;
    if (after.isEmpty())
        return t;
    // Sums for the fit. For 100, 110 and 120 MB at 0, 10 and 20 s: sx = 30, sy = 330, sxx = 500,
    // sxy = 3500, so d = 600 and the slope is 600 / 600 = 1 MB per second, giving start 100 and
    // end 120.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    t.low = t.high = after.first().residentMB;
    for (const SoakSample& s : after) {
        sx += s.seconds;
        sy += s.residentMB;
        sxx += s.seconds * s.seconds;
        sxy += s.seconds * s.residentMB;
        t.low = std::min(t.low, s.residentMB);
        t.high = std::max(t.high, s.residentMB);
    }
    const double n = after.size(), d = n * sxx - sx * sx;
    // d is zero for one sample, or when all share one time. The line is then flat at the mean.
    const double slope = d > 0 ? (n * sxy - sx * sy) / d : 0;
    const double mean = sy / n, meanX = sx / n;
    // The fitted line passes through the mean time and mean memory, so both ends are reckoned from
    // that point.
    t.start = mean + slope * (after.first().seconds - meanX);
    t.end = mean + slope * (after.last().seconds - meanX);
    return t;
}
} // namespace

// Each broken limit adds one sentence, so an empty list means that no limit was broken.
QStringList SoakReport::failures(const QList<SoakSample>& samples, double warmUpSeconds)
{
    QStringList out;
    const QList<SoakSample> after = quietAfter(samples, warmUpSeconds);
    // The growth checks need two quiet samples. The checks per sample further down run regardless,
    // over the warm-up and recordings too.
    if (after.size() >= 2) {
        const Trend t = residentTrend(after);
        // Growth is relative to the start and the limit is inclusive: 500 to 510 MB is reported,
        // 500 to 509 is not. A falling trend never is.
        if (t.start > 0 && (t.end - t.start) / t.start >= 0.02)
            out << QStringLiteral("resident memory's trend grew %1% after the warm-up (%2 to %3 MB)")
                       .arg((t.end - t.start) / t.start * 100, 0, 'f', 1)
                       .arg(t.start, 0, 'f', 1)
                       .arg(t.end, 0, 'f', 1);
        // After the reconnects the level is back where it was: the median of
        // the last minute's quiet samples against the first minute's (a
        // sample taken while a new movie player starts and the old one ends
        // holds both players' threads).
        auto median = [&](bool last, auto field) {
            // Up to six samples from either end. With six or fewer quiet samples both ends hold
            // the same ones, so the medians are equal and no growth is reported.
            const qsizetype n = std::min<qsizetype>(6, after.size());
            std::vector<int> v;
            for (qsizetype i = 0; i < n; ++i)
                v.push_back(field(after[last ? after.size() - 1 - i : i]));
            // Only the middle element needs its sorted place. For an even count this is the upper
            // of the two middle values: 40, 41, 41, 42, 43, 60 gives 42, and the lone 60 has no
            // effect.
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        auto threads = [](const SoakSample& s) { return s.threads; };
        auto fds = [](const SoakSample& s) { return s.fileDescriptors; };
        // A rise of two is allowed: 40 to 42 passes, 40 to 43 is reported.
        if (median(true, threads) > median(false, threads) + 2)
            out << QStringLiteral("threads grew from %1 to %2").arg(median(false, threads)).arg(median(true, threads));
        if (median(true, fds) > median(false, fds) + 2)
            out << QStringLiteral("file descriptors grew from %1 to %2").arg(median(false, fds)).arg(median(true, fds));
    }
    for (const SoakSample& s : samples) {
        const QString at = QStringLiteral(" at %1 s").arg(s.seconds, 0, 'f', 0);
        // A sample in which the recorder started is exempt here and from the skipped check below.
        // With a median of 4 ms, a worst frame of 12 ms passes and 12.1 is reported.
        if (!s.recorderStarted && s.frameMedianMs > 0 && s.frameWorstMs > 3 * s.frameMedianMs)
            out << QStringLiteral("a frame took %1 ms, over three times the median %2 ms%3")
                       .arg(s.frameWorstMs, 0, 'f', 1)
                       .arg(s.frameMedianMs, 0, 'f', 1)
                       .arg(at);
        if (!s.recorderStarted && s.skipped > 0)
            out << QStringLiteral("%1 refreshes skipped%2").arg(s.skipped).arg(at);
        // The scores are compared as text, so "07" and "7" differ. Passing all five strings to one
        // arg call fills the markers in a single pass, so a percent sign within a score is not
        // taken for a marker.
        if (s.homeShown != s.homeSent || s.visitorShown != s.visitorSent)
            out << QStringLiteral("the output showed %1-%2 while %3-%4 was sent%5")
                       .arg(s.homeShown, s.visitorShown, s.homeSent, s.visitorSent, at);
        if (s.unexpectedWarnings > 0)
            out << QStringLiteral("%1 warnings the run did not cause%2").arg(s.unexpectedWarnings).arg(at);
        if (s.frames == 0)
            out << QStringLiteral("no output frame%1").arg(at);
        if (s.remoteFailures > 0 || s.apiFailures > 0)
            out << QStringLiteral("%1 web-remote and %2 API requests failed%3").arg(s.remoteFailures).arg(s.apiFailures).arg(at);
        if (s.driveFaults > 0)
            out << QStringLiteral("%1 drive faults (see soak.log)%2").arg(s.driveFaults).arg(at);
    }
    return out;
}

QString SoakReport::summary(const QList<SoakSample>& samples, double warmUpSeconds)
{
    if (samples.isEmpty())
        return QStringLiteral("no samples");
    // Taken over the whole run, recordings and warm-up included, so it can be above the quiet
    // samples' high.
    double peak = 0;
    for (const SoakSample& s : samples)
        peak = std::max(peak, s.residentMB);
    const Trend trend = residentTrend(quietAfter(samples, warmUpSeconds));
    double worstRatio = 0, worstLatency = 0;
    // frames adds up the controller frames, not the output's. The totals are 64 bits wide, as they
    // grow with the run's length.
    qint64 skipped = 0, remote = 0, api = 0, frames = 0, datagrams = 0;
    int maxThreads = 0, maxFds = 0, warnings = 0;
    for (const SoakSample& s : samples) {
        // The same exemption as in failures, so a ratio above 3 here matches a frame reported
        // there.
        if (s.frameMedianMs > 0 && !s.recorderStarted)
            worstRatio = std::max(worstRatio, s.frameWorstMs / s.frameMedianMs);
        worstLatency = std::max(worstLatency, s.scoreLatencyMs);
        skipped += s.skipped;
        remote += s.remoteRequests;
        api += s.apiRequests;
        frames += s.controllerFrames;
        datagrams += s.datagrams;
        maxThreads = std::max(maxThreads, s.threads);
        maxFds = std::max(maxFds, s.fileDescriptors);
        warnings += s.warnings;
    }
    const SoakSample& last = samples.last();
    // Each arg call fills the lowest-numbered marker left, so the calls follow the numbers and not
    // the reading order: %16 to %19, though early in the text, are filled last. A new figure takes
    // the next number and goes at the end of the chain. The percentage gets a plus sign by hand,
    // as a negative number brings its own minus; it is "-" when the trend has no level above zero
    // to compare with.
    return QStringLiteral("%1 min; resident memory's trend %2 MB after the warm-up, %3 MB at the end (%17%; quiet samples "
                          "%18 to %19 MB, recorder off; %16 MB at most); threads %4 (at most %5), "
                          "file descriptors %6 (at most %7); worst frame %8 times its interval's median; %9 refreshes "
                          "skipped; score on the output at most %10 ms after the last send; %11 controller frames, %12 "
                          "datagrams, %13 web-remote and %14 API requests; %15 warnings logged")
        .arg(last.seconds / 60, 0, 'f', 1)
        .arg(trend.start, 0, 'f', 1)
        .arg(trend.end, 0, 'f', 1)
        .arg(last.threads)
        .arg(maxThreads)
        .arg(last.fileDescriptors)
        .arg(maxFds)
        .arg(worstRatio, 0, 'f', 2)
        .arg(skipped)
        .arg(worstLatency, 0, 'f', 0)
        .arg(frames)
        .arg(datagrams)
        .arg(remote)
        .arg(api)
        .arg(warnings)
        .arg(peak, 0, 'f', 1)
        .arg(trend.start > 0 ? QStringLiteral("%1%2").arg(trend.end >= trend.start ? "+" : "")
                                   .arg((trend.end - trend.start) / trend.start * 100, 0, 'f', 1)
                             : QStringLiteral("-"))
        .arg(trend.low, 0, 'f', 1)
        .arg(trend.high, 0, 'f', 1);
}
