#pragma once

// The reading of the stats service's answers over simdjson's structural
// index (see MLBJSONDecoder.h). Included where record tables are built.

#include "MLBJSONDecoder.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace MLBJSONDecoding {

// One pass over a body that simdjson's first stage has indexed (it checked
// the UTF-8, the control characters in strings and that every string ends):
// the offsets of the structural characters, of each string's opening quote
// and of the first byte of each other value, then the end twice. Every value
// passed, read or not, is checked against the JSON grammar here. Any call
// answers false for text the strict reading has to judge: a fault, or a
// value read that needs its judgement (escapes in a text read or a member
// name, a number other than a plain integer in range, too deep nesting).
class FastCursor {
public:
    // Deeper bodies go to the strict reading, whose limit is higher.
    static constexpr int kMaximumDepth = 192;

    FastCursor(const char* text, std::size_t length, const std::uint32_t* tokens, std::uint32_t count)
        : m_text(text), m_length(length), m_backslash(text), m_tokens(tokens), m_count(count)
    {
    }

    // The byte of the current token; 0 past the last one (the padding after
    // the body is zero).
    char current() const { return m_text[m_tokens[m_at]]; }
    bool atEnd() const { return m_at >= m_count; }
    // Passes the structural character c.
    bool take(char c)
    {
        if (current() != c)
            return false;
        ++m_at;
        return true;
    }
    bool enter(char open)
    {
        if (current() != open || m_depth >= kMaximumDepth)
            return false;
        ++m_at;
        ++m_depth;
        return true;
    }
    void leave() { --m_depth; }

    // A string without escapes: its text between the quotes.
    bool plainString(std::string_view& text)
    {
        const std::uint32_t begin = m_tokens[m_at];
        if (m_text[begin] != '"')
            return false;
        const char* close = closingQuote();
        const char* first = m_text + begin + 1;
        if (!close || close < first || hasBackslash(first, close))
            return false;
        text = std::string_view(first, std::size_t(close - first));
        ++m_at;
        return true;
    }

    // A member name without escapes and the colon after it.
    bool memberName(std::string_view& text)
    {
        const std::uint32_t* const t = m_tokens + m_at;
        const char* const open = m_text + t[0];
        if (*open != '"' || m_text[t[1]] != ':')
            return false;
        const char* close = closingQuote();
        if (!close || close <= open || hasBackslash(open + 1, close))
            return false;
        text = std::string_view(open + 1, std::size_t(close - open - 1));
        m_at += 2;
        return true;
    }

    // A plain integer (no fraction, exponent or leading zeros, not "-0") of
    // at most 18 digits.
    bool integer(qint64& out)
    {
        const char* p = m_text + m_tokens[m_at];
        const bool negative = *p == '-';
        p += negative ? 1 : 0;
        const char* const digits = p;
        // Unsigned: digits past the eighteenth wrap around before they are refused.
        std::uint64_t magnitude = 0;
        while (unsigned(*p - '0') <= 9) {
            magnitude = magnitude * 10 + std::uint64_t(*p - '0');
            ++p;
        }
        const std::ptrdiff_t length = p - digits;
        if (length == 0 || length > 18 || (*digits == '0' && (length > 1 || negative)))
            return false;
        if (!restIsSpace(p))
            return false;
        out = negative ? -qint64(magnitude) : qint64(magnitude);
        ++m_at;
        return true;
    }

    bool boolean(bool& out)
    {
        const char* p = m_text + m_tokens[m_at];
        if (std::memcmp(p, "true", 4) == 0 && restIsSpace(p + 4))
            out = true;
        else if (std::memcmp(p, "false", 5) == 0 && restIsSpace(p + 5))
            out = false;
        else
            return false;
        ++m_at;
        return true;
    }

    bool null()
    {
        const char* p = m_text + m_tokens[m_at];
        if (std::memcmp(p, "null", 4) != 0 || !restIsSpace(p + 4))
            return false;
        ++m_at;
        return true;
    }

    // Checks the value here, whatever it is, and passes it.
    bool skipValue();

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // The closing quote of the string token here: the last byte before the
    // next token that is not white space.
    const char* closingQuote() const
    {
        const char* p = m_text + m_tokens[m_at + 1] - 1;
        if (*p == '"')
            return p;
        while (isSpace(*p))
            --p;
        return *p == '"' ? p : nullptr;
    }

    // Whether a backslash lies in from..to: the next backslash of the body
    // is looked for only once the strings have passed the last one found
    // (strings come in order).
    bool hasBackslash(const char* from, const char* to)
    {
        if (m_backslash < from)
            findBackslash(from);
        return m_backslash < to;
    }
    void findBackslash(const char* from);

    // Only white space from p to the next token.
    bool restIsSpace(const char* p) const
    {
        const char* const next = m_text + m_tokens[m_at + 1];
        for (; p < next; ++p) {
            if (!isSpace(*p))
                return false;
        }
        return p == next;
    }

    bool checkEscapes(const char* from, const char* to);
    // The escapes of the text from..to, if it has any.
    bool checkEscapesIn(const char* from, const char* to);

    const char* m_text;
    std::size_t m_length;
    const char* m_backslash; // the next backslash from the last string on, or the end
    const std::uint32_t* m_tokens;
    std::uint32_t m_count;
    std::uint32_t m_at = 0;
    int m_depth = 0;
};

template <typename R>
bool fastDecodeRecord(const RecordTable<R>& table, FastCursor& cursor, R& record);

template <typename T>
struct FastReader {
    static bool read(FastCursor& cursor, T& out) { return fastDecodeRecord(T::jsonMembers(), cursor, out); }
};

template <>
struct FastReader<qint64> {
    static bool read(FastCursor& cursor, qint64& out) { return cursor.integer(out); }
};

// The texts of short strings made last on this thread, by their bytes:
// statistics repeat the same few texts, which are then shared, not made
// again. text must be followed by at least 16 readable bytes.
QString fastText(std::string_view text);

template <>
struct FastReader<QString> {
    static bool read(FastCursor& cursor, QString& out)
    {
        std::string_view text;
        if (!cursor.plainString(text))
            return false;
        out = fastText(text);
        return true;
    }
};

template <>
struct FastReader<bool> {
    static bool read(FastCursor& cursor, bool& out) { return cursor.boolean(out); }
};

template <typename T>
struct FastReader<std::optional<T>> {
    static bool read(FastCursor& cursor, std::optional<T>& out)
    {
        if (cursor.current() == 'n') {
            out.reset();
            return cursor.null();
        }
        out.emplace();
        return FastReader<T>::read(cursor, *out);
    }
};

template <typename T>
struct FastReader<QList<T>> {
    static bool read(FastCursor& cursor, QList<T>& out)
    {
        if (!cursor.enter('['))
            return false;
        out.clear();
        if (!cursor.take(']')) {
            for (;;) {
                if (!FastReader<T>::read(cursor, out.emplaceBack()))
                    return false;
                if (cursor.take(','))
                    continue;
                if (!cursor.take(']'))
                    return false;
                break;
            }
        }
        cursor.leave();
        return true;
    }
};

template <typename T>
struct FastReader<QMap<QString, T>> {
    static bool read(FastCursor& cursor, QMap<QString, T>& out)
    {
        if (!cursor.enter('{'))
            return false;
        out.clear();
        if (!cursor.take('}')) {
            for (;;) {
                std::string_view key;
                if (!cursor.memberName(key))
                    return false;
                // Read in place; a key given twice is left to the strict reading.
                const qsizetype before = out.size();
                T& item = out[fastText(key)];
                if (out.size() == before || !FastReader<T>::read(cursor, item))
                    return false;
                if (cursor.take(','))
                    continue;
                if (!cursor.take('}'))
                    return false;
                break;
            }
        }
        cursor.leave();
        return true;
    }
};

// A record's members, in the order the object gives them; members no table
// names are checked and passed. A member given twice, or a required one
// missing or null, is left to the strict reading.
template <typename R>
bool fastDecodeRecord(const RecordTable<R>& table, FastCursor& cursor, R& record)
{
    if (table.size() > 64 || !cursor.enter('{'))
        return false;
    std::uint64_t seen = 0;
    if (!cursor.take('}')) {
        int previous = -1;
        for (;;) {
            std::string_view key;
            if (!cursor.memberName(key))
                return false;
            const int found = table.index().findAfterPadded(key, previous);
            if (found < 0) {
                if (!cursor.skipValue())
                    return false;
            } else {
                const std::uint64_t bit = std::uint64_t(1) << found;
                if (seen & bit)
                    return false;
                seen |= bit;
                previous = found;
                if (cursor.current() == 'n') {
                    if (!table.isOptional(std::size_t(found)) || !cursor.null())
                        return false;
                } else if (!table.fastRead(std::size_t(found), &cursor, record)) {
                    return false;
                }
            }
            if (cursor.take(','))
                continue;
            if (!cursor.take('}'))
                return false;
            break;
        }
    }
    cursor.leave();
    return (table.requiredMask() & ~seen) == 0;
}

template <typename T>
bool fastReadValue(void* cursor, T& out)
{
    return FastReader<T>::read(*static_cast<FastCursor*>(cursor), out);
}

// Indexes a body with simdjson's first stage into this thread's buffers;
// false when simdjson refuses it (or the buffers could not be had). The
// cursor is valid until the next call on this thread.
bool fastIndex(const QByteArray& body, FastCursor*& cursor);

template <typename R>
bool fastReadBody(const QByteArray& body, R& record)
{
    FastCursor* cursor = nullptr;
    if (!fastIndex(body, cursor))
        return false;
    return FastReader<R>::read(*cursor, record) && cursor->atEnd();
}

} // namespace MLBJSONDecoding
