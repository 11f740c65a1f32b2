/*
 * Helps turn JSON text into records: it finds the tokens, walks over values, looks up member
 * names, reads whole numbers, strings and booleans, and words the failures. fastIndex copies the
 * body and lets simdjson list where its tokens begin; that pass does not check the grammar, so
 * FastCursor does while it walks the list. The copy, the list and the cursor belong to the thread
 * and are reused, so a cursor is valid until the next fastIndex on that thread. A reader that
 * meets the wrong type records it in Context, whose failure method joins the reason with the
 * member path.
 */
#include "MLBJSONDecoder.h"
#include "MLBJSONFastReading.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString describe(const MLBJSONValue& value)
{
    switch (value.type()) {
    case MLBJSONType::Null: return QStringLiteral("null");
    case MLBJSONType::False:
    case MLBJSONType::True: return QStringLiteral("a boolean");
    case MLBJSONType::Number: return QStringLiteral("a number");
    case MLBJSONType::String: return QStringLiteral("a string");
    case MLBJSONType::Array: return QStringLiteral("an array");
    case MLBJSONType::Object: return QStringLiteral("an object");
    }
    return QString();
}

// A number's text for a message, shortened when long.
QString shortText(std::string_view text)
{
    constexpr std::size_t kLimit = 40;
    QString shown = QString::fromUtf8(text.data(), qsizetype(std::min(text.size(), kLimit)));
    if (text.size() > kLimit)
        shown += QStringLiteral("...");
    return shown;
}

} // namespace

QString MLBDecodeFailure::message() const
{
    return memberPath.isEmpty() ? reason : memberPath + QStringLiteral(": ") + reason;
}

TSError MLBDecodeFailure::error() const
{
    QVariantMap userInfo{{TSLocalizedDescriptionKey, message()}, {TSLocalizedFailureReasonErrorKey, reason}};
    if (!memberPath.isEmpty())
        userInfo.insert(MLBMemberPathErrorKey, memberPath);
    return TSError(MLBJSONDecodeErrorDomain, qint64(kind), userInfo);
}

namespace MLBJSONDecoding {

bool Context::failType(const char* expected, const MLBJSONValue& found)
{
    return fail(QStringLiteral("expected %1, found %2").arg(QLatin1StringView(expected), describe(found)));
}

void Context::enterDictionaryKey(const QString& key)
{
    QString quoted = key;
    // Backslashes are doubled first; the other way round, those put before quotes would be doubled
    // too. The key a"b becomes ["a\"b"].
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    m_segments.append(QStringLiteral("[\"%1\"]").arg(quoted));
}

MLBDecodeFailure Context::failure() const
{
    MLBDecodeFailure failure;
    failure.kind = m_kind;
    failure.reason = m_reason;
    // The last segment added is the outermost, so the path is built from the end. Segments id,
    // ["ID1"] and players, added in that order, give players["ID1"].id: a bracket takes no dot
    // before it.
    for (qsizetype i = m_segments.size() - 1; i >= 0; --i) {
        const QString& segment = m_segments[i];
        if (!failure.memberPath.isEmpty() && !segment.startsWith(QLatin1Char('[')))
            failure.memberPath += QLatin1Char('.');
        failure.memberPath += segment;
    }
    return failure;
}

// On false, cursor is left as it was. On true it points into this thread's storage and no longer
// depends on body.
bool fastIndex(const QByteArray& body, FastCursor*& cursor)
{
    thread_local std::unique_ptr<simdjson::internal::dom_parser_implementation> indexer;
    thread_local std::vector<char> buffer;
    thread_local std::optional<FastCursor> current;
    const std::size_t size = std::size_t(body.size());
    if (size == 0 || size > std::size_t(simdjson::SIMDJSON_MAXSIZE_BYTES) - simdjson::SIMDJSON_PADDING)
        return false;
    // Made for the first body and enlarged for a longer one; after a failure it is dropped, so
    // that the next call starts afresh.
    if (!indexer) {
        if (simdjson::get_active_implementation()->create_dom_parser_implementation(
                size, std::size_t(MLBJSONDocument::kMaximumDepth), indexer) != simdjson::SUCCESS) {
            indexer.reset();
            return false;
        }
    } else if (indexer->capacity() < size && indexer->set_capacity(size) != simdjson::SUCCESS) {
        indexer.reset();
        return false;
    }
    // simdjson reads a little past the end: the body is copied into a
    // buffer with room for that, kept for the next body. The room is zero,
    // which no token begins with.
    buffer.resize(size + simdjson::SIMDJSON_PADDING);
    std::memcpy(buffer.data(), body.constData(), size);
    // Needed even after resize, which clears just newly added bytes: after a longer body, part of
    // that one would still stand here.
    std::memset(buffer.data() + size, 0, simdjson::SIMDJSON_PADDING);
    if (indexer->stage1(reinterpret_cast<const std::uint8_t*>(buffer.data()), size, simdjson::stage1_mode::regular)
        != simdjson::SUCCESS)
        return false;
    current.emplace(buffer.data(), size, indexer->structural_indexes.get(), indexer->n_structural_indexes);
    cursor = &*current;
    return true;
}

// Remembers the next backslash, or the end of the text when there is none, so callers compare
// positions without a null case. One search serves all strings up to that position.
void FastCursor::findBackslash(const char* from)
{
    const char* const end = m_text + m_length;
    const void* found = from < end ? std::memchr(from, '\\', std::size_t(end - from)) : nullptr;
    m_backslash = found ? static_cast<const char*>(found) : end;
}

QString fastText(std::string_view text)
{
    const std::size_t n = text.size();
    if (n == 0 || n > 16)
        return QString::fromUtf8(text.data(), qsizetype(n));
    // The bytes, zero after the end.
    std::uint64_t head = 0, tail = 0;
    // Both copies read 16 bytes whatever the length, so the text must lie where that much is
    // readable, as in the padded buffer of fastIndex.
    std::memcpy(&head, text.data(), 8);
    std::memcpy(&tail, text.data() + 8, 8);
    if (n < 8) {
        // On a little-endian machine the first bytes are the low ones: for n = 3 the mask is
        // 0xFFFFFF and drops the five bytes after the text. At n = 8 the tail mask becomes 0.
        head &= (std::uint64_t(1) << (8 * n)) - 1;
        tail = 0;
    } else if (n < 16) {
        tail &= (std::uint64_t(1) << (8 * (n - 8))) - 1;
    }
    struct Entry {
        std::uint64_t head = 0, tail = 0;
        std::size_t length = 0;
        QString text;
    };
    thread_local std::array<Entry, 1024> entries;
    const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ n;
    Entry& entry = entries[std::size_t((h >> 32) ^ h) & (entries.size() - 1)];
    // The hash picks just the place; the full bytes and the length decide. A different text in the
    // same place overwrites the entry.
    if (entry.length != n || entry.head != head || entry.tail != tail) {
        entry.head = head;
        entry.tail = tail;
        entry.length = n;
        entry.text = QString::fromUtf8(text.data(), qsizetype(n));
    }
    return entry.text;
}

// The escapes of a string's text from..to, which holds a backslash.
bool FastCursor::checkEscapes(const char* p, const char* close)
{
    // The first stage checked the UTF-8 and that no control character is
    // left unescaped: only the escapes remain.
    while (hasBackslash(p, close)) {
        p = m_backslash + 1;
        if (p >= close)
            return false;
        // Steps over the escaped character too, so that the second backslash of a pair is not
        // taken for the start of another escape.
        const char e = *p++;
        if (e == 'u') {
            if (close - p < 4)
                return false;
            for (int i = 0; i < 4; ++i, ++p) {
                const char h = *p;
                if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
                    return false;
            }
        } else if (!(e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't')) {
            return false;
        }
    }
    return true;
}

// m_backslash may lie before this string and is then looked up anew; when it is at or beyond to,
// the string has no escape to check.
bool FastCursor::checkEscapesIn(const char* from, const char* to)
{
    if (m_backslash < from)
        findBackslash(from);
    return m_backslash >= to || checkEscapes(from, to);
}

// Passes over one value of any kind without building it, but still checks its grammar. Nesting is
// kept in outer instead of by recursion. m_at moves only on success, so after false the cursor
// still stands at the value.
bool FastCursor::skipValue()
{
    // The containers open around the current one, innermost last: true for
    // an object.
    bool outer[kMaximumDepth];
    int open = 0;
    bool inObject = false;
    const int room = kMaximumDepth - m_depth;
    const char* const text = m_text;
    const std::uint32_t* t = m_tokens + m_at;
    auto digit = [](char c) __attribute__((always_inline)) { return unsigned(c - '0') <= 9; };
    // Only white space from p to the next token.
    auto ends = [&](const char* p) __attribute__((always_inline)) {
        // Catches text glued to a number or word: in 12x the x starts no token of its own, so it
        // is found here.
        const char* const next = text + t[1];
        if (p == next)
            return true;
        while (p < next && isSpace(*p))
            ++p;
        return p == next;
    };
    // The string whose opening quote is at the current token.
    auto string = [&]() __attribute__((always_inline)) {
        const char* const open = text + t[0];
        // The token list has no entry for a closing quote, so it is sought backwards from the next
        // token. In "ab" followed by a space and a comma, the search starts at the space and steps
        // back once.
        const char* close = text + t[1] - 1;
        if (*close != '"') {
            while (isSpace(*close))
                --close;
            if (*close != '"')
                return false;
        }
        if (close <= open || (m_backslash < close && !checkEscapesIn(open + 1, close)))
            return false;
        ++t;
        return true;
    };
    auto memberName = [&]() __attribute__((always_inline)) {
        if (text[*t] != '"' || !string() || text[*t] != ':')
            return false;
        ++t;
        return true;
    };
    auto number = [&]() __attribute__((always_inline)) {
        const char* p = text + t[0];
        if (*p == '-')
            ++p;
        // A leading zero stands alone: in 012 the scan stops after the 0 and ends refuses the 1.
        if (*p == '0') {
            ++p;
        } else {
            if (!digit(*p))
                return false;
            do
                ++p;
            while (digit(*p));
        }
        if (*p == '.') {
            ++p;
            if (!digit(*p))
                return false;
            do
                ++p;
            while (digit(*p));
        }
        if (*p == 'e' || *p == 'E') {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;
            if (!digit(*p))
                return false;
            do
                ++p;
            while (digit(*p));
        }
        if (!ends(p))
            return false;
        ++t;
        return true;
    };
    auto literal = [&](const char* word, std::size_t length) __attribute__((always_inline)) {
        const char* p = text + t[0];
        // ends refuses longer words such as truex; a word cut off by the end of the body meets the
        // zero padding and differs.
        if (std::memcmp(p, word, length) != 0 || !ends(p + length))
            return false;
        ++t;
        return true;
    };
    for (;;) {
        // A value.
        const char c = text[*t];
        if (c == '"') {
            if (!string())
                return false;
        } else if (digit(c) || c == '-') {
            if (!number())
                return false;
        } else if (c == '{' || c == '[') {
            if (open >= room)
                return false;
            ++t;
            const bool object = c == '{';
            if (text[*t] == (object ? '}' : ']')) {
                ++t; // empty: a whole value
            } else {
                outer[open++] = inObject;
                inObject = object;
                if (object && !memberName())
                    return false;
                continue;
            }
        } else if (c == 't') {
            if (!literal("true", 4))
                return false;
        } else if (c == 'f') {
            if (!literal("false", 5))
                return false;
        } else if (c == 'n') {
            if (!literal("null", 4))
                return false;
        } else {
            return false;
        }
        // After a value: the containers it ends, up to the next value.
        for (;;) {
            if (open == 0) {
                m_at = std::uint32_t(t - m_tokens);
                return true;
            }
            const char d = text[*t];
            if (d == ',') {
                ++t;
                // After a comma something must follow: in an object a name, in an array a value,
                // so [1,] fails when the next round meets the bracket.
                if (inObject && !memberName())
                    return false;
                break;
            }
            if (d != (inObject ? '}' : ']'))
                return false;
            ++t;
            // The closed container is itself a value of the one around it, so the loop looks at
            // the next token again. In [1,{"a":2}] the brace returns to the array, and the bracket
            // then ends the whole.
            inObject = outer[--open];
        }
    }
}

// For 9 to 15 bytes the two parts overlap, which does not matter for a hash. Long names that
// differ just in the middle collide and are told apart in find.
std::uint32_t MemberIndex::hash(std::string_view text)
{
    // The first and last eight bytes and the length: member names are short.
    std::uint64_t head = 0, tail = 0;
    const std::size_t n = text.size();
    std::memcpy(&head, text.data(), std::min<std::size_t>(n, 8));
    if (n > 8)
        std::memcpy(&tail, text.data() + n - 8, 8);
    const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ n;
    return std::uint32_t(h >> 32) ^ std::uint32_t(h);
}

// m_keys takes the views, not the characters, so the names must outlive the index.
void MemberIndex::rebuild(const std::vector<std::string_view>& keys)
{
    m_keys = keys;
    m_padded.assign(keys.size(), PaddedKey{});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::memcpy(m_padded[i].bytes, keys[i].data(), std::min<std::size_t>(keys[i].size(), 32));
        m_padded[i].length = keys[i].size();
    }
    std::uint32_t size = 8;
    // A power of two, for the mask, and at least twice the keys: 5 keys give 16 slots. At least
    // half stay empty, which is what ends the search in find.
    while (size < 2 * keys.size())
        size *= 2;
    m_mask = size - 1;
    m_slots.assign(size, -1);
    m_next = std::make_unique<std::atomic<std::int16_t>[]>(keys.size() + 1);
    for (std::size_t i = 0; i <= keys.size(); ++i)
        m_next[i].store(-1, std::memory_order_relaxed);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (find(keys[i]) >= 0)
            continue; // a key named twice: the first one is found, as before
        std::uint32_t slot = hash(keys[i]) & m_mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & m_mask;
        // Positions are kept in 16 bits, so there must be no more than 32768 keys.
        m_slots[slot] = std::int16_t(i);
    }
}

int MemberIndex::find(std::string_view name) const
{
    if (m_slots.empty())
        return -1;
    // Goes on to the next slot at a collision, wrapping round at the end, until the name or an
    // empty slot turns up. The result is the position in the list given to rebuild.
    for (std::uint32_t slot = hash(name) & m_mask;; slot = (slot + 1) & m_mask) {
        const int index = m_slots[slot];
        if (index < 0)
            return -1;
        if (sameName(m_keys[std::size_t(index)], name))
            return index;
    }
}

bool Reader<qint64>::read(const MLBJSONValue& value, qint64& out, Context& context)
{
    if (value.type() != MLBJSONType::Number)
        return context.failType("a whole number", value);
    const std::string_view text = value.rawText();
    // Short plain integers, the usual kind, without the general reading.
    if (!text.empty() && text.size() <= 18) {
        std::size_t i = text[0] == '-' ? 1 : 0;
        std::int64_t magnitude = 0;
        // At most 18 digits cannot overflow 64 bits. A lone minus sign, a point or an exponent
        // makes plain false, and the sum so far is discarded.
        bool plain = i < text.size();
        for (; plain && i < text.size(); ++i) {
            const unsigned digit = unsigned(text[i]) - '0';
            plain = digit <= 9;
            magnitude = magnitude * 10 + std::int64_t(digit);
        }
        if (plain) {
            out = text[0] == '-' ? -magnitude : magnitude;
            return true;
        }
    }
    std::int64_t integer = 0;
    switch (mlbJSONExactInteger(text, integer)) {
    case MLBJSONIntegerResult::Ok:
        out = integer;
        return true;
    case MLBJSONIntegerResult::NotWhole:
        return context.fail(QStringLiteral("%1 is not a whole number").arg(shortText(text)));
    case MLBJSONIntegerResult::OutOfRange:
        break;
    }
    return context.fail(QStringLiteral("%1 is outside the signed 64-bit range").arg(shortText(text)));
}

bool Reader<QString>::read(const MLBJSONValue& value, QString& out, Context& context)
{
    if (value.type() != MLBJSONType::String)
        return context.failType("a string", value);
    out = value.toString();
    return true;
}

// The numbers 0 and 1 and the string "true" are refused, and out is then left alone.
bool Reader<bool>::read(const MLBJSONValue& value, bool& out, Context& context)
{
    if (value.type() == MLBJSONType::True) {
        out = true;
        return true;
    }
    if (value.type() == MLBJSONType::False) {
        out = false;
        return true;
    }
    return context.failType("true or false", value);
}

} // namespace MLBJSONDecoding

bool MLBJSONDecoder::parse(const QByteArray& body, const MLBJSONShape* shape, MLBJSONDocument& document,
                          MLBDecodeFailure* failure) const
{
    // Tested before any parsing; a body of exactly the limit passes. Both failures reported here
    // concern the body as a whole, so their member path is empty.
    if (body.size() > m_maximumBodySize) {
        if (failure)
            *failure = {MLBDecodeFailure::Kind::BodyTooLarge, QString(),
                        QStringLiteral("the body has %1 bytes, more than the limit of %2")
                            .arg(body.size())
                            .arg(m_maximumBodySize)};
        return false;
    }
    QString error;
    if (!document.parse(body, shape, &error)) {
        if (failure)
            *failure = {MLBDecodeFailure::Kind::NotWellFormed, QString(), QStringLiteral("not well-formed JSON: ") + error};
        return false;
    }
    return true;
}
