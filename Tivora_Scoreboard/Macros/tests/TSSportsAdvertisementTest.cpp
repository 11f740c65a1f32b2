/*
 * Checks one advertisement entry of the sports settings: its defaults, the rectangle it is drawn
 * in, its XML form and its key-value behaviour. Most tests set values or parse a short element,
 * then compare the getters or the written text. The attribute order and number forms are compared
 * literally, so a change to the writer shows at once. Three states are kept apart throughout: a
 * new entry with its defaults, one read from an element that lacks attributes, and one read from a
 * node that is no element.
 */
#include <gtest/gtest.h>

#include "TSSportsAdvertisement.h"
#include "TSXMLDocument.h"
#include "TSZoneElement.h"

namespace {

// The element is returned after its document has gone out of scope, so it must stay usable without
// it.
TSXMLElement parsed(const QString& xml)
{
    TSXMLDocument document = TSXMLDocument::initWithXMLString(xml);
    return document.rootElement();
}

} // namespace

TEST(TSSportsAdvertisement, NewEntryHasTheDefaultsAndShowsOnTheWholeOutput)
{
    TSSportsAdvertisement ad;
    EXPECT_FALSE(ad.enableStartIndex());
    EXPECT_EQ(ad.itemDuration(), 5.0f);
    EXPECT_EQ(ad.duration(), 5.0f);
    // Folder and zone are optional values: a new entry has none, which differs from the empty
    // string that reading an element produces.
    EXPECT_FALSE(ad.directoryPath());
    EXPECT_FALSE(ad.zoneUUID());
    EXPECT_EQ(QRectF(ad.x(), ad.y(), ad.w(), ad.h()), QRectF(0, 0, 320, 240));
    EXPECT_EQ(ad.timeScale(), 0);
    EXPECT_EQ(ad.startIndex(), 0);
    EXPECT_EQ(ad.currentIndex(), 0);
    EXPECT_TRUE(ad.image().isNull());
    EXPECT_EQ(ad.drawRect(), QRectF(0, 0, 320, 240));
    EXPECT_EQ(TSSportsAdvertisement::properties(),
              QStringList({"directoryPath", "x", "y", "w", "h", "itemDuration", "timeScale", "zoneUUID", "startIndex",
                           "enableStartIndex"}));
}

TEST(TSSportsAdvertisement, DrawRectNeedsWidthAndHeightOfAtLeastTwo)
{
    // Both sides must reach 2, or the result is an empty rectangle and the position is dropped as
    // well: 1 by 240 at (10, 20) gives no rectangle rather than a thin one.
    struct Row {
        const char* name;
        qint64 w, h;
        QRectF expected;
    } rows[] = {
        {"both two", 2, 2, QRectF(10, 20, 2, 2)},
        {"width one", 1, 240, QRectF()},
        {"height one", 320, 1, QRectF()},
        {"negative", -5, 240, QRectF()},
        {"zeros", 0, 0, QRectF()},
    };
    for (const Row& row : rows) {
        TSSportsAdvertisement ad;
        ad.setX(10);
        ad.setY(20);
        ad.setW(row.w);
        ad.setH(row.h);
        EXPECT_EQ(ad.drawRect(), row.expected) << row.name;
    }
}

TEST(TSSportsAdvertisement, WritesEveryStoredValueInTheFixedOrderAndForms)
{
    TSSportsAdvertisement fresh;
    // An entry without folder or zone still writes both attributes, as empty text, so a reader
    // cannot tell "none" from "empty". Durations are written with six decimals, and flags as the
    // words true and false.
    EXPECT_EQ(fresh.tsXMLElement().xmlString().toStdString(),
              QStringLiteral("<TSSportsAdvertisement directoryPath=\"\" zoneUUID=\"\" x=\"0\" y=\"0\" w=\"320\" h=\"240\" "
                             "enableStartIndex=\"false\" startIndex=\"0\" timeScale=\"0\" itemDuration=\"5.000000\" "
                             "duration=\"5.000000\"></TSSportsAdvertisement>").toStdString());

    TSSportsAdvertisement ad;
    ad.setDirectoryPath(QStringLiteral("/ads/Main & Side"));
    ad.setZoneUUID(QStringLiteral("ZONE-1"));
    ad.setX(-4);
    ad.setY(8);
    ad.setW(640);
    ad.setH(360);
    ad.setEnableStartIndex(true);
    ad.setStartIndex(3);
    ad.setTimeScale(1);
    ad.setItemDuration(7.5f);
    // The value 2.0 is lost on writing: both duration attributes carry the item duration, 7.5.
    ad.setDuration(2.0f); // written as the item duration
    // Neither this index nor the background trigger index has an attribute in the text below; both
    // are back at 0 after reading.
    ad.setCurrentIndex(9);
    ad.setIndexToTriggerBackground(6);
    EXPECT_EQ(ad.tsXMLElement().xmlString().toStdString(),
              QStringLiteral("<TSSportsAdvertisement directoryPath=\"/ads/Main &amp; Side\" zoneUUID=\"ZONE-1\" x=\"-4\" "
                             "y=\"8\" w=\"640\" h=\"360\" enableStartIndex=\"true\" startIndex=\"3\" timeScale=\"1\" "
                             "itemDuration=\"7.500000\" duration=\"7.500000\"></TSSportsAdvertisement>").toStdString());

    const auto read = TSSportsAdvertisement::initWithTSXMLNode(ad.tsXMLElement());
    EXPECT_EQ(read->directoryPath(), QStringLiteral("/ads/Main & Side"));
    EXPECT_EQ(read->zoneUUID(), QStringLiteral("ZONE-1"));
    EXPECT_EQ(read->drawRect(), QRectF(-4, 8, 640, 360));
    EXPECT_TRUE(read->enableStartIndex());
    EXPECT_EQ(read->startIndex(), 3);
    EXPECT_EQ(read->timeScale(), 1);
    EXPECT_EQ(read->itemDuration(), 7.5f);
    EXPECT_EQ(read->currentIndex(), 0); // not stored
    EXPECT_EQ(read->indexToTriggerBackground(), 0);
}

TEST(TSSportsAdvertisement, ReadingTakesAPositiveDurationOverTheItemDuration)
{
    // A duration attribute above zero replaces the item duration: 7.5 with a duration of 5.0 reads
    // as 5. With 0, a negative number or no attribute, the item duration keeps its own attribute's
    // value. If that is missing or no number it becomes 0, not the default of 5. The entry's
    // duration() is 5 in all these rows.
    struct Row {
        const char* name;
        const char* attributes;
        float itemDuration;
        float duration;
    } rows[] = {
        {"duration wins", "itemDuration=\"7.5\" duration=\"5.0\"", 5.0f, 5.0f},
        {"zero duration", "itemDuration=\"7.5\" duration=\"0\"", 7.5f, 5.0f},
        {"no duration", "itemDuration=\"7.5\"", 7.5f, 5.0f},
        {"negative duration", "itemDuration=\"3\" duration=\"-2\"", 3.0f, 5.0f},
        {"neither", "", 0.0f, 5.0f},
        {"not a number", "itemDuration=\"soon\"", 0.0f, 5.0f},
    };
    for (const Row& row : rows) {
        const auto ad = TSSportsAdvertisement::initWithTSXMLNode(
            parsed(QStringLiteral("<TSSportsAdvertisement %1/>").arg(QString::fromLatin1(row.attributes))));
        EXPECT_EQ(ad->itemDuration(), row.itemDuration) << row.name;
        EXPECT_EQ(ad->duration(), row.duration) << row.name;
    }
}

TEST(TSSportsAdvertisement, MissingAttributesReadAsZeroAndEmptyNotAsTheDefaults)
{
    const auto ad = TSSportsAdvertisement::initWithTSXMLNode(parsed(QStringLiteral("<TSSportsAdvertisement/>")));
    EXPECT_EQ(ad->directoryPath(), QString());
    // The comparison above would accept any empty text; this one makes sure that a value is
    // present. A missing attribute reads as an empty path, not as no path.
    EXPECT_TRUE(ad->directoryPath().has_value());
    EXPECT_EQ(ad->zoneUUID(), QStringLiteral(""));
    EXPECT_EQ(ad->w(), 0);
    EXPECT_EQ(ad->h(), 0);
    EXPECT_FALSE(ad->enableStartIndex());
    // The empty zone names no zone: the entry's own rectangle applies, here none.
    EXPECT_EQ(ad->drawRect(), QRectF());

    // An entry stored without a zone shows in its own rectangle.
    TSSportsAdvertisement stored;
    // Writing turns "no zone" into an empty zone, and reading must not take that for the name of a
    // zone, or the default rectangle would be lost.
    const auto back = TSSportsAdvertisement::initWithTSXMLNode(stored.tsXMLElement());
    EXPECT_EQ(back->zoneUUID(), QStringLiteral(""));
    EXPECT_EQ(back->drawRect(), QRectF(0, 0, 320, 240));

    // A node that is no element keeps the defaults.
    const auto text = TSSportsAdvertisement::initWithTSXMLNode(TSXMLNode::textWithStringValue(QStringLiteral("x")));
    // Attributes are not looked at for a text node, so the width stays 320 instead of becoming 0
    // as for an empty element.
    EXPECT_EQ(text->w(), 320);
    EXPECT_FALSE(text->directoryPath());
}

TEST(TSSportsAdvertisement, FilesOfEarlierVersionsKeepTheirRectangleAndOtherValues)
{
    // Here the rectangle is a single text attribute, and it must be split into position and size:
    // "{{10, 20}, {300, 200}}" gives x 10, y 20, w 300 and h 200.
    const auto ad = TSSportsAdvertisement::initWithTSXMLNode(parsed(QStringLiteral(
        "<TSSportsAdvertisement title=\"Sponsor\" directoryPath=\"/ads\" drawRect=\"{{10, 20}, {300, 200}}\" "
        "currentIndex=\"4\" itemDuration=\"10\" enableStartIndex=\"true\" startIndex=\"1\" timeScale=\"0\"/>")));
    EXPECT_EQ(ad->drawRect(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(ad->itemDuration(), 10.0f);
    // The file says 4, but the current index is not taken over from it.
    EXPECT_EQ(ad->currentIndex(), 0);
    const TSXMLElement written = ad->tsXMLElement();
    // The title has no property in this class, yet it is carried through to the next save. The old
    // rectangle and current index are left out; the rectangle lives on in the four separate
    // attributes.
    EXPECT_EQ(written.attributeForName(QStringLiteral("title")).stringValue(), QStringLiteral("Sponsor"));
    EXPECT_TRUE(written.attributeForName(QStringLiteral("drawRect")).isNull());
    EXPECT_TRUE(written.attributeForName(QStringLiteral("currentIndex")).isNull());
    EXPECT_EQ(written.attributeForName(QStringLiteral("w")).stringValue(), QStringLiteral("300"));
}

TEST(TSSportsAdvertisement, SetZoneCopiesTheTruncatedRectangleQuietlyThenTheUUID)
{
    auto zone = std::make_shared<TSZoneElement>();
    zone->setBounds(QRectF(10.9, 20.2, 300.7, 200.5));
    TSSportsAdvertisement ad;
    QStringList changed;
    // The watches stay in the vector for the whole test. They are declared after the entry and the
    // list they write to, so they are destroyed before either.
    std::vector<TSObservation> watches;
    for (const char* key : {"x", "y", "w", "h", "zoneUUID"})
        watches.push_back(ad.observe(QString::fromLatin1(key),
                                     [&changed](const TSKeyValueChange& change) { changed.append(change.keyPath); }));
    ad.setZone(zone);
    // Fractions are cut, not rounded: 10.9 becomes 10 and 300.7 becomes 300.
    EXPECT_EQ(ad.x(), 10);
    EXPECT_EQ(ad.y(), 20);
    EXPECT_EQ(ad.w(), 300);
    EXPECT_EQ(ad.h(), 200);
    EXPECT_EQ(ad.zoneUUID(), zone->UUID());
    // Watches exist for all five keys, but setting the zone reports the UUID alone. An observer
    // that needs the new rectangle has to read it when the UUID changes.
    EXPECT_EQ(changed, QStringList{QStringLiteral("zoneUUID")});

    ad.setZone(nullptr);
    // Removing the zone clears the rectangle to zero and does not bring back the default 320 by
    // 240, so the entry has nowhere to draw until a size is set.
    EXPECT_EQ(ad.drawRect(), QRectF());
    EXPECT_EQ(QRectF(ad.x(), ad.y(), ad.w(), ad.h()), QRectF(0, 0, 0, 0));
    EXPECT_FALSE(ad.zoneUUID());
}

TEST(TSSportsAdvertisement, EveryStoredFieldIsObservableByKey)
{
    TSSportsAdvertisement ad;
    const struct {
        const char* key;
        QVariant value;
    } rows[] = {
        {"directoryPath", QStringLiteral("/ads")}, {"zoneUUID", QStringLiteral("Z")}, {"x", qint64(1)},
        {"y", qint64(2)}, {"w", qint64(3)}, {"h", qint64(4)}, {"itemDuration", 2.5f}, {"timeScale", qint64(2)},
        {"startIndex", qint64(5)}, {"enableStartIndex", true},
    };
    for (const auto& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        QVariant seen;
        // The watch lasts for one turn of the loop, so a value seen can come only from the key of
        // this row.
        const TSObservation watch = ad.observe(key, [&seen](const TSKeyValueChange& change) { seen = change.newValue; });
        ad.setValueForKey(key, row.value);
        EXPECT_TRUE(seen.isValid()) << row.key;
        // Compares as text, so the check does not depend on the number type in which the value
        // comes back.
        EXPECT_EQ(ad.valueForKey(key).toString(), row.value.toString()) << row.key;
    }
    // Uses what the loop left behind: an item duration of 2.5 and time scale 2, which counts in
    // hours, so 9000 seconds. Changing those rows changes this result.
    EXPECT_EQ(ad.itemDurationInSeconds(), 2.5 * 3600);
}
