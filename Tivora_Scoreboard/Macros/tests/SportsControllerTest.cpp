/*
 * Checks how the sports controller finds the scoreboard template for a mode and hands it to its
 * delegate as a cue. The sources it can use are the bundle's templateFiles.plist, which maps mode
 * numbers to file names, a full path in the user defaults, and the shipped default copied into the
 * bundle. The tests arrange files and defaults first, call the controller, then compare the cue,
 * the mapping on disk and the bundle's contents. The last two tests work on the chooser view,
 * where a click must wait for the delegate's preparation before the sport opens.
 */
#include "SportsSettingsTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include "SportsController.h"
#include "TSAtomicFile.h"
#include "SportsDocumentCue.h"
#include "TSPresentationDocument.h"
#include "TSPropertyList.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TivDocumentController.h"

namespace {

// Stands in for the application: it notes each request and lets a test hold back the completion. A
// handler that is held back is dropped, not kept for later.
class RecordingDelegate : public SportsControllerDelegate {
public:
    void prepareSportsForMode(TSSportMode mode, std::function<void()> completionHandler) override
    {
        prepared.append(mode);
        if (callHandler)
            completionHandler();
    }
    void openItem(const std::shared_ptr<SportsDocumentCue>& item) override { opened.push_back(item); }
    QString userDataPath() const override { return path; }

    // Returned anew on each query, so a test can move the bundle after the controller has been
    // constructed.
    QString path;
    bool callHandler = true;
    QList<TSSportMode> prepared;
    std::vector<std::shared_ptr<SportsDocumentCue>> opened;
};

class SportsControllerTest : public DialogsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before its bundle is used for the delegate's path.
        DialogsTest::SetUp();
        delegate.path = bundle.path();
        // Defaults are keyed by the mode number as text. A path left under one of these keys could
        // be taken for a legacy choice and keep a test from reaching the default template.
        for (const char* key : {"1", "5", "9", "88", "0"})
            TSUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
    // Reads the file from disk on each call, so it shows what was really written. Content that is
    // not a table becomes an empty map.
    QVariantMap mapping() const
    {
        return TSPropertyList::propertyListWithContentsOfFile(file(QStringLiteral("templateFiles.plist"))).toMap();
    }
    // Must come before the controller, which is built with its address and is destroyed first.
    RecordingDelegate delegate;
    SportsController controller{&delegate};
};

TEST_F(SportsControllerTest, EveryScoreboardModeHasADefaultTemplateThatOpens)
{
    TSRegisterModelXMLClasses();
    const TSSportMode modes[] = {TSSportMode::None,     TSSportMode::Baseball,   TSSportMode::Lacrosse,
                                 TSSportMode::Soccer,   TSSportMode::Football,   TSSportMode::Basketball,
                                 TSSportMode::Hockey,   TSSportMode::Tennis,     TSSportMode::Volleyball,
                                 TSSportMode::AustralianFootball, TSSportMode::WaterPolo, TSSportMode::CustomSport};
    for (TSSportMode mode : modes) {
        const QString path = SportsController::defaultTemplatePath(mode);
        ASSERT_FALSE(path.isEmpty()) << TSSportModeName(mode).toStdString();
        EXPECT_EQ(QFileInfo(path).fileName(), TSSportModeName(mode) + QStringLiteral(".tiv6"));
        auto& documents = TivDocumentController::sharedDocumentController();
        TSError error;
        // The result is null when opening fails and also when the document is of another class;
        // the assertion stops the test before the pointer is used.
        auto document = std::dynamic_pointer_cast<TSPresentationDocument>(
            documents.makeDocumentWithContentsOfURL(path, documents.typeForContentsOfURL(path), &error));
        ASSERT_TRUE(document) << path.toStdString() << ": " << error.localizedDescription().toStdString();
        EXPECT_FALSE(document->allSlides().isEmpty());
    }
}

TEST_F(SportsControllerTest, FirstLaunchInstallsRecordsAndOpensTheDefault)
{
    controller.loadScoreboardTemplateFor(TSSportMode::Baseball);
    const QString installed = file(QStringLiteral("Baseball.tiv6"));
    ASSERT_TRUE(QFileInfo(installed).isFile());
    EXPECT_EQ(readFile(installed), readFile(SportsController::defaultTemplatePath(TSSportMode::Baseball)));
    // Checked apart from the contents, because copying a file can carry over read-only permissions
    // and the user's copy has to be editable.
    EXPECT_TRUE(QFileInfo(installed).isWritable());
    // The key is the mode number as text, and the value is a bare file name with no folder.
    EXPECT_EQ(mapping(), (QVariantMap{{QStringLiteral("1"), QStringLiteral("Baseball.tiv6")}}));
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->sportMode(), TSSportMode::Baseball);
    EXPECT_EQ(delegate.opened[0]->className(), QStringLiteral("BaseballScoreboardCue"));
    EXPECT_EQ(delegate.opened[0]->filePath(), installed);
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(SportsControllerTest, RecordedTemplateOpensInPlace)
{
    // The contents are no real template. That is enough, since the controller passes the path on
    // and this delegate does not parse it.
    ASSERT_TRUE(writeFile(file(QStringLiteral("Mine.tiv6")), "mine"));
    ASSERT_TRUE(TSPropertyList::writePropertyListToFile(QVariantMap{{QStringLiteral("5"), QStringLiteral("Mine.tiv6")}},
                                                        file(QStringLiteral("templateFiles.plist"))));
    controller.loadScoreboardTemplateFor(TSSportMode::Basketball);
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->filePath(), file(QStringLiteral("Mine.tiv6")));
    // A usable recorded file must not cause the default to be installed beside it.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Basketball.tiv6"))));
}

TEST_F(SportsControllerTest, MissingRecordedFileInstallsTheDefaultAgainButReusesAnExistingCopy)
{
    // Neither recorded file exists, but only basketball is asked for: its entry is corrected while
    // baseball's stays as it is.
    ASSERT_TRUE(TSPropertyList::writePropertyListToFile(
        QVariantMap{{QStringLiteral("5"), QStringLiteral("Gone.tiv6")}, {QStringLiteral("1"), QStringLiteral("Other.tiv6")}},
        file(QStringLiteral("templateFiles.plist"))));
    // An edited copy of the default is already in the bundle: it is kept.
    ASSERT_TRUE(writeFile(file(QStringLiteral("Basketball.tiv6")), "edited"));
    controller.loadScoreboardTemplateFor(TSSportMode::Basketball);
    EXPECT_EQ(readFile(file(QStringLiteral("Basketball.tiv6"))), QByteArray("edited"));
    EXPECT_EQ(mapping().value(QStringLiteral("5")).toString(), QStringLiteral("Basketball.tiv6"));
    EXPECT_EQ(mapping().value(QStringLiteral("1")).toString(), QStringLiteral("Other.tiv6"));
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->filePath(), file(QStringLiteral("Basketball.tiv6")));
}

TEST_F(SportsControllerTest, LegacyDefaultsPathOpensInPlaceAndGainsAMappingEntry)
{
    // A second folder, so the legacy file lies outside the bundle.
    QTemporaryDir elsewhere;
    const QString legacy = elsewhere.path() + QStringLiteral("/Old Hockey.tiv6");
    ASSERT_TRUE(writeFile(legacy, "old"));
    // The mapping has an entry for another sport and none for 6, so the lookup has to go on to the
    // defaults.
    ASSERT_TRUE(TSPropertyList::writePropertyListToFile(QVariantMap{{QStringLiteral("1"), QStringLiteral("Base.tiv6")}},
                                                        file(QStringLiteral("templateFiles.plist"))));
    TSUserDefaults::standardUserDefaults().setObject(legacy, QStringLiteral("6"));
    controller.loadScoreboardTemplateFor(TSSportMode::Hockey);
    // Cleared before the assertions, because a failing ASSERT returns at once and would leave the
    // key behind for later tests.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("6"));
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->filePath(), legacy);
    // The cue keeps the full path, while the new entry holds just the file name; the entry for 1
    // survives the update.
    EXPECT_EQ(mapping(), (QVariantMap{{QStringLiteral("1"), QStringLiteral("Base.tiv6")},
                                      {QStringLiteral("6"), QStringLiteral("Old Hockey.tiv6")}}));
}

TEST_F(SportsControllerTest, ModeZeroResolvesLikeCustomUnderItsOwnKey)
{
    controller.loadScoreboardTemplateFor(TSSportMode::None);
    // The choice is stored under "0", the mode that was asked for, although the cue below carries
    // the custom sport's mode.
    EXPECT_EQ(mapping(), (QVariantMap{{QStringLiteral("0"), QStringLiteral("Custom.tiv6")}}));
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->sportMode(), TSSportMode::CustomSport);
    EXPECT_EQ(delegate.opened[0]->className(), QStringLiteral("CustomScoreboardCue"));
    EXPECT_EQ(delegate.opened[0]->filePath(), file(QStringLiteral("Custom.tiv6")));
    EXPECT_EQ(delegate.opened[0]->displayName(), QStringLiteral("Custom"));
}

// The other sports' choices are in a mapping that cannot be read (or holds
// no table): it is set aside, never written over, and a new one is made.
TEST_F(SportsControllerTest, UnreadableMappingIsSetAsideAndANewOneMade)
{
    const struct {
        const char* name;
        QByteArray contents;
    } rows[] = {
        {"not a property list", "not a property list"},
        {"a list, not a table",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>3</string></array></plist>\n"},
    };
    const QString path = file(QStringLiteral("templateFiles.plist"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes what the previous row set aside, so the check below sees this row's file.
        QFile::remove(path + QStringLiteral(".unreadable"));
        ASSERT_TRUE(writeFile(path, row.contents));
        // The controller and delegate serve both rows; without clearing, the second pass would
        // count two opened cues.
        delegate.opened.clear();
        controller.loadScoreboardTemplateFor(TSSportMode::Soccer);
        EXPECT_EQ(readFile(path + QStringLiteral(".unreadable")), row.contents);
        // Nothing is carried over from the old file. In the second row the list does contain the
        // text 3, yet the entry comes from the new choice of soccer.
        EXPECT_EQ(mapping(), (QVariantMap{{QStringLiteral("3"), QStringLiteral("Soccer.tiv6")}}));
        EXPECT_EQ(delegate.opened.size(), 1u);
    }
}

// The shipped template cannot be copied into the bundle: the failure joins
// the failed saves (shown under the sport's panels, no alert of its own),
// the shipped template is shown and the choice is not recorded.
TEST_F(SportsControllerTest, CopyFailureIsKeptAsAFailedSaveAndTheShippedTemplateOpens)
{
    // This folder is not created, so copying a template into it has to fail.
    delegate.path = bundle.path() + QStringLiteral("/missing bundle");
    controller.loadScoreboardTemplateFor(TSSportMode::Tennis);
    const QString destination = delegate.path + QStringLiteral("/Tennis.tiv6");
    EXPECT_TRUE(dialogs.alerts.empty());
    // Failed saves are keyed by cleaned path, so the destination is cleaned the same way before
    // the lookup.
    EXPECT_TRUE(TSAtomicFile::failedSaves().contains(QDir::cleanPath(destination)))
        << TSAtomicFile::failedSaves().keys().join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->filePath(), SportsController::defaultTemplatePath(TSSportMode::Tennis));
    EXPECT_FALSE(QFileInfo::exists(destination));
}

TEST_F(SportsControllerTest, ModeWithoutScoreboardDoesNothing)
{
    // 42 matches no sport. The request must neither open anything nor leave a mapping file behind.
    controller.loadScoreboardTemplateFor(TSSportMode(42));
    EXPECT_TRUE(delegate.opened.empty());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("templateFiles.plist"))));
}

TEST_F(SportsControllerTest, TilesInGridOrderPrepareTheSportThenOpenIt)
{
    QWidget* view = controller.view();
    auto* title = view->findChild<QLabel*>(QStringLiteral("SportsChooserTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Select a Sport"));
    const QList<QPushButton*> buttons = view->findChildren<QPushButton*>();
    QList<quint64> tags;
    for (QPushButton* b : buttons)
        tags << b->property("tag").toULongLong();
    // The order is that of the buttons in the object tree. A button without a tag would read as 0,
    // which is not in the list, so it would fail here too.
    EXPECT_EQ(tags, (QList<quint64>{9, 1, 5, 4, 6, 2, 3, 7, 8, 88}));
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("LacrosseLabel")));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("LacrosseLabel"))->text(), QStringLiteral("Lacrosse"));

    // The sport opens only once the application has prepared its bundle.
    delegate.callHandler = false;
    view->findChild<QPushButton*>(QStringLiteral("VolleyballButton"))->click();
    EXPECT_EQ(delegate.prepared, (QList<TSSportMode>{TSSportMode::Volleyball}));
    EXPECT_TRUE(delegate.opened.empty());
    delegate.callHandler = true;
    view->findChild<QPushButton*>(QStringLiteral("VolleyballButton"))->click();
    // One cue after two clicks: the first click's handler was dropped, and only the second ran.
    ASSERT_EQ(delegate.opened.size(), 1u);
    EXPECT_EQ(delegate.opened[0]->sportMode(), TSSportMode::Volleyball);
}

TEST_F(SportsControllerTest, EveryTileShowsItsOwnPictureLegiblyAtTheTilesSize)
{
    QWidget* view = controller.view();
    QList<QImage> pictures;
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_FALSE(button->icon().isNull()) << "the tile has a picture";
        EXPECT_TRUE(button->text().isEmpty()) << "the button has no title of its own";
        // QIcon shrinks a large pixmap but does not enlarge a small one, so an undersized source
        // fails the size check below. Converting to one format makes the pixel reads and the
        // comparisons between pictures uniform.
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(100, 100)) << "drawn at the tile's size, not scaled up";
        // A drawing, not a flat square: several distinct colours over most of the tile.
        QSet<QRgb> colours;
        int opaque = 0;
        // Every second pixel in both directions gives 50 by 50, or 2500 samples. More than 2000
        // opaque ones therefore means over 80 percent of the tile.
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                const QRgb p = picture.pixel(x, y);
                // Leaves out transparent and clearly translucent pixels, such as those at soft
                // edges.
                if (qAlpha(p) > 200) {
                    ++opaque;
                    // Keeps the upper four bits of red, green and blue and drops alpha, so close
                    // shades count once: 0x123456 and 0x1f3f5f both become 0x103050.
                    colours.insert(p & 0xf0f0f0);
                }
            }
        EXPECT_GT(opaque, 2000) << "the picture fills the tile";
        EXPECT_GE(colours.size(), 3) << "the picture is more than a plain square";
        // Compares with the pictures gathered so far, which covers each pair once. The current
        // picture is added afterwards, since it would otherwise be compared with itself.
        for (const QImage& other : std::as_const(pictures))
            EXPECT_NE(picture, other) << "each sport has its own picture";
        pictures.append(picture);
    }
    // Also guards the loop: had no buttons been found, none of the checks inside it would have
    // run.
    EXPECT_EQ(pictures.size(), 10);
}

} // namespace
