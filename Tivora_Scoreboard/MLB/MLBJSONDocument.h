#pragma once

// A strict, read-only JSON document for decoding the stats service's answers.
//
// The parser accepts exactly the JSON grammar (RFC 8259) with a leading UTF-8
// byte-order mark allowed, validates UTF-8 everywhere, limits the nesting
// depth, and keeps every number as its source text, so integers are judged
// exactly (no rounding through double). Values are nodes in one flat array
// that point into the body; strings are unescaped only when read.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class MLBJSONDocument;

// What a reader takes from a value, so that parsing keeps only that: the
// parser still checks every byte of the body, but builds no nodes for values
// nobody reads. A record names its members (each with its own shape); the
// elements of a list and the member values of a dictionary share one shape.
class MLBJSONShape {
public:
    enum class Kind : std::uint8_t {
        Whole,      // everything below is kept
        Scalar,     // a string, number, flag or null; a container here keeps only its type
        Record,     // an object of which only the named members are kept
        List,       // an array of elements of one shape
        Dictionary, // an object whose member values have one shape
    };

    constexpr explicit MLBJSONShape(Kind kind, const MLBJSONShape* (*element)() = nullptr)
        : m_kind(kind), m_element(element)
    {
    }
    MLBJSONShape(const MLBJSONShape&) = default;
    MLBJSONShape& operator=(const MLBJSONShape&) = default;
    virtual ~MLBJSONShape() = default;

    Kind kind() const { return m_kind; }
    // Of a list or dictionary: the shape of its elements.
    const MLBJSONShape* element() const { return m_element ? m_element() : nullptr; }
    // Of a record: the index of the member named name (UTF-8, escapes
    // resolved), or -1; and the shape of the member at an index.
    virtual int memberIndex(std::string_view name) const;
    virtual const MLBJSONShape* memberShape(int index) const;
    // The same, for the name that follows the member at index previous (-1
    // for the first): records remember which member came next last time.
    virtual int memberIndexAfter(std::string_view name, int previous) const;

    static const MLBJSONShape* whole() { return &s_whole; }
    static const MLBJSONShape* scalar() { return &s_scalar; }

private:
    static const MLBJSONShape s_whole;
    static const MLBJSONShape s_scalar;
    Kind m_kind;
    const MLBJSONShape* (*m_element)();
};

enum class MLBJSONType : std::uint8_t { Null, False, True, Number, String, Array, Object };

// A value inside a document; valid while its document lives.
class MLBJSONValue {
public:
    MLBJSONValue() = default;

    bool isValid() const { return m_document != nullptr; }
    MLBJSONType type() const;
    bool isNull() const { return isValid() && type() == MLBJSONType::Null; }
    bool isObject() const { return isValid() && type() == MLBJSONType::Object; }
    bool isArray() const { return isValid() && type() == MLBJSONType::Array; }

    // The number of elements of an array or members of an object.
    std::uint32_t count() const;

    // The source text of a number, or the raw text between the quotes of a string.
    std::string_view rawText() const;
    bool hasEscapes() const;
    // A string's value (escapes resolved).
    QString toString() const;
    // A string's value as UTF-8 bytes (escapes resolved), for comparing keys.
    std::string toUtf8() const;

    // Iteration over count() children: the first element of an array (or the
    // first member name of an object, followed by its value), and the value
    // after this one. Past the last child, nextSibling() leaves the container.
    MLBJSONValue firstChild() const;
    MLBJSONValue nextSibling() const;

    // A member name read for a record's shape: the member's index in that
    // record (MLBJSONShape::memberIndex); -1 for any other value.
    int memberIndex() const;

private:
    friend class MLBJSONDocument;
    MLBJSONValue(const MLBJSONDocument* document, std::uint32_t index) : m_document(document), m_index(index) {}
    const MLBJSONDocument* m_document = nullptr;
    std::uint32_t m_index = 0;
};

// The exact integer of a number's text: set when the number is a whole value
// (12, -3, 12.0, 1e2, 1200e-2) within the signed 64-bit range.
enum class MLBJSONIntegerResult { Ok, NotWhole, OutOfRange };
MLBJSONIntegerResult mlbJSONExactInteger(std::string_view numberText, std::int64_t& value);

class MLBJSONDocument {
public:
    static constexpr int kMaximumDepth = 256;

    // Parses body (the document keeps a shared copy). On failure returns false
    // and sets errorMessage, which names the byte offset.
    bool parse(const QByteArray& body, QString* errorMessage = nullptr);
    // The same check of the whole body, keeping of the root value only what
    // shape reads: member names a record does not name are left out of
    // their object, with their values, and containers where a scalar or
    // another kind of container is read keep their type and no children.
    bool parse(const QByteArray& body, const MLBJSONShape* shape, QString* errorMessage = nullptr);

    MLBJSONValue root() const { return m_nodes.empty() ? MLBJSONValue() : MLBJSONValue(this, 0); }

private:
    friend class MLBJSONValue;
    friend class MLBJSONParser;
    struct Node {
        MLBJSONType type;
        bool escaped;
        std::uint32_t begin;  // strings and numbers: offset of the text
        std::uint32_t length; // strings and numbers: length of the text
        std::uint32_t count;  // containers: elements (arrays) or members (objects); member names: index + 1 in their record
        std::uint32_t next;   // index of the node after this value's subtree
    };
    QByteArray m_body;
    std::vector<Node> m_nodes;
};

// The accessors of a value, inline: decoding calls them for every member.
inline MLBJSONType MLBJSONValue::type() const
{
    return m_document->m_nodes[m_index].type;
}

inline std::uint32_t MLBJSONValue::count() const
{
    return m_document->m_nodes[m_index].count;
}

inline std::string_view MLBJSONValue::rawText() const
{
    const auto& node = m_document->m_nodes[m_index];
    return std::string_view(m_document->m_body.constData() + node.begin, node.length);
}

inline bool MLBJSONValue::hasEscapes() const
{
    return m_document->m_nodes[m_index].escaped;
}

inline MLBJSONValue MLBJSONValue::firstChild() const
{
    const auto& node = m_document->m_nodes[m_index];
    if ((node.type != MLBJSONType::Array && node.type != MLBJSONType::Object) || node.count == 0)
        return {};
    return MLBJSONValue(m_document, m_index + 1);
}

inline int MLBJSONValue::memberIndex() const
{
    const auto& node = m_document->m_nodes[m_index];
    return node.type == MLBJSONType::String ? int(node.count) - 1 : -1;
}

inline MLBJSONValue MLBJSONValue::nextSibling() const
{
    const std::uint32_t next = m_document->m_nodes[m_index].next;
    if (next >= m_document->m_nodes.size())
        return {};
    return MLBJSONValue(m_document, next);
}
