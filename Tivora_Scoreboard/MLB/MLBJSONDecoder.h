#pragma once

// Decoding of the stats service's JSON answers into value records.
//
// Every record describes itself as a member table: its JSON keys, in the
// record's order, each bound to a field. The field's type chooses the reader:
//
//     qint64                64-bit integer: a whole number in range (12, 12.0, 1e2)
//     QString               text: a JSON string, kept exactly
//     bool                  flag: true or false
//     a record              nested record: a JSON object, by that record's table
//     QList<qint64>         integer list: an array of integers
//     QList<record>         list of records: an array of objects
//     QMap<QString, record> dictionary of records: an object of objects
//     std::optional<T>      the same, optional: a missing key or null is absent
//
// Anything else is required: a missing key or null fails, except for a member
// added with lenient(): one the service leaves out of answers that ask for
// fewer details, which then keeps its empty value. Keys are matched
// exactly; members no table names are skipped. A decode yields the whole
// record tree or fails as a whole, and the failure names the member path.
//
// Reading: one pass over simdjson's structural index of the body, which
// checks every value of the body against the grammar, reads the records
// first. Only a body it takes whole and whose records read with nothing out
// of the ordinary (plain integers in range, texts and member names without
// escapes, every required member there once) is answered from it; anything
// else is read again by the strict parser below, which alone decides the
// failures and their messages and the integers written with a fraction or
// an exponent.

#include "MLBJSONDocument.h"
#include "TSError.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Why a decode failed: the member path ("liveData.boxscore.teams.away.team.id",
// "dates[0].games[2]", "players[\"ID660271\"]") and the reason.
struct MLBDecodeFailure {
    // Also the code of the TSError form, in MLBJSONDecodeErrorDomain.
    enum class Kind { BodyTooLarge = 1, NotWellFormed = 2, MemberMissing = 3, WrongValue = 4 };
    Kind kind = Kind::WrongValue;
    QString memberPath;
    QString reason;
    // "<memberPath>: <reason>", or the reason alone for the whole body.
    QString message() const;
    // The error form: the message as description, the path under MLBMemberPathErrorKey.
    TSError error() const;
};

inline const QString MLBJSONDecodeErrorDomain = QStringLiteral("MLBJSONDecodeErrorDomain");
inline const QString MLBMemberPathErrorKey = QStringLiteral("MLBMemberPath");

namespace MLBJSONDecoding {

// Collects the failure while the decode unwinds.
class Context {
public:
    bool fail(const QString& reason, MLBDecodeFailure::Kind kind = MLBDecodeFailure::Kind::WrongValue)
    {
        m_reason = reason;
        m_kind = kind;
        return false;
    }
    bool failType(const char* expected, const MLBJSONValue& found);
    // Called on the way out, innermost first.
    void enterMember(std::string_view key) { m_segments.append(QString::fromUtf8(key.data(), qsizetype(key.size()))); }
    void enterIndex(qsizetype index) { m_segments.append(QStringLiteral("[%1]").arg(index)); }
    void enterDictionaryKey(const QString& key);
    MLBDecodeFailure failure() const;

private:
    QString m_reason;
    MLBDecodeFailure::Kind m_kind = MLBDecodeFailure::Kind::WrongValue;
    QStringList m_segments;
};

template <typename T>
struct Reader; // a record: T::jsonMembers()

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The reading through simdjson, defined in MLBJSONFastReading.h, which every
// file that builds a record table includes: the value at cursor reads into
// out, or a whole body into record, with nothing the strict reading would
// judge differently; false sends the whole body to the strict reading.
template <typename T>
bool fastReadValue(void* cursor, T& out);
template <typename T>
bool fastReadField(void* cursor, void* field)
{
    return fastReadValue(cursor, *static_cast<T*>(field));
}
template <typename R>
bool fastReadBody(const QByteArray& body, R& record);

// What the reader of T takes from a value (see MLBJSONShape).
template <typename T>
struct ShapeOf {
    static const MLBJSONShape* get() { return &T::jsonMembers(); }
};
template <>
struct ShapeOf<qint64> {
    static const MLBJSONShape* get() { return MLBJSONShape::scalar(); }
};
template <>
struct ShapeOf<QString> {
    static const MLBJSONShape* get() { return MLBJSONShape::scalar(); }
};
template <>
struct ShapeOf<bool> {
    static const MLBJSONShape* get() { return MLBJSONShape::scalar(); }
};
template <typename T>
struct ShapeOf<std::optional<T>> {
    static const MLBJSONShape* get() { return ShapeOf<T>::get(); }
};
template <typename T>
struct ShapeOf<QList<T>> {
    static const MLBJSONShape* get()
    {
        static const MLBJSONShape shape(MLBJSONShape::Kind::List, &ShapeOf<T>::get);
        return &shape;
    }
};
template <typename T>
struct ShapeOf<QMap<QString, T>> {
    static const MLBJSONShape* get()
    {
        static const MLBJSONShape shape(MLBJSONShape::Kind::Dictionary, &ShapeOf<T>::get);
        return &shape;
    }
};

// Finds member names among a record's keys: open addressing on a hash of
// the name's bytes.
class MemberIndex {
public:
    MemberIndex() = default;
    MemberIndex(const MemberIndex& other) { rebuild(other.m_keys); }
    MemberIndex& operator=(const MemberIndex& other)
    {
        if (this != &other)
            rebuild(other.m_keys);
        return *this;
    }

    void rebuild(const std::vector<std::string_view>& keys);
    int find(std::string_view name) const;
    // The member that followed previous (-1: the first member) last time is
    // tried first: objects of one record usually list their members in the
    // same order. Safe from any thread (the guess is only a guess).
    int findAfter(std::string_view name, int previous) const
    {
        if (!m_next)
            return -1;
        std::atomic<std::int16_t>& guess = m_next[std::size_t(previous + 1)];
        const int guessed = guess.load(std::memory_order_relaxed);
        if (guessed >= 0 && sameName(m_keys[std::size_t(guessed)], name))
            return guessed;
        const int found = find(name);
        if (found >= 0)
            guess.store(std::int16_t(found), std::memory_order_relaxed);
        return found;
    }

    // The same for a name followed by at least 32 readable bytes (the
    // padded bodies of the reading through simdjson): the guess is checked
    // with one or two 16-byte comparisons.
    int findAfterPadded(std::string_view name, int previous) const
    {
#if defined(__SSE2__)
        if (m_next && name.size() <= 32) {
            const int guessed = m_next[std::size_t(previous + 1)].load(std::memory_order_relaxed);
            if (guessed >= 0 && m_padded[std::size_t(guessed)].length == name.size()) {
                const auto* key = reinterpret_cast<const __m128i*>(m_padded[std::size_t(guessed)].bytes);
                const auto* text = reinterpret_cast<const __m128i*>(name.data());
                unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(text), _mm_load_si128(key))));
                if (name.size() > 16)
                    equal |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(text + 1), _mm_load_si128(key + 1))))
                        << 16;
                const unsigned wanted = name.size() == 32 ? ~0u : (1u << name.size()) - 1;
                if ((equal & wanted) == wanted)
                    return guessed;
            }
        }
#endif
        return findAfter(name, previous);
    }

    // Equal bytes, compared eight at a time: names are short.
    static bool sameName(std::string_view a, std::string_view b)
    {
        const std::size_t n = a.size();
        if (n != b.size())
            return false;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y)
                return false;
        }
        for (; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

private:
    static std::uint32_t hash(std::string_view text);
    std::vector<std::string_view> m_keys;
    std::vector<std::int16_t> m_slots; // index into m_keys, -1 for none
    std::uint32_t m_mask = 0;
    std::unique_ptr<std::atomic<std::int16_t>[]> m_next; // keys + 1 guesses
    struct PaddedKey {
        alignas(16) char bytes[32];
        std::size_t length;
    };
    std::vector<PaddedKey> m_padded; // each key's first 32 bytes, zero after its end
};

// One record's member table; also the record's shape for parsing.
template <typename R>
class RecordTable : public MLBJSONShape {
public:
    RecordTable() : MLBJSONShape(MLBJSONShape::Kind::Record) {}

    template <typename T>
    RecordTable& member(std::string_view key, T R::*field)
    {
        Entry entry;
        entry.key = key;
        entry.optional = IsOptional<T>::value;
        entry.read = [field](const MLBJSONValue& value, R& record, Context& context) {
            return Reader<T>::read(value, record.*field, context);
        };
        entry.shape = &ShapeOf<T>::get;
        entry.fastRead = &fastReadField<T>;
        {
            // Where the field lies in a record.
            const auto probe = std::make_unique<R>();
            entry.fastOffset = reinterpret_cast<const char*>(&((*probe).*field)) - reinterpret_cast<const char*>(probe.get());
        }
        m_readBody = &fastReadBody<R>;
        if (!entry.optional && m_entries.size() < 64)
            m_required |= std::uint64_t(1) << m_entries.size();
        m_entries.push_back(std::move(entry));
        std::vector<std::string_view> keys;
        for (const Entry& each : m_entries)
            keys.push_back(each.key);
        m_index.rebuild(keys);
        return *this;
    }

    // A member that nothing reads and that the service may leave out: a
    // missing key or null keeps the field's empty value; a value present must
    // still be of the field's type.
    template <typename T>
    RecordTable& lenient(std::string_view key, T R::*field)
    {
        member(key, field);
        m_entries.back().optional = true;
        if (m_entries.size() <= 64)
            m_required &= ~(std::uint64_t(1) << (m_entries.size() - 1));
        return *this;
    }

    std::size_t size() const { return m_entries.size(); }
    std::string_view key(std::size_t index) const { return m_entries[index].key; }

    int memberIndex(std::string_view name) const override { return m_index.find(name); }
    int memberIndexAfter(std::string_view name, int previous) const override
    {
        return m_index.findAfter(name, previous);
    }
    const MLBJSONShape* memberShape(int index) const override { return m_entries[std::size_t(index)].shape(); }

    bool decode(const MLBJSONValue& object, R& record, Context& context) const
    {
        if (!object.isObject())
            return context.failType("an object", object);
        // Find each table member's value in one pass over the object.
        QVarLengthArray<MLBJSONValue, 64> values(qsizetype(m_entries.size()));
        MLBJSONValue name = object.firstChild();
        for (std::uint32_t i = 0; i < object.count(); ++i) {
            const MLBJSONValue value = name.nextSibling();
            // Names parsed for this record carry their index already.
            int found = name.memberIndex();
            if (found < 0)
                found = name.hasEscapes() ? m_index.find(name.toUtf8()) : m_index.find(name.rawText());
            if (found >= 0)
                values[found] = value;
            if (i + 1 < object.count())
                name = value.nextSibling();
        }
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries[i];
            const MLBJSONValue& value = values[qsizetype(i)];
            bool ok = true;
            if (!value.isValid())
                ok = entry.optional || context.fail(QStringLiteral("missing"), MLBDecodeFailure::Kind::MemberMissing);
            else if (value.isNull())
                ok = entry.optional || context.fail(QStringLiteral("is null"), MLBDecodeFailure::Kind::MemberMissing);
            else
                ok = entry.read(value, record, context);
            if (!ok) {
                context.enterMember(entry.key);
                return false;
            }
        }
        return true;
    }

    // For the reading through simdjson.
    using BodyReader = bool (*)(const QByteArray& body, R& record);
    BodyReader bodyReader() const { return m_readBody; }
    const MemberIndex& index() const { return m_index; }
    bool isOptional(std::size_t index) const { return m_entries[index].optional; }
    bool fastRead(std::size_t index, void* cursor, R& record) const
    {
        const Entry& entry = m_entries[index];
        return entry.fastRead(cursor, reinterpret_cast<char*>(&record) + entry.fastOffset);
    }
    // Bit i set: the member at index i is required (the first 64 members).
    std::uint64_t requiredMask() const { return m_required; }

private:
    struct Entry {
        std::string_view key;
        bool optional = false;
        std::function<bool(const MLBJSONValue&, R&, Context&)> read;
        bool (*fastRead)(void* cursor, void* field) = nullptr;
        std::ptrdiff_t fastOffset = 0;
        const MLBJSONShape* (*shape)() = nullptr;
    };
    std::vector<Entry> m_entries;
    MemberIndex m_index;
    std::uint64_t m_required = 0;
    BodyReader m_readBody = nullptr; // none for a table without members
};

template <typename T>
struct Reader {
    static bool read(const MLBJSONValue& value, T& out, Context& context)
    {
        return T::jsonMembers().decode(value, out, context);
    }
    static typename RecordTable<T>::BodyReader bodyReader() { return T::jsonMembers().bodyReader(); }
};

template <>
struct Reader<qint64> {
    static bool read(const MLBJSONValue& value, qint64& out, Context& context);
};

template <>
struct Reader<QString> {
    static bool read(const MLBJSONValue& value, QString& out, Context& context);
};

template <>
struct Reader<bool> {
    static bool read(const MLBJSONValue& value, bool& out, Context& context);
};

template <typename T>
struct Reader<std::optional<T>> {
    static bool read(const MLBJSONValue& value, std::optional<T>& out, Context& context)
    {
        if (value.isNull()) {
            out.reset();
            return true;
        }
        // Read in place: a failure fails the whole decode, which then
        // drops the record.
        out.emplace();
        return Reader<T>::read(value, *out, context);
    }
};

template <typename T>
struct Reader<QList<T>> {
    static bool read(const MLBJSONValue& value, QList<T>& out, Context& context)
    {
        if (!value.isArray())
            return context.failType("an array", value);
        out.clear();
        out.reserve(value.count());
        MLBJSONValue element = value.firstChild();
        for (std::uint32_t i = 0; i < value.count(); ++i) {
            if (!Reader<T>::read(element, out.emplaceBack(), context)) {
                context.enterIndex(i);
                return false;
            }
            if (i + 1 < value.count())
                element = element.nextSibling();
        }
        return true;
    }
};

template <typename T>
struct Reader<QMap<QString, T>> {
    static bool read(const MLBJSONValue& value, QMap<QString, T>& out, Context& context)
    {
        if (!value.isObject())
            return context.failType("an object", value);
        out.clear();
        MLBJSONValue name = value.firstChild();
        for (std::uint32_t i = 0; i < value.count(); ++i) {
            const MLBJSONValue member = name.nextSibling();
            T item{};
            if (!Reader<T>::read(member, item, context)) {
                context.enterDictionaryKey(name.toString());
                return false;
            }
            out.insert(name.toString(), std::move(item));
            if (i + 1 < value.count())
                name = member.nextSibling();
        }
        return true;
    }
};

} // namespace MLBJSONDecoding

template <typename R>
using MLBJSONRecordTable = MLBJSONDecoding::RecordTable<R>;

// Decodes whole answer bodies (UTF-8 JSON text, an object at the top).
class MLBJSONDecoder {
public:
    // Bodies larger than this are refused before parsing.
    static constexpr qsizetype kDefaultMaximumBodySize = 16 * 1024 * 1024;

    qsizetype maximumBodySize() const { return m_maximumBodySize; }
    void setMaximumBodySize(qsizetype size) { m_maximumBodySize = size; }
    // On by default; off, every body is read by the strict parser alone
    // (the answers are the same; tests compare the two).
    bool readsThroughSimdjson() const { return m_readsThroughSimdjson; }
    void setReadsThroughSimdjson(bool on) { m_readsThroughSimdjson = on; }

    // The whole record, or none with the failure in *error (when given).
    template <typename R>
    std::optional<R> decode(const QByteArray& body, TSError* error = nullptr) const
    {
        MLBDecodeFailure failure;
        std::optional<R> record = decode<R>(body, &failure);
        if (!record)
            TSSetError(error, failure.error());
        return record;
    }

    template <typename R>
    std::optional<R> decode(const QByteArray& body, MLBDecodeFailure* failure) const
    {
        const auto readBody = MLBJSONDecoding::Reader<R>::bodyReader();
        if (m_readsThroughSimdjson && readBody && body.size() <= m_maximumBodySize) {
            R record{};
            if (readBody(body, record))
                return record;
        }
        MLBJSONDocument document;
        if (!parse(body, MLBJSONDecoding::ShapeOf<R>::get(), document, failure))
            return std::nullopt;
        R record{};
        MLBJSONDecoding::Context context;
        if (!MLBJSONDecoding::Reader<R>::read(document.root(), record, context)) {
            if (failure)
                *failure = context.failure();
            return std::nullopt;
        }
        return record;
    }

private:
    bool parse(const QByteArray& body, const MLBJSONShape* shape, MLBJSONDocument& document,
               MLBDecodeFailure* failure) const;
    qsizetype m_maximumBodySize = kDefaultMaximumBodySize;
    bool m_readsThroughSimdjson = true;
};
