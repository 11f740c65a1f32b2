/*
 * Works a zone controller against a ZoneData.xml in a temporary directory and checks the list, the
 * numbers of its zones and the file together. The fixture points the controller class at that
 * directory before a test makes a controller, and clears the path afterwards. What was saved is
 * judged by a second controller, which has only the path in common with the first. The other test
 * puts unreadable contents in the file and checks that the zones in use survive and that the bad
 * contents are kept under another name.
 */
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSZoneController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class ZoneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        const QString path = bundle.path();
        // The provider is static and so outlives the test object. The lambda holds its own copy of
        // the path and does not refer to the fixture.
        TSZoneController::setUserDataPathProvider([path] { return path; });
        token = TSNotificationCenter::defaultCenter().addObserverForName(
            TSZoneController::TSZoneEditorDidFinishEditing, nullptr, [this](const TSNotification&) { ++posted; });
    }
    void TearDown() override { TSZoneController::setUserDataPathProvider({}); }
    QString file() const { return QDir(bundle.path()).filePath(QStringLiteral("ZoneData.xml")); }
    // Layer numbers in list order, index 0 first, so that one comparison covers the whole
    // numbering.
    QList<quint64> numbers(TSZoneController& c)
    {
        QList<quint64> n;
        for (const auto& z : c.zones())
            n << z->layerIndex();
        return n;
    }

    QTemporaryDir bundle;
    TSNotificationToken token;
    int posted = 0;
};

TEST_F(ZoneFixture, NumberingFollowsTheListAndEveryChangeIsSaved)
{
    TSZoneController c;
    c.loadDataFile();
    // A missing file becomes an empty list, written at once.
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(c.zones().isEmpty());
    EXPECT_TRUE(c.zoneMenuItems().isEmpty());
    auto first = c.zoneWithRect(QRectF(0, 0, 960, 540));
    EXPECT_EQ(first->layerIndex(), 0u);
    EXPECT_EQ(first->displayName(), TSLocalizedString(QStringLiteral("TS_ZONE")) + QStringLiteral(" 1"));
    EXPECT_EQ(first->displayName(), QStringLiteral("Zone 1"));
    EXPECT_TRUE(c.zones().isEmpty()); // not in the list yet

    c.insertZones({first}, TSIndexSet(0));
    c.insertZones({c.zoneWithRect(QRectF(960, 0, 960, 540))}, TSIndexSet(1));
    c.insertZones({c.zoneWithRect(QRectF(0, 540, 960, 540))}, TSIndexSet(2));
    // Counting starts again here, so the single notice expected below belongs to the next insert
    // alone.
    posted = 0;
    auto top = c.zoneWithRect(QRectF(10, 10, 100, 100));
    c.insertZones({top}, TSIndexSet(0));
    // The number is the size less one less the index: of four zones, index 0 gets 3 and the last
    // gets 0. An insert at the top therefore leaves the other numbers alone.
    EXPECT_EQ(numbers(c), (QList<quint64>{3, 2, 1, 0}));
    EXPECT_EQ(posted, 1);

    // The file holds the same list, read back by a fresh controller.
    TSZoneController reread;
    reread.loadDataFile();
    ASSERT_EQ(reread.zones().size(), 4);
    EXPECT_EQ(reread.zones()[0]->UUID(), top->UUID());
    EXPECT_EQ(numbers(reread), (QList<quint64>{3, 2, 1, 0}));
    EXPECT_EQ(reread.zones()[1]->bounds(), QRectF(0, 0, 960, 540));
    EXPECT_EQ(reread.zoneForUUID(top->UUID())->bounds(), QRectF(10, 10, 100, 100));
    EXPECT_EQ(reread.zoneForUUID(QStringLiteral("none")), nullptr);

    // Removing the first keeps the others' numbers; removing the last lowers them.
    c.removeZonesAtIndexes(TSIndexSet(0));
    EXPECT_EQ(numbers(c), (QList<quint64>{2, 1, 0}));
    c.removeZonesAtIndexes(TSIndexSet(2));
    EXPECT_EQ(numbers(c), (QList<quint64>{1, 0}));
    // The list is now the zones at (0, 0) and (960, 0). Index 1 goes to 0, so the one at x 960
    // comes first, and the numbers again go by place and not by zone.
    c.moveZonesFromIndexes(TSIndexSet(1), TSIndexSet(0));
    EXPECT_EQ(c.zones()[0]->bounds(), QRectF(960, 0, 960, 540));
    EXPECT_EQ(numbers(c), (QList<quint64>{1, 0}));
    c.removeZonesAtIndexes(TSIndexSet::fromRange(0, 2));
    const QByteArray xml = TSTestSupport::readFile(file());
    // An emptied list still writes the root and its zones member, so the file stays loadable.
    EXPECT_TRUE(xml.contains("<TSZoneData>")) << xml.constData();
    EXPECT_TRUE(xml.contains("tsXMLIvarName=\"zones\"")) << xml.constData();
    EXPECT_FALSE(xml.contains("TSZoneElement"));

    // Two zones with one identifier: the one nearer the top wins.
    auto a = c.zoneWithRect(QRectF(0, 0, 10, 10));
    auto b = c.zoneWithRect(QRectF(20, 20, 10, 10));
    b->setUUID(a->UUID());
    c.insertZones({a, b}, TSIndexSet::fromRange(0, 2));
    EXPECT_EQ(c.zoneForUUID(a->UUID()), a);
    ASSERT_EQ(c.zoneMenuItems().size(), 2);
    // Menu items follow the list and carry the zone itself, so the second one leads to b although
    // a lookup by identifier gives a.
    EXPECT_EQ(c.zoneMenuItems()[1].representedObject, b);
    EXPECT_EQ(c.zoneMenuItems()[0].image.size(), QSize(80, 45));
}

TEST_F(ZoneFixture, UnreadableFilesKeepTheListAndAreNeverOverwritten)
{
    TSZoneController c;
    c.loadDataFile();
    c.insertZones({c.zoneWithRect(QRectF(0, 0, 100, 100))}, TSIndexSet(0));
    const QString uuid = c.zones()[0]->UUID();

    struct Row {
        const char* name;
        QByteArray contents;
    } rows[] = {
        {"not XML", "this is not xml <"},
        {"a child without marking", "<TSZoneData><array/></TSZoneData>"},
        {"a member of no class", "<TSZoneData><array tsXMLIvarName=\"zones\"><NoSuchClass/></array></TSZoneData>"},
    };
    // Each is set aside at once, beside the earlier ones, and the zones in
    // use take its place.
    const QString asides[] = {file() + QStringLiteral(".unreadable"), file() + QStringLiteral(".unreadable.2"),
                              file() + QStringLiteral(".unreadable.3")};
    // The same controller loads each bad file over its one good zone, so a failed load has
    // something to lose.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        ASSERT_TRUE(TSTestSupport::writeFile(file(), row.contents));
        c.loadDataFile();
        ASSERT_EQ(c.zones().size(), 1) << row.name;
        EXPECT_EQ(c.zones()[0]->UUID(), uuid) << row.name;
        EXPECT_EQ(TSTestSupport::readFile(asides[i]), row.contents) << row.name;
        EXPECT_TRUE(TSTestSupport::readFile(file()).contains(uuid.toUtf8())) << row.name;
    }
    // Checked again after all three rounds, since a later aside could have replaced an earlier
    // one.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(TSTestSupport::readFile(asides[i]), rows[i].contents) << rows[i].name;
    EXPECT_TRUE(c.saveData());
    TSZoneController reread;
    reread.loadDataFile();
    EXPECT_EQ(reread.zones().size(), 1);

    // Another root name with the same structure reads the same.
    QByteArray renamed = TSTestSupport::readFile(file());
    renamed.replace("<TSZoneData>", "<Zones>").replace("</TSZoneData>", "</Zones>");
    ASSERT_TRUE(TSTestSupport::writeFile(file(), renamed));
    TSZoneController other;
    other.loadDataFile();
    EXPECT_EQ(other.zones().size(), 1);
}

} // namespace
