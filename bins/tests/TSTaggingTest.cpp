/*
 * Takes tags through their XML form, the shared controller's list, the playlist node that wraps a
 * tag and the view that shows and picks tags. The controller is one object for the whole process,
 * so the fixture empties its list around each test. Changes are observed through notifications,
 * counted by a small listener, and the view is driven with real mouse and key events against
 * either a plain list or the controller itself.
 */
#include "TSDocument.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistDocument.h"
#include "TSTagPlaylistNode.h"
#include "TSTaggingController.h"
#include "TSTaggingView.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct Count {
    // The callback writes through this, so a Count has to stay at the address where it was built
    // while the observer is registered.
    explicit Count(const QString& name)
        : token(TSNotificationCenter::defaultCenter().addObserverForName(name, nullptr, [this](const TSNotification& n) {
              ++count;
              last = n.object;
          }))
    {
    }
    int count = 0;
    // Kept as a bare address and compared with the expected sender, not dereferenced.
    const void* last = nullptr;
    // Declared after count and last, so both are initialised before the observer exists and
    // outlive the token on destruction.
    TSNotificationToken token;
};

class Tags : public ::testing::Test {
protected:
    void SetUp() override { TSTaggingController::sharedController().setTags({}); }
    void TearDown() override { TSTaggingController::sharedController().setTags({}); }
    TSTaggingController& controller = TSTaggingController::sharedController();
};

TEST_F(Tags, XMLFormAndColourReading)
{
    auto red = TSTag::tagWithName(QStringLiteral("Red"), QColor(255, 0, 0));
    const TSXMLElement element = red->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSTag"));
    // Colour parts are written as fractions of 1 in the order red, green, blue, alpha, so 255, 0,
    // 0 at full opacity becomes "1 0 0 1".
    EXPECT_EQ(element.xmlString().toStdString(), "<TSTag name=\"Red\" color=\"1 0 0 1\"></TSTag>");
    auto back = TSTag::initWithTSXMLNode(element);
    EXPECT_EQ(back->name(), QStringLiteral("Red"));
    EXPECT_EQ(back->color(), QColor(255, 0, 0));

    // Three parts with no alpha do not read as opaque red: the whole colour falls back to
    // transparent black.
    const TSXMLDocument three = TSXMLDocument::initWithXMLString(QStringLiteral("<TSTag name=\"x\" color=\" 1 0 0 \"/>"));
    EXPECT_EQ(TSTag::initWithTSXMLNode(three.rootElement())->color(), QColor::fromRgbF(0, 0, 0, 0));
    // A text node is refused with an exception, as a tag can be read from an element but not from
    // bare text.
    EXPECT_THROW(TSTag::initWithTSXMLNode(TSXMLNode::textWithStringValue(QStringLiteral("x"))), TSXMLException);
    EXPECT_EQ(TSTag::tsXMLSchemaTypeDefinition().xmlString().count(QStringLiteral("<xs:attribute ")), 2);

    // Kept by a playlist document.
    TSTag::registerXMLClass();
    auto doc = TSPlaylistDocument::makeDocument();
    // The document's list holds variants, so the tag is wrapped here and has to be cast back after
    // reading.
    doc->setTags({QVariant::fromValue(red)});
    TSError error;
    const QByteArray data = doc->dataOfType(TSPlaylistDocumentType, &error);
    auto read = TSPlaylistDocument::makeDocument();
    ASSERT_TRUE(read->readFromData(data, TSPlaylistDocumentType, &error));
    ASSERT_EQ(read->tags().size(), 1);
    EXPECT_EQ(TSXMLObjectCast<TSTag>(read->tags().first())->name(), QStringLiteral("Red"));
}

TEST_F(Tags, TheControllerListAndItsNotifications)
{
    // Both listeners are in place before the first change, so the counts below start from zero.
    Count updated(TSTaggingControllerUpdatedTags), renamed(TSTaggingDidChangeName);
    auto a = TSTag::tagWithName(QStringLiteral("A"), Qt::red), b = TSTag::tagWithName(QStringLiteral("A"), Qt::blue);
    controller.addTag(a);
    controller.addTag(nullptr);
    controller.addTag(b);
    controller.addTag(a);
    // Four calls give three updates, because adding null changes nothing and posts nothing. The
    // same tag may be listed twice, so the list is now a, b, a.
    EXPECT_EQ(updated.count, 3);
    EXPECT_EQ(controller.tagsForNames({QStringLiteral("A")}).size(), 3);
    controller.removeTag(a);
    EXPECT_EQ(updated.count, 4);
    // Removing a takes out both of its entries with one notification. Its namesake b stays, so the
    // match is by object and not by name.
    EXPECT_EQ(controller.tags(), QList<std::shared_ptr<TSTag>>{b});
    controller.addedTagWithName(QStringLiteral("New"));
    // The list is b, New at this point, so index 1 is the tag made from a name alone, which gets
    // gray.
    EXPECT_EQ(controller.tagColorForIndex(1), QColor(Qt::gray));
    EXPECT_EQ(controller.tagNameForIndex(1), QStringLiteral("New"));
    controller.removeTagsWithName(QStringLiteral("A"));
    EXPECT_EQ(controller.numberOfTags(), 1u);

    // A node renames its tag, binds to the first tag of a pasted name.
    auto node = TSTagPlaylistNode::playlistNodeForTag(controller.tags().first());
    EXPECT_EQ(node->type(), quint64(TSPlaylistNode::TagPlaylistType));
    node->setDisplayName(QStringLiteral("Renamed"));
    EXPECT_EQ(controller.tags().first()->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(renamed.last, controller.tags().first().get());
    // The pasteboard carries just the tag's name, so reading it back looks the name up in the
    // controller and yields the very same tag object.
    const QVariant plist = node->pasteboardPropertyListForType(TSPlaylistNodePasteboardType);
    EXPECT_EQ(plist.toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(TSTagPlaylistNode::initWithPasteboardPropertyList(plist, TSPlaylistNodePasteboardType)->representedTag(),
              controller.tags().first());
    EXPECT_FALSE(TSTagPlaylistNode::initWithPasteboardPropertyList(plist, QStringLiteral("public.text")));
}

TEST_F(Tags, ColourChangesWithinTheDelayRecordOneDocumentChange)
{
    // The delay is a static in seconds. The changes come at about 0, 100 and 200 ms, and the check
    // after the loop at about 300 ms, so a delay counted from the last change still has about 200
    // ms to run.
    TSTagPlaylistNode::colorSaveDelay = 0.3;
    auto doc = TSPlaylistDocument::makeDocument();
    auto tag = TSTag::tagWithName(QStringLiteral("T"), Qt::red);
    auto node = TSTagPlaylistNode::playlistNodeForTag(tag);
    node->setDocument(doc);
    Count colours(TSTaggingDidChangeColor);
    for (const QColor& c : {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)}) {
        node->colorPickerAction(c);
        QTest::qWait(100);
    }
    // The colour notification goes out at once for each pick, while marking the document as edited
    // waits for the delay.
    EXPECT_EQ(colours.count, 3);
    EXPECT_FALSE(doc->isDocumentEdited());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return doc->isDocumentEdited(); }));
    EXPECT_EQ(tag->color(), QColor(Qt::yellow));
    TSTagPlaylistNode::colorSaveDelay = 3.0;
}

namespace {
// A data source over a plain list. An index past the end gives an empty name through QList::value
// instead of failing.
struct ListSource : TSTaggingViewDataSource {
    quint64 numberOfTags() const override { return quint64(names.size()); }
    QString tagNameForIndex(quint64 i) const override { return names.value(qsizetype(i)); }
    QColor tagColorForIndex(quint64) const override { return Qt::blue; }
    QStringList names;
};
} // namespace

TEST_F(Tags, TheTaggingViewLaysOutLabelsAndTags)
{
    ListSource source;
    for (int i = 0; i < 17; ++i)
        source.names.append(QStringLiteral("T%1").arg(i));
    // The height starts at 0 because updateSize works it out from the number of tags.
    TSTaggingView view(QRectF(0, 0, 200, 0));
    view.setDataSource(&source);
    // At 8 columns the 17 tags fill rows of 8, 8 and 1.
    EXPECT_EQ(view.columns(), 8);
    view.updateSize();
    EXPECT_EQ(view.height(), 98);
    // Width 0 lays out with the maximum width.
    TSTaggingView narrow;
    narrow.setDataSource(&source);
    narrow.resize(0, 0);
    narrow.updateSize();
    EXPECT_EQ(narrow.width(), 200);

    ListSource none;
    TSTaggingView empty(QRectF(0, 0, 200, 0));
    empty.setDataSource(&none);
    empty.updateSize();
    EXPECT_EQ(empty.labelText(), QStringLiteral("No Tags"));
    // With no tags the point still hits the cell for adding one, and the hover replaces the idle
    // label.
    empty.setHoverIndex(empty.gridCellAtPoint(QPointF(100, 10)));
    EXPECT_EQ(empty.labelText(), QStringLiteral("Add Custom Tag..."));

    // Hover over Blue, click: tagged through the callback; then Remove and a cross.
    ListSource colours;
    colours.names = {QStringLiteral("Red"), QStringLiteral("Blue")};
    TSTaggingView picker(QRectF(0, 0, 200, 0));
    picker.setDataSource(&colours);
    picker.updateSize();
    QSet<quint64> tagged;
    // The view asks through this callback whether a tag is set, so the test's own set decides
    // between the "Add" and "Remove" wording and between tagging and untagging.
    picker.setIsTaggedCallback([&](TSTaggingView*, quint64 i) { return tagged.contains(i); });
    picker.setTagCallback([&](TSTaggingView*, quint64 i) { tagged.insert(i); });
    picker.setUnTagCallback([&](TSTaggingView*, quint64 i) { tagged.remove(i); });
    QRectF blue;
    picker.enumerateGridCellsWithBlock([&](quint64 i, const QRectF& cell, bool&) {
        if (i == 1)
            blue = cell;
    });
    // Cells are reported in the view's own coordinates. Mouse events need widget coordinates,
    // hence toQt, while gridCellAtPoint takes the cell's centre unconverted.
    const QPoint at = picker.toQt(blue).center().toPoint();
    picker.setHoverIndex(picker.gridCellAtPoint(blue.center()));
    EXPECT_EQ(picker.labelText(), QStringLiteral("Add Tag \"Blue\""));
    picker.show();
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(tagged.contains(1));
    EXPECT_EQ(picker.labelText(), QStringLiteral("Remove Tag \"Blue\""));
    // Press on one cell, release on another: nothing.
    QRectF red;
    picker.enumerateGridCellsWithBlock([&](quint64 i, const QRectF& cell, bool&) {
        if (i == 0)
            red = cell;
    });
    // Acting on the press alone would add 0 to the set, and acting on the release alone would take
    // 1 out, so an unchanged set rules out both.
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, picker.toQt(red).center().toPoint());
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(tagged, QSet<quint64>{1});
    const QImage shot = picker.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(Tags, ANewTagFromTheFieldIsAddedAndTagged)
{
    TSTaggingView view(QRectF(0, 0, 200, 0));
    view.setDataSource(&controller);
    view.updateSize();
    // The first tag gets index 0, so the start value has to differ from 0 to show that the
    // callback ran.
    quint64 taggedIndex = TSTaggingView::NotFound;
    view.setTagCallback([&](TSTaggingView*, quint64 i) { taggedIndex = i; });
    view.show();
    const QPoint plus = view.toQt(view.additionCellFrame()).center().toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, plus);
    // The text field comes into being with the click on the addition cell and is gone again once
    // Return has committed the name.
    ASSERT_TRUE(view.textField());
    QTest::keyClicks(view.textField(), QStringLiteral("Red"));
    QTest::keyClick(view.textField(), Qt::Key_Return);
    ASSERT_EQ(controller.numberOfTags(), 1u);
    EXPECT_EQ(controller.tags().first()->name(), QStringLiteral("Red"));
    EXPECT_EQ(controller.tags().first()->color(), QColor(Qt::gray));
    EXPECT_EQ(taggedIndex, 0u);
    EXPECT_FALSE(view.textField());
}

} // namespace
