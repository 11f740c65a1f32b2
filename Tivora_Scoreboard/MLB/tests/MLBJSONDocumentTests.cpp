/*
 * Checks the JSON reader on its own bytes, without a network: the parse of a whole body, the
 * decode into record types, and the exact reading of number text. Parse and decode must refuse the
 * same bodies for the same reason, so one test runs both side by side on one list. A record type
 * describes itself through a static jsonMembers() table, which the decoder uses to match member
 * names to fields. The limits on nesting and body size are tried at the last accepted value and
 * one beyond it.
 */
#include "MLBJSONDocument.h"
#include "MLBJSONFastReading.h"
#include "MLBTestHelpers.h"

#include <limits>

namespace {

// Uses a new document for each body, so nothing from one parse can affect the next, and keeps only
// the verdict.
bool parses(const QByteArray& body)
{
    MLBJSONDocument document;
    return document.parse(body);
}

} // namespace

TEST(MLBJSONDocument, WellFormedness)
{
    // Exactly the JSON grammar: stricter than Qt's own parser, which takes
    // [1.], [.5], "\x" and raw tabs in strings.
    const QByteArray good[] = {
        "{}", "[]", "  {\"a\" : [1, 2.5, -0, 1e5, 1E+2, 0.1e-3, true, false, null, \"x\"]}\n", "\"text\"", "0",
        "-1", "null", "{\"a\":{\"b\":{\"c\":[[],[{}]]}}}", "{\"\\u00e9\\n\\\"\":\"\\ud83d\\ude00\"}",
        "{\"a\":\"h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}", "[1e999999]",
    };
    // The rows near the end are invalid UTF-8, each in its own way: C0 AF is an overlong form, ED
    // A0 80 an encoded surrogate, F4 90 80 80 lies above U+10FFFF, E2 82 stops short and 80 has no
    // lead byte. The body ending in a zero byte needs its length, 7 characters plus the zero,
    // because a plain literal would end before it.
    const QByteArray bad[] = {
        "", " ", "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "[1,]", "[,1]", "{a:1}", "{'a':1}", "[01]", "[1.]",
        "[.5]", "[+1]", "[1e]", "[-]", "[0x10]", "[NaN]", "[Infinity]", "[tru]", "[nul]", "{\"a\":1}x", "{} {}",
        "[\"\\x\"]", "[\"\\u12\"]", "[\"a\tb\"]", "[\"a\nb\"]", "[\"unterminated]", "{\"a\" 1}", "[1 2]",
        "/* c */ {}", QByteArray("{\"a\":1}\0", 8), QByteArray("[\"a\0\"]", 5), "[\"\xff\"]", "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]", "[\"\x80\"]", "[\xc3\xa9]",
    };
    // Well-formed is a matter of grammar only: 1e999999 passes although no double can hold it.
    for (const QByteArray& body : good)
        EXPECT_TRUE(parses(body)) << body.toStdString();
    for (const QByteArray& body : bad)
        EXPECT_FALSE(parses(body)) << body.toStdString();
}

namespace {

struct ShapeInner {
    qint64 id = 0;
    static const MLBJSONRecordTable<ShapeInner>& jsonMembers()
    {
        // The table is built on the first call and then shared, so returning a reference to it is
        // sound.
        static const MLBJSONRecordTable<ShapeInner> table = MLBJSONRecordTable<ShapeInner>().member("id", &ShapeInner::id);
        return table;
    }
};

// One record with an object, an array, a map and a text, so that a fault can be placed inside each
// of these and next to them.
struct ShapeOuter {
    std::optional<ShapeInner> inner;
    std::optional<QList<ShapeInner>> list;
    std::optional<QMap<QString, ShapeInner>> map;
    std::optional<QString> text;
    static const MLBJSONRecordTable<ShapeOuter>& jsonMembers()
    {
        static const MLBJSONRecordTable<ShapeOuter> table = MLBJSONRecordTable<ShapeOuter>()
            .member("inner", &ShapeOuter::inner)
            .member("list", &ShapeOuter::list)
            .member("map", &ShapeOuter::map)
            .member("text", &ShapeOuter::text);
        return table;
    }
};

} // namespace

TEST(MLBJSONDocument, DecodesCheckEveryByteLikeTheWholeParse)
{
    // The decode keeps only what its records read, but refuses exactly the
    // bodies the whole parse refuses, with the same reason and offset,
    // wherever the fault is: in a member nothing reads, inside a container
    // where a text is read, or in a read member.
    const QByteArray deep = QByteArray(300, '[') + QByteArray(300, ']');
    const QByteArray bodies[] = {
        "", "{", "{\"a\":1,}", "[1,]", "{a:1}", "{\"a\":1}x", "[\"\xff\"]",
        "{\"skipped\": [1, 2,]}", "{\"skipped\": [01]}", "{\"skipped\": {\"x\": tru}}", "{\"skipped\": \"a\tb\"}",
        "{\"skipped\": \"\\q\"}", "{\"skipped\": \"\xed\xa0\x80\"}", "{\"skipped\": [1 2]}", "{\"skipped\": " + deep + "}",
        "{\"sk\\u0069pped\": [1.]}", "{\"inner\": {\"id\": 1, \"x\": [-]}}", "{\"inner\": {\"id\": {\"deep\": [1 2]}}}",
        "{\"list\": [{\"id\": 1}, {\"id\": 2, \"y\": \"\\u12\"}]}", "{\"map\": {\"a\": {\"id\": 1, \"z\": nul}}}",
        "{\"text\": [\"\x80\"]}", "{\"text\": {\"a\" 1}}", "{\"list\": {\"a\": [1,]}}", "{\"map\": [{\"id\": 1e}]}",
        "{\"inner\": {\"id\": 1}, \"list\": [], \"map\": {}, \"text\": \"t\", \"skipped\": [1e5, {\"\\u00e9\": null}]}",
        "{\"text\": " + deep + "}", "\xef\xbb\xbf{\"text\": \"x\"} ",
    };
    for (const QByteArray& body : bodies) {
        MLBJSONDocument document;
        QString whole;
        const bool parsed = document.parse(body, &whole);
        MLBDecodeFailure failure;
        const bool decoded = MLBJSONDecoder().decode<ShapeOuter>(body, &failure).has_value();
        if (parsed) {
            // A well-formed body may still fail to decode, for example when a text member holds an
            // array, but that failure must not be reported as bad JSON.
            EXPECT_TRUE(decoded || failure.kind != MLBDecodeFailure::Kind::NotWellFormed) << body.toStdString();
        } else {
            EXPECT_FALSE(decoded) << body.toStdString();
            // The decoder's reason is the parser's own, offset included, behind a fixed prefix.
            EXPECT_EQ(failure.reason, QStringLiteral("not well-formed JSON: ") + whole) << body.toStdString();
        }
    }
    // Kept and left-out parts: the records come out whole.
    const auto outer = MLBJSONDecoder().decode<ShapeOuter>(
        "{\"skipped\": {\"inner\": {\"id\": 9}}, \"inner\": {\"x\": [{\"id\": 8}], \"id\": 1, \"id\": 2},"
        " \"list\": [{\"id\": 3}, {\"id\": 4, \"more\": {}}], \"map\": {\"k\": {\"id\": 5}}, \"t\\u0065xt\": \"t\"}");
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->inner->id, 2); // the last of a member named twice
    ASSERT_EQ(outer->list->size(), 2);
    EXPECT_EQ(outer->list->at(1).id, 4);
    EXPECT_EQ(outer->map->value(QStringLiteral("k")).id, 5);
    EXPECT_EQ(outer->text, QStringLiteral("t"));
    MLBDecodeFailure failure;
    EXPECT_FALSE(MLBJSONDecoder().decode<ShapeOuter>("{\"text\": {\"a\": [1, 2]}}", &failure));
    // The message puts the member's path before what was expected and what was found.
    EXPECT_EQ(failure.message(), QStringLiteral("text: expected a string, found an object"));
    EXPECT_FALSE(MLBJSONDecoder().decode<ShapeOuter>("{\"list\": {\"a\": {\"id\": 1}}}", &failure));
    EXPECT_EQ(failure.message(), QStringLiteral("list: expected an array, found an object"));
}

TEST(MLBJSONDocument, ByteOrderMarkAndWhitespace)
{
    EXPECT_TRUE(parses("\xef\xbb\xbf{\"a\":1}"));
    EXPECT_TRUE(parses(" \t\r\n{ } \t\r\n"));
    // Two of the mark's three bytes are not a mark, and they are not valid text either.
    EXPECT_FALSE(parses("\xef\xbb{}"));
    EXPECT_FALSE(parses("\x0b{}")); // vertical tab is no JSON whitespace
}

TEST(MLBJSONDocument, InvalidUtf8InAnIgnoredMemberFailsTheBody)
{
    MLBDecodeFailure failure;
    // A record without members reads nothing, so a failure can come only from the check of the
    // bytes themselves.
    struct Empty {
        static const MLBJSONRecordTable<Empty>& jsonMembers()
        {
            static const MLBJSONRecordTable<Empty> table;
            return table;
        }
    };
    EXPECT_FALSE(MLBJSONDecoder().decode<Empty>("{\"ignored\": \"\xfe\"}", &failure));
    // Counting from 0, the opening brace, the quoted name, the colon, the blank and the quote take
    // bytes 0 to 12, which puts the bad byte at 13.
    EXPECT_TRUE(failure.reason.startsWith(QStringLiteral("not well-formed JSON: invalid UTF-8 at byte offset 13")))
        << failure.reason.toStdString();
}

TEST(MLBJSONDocument, NestingDepthIsLimited)
{
    const int limit = MLBJSONDocument::kMaximumDepth;
    EXPECT_TRUE(parses(QByteArray(limit, '[') + QByteArray(limit, ']')));
    EXPECT_FALSE(parses(QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']')));
    // Far beyond the limit: refused, not a stack overflow.
    EXPECT_FALSE(parses(QByteArray(1'000'000, '[')));
    // Each brace becomes the start of an object whose value is the next object, so depth is tried
    // through objects as well as through arrays.
    EXPECT_FALSE(parses(QByteArray(500'000, '{').replace("{", "{\"a\":")));
}

TEST(MLBJSONDocument, StringsResolveEscapes)
{
    MLBJSONDocument document;
    ASSERT_TRUE(document.parse(R"(["a\"b\\c\/d\b\f\n\r\t", "\u0041\u00e9\u20ac", "\ud83d\ude00", "\ud800x", "\udc00", "plain"])"));
    const MLBJSONValue first = document.root().firstChild();
    EXPECT_EQ(first.toString(), QStringLiteral("a\"b\\c/d\b\f\n\r\t"));
    const MLBJSONValue second = first.nextSibling();
    EXPECT_EQ(second.toString(), QStringLiteral("A\u00e9\u20ac"));
    const MLBJSONValue third = second.nextSibling();
    EXPECT_EQ(third.toString(), QString::fromUcs4(U"\U0001F600", 1));
    const MLBJSONValue fourth = third.nextSibling();
    EXPECT_EQ(fourth.toString(), QStringLiteral("\ufffdx")); // a lone surrogate
    const MLBJSONValue fifth = fourth.nextSibling();
    EXPECT_EQ(fifth.toString(), QStringLiteral("\ufffd"));
    // hasEscapes() tells whether the text as written differs from its resolved form; "plain" has
    // nothing to resolve.
    EXPECT_FALSE(fifth.nextSibling().hasEscapes());
    EXPECT_EQ(fifth.nextSibling().toString(), QStringLiteral("plain"));
}

TEST(MLBJSONDocument, ExactIntegers)
{
    struct Row {
        const char* text;
        MLBJSONIntegerResult result;
        std::int64_t value;
    };
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // Values are judged by their exact decimal meaning. 922337203685477580.7e1 moves the point one
    // place and is just the maximum, while 1200e-3 is 1.2 and not whole. 9007199254740993 is 2^53
    // + 1, which a double cannot hold, so going through one would change it. Enormous exponents
    // must be settled without overflowing: a zero stays zero, a 1 is out of range.
    const Row rows[] = {
        {"0", MLBJSONIntegerResult::Ok, 0},
        {"-0", MLBJSONIntegerResult::Ok, 0},
        {"12", MLBJSONIntegerResult::Ok, 12},
        {"12.0", MLBJSONIntegerResult::Ok, 12},
        {"12.000e0", MLBJSONIntegerResult::Ok, 12},
        {"1e2", MLBJSONIntegerResult::Ok, 100},
        {"1E+2", MLBJSONIntegerResult::Ok, 100},
        {"1200e-2", MLBJSONIntegerResult::Ok, 12},
        {"0.0e-999999999999", MLBJSONIntegerResult::Ok, 0},
        {"9223372036854775807", MLBJSONIntegerResult::Ok, max},
        {"9223372036854775807.000", MLBJSONIntegerResult::Ok, max},
        {"922337203685477580.7e1", MLBJSONIntegerResult::Ok, max},
        {"-9223372036854775808", MLBJSONIntegerResult::Ok, min},
        {"-9223372036854775808.0", MLBJSONIntegerResult::Ok, min},
        {"9007199254740993.0", MLBJSONIntegerResult::Ok, Q_INT64_C(9007199254740993)},
        {"2.5", MLBJSONIntegerResult::NotWhole, 0},
        {"1e-1", MLBJSONIntegerResult::NotWhole, 0},
        {"1200e-3", MLBJSONIntegerResult::NotWhole, 0},
        {"9223372036854775807.5", MLBJSONIntegerResult::NotWhole, 0},
        {"9223372036854775808", MLBJSONIntegerResult::OutOfRange, 0},
        {"-9223372036854775809", MLBJSONIntegerResult::OutOfRange, 0},
        {"9223372036854775808.0", MLBJSONIntegerResult::OutOfRange, 0},
        {"92233720368547758080e-1", MLBJSONIntegerResult::OutOfRange, 0},
        {"1e19", MLBJSONIntegerResult::OutOfRange, 0},
        {"1e999999999999999999", MLBJSONIntegerResult::OutOfRange, 0},
        {"123456789012345678901234567890", MLBJSONIntegerResult::OutOfRange, 0},
    };
    for (const Row& row : rows) {
        std::int64_t value = 0;
        EXPECT_EQ(mlbJSONExactInteger(row.text, value), row.result) << row.text;
        // The value counts only with Ok; the 0 in the other rows is a filler.
        if (row.result == MLBJSONIntegerResult::Ok) {
            EXPECT_EQ(value, row.value) << row.text;
        }
    }
}

TEST(MLBJSONDocument, OversizedBodyIsRefusedBeforeParsing)
{
    MLBJSONDecoder decoder;
    EXPECT_EQ(decoder.maximumBodySize(), MLBJSONDecoder::kDefaultMaximumBodySize);
    decoder.setMaximumBodySize(64);
    struct Empty {
        static const MLBJSONRecordTable<Empty>& jsonMembers()
        {
            static const MLBJSONRecordTable<Empty> table;
            return table;
        }
    };
    // The text around the padding takes 10 bytes, 8 before and 2 after, so 54 times x makes
    // exactly 64.
    const QByteArray fits = "{\"pad\":\"" + QByteArray(64 - 10, 'x') + "\"}";
    ASSERT_EQ(fits.size(), 64);
    EXPECT_TRUE(decoder.decode<Empty>(fits));
    MLBDecodeFailure failure;
    // A trailing blank is allowed in JSON, so the size alone, 65 against 64, can be the reason for
    // refusing this body.
    EXPECT_FALSE(decoder.decode<Empty>(fits + " ", &failure));
    EXPECT_EQ(failure.message(), QStringLiteral("the body has 65 bytes, more than the limit of 64"));
}
