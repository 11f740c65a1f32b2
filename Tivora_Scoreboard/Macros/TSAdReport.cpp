/*
 * Builds a tree of days, files and plays from a comma-separated log and derives its totals.
 * reportFromFile() decodes the whole log and hands each line to handleLineEntry(), which finds or
 * creates the day and file nodes and appends a play. File durations are added up while reading,
 * whereas day durations and play counts are worked out from the children at each call. Changes to
 * the list of children and to durations are announced under their keys, so observers can follow
 * them.
 */
#include "TSAdReport.h"

#include "TSClockText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

// Keys with a setter can be written through their key; those with a getter alone are derived from
// the node's other fields.
void TSAdReport::registerKeys(TSKeyRegistrar<TSAdReport>& keys)
{
    keys.key(QStringLiteral("isRoot"), &TSAdReport::isRoot, &TSAdReport::setIsRoot)
        .key(QStringLiteral("title"), &TSAdReport::title, &TSAdReport::setTitle)
        .key(QStringLiteral("children"), &TSAdReport::children, &TSAdReport::setChildren)
        .key(QStringLiteral("duration"), &TSAdReport::duration, &TSAdReport::setDuration)
        .key(QStringLiteral("titleString"), &TSAdReport::titleString)
        .key(QStringLiteral("durationString"), &TSAdReport::durationString)
        .key(QStringLiteral("impressionString"), &TSAdReport::impressionString)
        .key(QStringLiteral("numberOfChildren"), &TSAdReport::numberOfChildren)
        .key(QStringLiteral("count"), &TSAdReport::count)
        .key(QStringLiteral("leaf"), &TSAdReport::leaf);
}

std::shared_ptr<TSAdReport> TSAdReport::reportWithTitle(const QString& title)
{
    auto node = std::make_shared<TSAdReport>();
    node->m_title = title;
    return node;
}

// The result is never null: each failure returns the same childless node that an empty log gives.
std::shared_ptr<TSAdReport> TSAdReport::reportFromFile(const std::optional<QString>& path)
{
    auto top = std::make_shared<TSAdReport>();
    if (!path || path->isEmpty())
        return top;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return top;
    const QByteArray data = file.readAll();
    // Stateless makes a character cut off at the end of the data count as an error instead of
    // being held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    // The check must follow the conversion to QString, which is when the decoding happens. One
    // invalid sequence discards the whole report, not just its line.
    if (decoder.hasError())
        return top;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Removes the rest of a CRLF line end before the empty test, so a line holding only a
        // carriage return ends the reading too.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            break;
        top->handleLineEntry(line);
    }
    return top;
}

// For "D 7:05:10 PM,/Ads/a.mp4,30" the day is "D", the file "/Ads/a.mp4" and the play "7:05:10 PM"
// with 30 seconds, which are also added to the file.
void TSAdReport::handleLineEntry(const QString& line)
{
    const QStringList pieces = line.split(QLatin1Char(','));
    if (pieces.size() < 3)
        return;
    const QStringList when = pieces.at(0).split(QLatin1Char(' '));
    if (when.size() < 3)
        return;
    const QString day = when.at(0);
    const QString time = when.at(1) + QLatin1Char(' ') + when.at(2);
    const QString& path = pieces.at(1);
    // The leading digits of the duration: "7.5" counts 7 seconds.
    qint64 seconds = 0;
    {
        // Parsing stops at the first character that is not a digit: " -12x" gives -12, and "abc"
        // gives 0, with the play still recorded.
        const QString& text = pieces.at(2);
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        bool negative = false;
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            negative = text.at(i++) == QLatin1Char('-');
        for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
            // Up to this limit, ten times the value plus a digit of 9 still fits a qint64. Past it
            // the remaining digits are dropped.
            if (seconds > (std::numeric_limits<qint64>::max() - 9) / 10)
                break;
            seconds = seconds * 10 + (text.at(i).unicode() - '0');
        }
        if (negative)
            seconds = -seconds;
    }

    bool isNew = false;
    auto dayNode = childForTitle(day, &isNew);
    if (isNew) {
        // Here isRoot marks a day, not the top node; durationString() and numberOfChildren()
        // depend on it. It is set before the node is added, so observers of children see a
        // finished day.
        dayNode->setIsRoot(true);
        addChild(dayNode);
    }
    auto fileNode = dayNode->childForTitle(path, &isNew);
    if (isNew)
        dayNode->addChild(fileNode);
    auto play = reportWithTitle(time);
    play->setDuration(seconds);
    fileNode->addChild(play);
    // Only the file's stored duration grows; the day's own stays as it is, since durationString()
    // sums the files for a day.
    fileNode->increaseDurationBy(seconds);
}

// Compares titles exactly, including case. A new node is left unattached, so the caller must pass
// it to addChild() or it is lost.
std::shared_ptr<TSAdReport> TSAdReport::childForTitle(const QString& title, bool* isNew) const
{
    for (const auto& child : m_children) {
        if (child->title() == title) {
            if (isNew)
                *isNew = false;
            return child;
        }
    }
    if (isNew)
        *isNew = true;
    return reportWithTitle(title);
}

void TSAdReport::addChild(const std::shared_ptr<TSAdReport>& child)
{
    if (!child)
        return;
    // Taken before the append, so it is the new child's position: 3 when there are three children.
    // Both notices must name this same index.
    const TSIndexSet index(m_children.size());
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, index, QStringLiteral("children"));
    m_children.append(child);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, index, QStringLiteral("children"));
}

namespace {

// A damaged log may hold durations whose sum is past what a qint64 holds:
// the sum stops at the largest (or smallest) one.
qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // A sum overflows only when both numbers have the same sign, so the sign of b tells which end
    // was passed: the maximum plus 5 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

void TSAdReport::increaseDurationBy(qint64 seconds) { setDuration(saturatedSum(m_duration, seconds)); }

QString TSAdReport::titleString() const
{
    const QString name = QFileInfo(m_title).fileName();
    // A title that ends in a slash has no file name, so it is shown whole.
    return name.isEmpty() ? m_title : name;
}

QString TSAdReport::durationString() const
{
    qint64 seconds = m_duration;
    if (m_isRoot) {
        seconds = 0;
        for (const auto& child : m_children)
            seconds = saturatedSum(seconds, child->duration());
    }
    return TSClockText::stringFromSeconds(double(seconds), 2, 0);
}

QString TSAdReport::impressionString() const { return QString::number(numberOfChildren()); }

// A play counts 0 and a file its plays. One day with files of 3 and 2 plays gives 5, and a top
// node holding just that day gives 6.
qint64 TSAdReport::numberOfChildren() const
{
    qint64 total = m_isRoot ? 0 : count();
    for (const auto& child : m_children)
        total += child->numberOfChildren();
    return total;
}

QString TSAdReport::description() const
{
    QStringList parts;
    for (const auto& child : m_children)
        parts.append(child->description());
    // The four texts go in with a single arg() call, so a "%1" inside a title is not taken for a
    // placeholder.
    return QStringLiteral("%1,%2,%3 - (%4)")
        .arg(m_title, impressionString(), durationString(), parts.join(QStringLiteral(", ")));
}
