/*
 * Parses JSON text into one flat vector of nodes, guided by a shape that says which parts to keep.
 * MLBJSONDocument::parse takes hold of the body, and a parser walks it once, appending nodes
 * parent first and checking parts without a shape against the grammar without storing them. Nodes
 * refer to text by 32-bit offset and length into that body, so body and nodes are filled and
 * cleared together. Strings stay raw until a value is asked for its text, when escapes are
 * resolved. The integer conversion at the end works on number text the parser has already checked.
 */
#include "MLBJSONDocument.h"

#include <charconv>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Marks a node whose next index is not filled in yet. It also bounds the body size in
// MLBJSONDocument::parse, so that a real offset or index never equals it.
constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Expects a code point up to U+10FFFF that is no surrogate; unescape replaces lone surrogates
// before it calls this. Example: U+00E9 takes the second branch, 0xC0 | 3 and 0x80 | 0x29, giving
// the bytes C3 A9.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

// The four characters must be hex digits already checked by the parser, because a -1 from hexValue
// would spoil the sum unnoticed. "00e9" gives 233.
unsigned readHex4(const char* p)
{
    unsigned value = 0;
    for (int i = 0; i < 4; ++i)
        value = value * 16 + unsigned(hexValue(p[i]));
    return value;
}

// Resolves the escapes of a string's raw text, which the parser has checked.
// A \u escape of a lone surrogate becomes U+FFFD.
std::string unescape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // There is a character after the backslash, since the parser refuses a string that ends
        // inside an escape.
        const char e = raw[++i];
        switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            char32_t code = readHex4(raw.data() + i + 1);
            // Leaves i on the last hex digit; the loop's own ++i then steps to the character after
            // the escape.
            i += 4;
            if (code >= 0xD800 && code <= 0xDBFF) {
                // A second escape would fill raw[i + 1] to raw[i + 6], so its last digit must
                // still lie inside the text.
                if (i + 6 < raw.size() && raw[i + 1] == '\\' && raw[i + 2] == 'u') {
                    const char32_t low = readHex4(raw.data() + i + 3);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    } else {
                        code = 0xFFFD;
                    }
                } else {
                    code = 0xFFFD;
                }
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                code = 0xFFFD;
            }
            appendUtf8(out, code);
            break;
        }
        default: break; // not reached: the parser accepts only the escapes above
        }
    }
    return out;
}

} // namespace

// Parses against a shape: a null shape checks a value without keeping it.
class MLBJSONParser {
public:
    MLBJSONParser(const QByteArray& body, std::vector<MLBJSONDocument::Node>& nodes, const MLBJSONShape* shape)
        : m_begin(body.constData()), m_p(body.constData()), m_end(body.constData() + body.size()), m_nodes(nodes),
          m_shape(shape)
    {
    }

    bool run(QString* errorMessage)
    {
        // A UTF-8 byte order mark is passed over. Error offsets are still counted from the start
        // of the body, so they include its three bytes.
        if (m_end - m_p >= 3 && (unsigned char)m_p[0] == 0xEF && (unsigned char)m_p[1] == 0xBB
            && (unsigned char)m_p[2] == 0xBF)
            m_p += 3;
        skipSpace();
        // Depth counts the containers already open around the value, so a top-level object is at
        // depth 1.
        bool ok = parseValue(0, m_shape);
        if (ok) {
            skipSpace();
            if (m_p != m_end)
                ok = fail("unexpected text after the end of the document");
        }
        if (!ok && errorMessage)
            *errorMessage = QStringLiteral("%1 at byte offset %2").arg(m_error).arg(qint64(m_errorAt - m_begin));
        return ok;
    }

private:
    using Kind = MLBJSONShape::Kind;

    bool fail(const char* message)
    {
        // The first failure wins, with its offset taken from m_p. Code that reads ahead with a
        // local pointer must therefore set m_p to the offending byte before it calls this.
        if (m_error.isEmpty()) {
            m_error = QString::fromLatin1(message);
            m_errorAt = m_p;
        }
        return false;
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    std::uint32_t addNode(MLBJSONType type, const char* begin = nullptr, std::size_t length = 0, bool escaped = false)
    {
        const std::uint32_t offset = begin ? std::uint32_t(begin - m_begin) : 0;
        // May move the whole vector, so callers keep the returned index and never a reference
        // across further parsing. next stays kNoNode until the value has been read to its end.
        m_nodes.push_back({type, escaped, offset, std::uint32_t(length), 0, kNoNode});
        return std::uint32_t(m_nodes.size() - 1);
    }

    bool literal(std::string_view word, MLBJSONType type, bool keep)
    {
        // Looks at the length of the word only. In "truex" the literal is taken, and the x then
        // fails in the caller, which expects a separator, a closing bracket or the end.
        if (std::size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return fail("invalid literal");
        m_p += word.size();
        if (keep)
            addNode(type);
        return true;
    }

    // Checks a value that nothing keeps, as parseValue would, without
    // recursion (the open containers are on a small stack) and with the
    // usual tokens read inline; anything else goes through the functions
    // parseValue uses, which also give the same faults at the same offsets.
    bool skipValue(int depth)
    {
        // One flag per open container is all the state needed. The depth check before each push
        // keeps open below the array's size.
        bool objects[MLBJSONDocument::kMaximumDepth + 1]; // innermost last: an object, else an array
        int open = 0;
        // A local copy of the position. It has to be written back to m_p before a shared function
        // runs or a failure is recorded, and read again afterwards.
        const char* p = m_p;
        const char* const end = m_end;
        auto space = [&] {
            while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
        };
        auto failAt = [&](const char* message) {
            m_p = p;
            return fail(message);
        };
        // Starts on the opening quote and ends after the closing one. If the plain run stops at
        // something other than a quote, scanString reads the string again from its start and
        // judges escapes, UTF-8 and faults.
        auto string = [&] {
            const char* const plainEnd = skipPlainText(p + 1);
            if (plainEnd != end && *plainEnd == '"') {
                p = plainEnd + 1;
                return true;
            }
            m_p = p;
            const char* begin = nullptr;
            std::size_t length = 0;
            bool escaped = false;
            if (!scanString(begin, length, escaped))
                return false;
            p = m_p;
            return true;
        };
        // Reads a name, the colon and the space around it, leaving p where the member's value must
        // start.
        auto memberName = [&] {
            if (p == end || *p != '"')
                return failAt("expected a member name");
            if (!string())
                return false;
            space();
            if (p == end || *p != ':')
                return failAt("expected ':' after a member name");
            ++p;
            space();
            return true;
        };
        for (;;) {
            if (p == end)
                return failAt("unexpected end of the document");
            const char c = *p;
            if (c == '{' || c == '[') {
                // The same limit parseObject and parseArray apply: depth containers lie outside
                // this value, open inside it, and one is about to be added.
                if (depth + open + 1 > MLBJSONDocument::kMaximumDepth)
                    return failAt("nesting too deep");
                const bool object = c == '{';
                objects[open++] = object;
                ++p;
                space();
                // An empty container is complete at once and goes on to the code after a value.
                // Otherwise the next round of the outer loop reads its first value, for an object
                // after the first name.
                if (p != end && *p == (object ? '}' : ']')) {
                    ++p;
                    --open;
                } else {
                    if (object && !memberName())
                        return false;
                    continue;
                }
            } else if (c == '"') {
                if (!string())
                    return false;
            } else {
                m_p = p;
                bool ok = false;
                if (c == '-' || isDigit(c))
                    ok = parseNumber(false);
                else if (c == 't')
                    ok = literal("true", MLBJSONType::True, false);
                else if (c == 'f')
                    ok = literal("false", MLBJSONType::False, false);
                else if (c == 'n')
                    ok = literal("null", MLBJSONType::Null, false);
                else
                    ok = fail("unexpected character");
                if (!ok)
                    return false;
                p = m_p;
            }
            // After a value: the containers it ends, up to the next value.
            for (;;) {
                // The skipped value itself is complete. Space after it is left for the caller, as
                // parseValue does.
                if (open == 0) {
                    m_p = p;
                    return true;
                }
                space();
                const bool object = objects[open - 1];
                if (p == end)
                    return failAt(object ? "unterminated object" : "unterminated array");
                if (*p == ',') {
                    // A comma demands another value or member. In [1,] the outer loop meets the
                    // bracket and reports an unexpected character; in an object the missing name
                    // is reported.
                    ++p;
                    space();
                    if (object && !memberName())
                        return false;
                    break;
                }
                if (*p == (object ? '}' : ']')) {
                    ++p;
                    --open;
                    // The container just closed is itself a value of its parent, so the same
                    // checks run again one level up. In [[1]] the first bracket brings open to 1,
                    // the second to 0.
                    continue;
                }
                return failAt(object ? "expected ',' or '}' in an object" : "expected ',' or ']' in an array");
            }
        }
    }

    bool parseValue(int depth, const MLBJSONShape* shape)
    {
        // A null shape means the value is checked but leaves no nodes behind.
        if (!shape)
            return skipValue(depth);
        if (m_p == m_end)
            return fail("unexpected end of the document");
        const bool keep = shape != nullptr;
        // The value's own node will be the next one added, so its index is known before its type
        // is.
        const std::uint32_t index = std::uint32_t(m_nodes.size());
        bool ok = false;
        switch (*m_p) {
        case '{': ok = parseObject(depth + 1, shape); break;
        case '[': ok = parseArray(depth + 1, shape); break;
        case '"': ok = parseString(keep); break;
        case 't': ok = literal("true", MLBJSONType::True, keep); break;
        case 'f': ok = literal("false", MLBJSONType::False, keep); break;
        case 'n': ok = literal("null", MLBJSONType::Null, keep); break;
        default:
            if (*m_p == '-' || isDigit(*m_p))
                ok = parseNumber(keep);
            else
                ok = fail("unexpected character");
        }
        // Everything inside the value has been added by now, so next points past its whole
        // subtree. Keeping all of {"a":[1,2],"b":3} gives 0 object, 1 "a", 2 array, 3 and 4 its
        // numbers, 5 "b", 6 the last number: the array's next is 5, the object's 7.
        if (ok && keep)
            m_nodes[index].next = std::uint32_t(m_nodes.size());
        return ok;
    }

    bool parseObject(int depth, const MLBJSONShape* shape)
    {
        if (depth > MLBJSONDocument::kMaximumDepth)
            return fail("nesting too deep");
        const bool keep = shape != nullptr;
        const std::uint32_t index = keep ? addNode(MLBJSONType::Object) : 0;
        // Which members are kept, and as what.
        const Kind kind = keep ? shape->kind() : Kind::Scalar;
        const bool byName = kind == Kind::Record;
        // A whole shape passes itself down and a dictionary gives its one element shape to all
        // members; a record chooses by name below. For a scalar or list shape this stays null: the
        // members are checked only, and an Object node with count 0 remains, so the wrong type can
        // still be seen.
        const MLBJSONShape* memberShape = kind == Kind::Whole ? shape : kind == Kind::Dictionary ? shape->element() : nullptr;
        int previous = -1;
        ++m_p;
        skipSpace();
        std::uint32_t count = 0;
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            if (m_p == m_end || *m_p != '"')
                return fail("expected a member name");
            const char* name = nullptr;
            std::size_t nameLength = 0;
            bool nameEscaped = false;
            if (!scanString(name, nameLength, nameEscaped))
                return false;
            const MLBJSONShape* valueShape = memberShape;
            int member = -1;
            if (byName) {
                const std::string_view raw(name, nameLength);
                // Table keys are compared as plain bytes, so an escaped name is resolved first.
                // The temporary string lives only to the end of this statement, so the lookup must
                // not hold on to its view.
                member = nameEscaped ? shape->memberIndex(unescape(raw)) : shape->memberIndexAfter(raw, previous);
                // A name the record doesn't know gets a null shape, which makes parseValue skip
                // its value.
                valueShape = member >= 0 ? shape->memberShape(member) : nullptr;
                // Unknown names leave previous alone, so the guess for the next known member isn't
                // disturbed by members skipped in between.
                if (member >= 0)
                    previous = member;
            }
            if (valueShape) {
                const std::uint32_t key = addNode(MLBJSONType::String, name, nameLength, nameEscaped);
                // A name has no children, so its count carries the member index plus one: index 3
                // is stored as 4, and 0 means that no index is known, as in dictionaries.
                m_nodes[key].count = std::uint32_t(member + 1);
                // A name's sibling is its value, which is added directly after it. Readers step
                // from name to value to next name this way.
                m_nodes[key].next = key + 1;
            }
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail("expected ':' after a member name");
            ++m_p;
            skipSpace();
            if (!parseValue(depth, valueShape))
                return false;
            // Counts kept pairs, not nodes. A repeated name is kept and counted each time;
            // RecordTable::decode then takes the last one.
            if (valueShape)
                ++count;
            skipSpace();
            if (m_p == m_end)
                return fail("unterminated object");
            if (*m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                // Reached through the index because adding the members may have moved the vector.
                if (keep)
                    m_nodes[index].count = count;
                return true;
            }
            return fail("expected ',' or '}' in an object");
        }
    }

    bool parseArray(int depth, const MLBJSONShape* shape)
    {
        if (depth > MLBJSONDocument::kMaximumDepth)
            return fail("nesting too deep");
        const bool keep = shape != nullptr;
        const std::uint32_t index = keep ? addNode(MLBJSONType::Array) : 0;
        const Kind kind = keep ? shape->kind() : Kind::Scalar;
        // Only a whole or a list shape keeps elements. For other shapes they are checked and
        // dropped, leaving an Array node with count 0.
        const MLBJSONShape* elementShape = kind == Kind::Whole ? shape : kind == Kind::List ? shape->element() : nullptr;
        ++m_p;
        skipSpace();
        std::uint32_t count = 0;
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (;;) {
            if (!parseValue(depth, elementShape))
                return false;
            // Stays in step with the element nodes, since readers use the count to know when to
            // stop asking for a next sibling.
            if (elementShape)
                ++count;
            skipSpace();
            if (m_p == m_end)
                return fail("unterminated array");
            if (*m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                if (keep)
                    m_nodes[index].count = count;
                return true;
            }
            return fail("expected ',' or ']' in an array");
        }
    }

    // Checks one UTF-8 sequence that starts at m_p with a byte >= 0x80.
    bool skipUtf8Sequence()
    {
        // Read as unsigned, since plain char may be signed and bytes from 0x80 up would then
        // compare as negative.
        const auto* p = reinterpret_cast<const unsigned char*>(m_p);
        const auto* end = reinterpret_cast<const unsigned char*>(m_end);
        const unsigned char c = p[0];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        // C0 and C1 could only start overlong forms. They fall through to the failure below, like
        // stray continuation bytes and F5 and above.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // no overlong forms
            else if (c == 0xED)
                high = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return fail("invalid UTF-8");
        }
        // Must come before p[1] and later bytes are read. m_p moves only on success, so a failure
        // names the first byte of the sequence.
        if (end - p < length)
            return fail("invalid UTF-8");
        if (p[1] < low || p[1] > high)
            return fail("invalid UTF-8");
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return fail("invalid UTF-8");
        m_p += length;
        return true;
    }

    // The next byte from p on that is not plain printable ASCII (a quote, a
    // backslash, a control character or a byte >= 0x80), or the end.
    [[gnu::always_inline]] const char* skipPlainText(const char* p) const
    {
        const char* const end = m_end;
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        // Full blocks only, so that a load never reads past the end; the byte loop below takes the
        // rest, or everything without SSE2.
        while (end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Signed: bytes >= 0x80 are below 0x20 as well.
            const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                                 _mm_cmplt_epi8(chunk, space));
            const int mask = _mm_movemask_epi8(special);
            // The lowest set bit is the first special byte: for a block starting with abc" the
            // mask has bit 3 set, and p + 3 is returned.
            if (mask != 0)
                return p + __builtin_ctz(unsigned(mask));
            p += 16;
        }
#endif
        while (p != end) {
            const unsigned char c = (unsigned char)*p;
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                return p;
            ++p;
        }
        return p;
    }

    // Checks a string at m_p (its opening quote) and moves past it; begin and
    // length give the raw text between the quotes.
    bool scanString(const char*& begin, std::size_t& length, bool& escaped)
    {
        begin = m_p + 1; // after the opening quote
        escaped = false;
        // Plain text up to the closing quote, the usual string.
        const char* const plainEnd = skipPlainText(begin);
        if (plainEnd != m_end && *plainEnd == '"') {
            length = std::size_t(plainEnd - begin);
            m_p = plainEnd + 1;
            return true;
        }
        // begin is passed by value and keeps pointing at the first character of the text, while
        // m_p moves through it.
        return scanEscapedString(begin, length, escaped);
    }

    // The rest of scanString: escapes, UTF-8 sequences and faults.
    [[gnu::noinline]] bool scanEscapedString(const char* begin, std::size_t& length, bool& escaped)
    {
        m_p = begin;
        for (;;) {
            m_p = skipPlainText(m_p);
            if (m_p == m_end)
                return fail("unterminated string");
            const unsigned char c = (unsigned char)*m_p;
            if (c == '"')
                break;
            if (c < 0x20)
                return fail("control character in a string");
            if (c == '\\') {
                escaped = true;
                // A backslash as the very last byte counts as an unterminated string, not as a bad
                // escape.
                if (m_end - m_p < 2)
                    return fail("unterminated string");
                const char e = m_p[1];
                if (e == 'u') {
                    if (m_end - m_p < 6)
                        return fail("invalid \\u escape");
                    for (int i = 2; i < 6; ++i)
                        if (hexValue(m_p[i]) < 0)
                            return fail("invalid \\u escape");
                    m_p += 6;
                } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r'
                           || e == 't') {
                    m_p += 2;
                } else {
                    return fail("invalid escape in a string");
                }
                continue;
            }
            if (!skipUtf8Sequence())
                return false;
        }
        // Measured before the closing quote is passed, so the quote isn't part of the text.
        length = std::size_t(m_p - begin);
        ++m_p; // the closing quote
        return true;
    }

    bool parseString(bool keep)
    {
        const char* begin = nullptr;
        std::size_t length = 0;
        bool escaped = false;
        if (!scanString(begin, length, escaped))
            return false;
        if (keep)
            addNode(MLBJSONType::String, begin, length, escaped);
        return true;
    }

    [[gnu::always_inline]] bool parseNumber(bool keep)
    {
        // Only the grammar is checked. The node keeps the number's text and nothing is converted,
        // so no digit is lost here.
        const char* const begin = m_p;
        const char* const end = m_end;
        const char* p = m_p;
        auto digits = [&] {
            while (p != end && isDigit(*p))
                ++p;
        };
        // Failures name the offset of the byte that breaks the number.
        auto invalid = [&] {
            m_p = p;
            return fail("invalid number");
        };
        // Callers come here only on a minus or a digit, so there is a byte to read.
        if (*p == '-')
            ++p;
        if (p == end || !isDigit(*p))
            return invalid();
        // A leading zero stands alone. In [012] the number ends after the 0, and the array then
        // fails at the 1, where it expects a comma or bracket.
        if (*p == '0')
            ++p;
        else
            digits();
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !isDigit(*p))
                return invalid();
            digits();
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !isDigit(*p))
                return invalid();
            digits();
        }
        m_p = p;
        if (keep)
            addNode(MLBJSONType::Number, begin, std::size_t(p - begin));
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    // Owned by the document; the parser only appends and fills in counts and next indices.
    std::vector<MLBJSONDocument::Node>& m_nodes;
    const MLBJSONShape* m_shape;
    QString m_error;
    // Meaningful only once m_error is set.
    const char* m_errorAt = nullptr;
};

int MLBJSONShape::memberIndex(std::string_view) const
{
    // A shape without a member table knows no names; RecordTable overrides this with its index.
    return -1;
}

const MLBJSONShape* MLBJSONShape::memberShape(int) const
{
    return nullptr;
}

int MLBJSONShape::memberIndexAfter(std::string_view name, int) const
{
    // previous is only a hint for speed, so leaving it out gives the same answer.
    return memberIndex(name);
}

// Initialized at compile time, so both can be used while static objects elsewhere are still being
// built.
constinit const MLBJSONShape MLBJSONShape::s_whole(Kind::Whole);
constinit const MLBJSONShape MLBJSONShape::s_scalar(Kind::Scalar);

bool MLBJSONDocument::parse(const QByteArray& body, QString* errorMessage)
{
    return parse(body, MLBJSONShape::whole(), errorMessage);
}

bool MLBJSONDocument::parse(const QByteArray& body, const MLBJSONShape* shape, QString* errorMessage)
{
    m_nodes.clear();
    // QByteArray shares its data, so this is cheap. It has to come before the parser is built,
    // which takes its pointers from m_body.
    m_body = body;
    // Below this size all offsets and lengths fit 32 bits. Node indices do too, since a node
    // stands for at least one byte of its own.
    if (body.size() >= qsizetype(kNoNode)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("document too large");
        m_body.clear();
        return false;
    }
    // From outside, a null shape means keep everything; within the parser it means keep nothing,
    // so it is replaced here.
    if (!shape)
        shape = MLBJSONShape::whole();
    // A shape usually keeps a small part of a large body.
    m_nodes.reserve(std::size_t(body.size() / (shape->kind() == MLBJSONShape::Kind::Whole ? 8 : 16)) + 1);
    MLBJSONParser parser(m_body, m_nodes, shape);
    if (!parser.run(errorMessage)) {
        // No partial tree is left after a failure, and the memory reserved for it is given back.
        m_nodes.clear();
        m_nodes.shrink_to_fit();
        m_body.clear();
        return false;
    }
    return true;
}

QString MLBJSONValue::toString() const
{
    const std::string_view raw = rawText();
    // Without escapes the raw bytes are already the text, and the intermediate string is saved.
    if (!hasEscapes())
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    const std::string text = unescape(raw);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string MLBJSONValue::toUtf8() const
{
    const std::string_view raw = rawText();
    return hasEscapes() ? unescape(raw) : std::string(raw);
}

MLBJSONIntegerResult mlbJSONExactInteger(std::string_view text, std::int64_t& value)
{
    // Plain integer text: exact conversion with an overflow check.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        // 9223372036854775807 converts, while one more is OutOfRange. Text that doesn't convert to
        // its end is NotWhole.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range)
            return MLBJSONIntegerResult::OutOfRange;
        return (error == std::errc() && end == text.data() + text.size()) ? MLBJSONIntegerResult::Ok
                                                                         : MLBJSONIntegerResult::NotWhole;
    }

    // Fraction or exponent: the value is digits * 10^scale, judged on the digits.
    std::size_t i = 0;
    // The text can't be empty here, because a point or an exponent was found in it.
    const bool negative = text[0] == '-';
    if (negative)
        ++i;
    std::string digits;
    std::int64_t scale = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        digits.push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        // Digits after the point join the others, each lowering the scale by one: 12.50 becomes
        // digits 1250 with scale -2.
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            digits.push_back(text[i]);
            --scale;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        // Relies on checked number text, in which a sign or digit follows the e.
        if (text[i] == '+' || text[i] == '-')
            expNegative = text[i++] == '-';
        std::int64_t exponent = 0;
        for (; i < text.size(); ++i) {
            // Further digits are ignored once the exponent has reached a billion, so it stays
            // below 10^10 and can't overflow.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        scale += expNegative ? -exponent : exponent;
    }
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    // Zero is settled before the scale is judged, so 0e999 and -0.0 both give 0.
    if (firstNonZero == std::string::npos) {
        value = 0;
        return MLBJSONIntegerResult::Ok;
    }
    digits.erase(0, firstNonZero);
    // Ends at the latest at the nonzero digit found above. 12.0 goes from 120 with scale -1 to 12
    // with scale 0; 12.50 stops at 125 with scale -1.
    while (digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    // The last digit is nonzero now, so a negative scale means a real fraction.
    if (scale < 0)
        return MLBJSONIntegerResult::NotWhole;
    // No 64-bit integer has more than 19 digits. Checked before the zeros are appended, or
    // 1e1000000000 would build a string of a billion characters.
    if (std::int64_t(digits.size()) + scale > 19)
        return MLBJSONIntegerResult::OutOfRange;
    std::string whole = negative ? "-" : "";
    whole += digits;
    whole.append(std::size_t(scale), '0');
    // Nineteen digits may still be too many: 9.3e18 fails here. The sign is part of the text, so
    // the lowest value, -9223372036854775808, still converts.
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
    if (error != std::errc() || end != whole.data() + whole.size())
        return MLBJSONIntegerResult::OutOfRange;
    return MLBJSONIntegerResult::Ok;
}
