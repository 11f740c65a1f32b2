/*
 * Exercises TSPropertyList in both directions: XML property lists become QVariant trees, and such
 * trees become XML again. A fixture file proves byte-identical output and the types of the values
 * read, while small bodies wrapped by a helper cover malformed and lenient input. Failures are
 * judged by the TSError they fill in: its code, its message and, for corrupt input, the line
 * number. The write tests also show that a refused value leaves the file on disk untouched.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>

#include "TSPropertyList.h"
#include "TSTestSupport.h"
#include "TSTestPaths.h"

namespace {

// The folder comes from a macro that must expand to a string literal, because it is joined with
// the slash at compile time.
QString fixturePath(const char* name)
{
    return QStringLiteral(TS_FOUNDATION_FIXTURES "/") + QLatin1String(name);
}

QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

} // namespace

TEST(TSPropertyList, HandWrittenListWithEveryTypeRoundTripsByteIdentically)
{
    const QByteArray original = TSTestSupport::readFile(fixturePath("AllTypes.plist"));
    ASSERT_FALSE(original.isEmpty());

    TSError error;
    const QVariant value = TSPropertyList::propertyListWithData(original, &error);
    ASSERT_TRUE(value.isValid()) << error.localizedDescription().toStdString();
    // Comparing bytes rather than values also pins down key order, indentation, number formatting
    // and escaping.
    EXPECT_EQ(TSPropertyList::dataWithPropertyList(value, &error), original) << error.localizedDescription().toStdString();

    // Through a file as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.plist"));
    ASSERT_TRUE(TSPropertyList::writePropertyListToFile(value, path, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(TSTestSupport::readFile(path), original);
    const QVariant reread = TSPropertyList::propertyListWithContentsOfFile(path, &error);
    EXPECT_EQ(TSPropertyList::dataWithPropertyList(reread), original);
}

TEST(TSPropertyList, ValuesReadInTheirDocumentedTypes)
{
    TSError error;
    const QVariantMap root = TSPropertyList::propertyListWithContentsOfFile(fixturePath("AllTypes.plist"), &error).toMap();
    ASSERT_FALSE(root.isEmpty()) << error.localizedDescription().toStdString();

    EXPECT_EQ(root.value(QStringLiteral("Escaped & <marked>")).toString(), QStringLiteral("Fish & Chips <b> \"quoted\" 'single'"));
    EXPECT_EQ(root.value(QStringLiteral("multi line")).toString(), QStringLiteral("first line\n\tsecond line with tab"));
    EXPECT_EQ(root.value(QStringLiteral("nested")).toMap().value(QStringLiteral("inner")).toMap().value(QStringLiteral("deep")).toString(),
              QStringLiteral("Grüße, 東京 ✓ 🏒"));

    const QVariantList items = root.value(QStringLiteral("apple")).toList();
    // The fixture's order is part of this test, since the items are picked by index. The assertion
    // stops the test before at() could run past the end of a shorter list.
    ASSERT_EQ(items.size(), 19);
    EXPECT_EQ(items.at(1).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(items.at(1).toLongLong(), -42);
    EXPECT_EQ(items.at(3).toLongLong(), std::numeric_limits<qint64>::min());
    // This value is above the qint64 range, so it comes back unsigned, while -42 and the smallest
    // qint64 are read as LongLong.
    EXPECT_EQ(items.at(4).metaType().id(), QMetaType::ULongLong);
    EXPECT_EQ(items.at(4).toULongLong(), std::numeric_limits<quint64>::max());
    EXPECT_EQ(items.at(5).metaType().id(), QMetaType::Double);
    // The comparison is exact on purpose: the text must parse to the same double as the C++
    // literal, with no rounding tolerance.
    EXPECT_EQ(items.at(6).toDouble(), 0.1);
    EXPECT_EQ(items.at(7).toDouble(), -254.7);
    // NaN compares unequal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(items.at(10).toDouble()));
    EXPECT_EQ(items.at(11).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(items.at(13).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(items.at(13).toBool());
    EXPECT_EQ(items.at(15).metaType().id(), QMetaType::QVariantList);
    EXPECT_EQ(items.at(16).metaType().id(), QMetaType::QVariantMap);
    EXPECT_EQ(items.at(17).metaType().id(), QMetaType::QString);

    const QDateTime date = root.value(QStringLiteral("date")).toDateTime();
    EXPECT_EQ(date, QDateTime(QDate(2024, 3, 9), QTime(12, 34, 56), Qt::UTC));
    EXPECT_EQ(date.timeSpec(), Qt::UTC);

    // The expected content is the byte sequence 0 to 99, which includes a zero byte and control
    // characters that plain text could not carry.
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i));
    EXPECT_EQ(root.value(QStringLiteral("image")).metaType().id(), QMetaType::QByteArray);
    EXPECT_EQ(root.value(QStringLiteral("image")).toByteArray(), bytes);
    EXPECT_TRUE(root.value(QStringLiteral("empty data")).toByteArray().isEmpty());
}

TEST(TSPropertyList, QtValuesAreWrittenInTheirPropertyListForm)
{
    // A QVariantHash has no defined order. The check further down expects "a" first although "b"
    // is inserted first, so the writer has to sort the keys.
    QVariantHash hash;
    hash.insert(QStringLiteral("b"), 2);
    hash.insert(QStringLiteral("a"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
    QVariantMap value;
    value.insert(QStringLiteral("int"), int(7));
    value.insert(QStringLiteral("uint"), 8u);
    // 0.25 is exact in binary, so widening the float to a double adds no stray digits to the
    // output.
    value.insert(QStringLiteral("float"), 0.25f);
    value.insert(QStringLiteral("hash"), hash);
    value.insert(QStringLiteral("day"), QDate(2024, 3, 9));
    // The zone is one hour ahead of UTC, so 12:00:00.750 turns into 11:00:00Z: one hour is
    // subtracted and the 750 milliseconds are cut off, not rounded up.
    value.insert(QStringLiteral("local time"), QDateTime(QDate(2024, 3, 9), QTime(12, 0, 0, 750), QTimeZone(3600)));
    value.insert(QStringLiteral("return"), QStringLiteral("a\r\nb"));

    TSError error;
    const QByteArray data = TSPropertyList::dataWithPropertyList(value, &error);
    ASSERT_FALSE(data.isEmpty()) << error.localizedDescription().toStdString();
    EXPECT_TRUE(data.contains("\t<key>hash</key>\n\t<dict>\n\t\t<key>a</key>\n\t\t<array>\n\t\t\t<string>x</string>"));
    EXPECT_TRUE(data.contains("<integer>7</integer>"));
    EXPECT_TRUE(data.contains("<real>0.25</real>"));
    EXPECT_TRUE(data.contains("<date>2024-03-09T00:00:00Z</date>"));
    // Local time goes out in UTC with whole seconds.
    EXPECT_TRUE(data.contains("<date>2024-03-09T11:00:00Z</date>"));
    // XML parsers turn a literal carriage return plus line feed into a single line feed. Writing
    // the carriage return as a character reference keeps it, and the reread string below still has
    // both characters.
    EXPECT_TRUE(data.contains("<string>a&#13;\nb</string>"));

    const QVariant reread = TSPropertyList::propertyListWithData(data, &error);
    // The tree read back differs from the value passed in: the hash is now a map, the day a date
    // with time, and the milliseconds are gone. normalized applies the same changes without going
    // through XML, so the two can be compared.
    EXPECT_EQ(reread, TSPropertyList::normalized(value));
    EXPECT_EQ(reread.toMap().value(QStringLiteral("return")).toString(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(reread.toMap().value(QStringLiteral("int")).metaType().id(), QMetaType::LongLong);
}

TEST(TSPropertyList, DataIsWrappedToTheWidthLeftByItsIndentation)
{
    QByteArray bytes(200, '\x5a');
    QVariant value = bytes;
    // Ten arrays around the data put its element ten levels deep, beyond the point where the
    // indentation of the content stops growing.
    for (int i = 0; i < 10; ++i)
        value = QVariantList{value};
    const QByteArray data = TSPropertyList::dataWithPropertyList(value);
    const QList<QByteArray> lines = data.split('\n');
    qsizetype open = -1;
    // The tree holds a single data element, so the match found is the one to inspect; -1 means
    // that there was none.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).endsWith("<data>"))
            open = i;
    ASSERT_GE(open, 0);
    // The tag itself is indented by its full depth of ten tabs; the limit checked next applies to
    // the encoded lines.
    EXPECT_EQ(lines.at(open), QByteArray(10, '\t') + "<data>");
    // Indentation stops at eight tabs and leaves 76 - 64 = 12 columns.
    EXPECT_EQ(lines.at(open + 1), QByteArray(8, '\t') + bytes.toBase64().left(12));
    // The line breaks and tabs inside the element must not count as data when it is read back.
    EXPECT_EQ(TSPropertyList::propertyListWithData(data), value);
}

// Rows cover XML that is not well formed, well-formed XML that is not a property list, and values
// out of range. For example, -9223372036854775809 is one below the smallest qint64, and 1e400 is
// beyond the largest double.
TEST(TSPropertyList, MalformedListsGiveAnErrorNamingTheLine)
{
    // With 100000 open arrays, a reader that recursed without a depth limit could exhaust the
    // stack. The test expects an ordinary error instead.
    const QByteArray deep = QByteArray("<plist>") + QByteArray("<array>").repeated(100000);
    const struct {
        const char* name;
        // Inputs with zero bytes are built with an explicit length, because a QByteArray made from
        // a plain C string ends at the first zero.
        QByteArray input;
        int line; // 0: any line
    } rows[] = {
        {"empty input", "", 0},
        {"not xml", "this is not a property list", 0},
        {"binary garbage", QByteArray("\xff\xfe\x00\x01\x02", 5), 0},
        {"binary property list", QByteArray("bplist00\xd1\x01\x02\x51\x61\x09\x08\x0b", 16), 0},
        {"truncated", "<plist>\n<dict>\n<key>a</key>", 0},
        {"unclosed string", plist("<dict>\n<key>a</key>\n<string>open\n</dict>"), 0},
        {"mismatched tags", plist("<array>\n<string>a</array>"), 4},
        {"key without value", plist("<dict>\n<key>lonely</key>\n</dict>"), 5},
        {"value without key", plist("<dict>\n<string>x</string>\n</dict>"), 4},
        {"key outside a dict", plist("<array>\n<key>a</key>\n</array>"), 4},
        {"unknown element", plist("<dict>\n<key>a</key>\n<float>1</float>\n</dict>"), 5},
        {"integer with letters", plist("<integer>\n12abc</integer>"), 3},
        {"empty integer", plist("<integer></integer>"), 3},
        {"fractional integer", plist("<integer>1.5</integer>"), 3},
        {"integer out of range", plist("<integer>99999999999999999999</integer>"), 3},
        {"negative out of range", plist("<integer>-9223372036854775809</integer>"), 3},
        {"integer with two signs", plist("<integer>+-5</integer>"), 3},
        {"real with letters", plist("<real>abc</real>"), 3},
        {"real overflows", plist("<real>1e400</real>"), 3},
        {"real with two signs", plist("<real>+-1</real>"), 3},
        {"date out of range", plist("<date>2024-13-01T00:00:00Z</date>"), 3},
        {"date in words", plist("<date>yesterday</date>"), 3},
        {"date without zone", plist("<date>2024-03-09T12:00:00</date>"), 3},
        {"bad base64", plist("<data>\n!!!!\n</data>"), 3},
        {"element inside string", plist("<string>a<b/>c</string>"), 3},
        {"text between elements", plist("<array>\nhello\n<true/>\n</array>"), 0},
        {"text inside true", plist("<true>yes</true>"), 3},
        {"two values in plist", plist("<true/>\n<false/>"), 4},
        {"empty plist", plist(""), 0},
        {"content after the list", plist("<true/>") + "<plist><true/></plist>", 0},
        {"undeclared entity", plist("<string>&nbsp;</string>"), 3},
        {"internal entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n<plist><string>&b;</string></plist>", 0},
        {"external entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n]>\n"
                            "<plist><string>&secret;</string></plist>", 0},
        {"nested too deep", deep, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new error for every row, so that a code or message left by an earlier row cannot
        // satisfy the checks.
        TSError error;
        const QVariant value = TSPropertyList::propertyListWithData(row.input, &error);
        EXPECT_FALSE(value.isValid());
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("line "))) << error.localizedDescription().toStdString();
        EXPECT_EQ(error.domain(), TSCocoaErrorDomain);
        EXPECT_EQ(error.code(), TSPropertyListReadCorruptError);
        if (row.line > 0) {
            EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("line %1:").arg(row.line))) << error.localizedDescription().toStdString();
            EXPECT_EQ(error.userInfo().value(TSLineNumberErrorKey).toInt(), row.line);
        }
    }
}

TEST(TSPropertyList, LenientFormsThatThePlatformAlsoReads)
{
    // These forms are accepted on reading although the writer would produce something else. 0x1F
    // gives 1 * 16 + 15 = 31, and the base64 text AAEC decodes to the bytes 0, 1 and 2. A single
    // plus sign is fine, while "+-5" is among the malformed rows.
    const struct {
        const char* name;
        QByteArray input;
        // Fractions of a second survive reading, so the date row expects 250 milliseconds; it is
        // the writer that drops them.
        QVariant expected;
    } rows[] = {
        {"value without plist element", "<?xml version=\"1.0\"?><string>bare</string>", QStringLiteral("bare")},
        {"hexadecimal integer", plist("<integer>0x1F</integer>"), qint64(31)},
        {"plus sign", plist("<integer>+3</integer>"), qint64(3)},
        {"padded integer", plist("<integer> 12 </integer>"), qint64(12)},
        {"real with exponent", plist("<real>2.5E-3</real>"), 0.0025},
        {"integral real", plist("<real>-3</real>"), -3.0},
        {"fractional seconds", plist("<date>2024-03-09T12:00:00.250Z</date>"),
         QDateTime(QDate(2024, 3, 9), QTime(12, 0, 0, 250), Qt::UTC)},
        {"comments and CDATA", plist("<!-- note --><string><![CDATA[<raw> & text]]></string>"), QStringLiteral("<raw> & text")},
        {"unwrapped base64", plist("<data>AAEC</data>"), QByteArray("\x00\x01\x02", 3)},
        {"character references", plist("<string>&#65;&#x42;&quot;&apos;</string>"), QStringLiteral("AB\"'")},
        {"non-empty true", plist("<true></true>"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TSError error;
        EXPECT_EQ(TSPropertyList::propertyListWithData(row.input, &error), row.expected) << error.localizedDescription().toStdString();
    }
}

TEST(TSPropertyList, ValuesWithoutAPropertyListFormAreRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.plist"));
    // A valid file is put in place first, so that every refused write below has earlier content it
    // could damage.
    ASSERT_TRUE(TSPropertyList::writePropertyListToFile(QVariantMap{{QStringLiteral("kept"), true}}, path));
    const QByteArray before = TSTestSupport::readFile(path);

    const struct {
        const char* name;
        QVariant value;
        // Text the message must contain. A nested value is located by its path, so the first entry
        // of the array under "colors" is "colors/0"; an offending character is given by its code
        // point.
        const char* mentions;
    } rows[] = {
        {"no value", QVariant(), "top value"},
        {"colour in an array", QVariantMap{{QStringLiteral("colors"), QVariantList{QColor(Qt::red)}}}, "colors/0"},
        {"control character", QVariantMap{{QStringLiteral("name"), QStringLiteral("a\x01")}}, "U+0001"},
        {"control character in a key", QVariantMap{{QStringLiteral("a\x02"), 1}}, "U+0002"},
        {"lone surrogate", QString(QChar(0xD800)), "surrogate"},
        {"invalid date", QDateTime(), "invalid date"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TSError error;
        EXPECT_TRUE(TSPropertyList::dataWithPropertyList(row.value, &error).isEmpty());
        EXPECT_EQ(error.code(), TSPropertyListWriteInvalidError);
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(row.mentions))) << error.localizedDescription().toStdString();
        // The validity check has to agree with the writer, or callers that ask first would still
        // see writes fail.
        EXPECT_FALSE(TSPropertyList::isValidPropertyList(row.value));
        EXPECT_FALSE(TSPropertyList::writePropertyListToFile(row.value, path));
        EXPECT_EQ(TSTestSupport::readFile(path), before);
    }
    // The failed writes must not leave a temporary or partial file beside the original either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.plist")});

    TSError error;
    // The value true is valid here and the parent folder is what is missing, so the error is a
    // file error that names the path, not an invalid-value error.
    EXPECT_FALSE(TSPropertyList::writePropertyListToFile(true, dir.filePath(QStringLiteral("missing/folder.plist")), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("missing/folder.plist"))) << error.localizedDescription().toStdString();
    EXPECT_EQ(error.code(), TSFileWriteUnknownError);
    EXPECT_FALSE(TSPropertyList::propertyListWithContentsOfFile(dir.filePath(QStringLiteral("absent.plist")), &error).isValid());
    // An absent file has its own code, which lets callers tell "nothing saved yet" from a corrupt
    // file.
    EXPECT_EQ(error.code(), TSFileReadNoSuchFileError);
    EXPECT_EQ(error.userInfo().value(TSFilePathErrorKey).toString(), dir.filePath(QStringLiteral("absent.plist")));

    // A broken file names itself and the line.
    const QString broken = dir.filePath(QStringLiteral("broken.plist"));
    TSTestSupport::writeFile(broken, plist("<array>\n<integer>x</integer>\n</array>"));
    EXPECT_FALSE(TSPropertyList::propertyListWithContentsOfFile(broken, &error).isValid());
    EXPECT_EQ(error.code(), TSPropertyListReadCorruptError);
    // The file reader puts the path and a comma in front of the parser's message, so this one does
    // not start with "line".
    EXPECT_EQ(error.localizedDescription(), broken + QStringLiteral(", line 4: \"x\" is not an integer"));
}
