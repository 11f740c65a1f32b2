/*
 * Round-trips objects and plain values through the keyed archive, a property list in XML, and
 * checks what happens to input that does not fit. Two small coding classes write their fields
 * under string keys and read them back by the same keys; the fixture registers them, since
 * decoding builds an object only from a registered class name. A value that is missing or of the
 * wrong type quietly gives the caller's default, while a wrong class, a refused object or a
 * malformed archive sets an error.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSPropertyList.h"

namespace {

// A nested object that can refuse its data: a negative points value makes initWithCoder return
// false, and the decoder then hands out no object.
class TestStats : public TSCoding {
public:
    QString classNameForCoder() const override { return QStringLiteral("TestStats"); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override
    {
        coder.encodeInt(points, QStringLiteral("points"));
        coder.encodeDouble(average, QStringLiteral("average"));
    }
    bool initWithCoder(TSKeyedUnarchiver& coder) override
    {
        points = coder.decodeIntForKey(QStringLiteral("points"));
        // The default -1 differs from the member's initial 0, so a lost key would not pass for a
        // stored zero.
        average = coder.decodeDoubleForKey(QStringLiteral("average"), -1);
        return points >= 0;
    }
    qint64 points = 0;
    double average = 0;
};

// Holds one field for each kind of value the archiver takes. Its archived name is TestPlayer, not
// the C++ name, so the name given to registerClass must match classNameForCoder.
class ArchivedPlayer : public TSCoding {
public:
    QString classNameForCoder() const override { return QStringLiteral("TestPlayer"); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override
    {
        coder.encodeString(name, QStringLiteral("name"));
        coder.encodeInt(number, QStringLiteral("number"));
        coder.encodeBool(active, QStringLiteral("active"));
        coder.encodeData(photo, QStringLiteral("photo"));
        coder.encodeColor(jersey, QStringLiteral("jersey"));
        coder.encodePoint(position, QStringLiteral("position"));
        coder.encodeObject(extra, QStringLiteral("extra"));
        coder.encodeObject(stats, QStringLiteral("stats"));
        coder.encodeObjects(history, QStringLiteral("history"));
        // Makes the object its own child, which an archive of nested values cannot express; used
        // to provoke the encoding error.
        if (encodeSelf)
            coder.encodeObject(this, QStringLiteral("self"));
    }
    bool initWithCoder(TSKeyedUnarchiver& coder) override
    {
        // The defaults here and below differ from the members' initial values, so a key that was
        // not found shows up as a wrong value in the comparison.
        name = coder.decodeStringForKey(QStringLiteral("name"), QStringLiteral("unnamed"));
        number = coder.decodeIntForKey(QStringLiteral("number"), -1);
        active = coder.decodeBoolForKey(QStringLiteral("active"), true);
        photo = coder.decodeDataForKey(QStringLiteral("photo"));
        // Decoding a colour gives an optional; without a value the jersey becomes an invalid
        // QColor.
        jersey = coder.decodeColorForKey(QStringLiteral("jersey")).value_or(QColor());
        position = coder.decodePointForKey(QStringLiteral("position"));
        extra = coder.decodeObjectForKey(QStringLiteral("extra"));
        stats = coder.decodeObjectOfClass<TestStats>(QStringLiteral("stats"));
        history = coder.decodeArrayOfObjectsOfClass<TestStats>(QStringLiteral("history"));
        return true;
    }
    QString name;
    qint64 number = 0;
    bool active = false;
    QByteArray photo;
    QColor jersey;
    QPointF position;
    QVariant extra;
    std::shared_ptr<TestStats> stats;
    QList<std::shared_ptr<TestStats>> history;
    bool encodeSelf = false;
};

class TSKeyedArchiverTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Without it each decode of these two classes
    // would fail as unregistered.
    static void SetUpTestSuite()
    {
        TSKeyedUnarchiver::registerClass<TestStats>(QStringLiteral("TestStats"));
        TSKeyedUnarchiver::registerClass<ArchivedPlayer>(QStringLiteral("TestPlayer"));
    }
};

std::shared_ptr<TestStats> makeStats(qint64 points, double average)
{
    auto stats = std::make_shared<TestStats>();
    stats->points = points;
    stats->average = average;
    return stats;
}

TEST_F(TSKeyedArchiverTest, NestedObjectsAndValuesRoundTrip)
{
    ArchivedPlayer player;
    // The ampersand and angle brackets have to be escaped in the XML and come back unchanged.
    player.name = QStringLiteral("Ada & Co <1>");
    player.number = 23;
    player.active = false;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    player.photo = QByteArray("\x00\x01\xff", 3);
    player.jersey = QColor::fromRgbF(0.1f, 0.5f, 0.9f, 0.75f);
    player.position = QPointF(12.5, -3);
    // A plain dict that looks like an object stays a plain dict.
    player.extra = QVariantMap{{QStringLiteral("$class"), QStringLiteral("TestPlayer")},
                               {QStringLiteral("$$odd"), QVariantList{1, QStringLiteral("two")}}};
    // 12.25, 0.5 and 1.5 are exact in binary, so the checks below can compare doubles for
    // equality.
    player.stats = makeStats(31, 12.25);
    player.history = {makeStats(1, 0.5), makeStats(2, 1.5)};

    TSError error;
    const QByteArray data = TSKeyedArchiver::archivedDataWithRootObject(player, &error);
    ASSERT_FALSE(data.isEmpty()) << error.localizedDescription().toStdString();
    EXPECT_TRUE(data.contains("<key>$archiver</key>\n\t<string>TSKeyedArchiver</string>"));
    // An archived object is a dict whose $class entry holds its registered name; here it is the
    // root, inside $top.
    EXPECT_TRUE(data.contains("<key>$class</key>\n\t\t\t<string>TestPlayer</string>"));
    // The plain dict's own $class key gets one more dollar sign when written. Without that the
    // decoder would take the dict for a TestPlayer object instead of returning it as it was.
    EXPECT_TRUE(data.contains("<key>$$class</key>"));

    const auto copy = TSKeyedUnarchiver::unarchivedObjectOfClass<ArchivedPlayer>(data, &error);
    ASSERT_TRUE(copy) << error.localizedDescription().toStdString();
    EXPECT_EQ(copy->name, player.name);
    EXPECT_EQ(copy->number, 23);
    EXPECT_FALSE(copy->active);
    EXPECT_EQ(copy->photo, player.photo);
    EXPECT_EQ(copy->jersey, player.jersey);
    EXPECT_EQ(copy->position, player.position);
    // Compared with the normalized form, because the values come back with the types a property
    // list keeps, not necessarily those put in.
    EXPECT_EQ(copy->extra, TSPropertyList::normalized(player.extra));
    ASSERT_TRUE(copy->stats);
    EXPECT_EQ(copy->stats->points, 31);
    EXPECT_EQ(copy->stats->average, 12.25);
    ASSERT_EQ(copy->history.size(), 2);
    EXPECT_EQ(copy->history.at(1)->points, 2);
    EXPECT_EQ(copy->history.at(1)->average, 1.5);
}

TEST_F(TSKeyedArchiverTest, MissingKeysAndWrongTypesGiveTheDefaults)
{
    TSKeyedArchiver archiver;
    archiver.encodeString(QStringLiteral("text"), QStringLiteral("string"));
    archiver.encodeDouble(2.75, QStringLiteral("real"));
    archiver.encodeInt(3, QStringLiteral("integer"));
    // The object from makeStats dies at the end of this statement, so the archiver has to take its
    // values during the call and not keep the pointer for encodedData.
    archiver.encodeObject(makeStats(1, 1).get(), QStringLiteral("object"));
    auto unarchiver = TSKeyedUnarchiver::unarchiverForReadingFromData(archiver.encodedData());
    ASSERT_TRUE(unarchiver);

    EXPECT_FALSE(unarchiver->containsValueForKey(QStringLiteral("absent")));
    EXPECT_EQ(unarchiver->decodeIntForKey(QStringLiteral("absent"), 7), 7);
    // The key exists but holds text, which gives the default just as an absent key does.
    EXPECT_EQ(unarchiver->decodeIntForKey(QStringLiteral("string"), 7), 7);
    // 2.75 is cut to 2, not rounded to 3.
    EXPECT_EQ(unarchiver->decodeIntForKey(QStringLiteral("real")), 2);
    EXPECT_EQ(unarchiver->decodeDoubleForKey(QStringLiteral("integer")), 3.0);
    // Numbers convert among themselves, so a 3 reads as true. Text does not: the next check gets
    // its default.
    EXPECT_TRUE(unarchiver->decodeBoolForKey(QStringLiteral("integer")));
    EXPECT_TRUE(unarchiver->decodeBoolForKey(QStringLiteral("string"), true));
    EXPECT_EQ(unarchiver->decodeStringForKey(QStringLiteral("integer"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_TRUE(unarchiver->decodeDataForKey(QStringLiteral("string")).isEmpty());
    EXPECT_FALSE(unarchiver->decodeColorForKey(QStringLiteral("string")));
    // An archived object is not handed out as a plain value; it needs decodeObjectOfClass.
    EXPECT_FALSE(unarchiver->decodeObjectForKey(QStringLiteral("object")).isValid());
    EXPECT_EQ(unarchiver->decodePointForKey(QStringLiteral("string"), QPointF(1, 1)), QPointF(1, 1));
    EXPECT_FALSE(unarchiver->decodeObjectOfClass<TestStats>(QStringLiteral("absent")));
    // None of the misses above counts as an error. This must be checked before the next decode,
    // which does set one.
    EXPECT_TRUE(unarchiver->error().isNull());

    // An object of another class than the one asked for.
    EXPECT_FALSE(unarchiver->decodeObjectOfClass<ArchivedPlayer>(QStringLiteral("object")));
    EXPECT_FALSE(unarchiver->error().isNull());
    // The keys come back in alphabetical order, not in the order they were encoded.
    EXPECT_EQ(unarchiver->allKeys(),
              (QStringList{QStringLiteral("integer"), QStringLiteral("object"), QStringLiteral("real"), QStringLiteral("string")}));
}

TEST_F(TSKeyedArchiverTest, ArchivesNeverBuildUnregisteredClasses)
{
    // Has the archive's proper header and layout, so the decode gets as far as the class name and
    // fails there. The error names the class that was asked for.
    const QByteArray forged = TSPropertyList::dataWithPropertyList(QVariantMap{
        {QStringLiteral("$archiver"), QStringLiteral("TSKeyedArchiver")},
        {QStringLiteral("$version"), 1},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), QVariantMap{{QStringLiteral("$class"), QStringLiteral("QProcess")}}}}},
    });
    TSError error;
    EXPECT_FALSE(TSKeyedUnarchiver::unarchivedObjectFromData(forged, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("QProcess"))) << error.localizedDescription().toStdString();

    // An object that refuses its values decodes as null.
    TSKeyedArchiver archiver;
    // The key root is the one unarchivedObjectFromData looks up. The -5 makes
    // TestStats::initWithCoder return false.
    archiver.encodeObject(makeStats(-5, 0).get(), QStringLiteral("root"));
    EXPECT_FALSE(TSKeyedUnarchiver::unarchivedObjectFromData(archiver.encodedData(), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("refused"))) << error.localizedDescription().toStdString();

    // Input that fails before any key can be read: nothing at all, broken XML, and sound property
    // lists that lack the archive's header or its $top dict.
    const struct {
        const char* name;
        QByteArray data;
    } rows[] = {
        {"empty", QByteArray()},
        {"malformed XML", "<plist><dict><key>$top</key>"},
        {"plain property list", TSPropertyList::dataWithPropertyList(QVariantMap{{QStringLiteral("root"), 1}})},
        {"top is no dict", TSPropertyList::dataWithPropertyList(QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("TSKeyedArchiver")},
                                                                           {QStringLiteral("$top"), QStringLiteral("x")}})},
        {"array", TSPropertyList::dataWithPropertyList(QVariantList{1, 2})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so that an error left by the row before cannot satisfy the check
        // below.
        error = TSError();
        EXPECT_FALSE(TSKeyedUnarchiver::unarchiverForReadingFromData(row.data, &error));
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(TSKeyedUnarchiver::unarchivedColorFromData(row.data));
    }
}

TEST_F(TSKeyedArchiverTest, EncodingErrorsAreReportedNotWritten)
{
    ArchivedPlayer player;
    player.encodeSelf = true;
    TSError error;
    // The archiver notices the cycle instead of recursing without end, and returns empty data with
    // the reason in error.
    EXPECT_TRUE(TSKeyedArchiver::archivedDataWithRootObject(player, &error).isEmpty());
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("contains itself"))) << error.localizedDescription().toStdString();

    TSKeyedArchiver archiver;
    // A QSizeF inside a QVariant is not a value encodeObject can store, although encodeSize takes
    // one. The call itself reports nothing: the failure surfaces in encodedData, which names the
    // key and returns no partial archive.
    archiver.encodeObject(QVariant::fromValue(QSizeF(1, 2)), QStringLiteral("size"));
    EXPECT_TRUE(archiver.encodedData(&error).isEmpty());
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("\"size\""))) << error.localizedDescription().toStdString();
}

TEST_F(TSKeyedArchiverTest, ColoursGeometryAndUnkeyedValues)
{
    for (const QColor& color : {QColor(Qt::white), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f), QColor::fromHsv(200, 100, 50)}) {
        const QByteArray data = TSKeyedArchiver::archivedDataWithRootObject(QVariant(color));
        const std::optional<QColor> decoded = TSKeyedUnarchiver::unarchivedColorFromData(data);
        ASSERT_TRUE(decoded);
        // Colours come back as RGB. QColor's equality also compares the colour model, so the HSV
        // sample has to be converted before the comparison.
        EXPECT_EQ(*decoded, color.toRgb());
    }
    // The text red is not read as a colour name, and an invalid QColor gives no colour either.
    EXPECT_FALSE(TSKeyedUnarchiver::unarchivedColorFromData(TSKeyedArchiver::archivedDataWithRootObject(QStringLiteral("red"))));
    EXPECT_FALSE(TSKeyedUnarchiver::unarchivedColorFromData(TSKeyedArchiver::archivedDataWithRootObject(QVariant(QColor()))));

    TSKeyedArchiver archiver;
    archiver.encodeRect(QRectF(1.5, -2, 300, 0.1), QStringLiteral("frame"));
    archiver.encodeSize(QSizeF(1920, 1080), QStringLiteral("size"));
    // Values encoded without a key are read back by position, so the decodeObject calls below must
    // follow the same order.
    archiver.encodeObject(QStringLiteral("first"));
    archiver.encodeObject(QVariant());
    archiver.encodeObject(qint64(3));
    auto unarchiver = TSKeyedUnarchiver::unarchiverForReadingFromData(archiver.encodedData());
    ASSERT_TRUE(unarchiver);
    // A rectangle is stored as text, origin first and then size, and so can also be read as a
    // string.
    EXPECT_EQ(unarchiver->decodeStringForKey(QStringLiteral("frame")), QStringLiteral("{{1.5, -2}, {300, 0.1}}"));
    EXPECT_EQ(unarchiver->decodeRectForKey(QStringLiteral("frame")), QRectF(1.5, -2, 300, 0.1));
    EXPECT_EQ(unarchiver->decodeSizeForKey(QStringLiteral("size")), QSizeF(1920, 1080));
    EXPECT_EQ(unarchiver->decodeObject(), QVariant(QStringLiteral("first")));
    // This is the stored null, which keeps its place so that the 3 still comes next. Reading past
    // the last value also gives an invalid variant, so the result alone does not tell a null from
    // the end.
    EXPECT_FALSE(unarchiver->decodeObject().isValid());
    EXPECT_EQ(unarchiver->decodeObject(), QVariant(qint64(3)));
    EXPECT_FALSE(unarchiver->decodeObject().isValid());

    // The text must have two complete pairs: the last sample has a good origin, but its size holds
    // a single number.
    for (const char* text : {"", "{1}", "{1, 2, 3}", "{a, b}", "1, 2", "{{1, 2}, {3}}"}) {
        EXPECT_FALSE(TSKeyedUnarchiver::rectFromText(QString::fromLatin1(text))) << text;
    }
    // Refused although nan names a floating-point value; such a coordinate would compare unequal
    // even to itself.
    EXPECT_FALSE(TSKeyedUnarchiver::pointFromText(QStringLiteral("{nan, 1}")));
}

} // namespace
