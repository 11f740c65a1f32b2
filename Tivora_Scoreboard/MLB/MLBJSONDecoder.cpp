#include "MLBJSONDecoder.h"
#include "MLBJSONFastReading.h"

#include <algorithm>
#include <cstring>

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
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    m_segments.append(QStringLiteral("[\"%1\"]").arg(quoted));
}

MLBDecodeFailure Context::failure() const
{
    MLBDecodeFailure failure;
    failure.kind = m_kind;
    failure.reason = m_reason;
    for (qsizetype i = m_segments.size() - 1; i >= 0; --i) {
        const QString& segment = m_segments[i];
        if (!failure.memberPath.isEmpty() && !segment.startsWith(QLatin1Char('[')))
            failure.memberPath += QLatin1Char('.');
        failure.memberPath += segment;
    }
    return failure;
}

simdjson::dom::parser* fastParser()
{
    // The strict parser's nesting limit, so that deeper bodies go to it.
    thread_local simdjson::dom::parser parser;
    thread_local const bool ready = parser.allocate(64 * 1024, MLBJSONDocument::kMaximumDepth) == simdjson::SUCCESS;
    return ready && parser.max_depth() == std::size_t(MLBJSONDocument::kMaximumDepth) ? &parser : nullptr;
}

std::vector<char>& fastBuffer()
{
    thread_local std::vector<char> buffer;
    return buffer;
}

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

void MemberIndex::rebuild(const std::vector<std::string_view>& keys)
{
    m_keys = keys;
    std::uint32_t size = 8;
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
        m_slots[slot] = std::int16_t(i);
    }
}

int MemberIndex::find(std::string_view name) const
{
    if (m_slots.empty())
        return -1;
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
