// The document, prop, live-data, player and slide cues, the data-link menu of
// a plain document cue and the cues' icons.
#include "TSCueTestSupport.h"

#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCommModuleCue.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSImageNamed.h"
#include "TSLiveDataSlideCue.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSPlayerSlideCue.h"
#include "TSPresentationDocument.h"
#include "TSPropCue.h"
#include "TSSlideCue.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSXMLClassRegistry.h"
#include "TSWebBrowserCue.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

// The path is held in absolute form and written relative to the home directory, so the XML gives
// the same path back only where the tilde stands for the same home.
TEST(TSDocumentCue, FilePathIsStandardisedAndWrittenWithATilde)
{
    const QString home = QDir::homePath();
    // The tilde becomes the home directory and "Games/.." cancels out, which leaves home +
    // "/Games/Home Opener.tiv6". The display name is the last component without its extension.
    auto cue = TSDocumentCue::initWithFilePath(QStringLiteral("~/Games/../Games/Home Opener.tiv6"));
    EXPECT_EQ(cue->filePath(), home + QStringLiteral("/Games/Home Opener.tiv6"));
    EXPECT_EQ(cue->displayName(), QStringLiteral("Home Opener"));
    EXPECT_EQ(cue->sportMode(), TSSportMode::None);
    EXPECT_EQ(cue->tableViewIconName(), QStringLiteral("tivora6File"));
    EXPECT_TRUE(cue->isSelectable());
    EXPECT_TRUE(cue->viewControllerClass().isEmpty());

    const TSXMLElement element = cue->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSDocumentCue"));
    // mid(6) skips the six attributes that come before these two, so the check fixes their
    // position and order as well as their names.
    EXPECT_EQ(TSAttributeNames(element).mid(6), (QStringList{"filePath", "selectedArrangementID"}));
    EXPECT_EQ(TSXMLReading::attributeText(element, "filePath"), QStringLiteral("~/Games/Home Opener.tiv6"));
    const auto read = TSDocumentCue::initWithTSXMLNode(TSCueParse(element.xmlString()));
    EXPECT_EQ(read->filePath(), cue->filePath());
    // QString's == treats null and empty as equal, so this accepts either. Where the difference
    // matters, the tests ask isNull() as well.
    EXPECT_EQ(read->selectedArrangementID(), QStringLiteral(""));

    // A cue made with init has no file and no icon.
    TSDocumentCue plain;
    EXPECT_TRUE(plain.filePath().isNull());
    EXPECT_TRUE(plain.tableViewIcon().isNull());
    EXPECT_FALSE(cue->tableViewIcon().isNull());

    // A copy still names its document (the file path is copied).
    const auto copy = std::dynamic_pointer_cast<TSDocumentCue>(cue->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filePath(), cue->filePath());
    EXPECT_NE(copy->UUID(), cue->UUID());
}

// The long name needs both an arrangement ID and a linked document that has an arrangement with
// that ID. The cue keeps just the ID and looks the arrangement up, so the two can be set in either
// order, and until both fit the plain display name is answered.
TEST(TSDocumentCue, DisplayNameWithArrangementFollowsTheLinkedDocument)
{
    auto document = std::make_shared<TSPresentationDocument>();
    auto arrangement = TSSongArrangement::arrangementForGroups(document->groups());
    arrangement->setName(QStringLiteral("Short"));
    document->insertObjectInArrangementsAtIndex(arrangement, 0);

    auto cue = TSDocumentCue::initWithFilePath(QStringLiteral("/games/Anthem.tiv6"));
    // The callbacks write to this list by reference. It is declared before the two observation
    // objects and so is destroyed after them.
    QStringList changed;
    const auto name = cue->observe("displayName", [&](const TSKeyValueChange&) { changed << "displayName"; });
    const auto full = cue->observe("displayNameWithArrangement",
                                   [&](const TSKeyValueChange&) { changed << "displayNameWithArrangement"; });
    cue->setSelectedArrangementID(arrangement->uuid());
    EXPECT_EQ(cue->displayNameWithArrangement(), QStringLiteral("Anthem")) << "no document linked";
    EXPECT_FALSE(cue->selectedArrangement());

    cue->setDocument(document);
    EXPECT_EQ(cue->selectedArrangement(), arrangement);
    EXPECT_EQ(cue->displayNameWithArrangement(), QStringLiteral("Anthem - [ Short ]"));
    EXPECT_EQ(cue->groupsInSelectedArrangement(), document->groupsInArrangement(arrangement));

    // Setting the arrangement and the document may have been recorded already. With the list
    // emptied, the two checks below can be met only by setDisplayName, which has to announce the
    // derived name along with its own.
    changed.clear();
    cue->setDisplayName(QStringLiteral("Opening"));
    EXPECT_TRUE(changed.contains("displayName"));
    EXPECT_TRUE(changed.contains("displayNameWithArrangement"));
    EXPECT_EQ(cue->displayNameWithArrangement(), QStringLiteral("Opening - [ Short ]"));

    // An ID that the document does not know is no error: the name loses its suffix and the groups
    // are those of the whole document.
    cue->setSelectedArrangementID(QStringLiteral("no such arrangement"));
    EXPECT_EQ(cue->displayNameWithArrangement(), QStringLiteral("Opening"));
    EXPECT_EQ(cue->groupsInSelectedArrangement(), document->groups());
    // The test gives up its own owning pointer here. If the cue kept the document alive,
    // document() would still answer it.
    document.reset();
    EXPECT_FALSE(cue->document()) << "the document link is weak";
}

TEST(TSDocumentCue, PlainMenuHoldsDataLinkNoneAndASeparator)
{
    QMenu menu;
    // The menu starts with an action and a submenu of its own, so that a refill which appended to
    // the old content would show up as more than three items.
    menu.addAction(QStringLiteral("stale"));
    auto* stale = new QMenu(QStringLiteral("stale submenu"), &menu);
    menu.addMenu(stale);
    TSDocumentCue cue;
    cue.updateElementLabelsForMenu(&menu);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Data Link"));
    // The heading carries no data at all, while "None" carries a valid but empty string. That
    // difference separates a label from a key that can be chosen.
    EXPECT_FALSE(items[0]->data().isValid());
    EXPECT_FALSE(items[0]->isEnabled()) << "a heading without a submenu is a label";
    EXPECT_FALSE(TSDataLinkMenu::isKeyItem(items[0]));
    EXPECT_EQ(items[1]->text(), QStringLiteral("None"));
    EXPECT_TRUE(TSDataLinkMenu::isKeyItem(items[1]));
    // The empty key clears the element's name (rather than naming it "None").
    EXPECT_TRUE(items[1]->data().isValid());
    // An invalid variant also converts to an empty string, so this line proves something only
    // together with the isValid() check before it.
    EXPECT_EQ(items[1]->data().toString(), QStringLiteral(""));
    EXPECT_EQ(items[1]->property(TSDataLinkMenu::actionProperty).toString(), QStringLiteral("changeSelectedElementName:"));
    EXPECT_TRUE(items[1]->shortcut().isEmpty());
    EXPECT_TRUE(items[2]->isSeparator());
    // The stale submenu is a child object of the menu, and QMenu::clear() does not delete
    // submenus. Removing the actions alone would leave it to be found here.
    EXPECT_TRUE(menu.findChildren<QMenu*>().isEmpty()) << "the old submenus are gone";
}

TEST(TSPropCue, NewCueAndUndoableUUID)
{
    TSCueTestDocument doc;
    auto cue = std::make_shared<TSPropCue>();
    EXPECT_EQ(cue->displayName(), QStringLiteral("Prop"));
    EXPECT_EQ(cue->propUUID(), QStringLiteral(""));
    // The comparison above would pass for a null string too. This one makes sure that a new cue
    // holds an empty UUID that is not null, unlike its file path, which is null.
    EXPECT_FALSE(cue->propUUID().isNull());
    EXPECT_EQ(cue->cuePasteboardType(), QStringLiteral("com.tessmoor.pasteboardType.propCue"));
    EXPECT_EQ(cue->inputController(), nullptr) << "no input view is registered here";
    EXPECT_TRUE(cue->filePath().isNull());
    // The document is attached before the first change, because the undo below is asked of that
    // document and not of the cue.
    cue->setParentDocument(doc.document);
    EXPECT_EQ(doc.step([&] { cue->setPropUUID(QStringLiteral("SLIDE-1")); }), QStringLiteral("setPropUUID"));
    EXPECT_EQ(cue->propUUID(), QStringLiteral("SLIDE-1"));
    doc.undo()->undo();
    EXPECT_EQ(cue->propUUID(), QStringLiteral(""));

    cue->setPropUUID(QStringLiteral("SLIDE-2"));
    EXPECT_EQ(std::dynamic_pointer_cast<TSPropCue>(cue->copy())->propUUID(), QStringLiteral("SLIDE-2"));
}

// The slide travels as a child element whose tsXMLIvarName tells the reader which member it fills.
// A child without that attribute raises an exception, and a child with an unknown name is passed
// over.
TEST(TSSlideCue, ReadsItsSlideAndRefusesAChildWithoutIvarName)
{
    // Child elements are turned into objects by class name, so the model classes are registered
    // before any XML is read.
    TSRegisterModelXMLClasses();
    TSSlideCue cue;
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Intro"));
    cue.setTargetSlide(slide);
    cue.setWidth(1280);
    cue.setHeight(720);
    cue.setDisplayName(QStringLiteral("stored"));
    EXPECT_EQ(cue.displayName(), QStringLiteral("Intro")) << "the slide's label, not the stored name";
    EXPECT_EQ(cue.tableViewIconName(), QStringLiteral("TBEditor"));
    EXPECT_FALSE(cue.tableViewIcon().isNull());

    const TSXMLElement element = cue.tsXMLElement();
    const auto read = TSSlideCue::initWithTSXMLNode(TSCueParse(element.xmlString()));
    ASSERT_TRUE(read->targetSlide());
    EXPECT_EQ(read->targetSlide()->label(), QStringLiteral("Intro"));
    EXPECT_EQ(read->width(), 1280);
    EXPECT_EQ(read->height(), 720);

    // A copy carries its own slide.
    const auto copy = std::dynamic_pointer_cast<TSSlideCue>(cue.copy());
    ASSERT_TRUE(copy && copy->targetSlide());
    // The pointers have to differ: with a shared slide, an edit to the copy would change the first
    // cue as well.
    EXPECT_NE(copy->targetSlide(), slide);
    EXPECT_EQ(copy->displayName(), QStringLiteral("Intro"));

    const QString bare = QStringLiteral("<TSSlideCue UUID=\"U\" width=\"1\" height=\"1\"><TSDisplaySlide/></TSSlideCue>");
    EXPECT_EQ(TSCueRaisedName([&] { TSSlideCue::initWithTSXMLNode(TSCueParse(bare)); }), QStringLiteral("Missing ivarName"));
    // The exception's name was checked above. The same XML is read once more to get at the reason,
    // which TSCueRaisedName does not hand out.
    try {
        TSSlideCue::initWithTSXMLNode(TSCueParse(bare));
    } catch (const TSXMLException& e) {
        // The expected text ends in a space, and the comparison is exact.
        EXPECT_EQ(e.reason(), QStringLiteral("Unable to init object from child node with no tsXMLIvarName attribute "));
    }
    // Children of other names are skipped.
    const QString other = QStringLiteral("<TSSlideCue><x tsXMLIvarName=\"notes\"/></TSSlideCue>");
    EXPECT_FALSE(TSSlideCue::initWithTSXMLNode(TSCueParse(other))->targetSlide());
}

// The icon is loaded when it is asked for. A loaded picture is kept, but a failed load is not
// remembered, so a file that turns up later is still found.
TEST(TSPlayerSlideCue, PictureIsLoadedOnceAndTheUserImageStandsInForNone)
{
    const QImage user = TSImageNamed(QStringLiteral("NSUser"));
    // With a null image here, the comparisons below would also hold for a cue that answers no icon
    // at all.
    ASSERT_FALSE(user.isNull());
    TSPlayerSlideCue cue;
    EXPECT_EQ(cue.tableViewIcon(), user) << "no picture, no URL";

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("23.png"));
    cue.setImageURL(QUrl::fromLocalFile(path));
    EXPECT_EQ(cue.tableViewIcon(), user) << "a missing file";
    EXPECT_TRUE(cue.image().isNull());
    QImage picture(8, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    EXPECT_EQ(cue.tableViewIcon().size(), QSize(8, 10)) << "tried again on the next request";
    // With the file gone, the next answer can come only from the picture in memory.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(cue.tableViewIcon().size(), QSize(8, 10)) << "kept once loaded";

    TSPlayerSlideCue remote;
    remote.setImageURL(QUrl(QStringLiteral("http://127.0.0.1/") + path));
    EXPECT_EQ(remote.tableViewIcon(), user) << "only files of this machine are read";

    // Read from XML: the player and the URL, no picture.
    const auto read = TSPlayerSlideCue::initWithTSXMLNode(TSCueParse(cue.tsXMLElement().xmlString()));
    // The file has been deleted by now, so reading the cue does not depend on the picture being
    // there.
    EXPECT_EQ(read->imageURL(), QUrl::fromLocalFile(path));
    EXPECT_TRUE(read->image().isNull());
    const auto bare = TSPlayerSlideCue::initWithTSXMLNode(TSCueParse(QStringLiteral("<TSPlayerSlideCue/>")));
    EXPECT_EQ(bare->playerUUID(), QStringLiteral(""));
    EXPECT_TRUE(bare->imageURL().isEmpty());
}

// Every icon name a cue class answers is an image of the application.
TEST(TSCueIcons, EveryCueIconIsAnApplicationImage)
{
    // Two media cues go into the list, one with behavior 2 and one as constructed, so that the
    // icon is checked for both.
    auto media = std::make_shared<TSMediaCue>();
    media->setBehavior(2);
    auto effect = std::make_shared<TSAudioCue>();
    std::vector<std::shared_ptr<TSCue>> cues = {media,
                                                std::make_shared<TSMediaCue>(),
                                                effect,
                                                std::make_shared<TSLiveVideoCue>(),
                                                std::make_shared<TSWebBrowserCue>(),
                                                std::make_shared<TSCommModuleCue>(),
                                                std::make_shared<TSPropCue>()};
    // Both ends count: actions 0 to 6 add seven clear cues to the seven cues above, 14 in all.
    for (quint64 action = 0; action <= 6; ++action)
        cues.push_back(TSClearCue::cueWithAction(action));
    for (const auto& cue : cues) {
        SCOPED_TRACE(cue->className().toStdString() + " " + cue->iconImageName().toStdString());
        ASSERT_FALSE(cue->iconImageName().isEmpty());
        const QImage icon = cue->iconImage();
        EXPECT_FALSE(icon.isNull());
    }
    for (const char* name : {"NSCaution", "TBVolumeMedium", "tivora6File", "TBEditor", "NSUser"})
        EXPECT_FALSE(TSImageNamed(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_TRUE(TSImageNamed(QStringLiteral("NoSuchImage")).isNull());
    EXPECT_TRUE(TSImageNamed(QString()).isNull());
    EXPECT_TRUE(TSImageNamed(QStringLiteral("../images/NSUser")).isNull()) << "names are not paths";

    // A file type: the file image with the extension written on it.
    const QImage file = TSImageNamed(QStringLiteral("TSFileType"));
    const QImage movie = TSCueImageNamed(TSCueImageName::fileTypePrefix + QStringLiteral("mov"));
    ASSERT_FALSE(movie.isNull());
    EXPECT_EQ(movie.size(), file.size());
    // QImage compares contents, so a lookup that fell back to the bare file image would fail here
    // even though the sizes agree.
    EXPECT_NE(movie, file);
    TSCue base;
    EXPECT_TRUE(base.iconImage().isNull());

    // A look at the icons side by side.
    QImage sheet(72 * int(cues.size() + 1), 72, QImage::Format_ARGB32_Premultiplied);
    // There is one column of 72 pixels for each cue and one for the file type icon: 14 cues give
    // 15 columns, 1080 pixels wide. The fill is needed because a new QImage starts with undefined
    // pixels.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 4;
    for (const auto& cue : cues) {
        painter.drawImage(x, 4, cue->iconImage());
        x += 72;
    }
    // After the loop x stands at the spare column: 4 + 14 * 72 = 1012.
    painter.drawImage(x, 4, movie);
    painter.end();
    // No check reads this picture. It stays in the temporary directory after the run, and the next
    // run overwrites it.
    sheet.save(QDir::temp().filePath(QStringLiteral("tivora-cue-icons.png")));
}
