#pragma once

#include "TSTextAttributes.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// A range of characters: location and length.
struct TSTextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool contains(qsizetype index) const { return index >= location && index < end(); }
    friend bool operator==(const TSTextRange& a, const TSTextRange& b) { return a.location == b.location && a.length == b.length; }
    // "{location, length}"
    QString toString() const;
};

// Text with attribute dictionaries over ranges of its characters (runs).
// Adjacent runs with equal attributes are merged. Indexes are UTF-16 positions.
class TSAttributedString {
public:
    TSAttributedString() = default;
    explicit TSAttributedString(const QString& string, const QVariantMap& attributes = QVariantMap());

    const QString& string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }
    bool isEmpty() const { return m_string.isEmpty(); }

    // The attributes at index; effectiveRange gets the run's range. An empty
    // map for an index outside the text.
    QVariantMap attributesAtIndex(qsizetype index, TSTextRange* effectiveRange = nullptr) const;
    QVariant attributeAtIndex(const QString& name, qsizetype index, TSTextRange* effectiveRange = nullptr) const;
    // The longest range around index whose attributes are all equal,
    // limited to within.
    QVariantMap attributesAtIndexLongestEffectiveRange(qsizetype index, TSTextRange* range, TSTextRange within) const;
    // Calls block for each run within range, in order, with the run's
    // attributes and its range clipped to range; block may set stop.
    void enumerateAttributes(TSTextRange range, const std::function<void(const QVariantMap&, TSTextRange, bool& stop)>& block) const;
    // The same over the values of one attribute (a null value where absent),
    // joining adjacent runs with equal values.
    void enumerateAttribute(const QString& name, TSTextRange range,
                            const std::function<void(const QVariant&, TSTextRange, bool& stop)>& block) const;

    TSAttributedString attributedSubstring(TSTextRange range) const;

    // Editing. Ranges are clipped to the text.
    // The new characters take the attributes of the first replaced
    // character (of the character before the range when nothing is replaced,
    // none in an empty string).
    void replaceCharacters(TSTextRange range, const QString& string);
    void replaceCharacters(TSTextRange range, const TSAttributedString& string);
    void append(const TSAttributedString& string);
    void appendString(const QString& string, const QVariantMap& attributes = QVariantMap());
    void setAttributes(const QVariantMap& attributes, TSTextRange range);
    void addAttribute(const QString& name, const QVariant& value, TSTextRange range);
    void addAttributes(const QVariantMap& attributes, TSTextRange range);
    void removeAttribute(const QString& name, TSTextRange range);
    void setString(const QString& string); // keeps the first character's attributes

    TSTextRange fullRange() const { return TSTextRange{0, length()}; }

    // Text-system searches.
    // The word at index, as a double click selects it (a run of white space
    // or a single punctuation character when index is not inside a word).
    TSTextRange doubleClickAtIndex(qsizetype index) const;
    // The index after the next word boundary forward (or back) from index.
    qsizetype nextWordFromIndex(qsizetype index, bool forward) const;
    // The start of the line (paragraph) that holds the character before index.
    qsizetype lineBreakBeforeIndex(qsizetype index, TSTextRange within) const;

    friend bool operator==(const TSAttributedString& a, const TSAttributedString& b);
    friend bool operator!=(const TSAttributedString& a, const TSAttributedString& b) { return !(a == b); }

    struct Run {
        qsizetype length;
        QVariantMap attributes;
    };
    const std::vector<Run>& runs() const { return m_runs; }

private:
    // Splits so that a run starts at index; returns the run's position.
    size_t splitAt(qsizetype index);
    void merge();
    template <typename F>
    void modifyRange(TSTextRange range, F modify);

    QString m_string;
    std::vector<Run> m_runs;
};

bool TSIsNewlineCharacter(QChar c);
bool TSIsWhitespaceOrNewline(QChar c);
