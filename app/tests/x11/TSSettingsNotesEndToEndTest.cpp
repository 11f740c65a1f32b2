// The notes of the sport settings' panes on a 1280 x 800 screen, the main
// window maximised: an advertisement's zone note and "Select a Zone" with
// no zone yet, and the custom sport's Min/Max refusal and refused title
// after their keys, each read whole where it shows (or carried whole by its
// tool tip), without scrolling: the refusals drawn whole in the pane's view.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "AboutWindowController.h"
#include "AdvertisementViewController.h"
#include "AdvertisementWindowController.h"
#include "CollectionViewController.h"
#include "CustomControlsDocument.h"
#include "CustomEditorViewController.h"
#include "CustomSportViewController.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSQuietSportsDialogs.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSSettingsRows.h"
#include "TSXEvents.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"

using namespace TSXEvents;

namespace {

// What is wrong with how the label shows its text, or empty: every line of
// it inside the label and the label wholly inside what its window shows;
// a text cut in the label is whole in its tool tip.
std::string wholeOrTipped(const QLabel* label)
{
    if (!label || !label->isVisible())
        return "not shown";
    const QString text = label->text();
    const QRect inside = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const QRect needed = label->wordWrap() ? metrics.boundingRect(inside, Qt::TextWordWrap | int(label->alignment()), text)
                                           : QRect(inside.topLeft(), QSize(metrics.horizontalAdvance(text), metrics.height()));
    const bool fits = needed.width() <= inside.width() && needed.height() <= inside.height();
    const bool shown = label->visibleRegion().boundingRect() == label->rect();
    if (fits && shown)
        return {};
    if (label->toolTip() == text)
        return {};
    return (fits ? "hidden in part by its pane (" : "cut in the label (") + std::to_string(needed.width()) + "x" +
           std::to_string(needed.height()) + " in " + std::to_string(inside.width()) + "x" +
           std::to_string(inside.height()) + "), no tool tip";
}

// What is wrong with the label's drawing in the scroll pane that holds it, or
// empty: the label lies wholly in the pane's visible part, and its text's
// pixels (the note's colour, far from the pane's ground) reach from the
// text's top to its foot there: whole letters, not only their tops.
std::string drawnWholeInPane(QLabel* label)
{
    QScrollArea* area = nullptr;
    for (QWidget* w = label->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    if (!area)
        return "in no scroll pane";
    QWidget* viewport = area->viewport();
    const QRect at(label->mapTo(viewport, QPoint(0, 0)), label->size());
    if (!viewport->rect().contains(at))
        return "at " + std::to_string(at.y()) + ".." + std::to_string(at.bottom()) + " of a pane showing 0.." +
               std::to_string(viewport->height() - 1);
    const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    const QColor ink = label->palette().color(label->foregroundRole());
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x) {
            const QColor c(shot.pixel(int((at.x() + x) * ratio), int((at.y() + y) * ratio)));
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 90) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    const QFontMetrics metrics(label->font());
    const QRect needed = metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap | int(label->alignment()), label->text());
    if (top < 0)
        return "no pixel of the note's colour in the pane";
    // Its lines' letters from cap height to baseline: most of the lines' height.
    const int lines = std::max(1, needed.height() / metrics.lineSpacing());
    const int drawn = bottom - top + 1;
    if (drawn < (lines - 1) * metrics.lineSpacing() + metrics.capHeight() - 2)
        return "its ink spans " + std::to_string(drawn) + " px of " + std::to_string(lines) + " line(s)";
    return {};
}

// For a look at the page: TS_TEST_SCREENSHOT_DIR=<folder>.
void screenshot(QWidget* window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("TS_TEST_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
}

void maximise(TivWindow* window)
{
    window->showMaximized();
    TSTestSupport::waitUntil([&] { return window->width() > 1200 && window->isActiveWindow(); }, 5000);
    settle(200);
}

} // namespace

TEST(TSSettingsNotesEndToEnd, NotesAreWholeOrCarryATipAt1280x800)
{
    ASSERT_LE(QGuiApplication::primaryScreen()->size().width(), 1280) << "run on a 1280 x 800 screen";
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
    maximise(delegate->window());
    SportViewController* screen = delegate->sportViewController();
    ASSERT_TRUE(TSZoneController::sharedController().zones().isEmpty());

    // An entry as "+" leaves it, with no zone made yet.
    QTemporaryDir media;
    auto ad = std::make_shared<TSSportsAdvertisement>();
    ad->setDirectoryPath(media.path());
    screen->sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                        QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
    ASSERT_TRUE(click(screen->editSettingsButton()));
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(clickSettingsRow(editor, QStringLiteral("Advertisements")));
    QTableWidget* list = editor->advertisementEditorController()->adTableView();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->isVisible() && list->cellWidget(0, 0); }, 3000));
    auto* cell = qobject_cast<TSAdTableCellView*>(list->cellWidget(0, 0));
    ASSERT_TRUE(cell);
    settle(100);
    EXPECT_TRUE(cell->zoneNote()->text().contains(QStringLiteral("No zone yet"))) << cell->zoneNote()->text().toStdString();
    EXPECT_TRUE(cell->zoneNote()->text().contains(QStringLiteral("Zones"))) << "says where zones are made";
    EXPECT_EQ(wholeOrTipped(cell->zoneNote()), std::string()) << cell->zoneNote()->text().toStdString();
    // The pop-up keeps its width: the folder's path keeps the room for its text.
    EXPECT_GE(cell->folderLabel()->width() + 1,
              std::min(cell->folderLabel()->fontMetrics().horizontalAdvance(cell->folderLabel()->text()), cell->width() / 3))
        << "the folder's path squeezed to " << cell->folderLabel()->width() << " px beside a pop-up of "
        << cell->zonePopUpButton()->width() << " px";
    screenshot(delegate->window(), "ad-no-zone-defined.png");
    // "Select a Zone" opens and says that there is no zone, and how to make one.
    QComboBox* box = cell->zonePopUpButton();
    ASSERT_TRUE(click(box));
    QAbstractItemView* items = box->view();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return items->window()->isVisible(); }, 3000)) << "the pop-up opened";
    ASSERT_EQ(items->model()->rowCount(), 1);
    const QModelIndex line = items->model()->index(0, 0);
    EXPECT_TRUE(line.data().toString().contains(QStringLiteral("No zone yet")));
    EXPECT_FALSE(items->model()->flags(line) & Qt::ItemIsEnabled) << "nothing to choose";
    if (const QString dir = qEnvironmentVariable("TS_TEST_SCREENSHOT_DIR"); !dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/ad-no-zone-list.png"));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !items->window()->isVisible(); }, 3000));
    EXPECT_FALSE(ad->hasZone());

    // With a zone made, the entry's note: whole (or in its tip).
    ASSERT_TRUE(click(screen->editSettingsButton()));
    auto& zones = TSZoneController::sharedController();
    zones.insertZones({zones.zoneWithRect(QRectF(960, 0, 960, 1080))}, TSIndexSet(qsizetype(0)));
    ASSERT_TRUE(click(screen->editSettingsButton()));
    ASSERT_TRUE(clickSettingsRow(editor, QStringLiteral("Advertisements")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->isVisible() && list->cellWidget(0, 0); }, 3000));
    cell = qobject_cast<TSAdTableCellView*>(list->cellWidget(0, 0));
    ASSERT_TRUE(cell);
    settle(100);
    EXPECT_EQ(cell->zoneNote()->text(), QStringLiteral("Not shown until a zone is chosen"));
    EXPECT_EQ(wholeOrTipped(cell->zoneNote()), std::string());
    screenshot(delegate->window(), "ad-no-zone-chosen.png");
    ASSERT_TRUE(click(screen->editSettingsButton()));
    delegate->applicationWillTerminate();
    delegate.reset();

    // The custom sport: a Min typed above the Max is refused at the foot of
    // the pane; the reason shows whole without scrolling.
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    delegate->action(QStringLiteral("showSportsSelector"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate->sportSelectorWindow() && delegate->sportSelectorWindow()->isVisible(); }, 5000));
    auto* tile = delegate->sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("CustomButton"));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(click(tile));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dynamic_cast<CustomSportViewController*>(delegate->sportViewController()); }, 5000));
    auto* custom = dynamic_cast<CustomSportViewController*>(delegate->sportViewController());
    maximise(delegate->window());
    ASSERT_TRUE(click(custom->editSettingsButton()));
    ASSERT_TRUE(clickSettingsRow(custom->editorController(), QStringLiteral("Custom Controls")));
    auto* page = dynamic_cast<CustomEditorViewController*>(custom->editorController()->customEditorPage());
    ASSERT_TRUE(page);
    CustomEditorTeamViewController* teams = page->customTeamEditorController();
    QToolButton* add = teams->pullDownMenuButton();
    ASSERT_TRUE(chooseFromMenu(add, QStringLiteral("Single")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return teams->inspectorViewContainer() != nullptr; }, 3000));
    auto field = [&](const char* name) {
        return teams->inspectorViewContainer() ? teams->inspectorViewContainer()->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    };
    // The inspector's note of that name once it shows a text, or null.
    auto shownNote = [&](const char* name) -> QLabel* {
        QLabel* note = teams->inspectorViewContainer()
                           ? teams->inspectorViewContainer()->findChild<QLabel*>(QString::fromLatin1(name))
                           : nullptr;
        return note && note->isVisible() && !note->text().isEmpty() ? note : nullptr;
    };
    auto typeInto = [&](const char* name, const QString& text) {
        QLineEdit* f = field(name);
        if (!f)
            return false;
        // The pane scrolled so that the field is at its foot, as the
        // operator leaves it after scrolling down to the field.
        for (QWidget* w = f->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                const int bottom = f->mapTo(area->widget(), QPoint(0, f->height())).y();
                area->verticalScrollBar()->setValue(bottom + 2 - area->viewport()->height());
                break;
            }
        settle(100);
        if (!click(f) || !TSTestSupport::waitUntil([&] { return f->hasFocus(); }, 3000))
            return false;
        return key(QStringLiteral("ctrl+a")) && type(text) && key(QStringLiteral("Return"));
    };
    ASSERT_TRUE(typeInto("maxField", QStringLiteral("5")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return teams->controls() && teams->controls()->value(0) && teams->controls()->value(0)->max() == 5; }, 3000));
    ASSERT_TRUE(typeInto("minField", QStringLiteral("9")));
    QLabel* status = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return (status = shownNote("rangeStatusLabel")) != nullptr; }, 3000));
    settle(200);
    EXPECT_EQ(status->text(), QStringLiteral("Min cannot be above Max (a Max of 0 or empty is no limit)."));
    EXPECT_EQ(wholeOrTipped(status), std::string()) << "without scrolling";
    EXPECT_EQ(drawnWholeInPane(status), std::string()) << "the Min/Max refusal";
    screenshot(delegate->window(), "custom-min-above-max.png");
    EXPECT_EQ(teams->controls()->value(0)->min(), 0) << "refused";

    // A second control given the first one's title: refused, the reason
    // whole in the pane's view.
    ASSERT_TRUE(chooseFromMenu(add, QStringLiteral("Single")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return teams->controls() && teams->controls()->size() == 2 && field("titleField"); }, 3000));
    const QString taken = teams->controls()->value(0)->title().value_or(QString());
    ASSERT_FALSE(taken.isEmpty());
    ASSERT_TRUE(typeInto("titleField", taken));
    QLabel* refused = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return (refused = shownNote("titleStatusLabel")) != nullptr; }, 3000));
    settle(200);
    EXPECT_TRUE(refused->text().startsWith(QStringLiteral("Another control of this panel is called"))) << refused->text().toStdString();
    EXPECT_EQ(wholeOrTipped(refused), std::string()) << "without scrolling";
    EXPECT_EQ(drawnWholeInPane(refused), std::string()) << "the refused title";
    screenshot(delegate->window(), "custom-title-taken.png");
    EXPECT_NE(teams->controls()->value(1)->title().value_or(QString()), taken) << "refused";
    ASSERT_TRUE(click(custom->editSettingsButton()));
    SportsSettingsDialogs::setShared(nullptr);
    delegate->applicationWillTerminate();
}

namespace {

// The window's place as the X server has it: its frame's top (title bar
// included) and its inside's foot, in root coordinates.
struct OnScreen {
    int frameTop = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
};

OnScreen placeOf(const QWidget* window)
{
    OnScreen place;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId(window))});
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        if (line.contains(QLatin1String("Absolute upper-left X")))
            x = value.toInt();
        else if (line.contains(QLatin1String("Absolute upper-left Y")))
            y = value.toInt();
        else if (line.trimmed().startsWith(QLatin1String("Width:")))
            width = value.toInt();
        else if (line.trimmed().startsWith(QLatin1String("Height:")))
            height = value.toInt();
    }
    if (width <= 0 || height <= 0)
        return place;
    place.frameTop = window->frameGeometry().top();
    place.bottom = y + height;
    place.left = x;
    place.right = x + width;
    return place;
}

std::string offScreen(const QWidget* window, const QSize& screen)
{
    const OnScreen at = placeOf(window);
    if (at.bottom < 0)
        return "not mapped";
    if (at.frameTop >= 0 && at.bottom <= screen.height() && at.left >= 0 && at.right <= screen.width())
        return {};
    return "frame top " + std::to_string(at.frameTop) + ", foot " + std::to_string(at.bottom) + ", sides " +
           std::to_string(at.left) + ".." + std::to_string(at.right) + " on a screen of " +
           std::to_string(screen.width()) + "x" + std::to_string(screen.height());
}

} // namespace

// On a 1280 x 800 and a 1920 x 1080 screen under a window manager: About
// grown by its License and Acknowledgments buttons, and the Advertisement
// Report opened from the settings, each wholly on the screen, title bar and
// foot.
TEST(TSSettingsNotesEndToEnd, AboutAndTheAdvertisementReportStayOnTheScreen)
{
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
    maximise(delegate->window());

    // Tivora Scoreboard > About, then each of its buttons.
    delegate->action(QStringLiteral("showAboutWindow"))->trigger();
    AboutWindowController* about = delegate->aboutWindowController();
    QWidget* window = about->window();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isVisible() && placeOf(window).bottom > 0; }, 5000))
        << "About is shown";
    for (QPushButton* button : {about->licenseButton(), about->acknowledgmentsButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(activate(window)) << "About in front";
        ASSERT_TRUE(click(button));
        // Grown: its content's height reached, and the window placed there.
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] { return about->additionalContentContainer()->height() == about->additionalContentHeight() &&
                         about->additionalContentHeight() > 0; },
            5000))
            << "the window grows to show what the button opens";
        settle(300);
        EXPECT_EQ(offScreen(window, screenSize), "") << window->width() << "x" << window->height();
        screenshot(window, "about-grown.png");
    }
    window->close();

    // Settings > Advertisements > Advertisement Report.
    SportViewController* screen = delegate->sportViewController();
    ASSERT_TRUE(click(screen->editSettingsButton()));
    SportEditorViewController* editor = screen->editorController();
    ASSERT_TRUE(clickSettingsRow(editor, QStringLiteral("Advertisements")));
    AdvertisementViewController* ads = editor->advertisementEditorController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return ads->reportButton()->isVisible(); }, 3000));
    ASSERT_TRUE(click(ads->reportButton()));
    QWidget* report = ads->adLogWindowController()->window();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return report->isVisible() && placeOf(report).bottom > 0; }, 5000))
        << "the report's window is shown";
    settle(300);
    EXPECT_EQ(offScreen(report, screenSize), "") << report->width() << "x" << report->height();
    report->close();
    ASSERT_TRUE(click(screen->editSettingsButton()));
    SportsSettingsDialogs::setShared(nullptr);
    delegate->applicationWillTerminate();
}

// The custom sport's inspector says only the last refusal, and says it at
// once: a Min above the Max, then a title another control has, each refused
// with its own note in place of the one before; an accepted edit takes the
// note away.
TEST(TSSettingsNotesEndToEnd, ANoteSaysTheLastRefusalAndGoes)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    delegate->action(QStringLiteral("showSportsSelector"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate->sportSelectorWindow() && delegate->sportSelectorWindow()->isVisible(); }, 5000));
    auto* tile = delegate->sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("CustomButton"));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(click(tile));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dynamic_cast<CustomSportViewController*>(delegate->sportViewController()); }, 5000));
    auto* custom = dynamic_cast<CustomSportViewController*>(delegate->sportViewController());
    maximise(delegate->window());
    ASSERT_TRUE(click(custom->editSettingsButton()));
    ASSERT_TRUE(clickSettingsRow(custom->editorController(), QStringLiteral("Custom Controls")));
    auto* page = dynamic_cast<CustomEditorViewController*>(custom->editorController()->customEditorPage());
    ASSERT_TRUE(page);
    CustomEditorTeamViewController* teams = page->customTeamEditorController();
    QToolButton* add = teams->pullDownMenuButton();
    ASSERT_TRUE(chooseFromMenu(add, QStringLiteral("Single")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return teams->controls() && teams->controls()->size() == 1; }, 3000));
    ASSERT_TRUE(chooseFromMenu(add, QStringLiteral("Single")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return teams->controls() && teams->controls()->size() == 2 && teams->inspectorViewContainer(); }, 3000));
    const auto second = teams->controls()->value(1);
    const QString taken = teams->controls()->value(0)->title().value_or(QString());
    const QString own = second->title().value_or(QString());
    ASSERT_NE(taken, own);
    auto field = [&](const char* name) {
        return teams->inspectorViewContainer() ? teams->inspectorViewContainer()->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
    };
    // The notes shown, by name, with their texts.
    auto notes = [&] {
        QStringList shown;
        if (QWidget* inspector = teams->inspectorViewContainer())
            for (QLabel* note : inspector->findChildren<QLabel*>())
                if (note->objectName().endsWith(QLatin1String("StatusLabel")) && note->isVisible() && !note->text().isEmpty())
                    shown << note->objectName() + QLatin1Char('=') + note->text();
        return shown;
    };
    auto typeInto = [&](const char* name, const QString& text) {
        QLineEdit* f = field(name);
        if (!f || !click(f) || !TSTestSupport::waitUntil([&] { return f->hasFocus(); }, 3000))
            return false;
        return key(QStringLiteral("ctrl+a")) && type(text) && key(QStringLiteral("Return"));
    };
    const QString range = QStringLiteral("rangeStatusLabel=Min cannot be above Max (a Max of 0 or empty is no limit).");

    ASSERT_TRUE(typeInto("maxField", QStringLiteral("5")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return second->max() == 5; }, 3000));
    settle(100);
    EXPECT_EQ(notes(), QStringList()) << "an accepted Max says nothing";
    ASSERT_TRUE(typeInto("minField", QStringLiteral("9")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notes() == QStringList{range}; }, 3000)) << notes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(second->min(), 0);

    // The first refused title: its note at once, in place of the Min's.
    ASSERT_TRUE(typeInto("titleField", taken));
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const QStringList shown = notes();
            return shown.size() == 1 && shown.first().startsWith(QLatin1String("titleStatusLabel=Another control of this panel is called"));
        },
        3000))
        << notes().join(QLatin1Char('|')).toStdString();
    settle(200);
    EXPECT_EQ(notes().size(), 1) << notes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(second->title().value_or(QString()), own) << "refused";
    ASSERT_TRUE(field("titleField"));
    EXPECT_EQ(field("titleField")->text(), own);

    // A valid Initial: the note goes.
    ASSERT_TRUE(typeInto("initialField", QStringLiteral("3")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return second->initial() == 3; }, 3000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notes().isEmpty(); }, 3000)) << notes().join(QLatin1Char('|')).toStdString();

    // The Min refused again, then a valid Min: said, then gone.
    ASSERT_TRUE(typeInto("minField", QStringLiteral("7")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notes() == QStringList{range}; }, 3000)) << notes().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(typeInto("minField", QStringLiteral("2")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return second->min() == 2; }, 3000));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notes().isEmpty(); }, 3000)) << notes().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(click(custom->editSettingsButton()));
    SportsSettingsDialogs::setShared(nullptr);
    delegate->applicationWillTerminate();
}
