/*
 * Exercises the clear, device command, slide timer, script and web cues through their public
 * methods: the names and pictures derived from their settings, the XML form, copies and undo. A
 * cue is built by a factory, a constructor or from a parsed element, then changed and compared
 * with its copy, its written element or its state after an undo. Undo is checked on cues linked to
 * a TSCueTestDocument, whose step method groups a change and answers its action name.
 * TSCueRaisedName turns an exception of the XML readers into a name that can be compared.
 */
#include "TSCueTestSupport.h"

#include "TSClearCue.h"
#include "TSImageNamed.h"
#include "TSCommModuleCue.h"
#include "TSLocalizedString.h"
#include "TSPresentationScriptCue.h"
#include "TSSlideTimerCue.h"
#include "TSWebBrowserCue.h"
#include "TSXMLClassRegistry.h"

#include <QFontMetricsF>
#include <QtMath>

TEST(TSClearCue, KindsNamesAndIcons)
{
    // Pairs each action number from 0 to 6 with its picture. The display names are not spelled
    // out: they have to be present and differ from the plain name of a cue built without the
    // factory.
    struct Row {
        quint64 action;
        const char* image;
    };
    for (const Row& row : {Row{0, "TBClearAll"}, Row{1, "TBClearSlide"}, Row{2, "TBClearBackground"},
                           Row{3, "TBClearAudio"}, Row{4, "TBClearProps"}, Row{5, "TBClearLiveVideo"},
                           Row{6, "TBLiveVideo"}}) {
        const auto cue = TSClearCue::cueWithAction(row.action);
        EXPECT_EQ(cue->actionType(), row.action);
        EXPECT_EQ(cue->iconImageName(), QString::fromLatin1(row.image));
        EXPECT_FALSE(cue->displayName().isEmpty());
        EXPECT_NE(cue->displayName(), QStringLiteral("Clear"));
    }
    // One past the last number in the table: the cue is still made, but its name and picture are
    // empty and do not fall back to those of another kind.
    const auto beyond = TSClearCue::cueWithAction(7);
    EXPECT_TRUE(beyond->displayName().isEmpty());
    EXPECT_TRUE(beyond->iconImageName().isEmpty());
    EXPECT_EQ(TSClearCue().displayName(), QStringLiteral("Clear"));
    // The kind travels in the base attribute only.
    EXPECT_EQ(TSAttributeNames(beyond->tsXMLElement()).size(), 6);
}

TEST(TSCommModuleCue, CommandIsTheCuesOwnAndItsChangeIsUndoable)
{
    QVariantMap command{{"TSProtocolCommandKeyDisplayName", "Horn On"}, {"TSProtocolCommandKeyIndex", 1}};
    // The factory accepts a type local to this test, so it asks for no base class, just for these
    // two methods.
    struct Device {
        QString deviceLabel() const { return "Horn Relay"; }
        QString deviceID() const { return "gc-1"; }
    };
    const auto cue = TSCommModuleCue::cueForWrapper(Device(), command);
    // The name joins the device label and the command's display name with a colon.
    EXPECT_EQ(cue->displayName(), QStringLiteral("Horn Relay: Horn On"));
    EXPECT_EQ(cue->deviceName(), QStringLiteral("Horn Relay"));
    // Changes the caller's map after the cue was made; the cue has to go on showing the old value.
    command.insert("TSProtocolCommandKeyDisplayName", "changed");
    EXPECT_EQ(cue->commandDictionary().value("TSProtocolCommandKeyDisplayName"), QVariant("Horn On"));

    TSCueTestDocument doc;
    // Linked after it was made, so the step below is the first change that the document's undo
    // manager sees from this cue.
    cue->setParentDocument(doc.document);
    const QString name = doc.step([&] { cue->setCommandDictionary({{"TSProtocolCommandKeyDisplayName", "Off"}}); });
    EXPECT_EQ(name, TSLocalizedString("TS_CUE_SETTING"));
    doc.undo()->undo();
    EXPECT_EQ(cue->commandDictionary().value("TSProtocolCommandKeyDisplayName"), QVariant("Horn On"));

    const auto copy = std::static_pointer_cast<TSCommModuleCue>(cue->copy());
    EXPECT_EQ(copy->deviceID(), QStringLiteral("gc-1"));
    // Emptying the copy's command must not reach the cue it was copied from.
    copy->setCommandDictionary({});
    EXPECT_FALSE(cue->commandDictionary().isEmpty());

    // A child element that does not say which variable it belongs to raises, whereas the childless
    // element below is accepted and gives an empty name and command.
    EXPECT_EQ(TSCueRaisedName([] {
                  TSCommModuleCue::initWithTSXMLNode(TSCueParse("<TSCommModuleCue><dictionary/></TSCommModuleCue>"));
              }),
              QStringLiteral("Missing ivarName"));
    const auto bare = TSCommModuleCue::initWithTSXMLNode(TSCueParse("<TSCommModuleCue/>"));
    EXPECT_EQ(bare->deviceName(), QStringLiteral(""));
    EXPECT_TRUE(bare->commandDictionary().isEmpty());
}

TEST(TSSlideTimerCue, IconTextSizeAndCopy)
{
    TSSlideTimerCue cue;
    cue.setDuration(5);
    EXPECT_EQ(cue.iconText(), QStringLiteral("5.0..."));
    // The expected width is measured here, so this font has to match the one the cue uses for its
    // text: 9 points and bold.
    QFont font;
    font.setPointSizeF(9);
    font.setBold(true);
    const double text = QFontMetricsF(font).horizontalAdvance(QStringLiteral("5.0..."));
    EXPECT_DOUBLE_EQ(cue.iconSize().width(), text + 20);
    EXPECT_EQ(cue.iconSize().height(), 18.0);
    cue.setLoopToBeginning(true);
    // Looping widens the icon by 18, from 20 to 38 past the text.
    EXPECT_DOUBLE_EQ(cue.iconSize().width(), text + 38);
    EXPECT_EQ(cue.iconImage().size(), cue.iconSize().toSize());

    // The count-down picture sits after the text; with the loop, a white
    // rounded square holds the loop picture.
    const auto painted = [](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    // The text width may be a fraction; rounding up gives the first whole column past the text, so
    // no glyph is counted as part of a picture.
    const int start = qCeil(text);
    const QImage looping = cue.iconImage();
    EXPECT_GT(painted(looping, QRect(start + 2, 0, 16, 18)), 20);
    // Opaque white in row 1 and full transparency in row 0 of the same column show that the square
    // begins one pixel below the top edge.
    EXPECT_EQ(looping.pixel(start + 22 + 9, 1), 0xffffffffu);
    EXPECT_EQ(qAlpha(looping.pixel(start + 22 + 9, 0)), 0);
    // Asserted first, so that a missing picture is not mistaken for one that was not drawn.
    const QImage loopPicture = TSImageNamed("loop");
    ASSERT_FALSE(loopPicture.isNull());
    int differing = 0;
    for (int y = 3; y < 15; ++y)
        for (int x = start + 25; x < start + 37; ++x)
            differing += looping.pixel(x, y) != 0xffffffffu;
    EXPECT_GT(differing, 5) << "the loop picture is drawn on the white square";
    cue.setLoopToBeginning(false);
    const QImage plain = cue.iconImage();
    EXPECT_GT(painted(plain, QRect(start + 2, 0, 16, 18)), 20);
    cue.setLoopToBeginning(true);

    // The copy drops this name and takes the localized standard one, while duration and loop flag
    // are carried over.
    cue.setDisplayName("Other");
    const auto copy = std::static_pointer_cast<TSSlideTimerCue>(cue.copy());
    EXPECT_NE(copy->UUID(), cue.UUID());
    EXPECT_EQ(copy->displayName(), TSLocalizedString("TS_GO_TO_NEXT"));
    EXPECT_EQ(copy->duration(), 5.0);
    EXPECT_TRUE(copy->loopToBeginning());

    TSCueTestDocument doc;
    auto linked = std::make_shared<TSSlideTimerCue>();
    linked->setParentDocument(doc.document);
    EXPECT_EQ(doc.step([&] { linked->setDuration(3); }), TSLocalizedString("TS_GO_TO_NEXT"));
    // Back to 0, the duration of a newly made cue.
    doc.undo()->undo();
    EXPECT_EQ(linked->duration(), 0.0);
}

TEST(TSPresentationScriptCue, DataOnlyAndItsFilePathForm)
{
    // The doubled slash is folded into one, and the display name is the file name without folder
    // and extension.
    const auto cue = TSPresentationScriptCue::initWithFilePath("/scripts//show.scpt");
    EXPECT_EQ(cue->filePath(), QStringLiteral("/scripts/show.scpt"));
    EXPECT_EQ(cue->displayName(), QStringLiteral("show"));
    EXPECT_EQ(cue->tsXMLElement().attributeForName("filePath").stringValue(), QStringLiteral("file:///scripts/show.scpt"));
    // The bare root leaves the attribute out altogether instead of writing an empty one.
    cue->setFilePath("/");
    EXPECT_TRUE(cue->tsXMLElement().attributeForName("filePath").isNull());
    // The attribute holds a URL, so the escaped space comes back as a real one; the second reading
    // below shows that text which is no file URL gives an empty path.
    const auto read = TSPresentationScriptCue::initWithTSXMLNode(
        TSCueParse("<TSPresentationScriptCue action=\"2\" filePath=\"file:///a%20b/c.scpt\"/>"));
    EXPECT_EQ(read->action(), 2);
    EXPECT_EQ(read->filePath(), QStringLiteral("/a b/c.scpt"));
    EXPECT_TRUE(TSPresentationScriptCue::initWithTSXMLNode(TSCueParse("<TSPresentationScriptCue filePath=\"x\"/>"))
                    ->filePath()
                    .isEmpty());
    read->setParameters({{"k", "v"}});
    const auto copy = std::static_pointer_cast<TSPresentationScriptCue>(read->copy());
    EXPECT_EQ(copy->filePath(), read->filePath());
    EXPECT_EQ(copy->action(), 2);
    EXPECT_EQ(copy->parameters(), read->parameters());
}

TEST(TSWebBrowserCue, NameFromTheHost)
{
    TSWebBrowserCue cue;
    EXPECT_EQ(cue.displayName(), QStringLiteral("Web"));
    // Setting the address renames the cue to the host alone, without scheme or path.
    cue.setUrl(QUrl("https://stats.example.org/live"));
    EXPECT_EQ(cue.displayName(), QStringLiteral("stats.example.org"));
    EXPECT_EQ(std::static_pointer_cast<TSWebBrowserCue>(cue.copy())->url(), cue.url());
    // A missing address is no error for the reader; it gives an invalid URL.
    EXPECT_FALSE(TSWebBrowserCue::initWithTSXMLNode(TSCueParse("<TSWebBrowserCue/>"))->url().isValid());
}
