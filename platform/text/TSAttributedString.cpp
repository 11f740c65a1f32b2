/*
 * Stores text beside a list of attribute runs that hold lengths but no positions, so a lookup
 * walks from the front and adds lengths up. The lengths must always sum to the text's length. An
 * edit clips its range, splits runs at both ends so that whole runs can be changed or swapped, and
 * then merges equal neighbours. Because the list stays merged, comparison can go run by run and a
 * single run is already the longest stretch of equal attributes.
 */
#include "TSAttributedString.h"

#include <algorithm>

QString TSTextRange::toString() const
{
    return QStringLiteral("{%1, %2}").arg(location).arg(length);
}

bool TSIsNewlineCharacter(QChar c)
{
    // Each QChar is judged alone, so "\r\n" counts as two newline characters.
    const ushort u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029 || u == 0x85 || u == 0x0b || u == 0x0c;
}

bool TSIsWhitespaceOrNewline(QChar c)
{
    return c.isSpace() || TSIsNewlineCharacter(c);
}

TSAttributedString::TSAttributedString(const QString& string, const QVariantMap& attributes) : m_string(string)
{
    // Empty text gets no run, so the attributes passed with it are dropped.
    if (!string.isEmpty())
        m_runs.push_back(Run{string.size(), attributes});
}

// The start is clamped first and then serves as the lower bound for the end, so the length is
// never negative. For a text of 10, {8, 5} becomes {8, 2}, {-2, 5} becomes {0, 3} and {12, 3}
// becomes {10, 0}.
static TSTextRange clipped(TSTextRange range, qsizetype length)
{
    qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    qsizetype end = std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), start, length);
    return TSTextRange{start, end - start};
}

QVariantMap TSAttributedString::attributesAtIndex(qsizetype index, TSTextRange* effectiveRange) const
{
    qsizetype start = 0;
    for (const Run& run : m_runs) {
        if (index >= start && index < start + run.length) {
            if (effectiveRange)
                *effectiveRange = TSTextRange{start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    // The range is empty here, so a loop that advances to its end() would stay at the same index.
    if (effectiveRange)
        *effectiveRange = TSTextRange{index, 0};
    return QVariantMap();
}

QVariant TSAttributedString::attributeAtIndex(const QString& name, qsizetype index, TSTextRange* effectiveRange) const
{
    if (!effectiveRange)
        return attributesAtIndex(index).value(name);
    QVariant value;
    // Goes by one attribute's values, so the range can span several runs. If 0-2 is bold and 3-5
    // is bold and italic, asking for bold at 4 gives {0, 6}, not {3, 3}. effectiveRange is written
    // only when a range contains index.
    enumerateAttribute(name, fullRange(), [&](const QVariant& v, TSTextRange r, bool& stop) {
        if (r.contains(index)) {
            value = v;
            *effectiveRange = r;
            stop = true;
        }
    });
    return value;
}

QVariantMap TSAttributedString::attributesAtIndexLongestEffectiveRange(qsizetype index, TSTextRange* range, TSTextRange within) const
{
    within = clipped(within, length());
    TSTextRange run;
    QVariantMap attributes = attributesAtIndex(index, &run);
    // Intersects the run with within: a run {2, 5} and within {4, 10} give {4, 3}. Without an
    // overlap the difference is negative or zero, and clipping makes the length 0.
    if (range) {
        // Runs are merged, so one run is already the longest range.
        *range = clipped(TSTextRange{std::max(run.location, within.location),
                                 std::min(run.end(), within.end()) - std::max(run.location, within.location)},
                         length());
    }
    return attributes;
}

void TSAttributedString::enumerateAttributes(TSTextRange range,
                                             const std::function<void(const QVariantMap&, TSTextRange, bool&)>& block) const
{
    range = clipped(range, length());
    qsizetype start = 0;
    bool stop = false;
    for (const Run& run : m_runs) {
        const qsizetype s = std::max(start, range.location);
        const qsizetype e = std::min(start + run.length, range.end());
        if (e > s) {
            // The map is a reference into m_runs and the loop is iterating over it, so block must
            // not edit this string.
            block(run.attributes, TSTextRange{s, e - s}, stop);
            if (stop)
                return;
        }
        start += run.length;
        if (start >= range.end())
            break;
    }
}

// Holds one value back and reports it only when a different one follows, so equal neighbours come
// out joined. Runs of 3, 2 and 4 characters with sizes 12, 12 and 14 lead to two calls, {0, 5} and
// {5, 4}.
void TSAttributedString::enumerateAttribute(const QString& name, TSTextRange range,
                                            const std::function<void(const QVariant&, TSTextRange, bool&)>& block) const
{
    QVariant current;
    TSTextRange currentRange{range.location, 0};
    // A null value is a real result, meaning the attribute is absent, so a flag is needed to tell
    // whether anything is held back.
    bool have = false;
    bool stopped = false;
    enumerateAttributes(range, [&](const QVariantMap& attributes, TSTextRange r, bool& stop) {
        const QVariant value = attributes.value(name);
        if (have && TSTextAttributes::valuesEqual(value, current) && currentRange.end() == r.location) {
            currentRange.length += r.length;
            return;
        }
        if (have) {
            block(current, currentRange, stopped);
            if (stopped) {
                stop = true;
                return;
            }
        }
        current = value;
        currentRange = r;
        have = true;
    });
    // The last stretch has no successor to trigger its report, so it is sent here unless block has
    // stopped.
    if (have && !stopped)
        block(current, currentRange, stopped);
}

TSAttributedString TSAttributedString::attributedSubstring(TSTextRange range) const
{
    range = clipped(range, length());
    TSAttributedString result;
    result.m_string = m_string.mid(range.location, range.length);
    enumerateAttributes(range, [&](const QVariantMap& attributes, TSTextRange r, bool&) {
        // No merge is needed, since shortening the outer runs cannot make neighbours equal.
        result.m_runs.push_back(Run{r.length, attributes});
    });
    return result;
}

// With runs of 3 and 4, index 5 falls in the second, which becomes 2 and 2, and the result is 2.
// An index already on a boundary splits nothing, and the text's end gives the number of runs.
size_t TSAttributedString::splitAt(qsizetype index)
{
    qsizetype start = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (index == start)
            return i;
        if (index < start + m_runs[i].length) {
            // The tail's length is worked out before the run is shortened, as it depends on the
            // old length.
            Run tail{start + m_runs[i].length - index, m_runs[i].attributes};
            m_runs[i].length = index - start;
            m_runs.insert(m_runs.begin() + i + 1, tail);
            return i + 1;
        }
        start += m_runs[i].length;
    }
    return m_runs.size();
}

void TSAttributedString::merge()
{
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        if (run.length <= 0)
            continue;
        // Compares with the last run kept, so a series of equal runs collapses into one.
        if (!merged.empty() && TSTextAttributes::equal(merged.back().attributes, run.attributes))
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

template <typename F>
void TSAttributedString::modifyRange(TSTextRange range, F modify)
{
    range = clipped(range, length());
    if (range.length == 0)
        return;
    // The start is split before the end, because the second split only inserts behind first and
    // leaves it valid. For one run of 10 and the range {2, 3} the runs become 2, 3 and 5, with
    // first 1 and last 2, so just the middle one is modified.
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i)
        modify(m_runs[i].attributes);
    merge();
}

void TSAttributedString::replaceCharacters(TSTextRange range, const QString& string)
{
    range = clipped(range, length());
    QVariantMap attributes;
    // Read before the edit removes the runs. An insertion at 0 has no character before it and
    // takes the attributes of the one that follows.
    if (range.length > 0)
        attributes = attributesAtIndex(range.location);
    else if (range.location > 0)
        attributes = attributesAtIndex(range.location - 1);
    else if (!isEmpty())
        attributes = attributesAtIndex(0);
    replaceCharacters(range, TSAttributedString(string, attributes));
}

void TSAttributedString::replaceCharacters(TSTextRange range, const TSAttributedString& string)
{
    range = clipped(range, length());
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    // Erasing leaves first pointing at the gap, so the new runs go in there. Runs and text must
    // change together to keep their lengths equal; merge then closes the seams on both sides.
    m_runs.erase(m_runs.begin() + first, m_runs.begin() + last);
    m_runs.insert(m_runs.begin() + first, string.m_runs.begin(), string.m_runs.end());
    m_string.replace(range.location, range.length, string.m_string);
    merge();
}

void TSAttributedString::append(const TSAttributedString& string)
{
    replaceCharacters(TSTextRange{length(), 0}, string);
}

void TSAttributedString::appendString(const QString& string, const QVariantMap& attributes)
{
    append(TSAttributedString(string, attributes));
}

void TSAttributedString::setAttributes(const QVariantMap& attributes, TSTextRange range)
{
    // Replaces the whole map, so attributes missing from the new one are lost, whereas the add
    // methods keep them.
    modifyRange(range, [&](QVariantMap& a) { a = attributes; });
}

void TSAttributedString::addAttribute(const QString& name, const QVariant& value, TSTextRange range)
{
    modifyRange(range, [&](QVariantMap& a) { a.insert(name, value); });
}

void TSAttributedString::addAttributes(const QVariantMap& attributes, TSTextRange range)
{
    modifyRange(range, [&](QVariantMap& a) { a.insert(attributes); });
}

void TSAttributedString::removeAttribute(const QString& name, TSTextRange range)
{
    modifyRange(range, [&](QVariantMap& a) { a.remove(name); });
}

void TSAttributedString::setString(const QString& string)
{
    // An empty string leaves no run behind, so text set after it starts without attributes.
    replaceCharacters(fullRange(), string);
}

TSTextRange TSAttributedString::doubleClickAtIndex(qsizetype index) const
{
    const qsizetype n = length();
    if (n == 0)
        return TSTextRange{0, 0};
    // An index at or past the end selects around the last character.
    index = std::clamp<qsizetype>(index, 0, n - 1);
    // The apostrophe keeps "don't" whole, so index 3 in "don't stop" gives {0, 5}; marks keep
    // combining accents with their letter.
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('\'') || c.isMark(); };
    const QChar c = m_string.at(index);
    if (isWord(c)) {
        qsizetype s = index;
        qsizetype e = index + 1;
        while (s > 0 && isWord(m_string.at(s - 1)))
            --s;
        while (e < n && isWord(m_string.at(e)))
            ++e;
        return TSTextRange{s, e - s};
    }
    // Newlines are left out of blank runs, so a double click on one selects it alone through the
    // last return.
    if (c.isSpace() && !TSIsNewlineCharacter(c)) {
        qsizetype s = index;
        qsizetype e = index + 1;
        auto blank = [](QChar ch) { return ch.isSpace() && !TSIsNewlineCharacter(ch); };
        while (s > 0 && blank(m_string.at(s - 1)))
            --s;
        while (e < n && blank(m_string.at(e)))
            ++e;
        return TSTextRange{s, e - s};
    }
    return TSTextRange{index, 1};
}

qsizetype TSAttributedString::nextWordFromIndex(qsizetype index, bool forward) const
{
    // The same test as in doubleClickAtIndex; both must change together or the two would disagree
    // on what a word is.
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('\'') || c.isMark(); };
    const qsizetype n = length();
    qsizetype i = std::clamp<qsizetype>(index, 0, n);
    // Forward stops at a word's end and backward at its start. In "foo, bar" going forward from 0
    // gives 3, then 8; going back from 8 gives 5, then 0.
    if (forward) {
        while (i < n && !isWord(m_string.at(i)))
            ++i;
        while (i < n && isWord(m_string.at(i)))
            ++i;
    } else {
        while (i > 0 && !isWord(m_string.at(i - 1)))
            --i;
        while (i > 0 && isWord(m_string.at(i - 1)))
            --i;
    }
    return i;
}

qsizetype TSAttributedString::lineBreakBeforeIndex(qsizetype index, TSTextRange within) const
{
    within = clipped(within, length());
    qsizetype i = std::clamp<qsizetype>(index, within.location, within.end()) - 1;
    // The character before index belongs to the line; find that line's start.
    if (i < within.location)
        return within.location;
    // Steps over the character before index without testing it, so a newline there counts as the
    // end of its own line. In "ab\ncd" index 5 gives 3, while index 3 gives 0.
    --i;
    while (i >= within.location) {
        if (TSIsNewlineCharacter(m_string.at(i)))
            return i + 1;
        --i;
    }
    return within.location;
}

bool operator==(const TSAttributedString& a, const TSAttributedString& b)
{
    // Equal run counts are needed before the loop may index both lists with i.
    if (a.m_string != b.m_string || a.m_runs.size() != b.m_runs.size())
        return false;
    for (size_t i = 0; i < a.m_runs.size(); ++i) {
        if (a.m_runs[i].length != b.m_runs[i].length
            || !TSTextAttributes::equal(a.m_runs[i].attributes, b.m_runs[i].attributes))
            return false;
    }
    return true;
}
