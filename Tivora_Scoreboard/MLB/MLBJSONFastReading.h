#pragma once

// The reading of the stats service's answers through simdjson's DOM parser
// (see MLBJSONDecoder.h). Included where record tables are built, so that
// only those files compile simdjson's header.

#include "MLBJSONDecoder.h"

#include <simdjson.h>

#include <cstring>
#include <vector>

namespace MLBJSONDecoding {

// The reading through simdjson: true when the value reads into out with
// nothing the strict reading would judge differently; false sends the whole
// body to the strict reading.
using FastValue = simdjson::dom::element;

template <typename R>
bool fastDecodeRecord(const RecordTable<R>& table, const FastValue& value, R& record);

template <typename T>
struct FastReader {
    static bool read(const FastValue& value, T& out) { return fastDecodeRecord(T::jsonMembers(), value, out); }
};

template <>
struct FastReader<qint64> {
    static bool read(const FastValue& value, qint64& out)
    {
        // Only integers written as such: a fraction or an exponent is judged
        // on its text by the strict reading.
        if (value.type() != simdjson::dom::element_type::INT64)
            return false;
        std::int64_t integer = 0;
        if (value.get_int64().get(integer))
            return false;
        out = integer;
        return true;
    }
};

template <>
struct FastReader<QString> {
    static bool read(const FastValue& value, QString& out)
    {
        std::string_view text;
        if (value.get_string().get(text))
            return false;
        out = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return true;
    }
};

template <>
struct FastReader<bool> {
    static bool read(const FastValue& value, bool& out) { return !value.get_bool().get(out); }
};

template <typename T>
struct FastReader<std::optional<T>> {
    static bool read(const FastValue& value, std::optional<T>& out)
    {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        out.emplace();
        return FastReader<T>::read(value, *out);
    }
};

template <typename T>
struct FastReader<QList<T>> {
    static bool read(const FastValue& value, QList<T>& out)
    {
        simdjson::dom::array array;
        if (value.get_array().get(array))
            return false;
        out.clear();
        out.reserve(qsizetype(array.size()));
        for (const FastValue element : array) {
            if (!FastReader<T>::read(element, out.emplaceBack()))
                return false;
        }
        return true;
    }
};

template <typename T>
struct FastReader<QMap<QString, T>> {
    static bool read(const FastValue& value, QMap<QString, T>& out)
    {
        simdjson::dom::object object;
        if (value.get_object().get(object))
            return false;
        out.clear();
        for (const simdjson::dom::key_value_pair member : object) {
            const QString key = QString::fromUtf8(member.key.data(), qsizetype(member.key.size()));
            // Read in place; a key given twice keeps only its last value.
            if (out.contains(key))
                out[key] = T{};
            if (!FastReader<T>::read(member.value, out[key]))
                return false;
        }
        return true;
    }
};

// The DOM parser of this thread, limited to the strict parser's depth, with
// a buffer for the padded copy of a body.
simdjson::dom::parser* fastParser(); // null when it could not be set up
std::vector<char>& fastBuffer();

// A record's members through simdjson; false when anything would need the
// strict reading's judgement (the body is then read again).
template <typename R>
bool fastDecodeRecord(const RecordTable<R>& table, const FastValue& value, R& record)
{
    simdjson::dom::object object;
    if (value.get_object().get(object))
        return false;
    const std::size_t count = table.size();
    const qsizetype held = qsizetype(count);
    QVarLengthArray<FastValue, 64> values(held);
    QVarLengthArray<bool, 64> present(held, false);
    int previous = -1;
    for (const simdjson::dom::key_value_pair member : object) {
        const int found = table.index().findAfter(member.key, previous);
        if (found < 0)
            continue;
        values[found] = member.value; // the last of a name given twice
        present[found] = true;
        previous = found;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!present[qsizetype(i)] || values[qsizetype(i)].is_null()) {
            if (!table.isOptional(i))
                return false;
            continue;
        }
        if (!table.fastRead(i, &values[qsizetype(i)], record))
            return false;
    }
    return true;
}

template <typename T>
bool fastReadValue(const void* value, T& out)
{
    return FastReader<T>::read(*static_cast<const FastValue*>(value), out);
}

template <typename R>
bool fastReadBody(const QByteArray& body, R& record)
{
    simdjson::dom::parser* parser = fastParser();
    if (!parser)
        return false;
    // simdjson reads a little past the end: the body is copied into a
    // buffer with room for that, kept for the next body.
    const std::size_t size = std::size_t(body.size());
    std::vector<char>& buffer = fastBuffer();
    buffer.resize(size + simdjson::SIMDJSON_PADDING);
    std::memcpy(buffer.data(), body.constData(), size);
    FastValue root;
    if (parser->parse(buffer.data(), size, false).get(root))
        return false;
    return FastReader<R>::read(root, record);
}

} // namespace MLBJSONDecoding
