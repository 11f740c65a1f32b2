// Every view a user reaches from the main window, for every sport, at the
// default size (1280x800) and at 1920x1080, on the program's own
// controllers and engine: each is checked for what a reader cannot read,
// and with TS_GALLERY_DIR set its picture goes into that folder with an
// index naming it by the path a user takes (scripts/gallery).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include "AdvertisementViewController.h"
#include "MLBServiceHosts.h"
#include "OverlayWindowController.h"
#include "PlayerWindowController.h"
#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSAppMenuTestSupport.h"
#include "TSAppTestSupport.h"
#include "TSGallery.h"
#include "TSTestSupport.h"
#include "TSWalkSupport.h"
#include "TSWindowPlacement.h"
#include "TSEditorController.h"
#include "TSUserDefaults.h"
#include "TivWindow.h"

#ifndef TS_GALLERY_KNOWN
#define TS_GALLERY_KNOWN ""
#endif

namespace {

using TSLegibility::Finding;

// The menu of the menu bar that holds the item, opened and closed again as a user looks into it before
// choosing: the menu checks its items as it opens.
void revealMenuOf(QAction* item, QWidget* window)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (QMenu* menu = top->menu(); menu && menu->actions().contains(item)) {
                menu->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
                menu->close();
                return;
            }
}

QMenu* menuNamed(QWidget* window, const QString& title)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            if (top->menu() && TSGallery::title(top->text()) == title)
                return top->menu();
    return nullptr;
}

// Items that leave the screen, end the program, open the browser or only
// act on the output: no view of their own.
bool opensNoView(const QString& name)
{
    static const QSet<QString> names = {
        QStringLiteral("quitApplication"), QStringLiteral("showSportsSelector"), QStringLiteral("newScoreboard"),
        QStringLiteral("openScoreboard"), QStringLiteral("duplicateScoreboard"), QStringLiteral("emptyCache"),
        QStringLiteral("newGame"), QStringLiteral("toggleToolbarShown"), QStringLiteral("whereIsYorlsMouse"),
        QStringLiteral("openSettingsEditor"), QStringLiteral("openPlayers")};
    return names.contains(name);
}

// The team names as the screen's name fields show them (empty where it shows none).
QStringList teamNames(SportViewController* screen)
{
    QStringList names;
    for (QLineEdit* field : screen->view()->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField")))
        if (field->isVisibleTo(screen->view()) && names.size() < 2)
            names << field->text();
    return names;
}

// The team names typed into the screen's name fields (Return after each), or sent as a controller sends
// them where it shows none.
void nameTheTeams(SportViewController* screen, const QString& home, const QString& visitor)
{
    QList<QLineEdit*> fields;
    for (QLineEdit* field : screen->view()->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField")))
        if (field->isVisibleTo(screen->view()))
            fields << field;
    if (fields.size() < 2) {
        screen->setTeamOneNameIfNeedsUpdate(home);
        screen->setTeamTwoNameIfNeedsUpdate(visitor);
    }
    const QStringList names{home, visitor};
    for (qsizetype i = 0; i < std::min<qsizetype>(fields.size(), 2); ++i) {
        QLineEdit* field = fields[i];
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, names[i]);
        QTest::keyClick(field, Qt::Key_Return);
        field->clearFocus();
    }
    TSTestSupport::processEventsFor(40);
}

// Window ▸ Audio Bin, opened (or closed again) from its menu item.
void toggleAudioBin(TSAppDelegate& delegate)
{
    if (QAction* audio = delegate.action(QStringLiteral("openAudioBin")); audio && audio->isEnabled()) {
        audio->trigger();
        TSTestSupport::processEventsFor(30);
    }
}

// Findings looked at and left for now, one "kind<TAB>widget" a line.
QSet<QString> knownFindings()
{
    QSet<QString> known;
    QFile file(QStringLiteral(TS_GALLERY_KNOWN));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return known;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            known.insert(line.trimmed());
    }
    return known;
}

} // namespace

class TSGalleryTest : public TSWalkTest {
protected:
    void walkSport(TSGallery& gallery, TSAppDelegate& delegate, const QStringList& sport)
    {
        QWidget* main = delegate.window();
        // As the desktop shows a maximised window: the screen less its title bar and borders.
        main->setGeometry(QRect(QPoint(0, 0), gallery.screen() * 2));
        TSWindowPlacement::fitToScreen(main, QRect(QPoint(0, 0), gallery.screen()));
        gallery.setPlacesPopups(true);
        TSTestSupport::processEventsFor(20);
        // As the program opens a sport: its board on the output, and in the preview.
        SportViewController* screen = delegate.sportViewController();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000))
            << "the sport's board is not up";
        waitForFirstFrame();
        // The preview shows the engine's frame once it holds the board (drawn
        // here: no screen paces the engine in this walk).
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [] {
                TSRendererHelper::instance()->renderFrame();
                return TSGallery::frameShowsABoard();
            },
            10000))
            << "the engine's frame shows no board";
        gallery.capture(sport, main);
        QWidget* view = delegate.sportViewController()->view();
        // With its widest names: fifteen capitals each, typed where the operator types them.
        {
            const QStringList names = teamNames(screen);
            const QString wide(15, QLatin1Char('W'));
            nameTheTeams(screen, wide, wide);
            gallery.capture(sport + QStringList{QStringLiteral("Widest Names")}, main);
            if (names.size() == 2)
                nameTheTeams(screen, names[0], names[1]);
        }
        if (auto* settings = view->findChild<QPushButton*>(QStringLiteral("editSettingsButton"))) {
            const QStringList settingsPath = sport + QStringList{TSGallery::title(settings->text())};
            gallery.open(settingsPath, settings, false);
            // Settings ▸ Layout…: the layouts' pop-up, on the screen wherever the button is.
            for (QPushButton* layout : view->findChildren<QPushButton*>(QStringLiteral("slideSelectorButton")))
                if (layout->isVisible() && layout->isEnabled()) {
                    gallery.open(settingsPath + QStringList{TSGallery::title(layout->text())}, layout);
                    break;
                }
            addACustomControl(gallery, settingsPath, view);
            if (settings->isChecked())
                settings->click();
        }
        // The header's layout button, where the board has more than one layout.
        if (auto* layout = view->findChild<QToolButton*>(QStringLiteral("slideSelectorButton")); layout && layout->isVisible())
            gallery.open(sport + QStringList{QStringLiteral("Layout")}, layout);
        if (QAction* players = delegate.action(QStringLiteral("openPlayers"))) {
            // The item opens the players module, or closes it when it is open already.
            PlayerWindowController* module = delegate.sportViewController()->playerWindowController();
            revealMenuOf(players, main);
            if (module->isOpen())
                players->trigger();
            revealMenuOf(players, main);
            gallery.open(sport + QStringList{QStringLiteral("Players")}, players, main);
            // A baseball game's prompt links to the game service: its chooser, the service not answering.
            for (QPushButton* link : main->findChildren<QPushButton*>())
                if (link->isVisible() && link->text() == QStringLiteral("Link to MLB URL...")) {
                    const QStringList path = sport + QStringList{QStringLiteral("Players"), QStringLiteral("Link to MLB URL")};
                    link->click();
                    auto* status = main->findChild<QLabel*>(QStringLiteral("serviceStatusField"));
                    EXPECT_TRUE(status && TSTestSupport::waitUntil([&] { return status->isVisible(); }, 10000))
                        << "the chooser says the service does not answer";
                    gallery.capture(path, main);
                    break;
                }
            // In a window of its own (its header's button), nobody chosen yet.
            if (sport.last() == QLatin1String("Basketball") && module->isOpen())
                if (auto* windowed = main->findChild<QToolButton*>(QStringLiteral("toggleWindowedButton"));
                    windowed && windowed->isVisible()) {
                    gallery.open(sport + QStringList{QStringLiteral("Players"), QStringLiteral("Windowed")}, windowed, false);
                    if (module->isWindowed())
                        module->toggleWindowed();
                    TSTestSupport::processEventsFor(10);
                }
            // A team added from its start panel: the players card says that nobody is chosen yet, the
            // inspector shown beside it.
            if (sport.last() == QLatin1String("Basketball") && module->isOpen()) {
                for (QPushButton* add : main->findChildren<QPushButton*>())
                    if (add->isVisible() && add->text() == QStringLiteral("Add New Team")) {
                        add->click();
                        TSTestSupport::processEventsFor(30);
                        break;
                    }
                gallery.capture(sport + QStringList{QStringLiteral("Players"), QStringLiteral("Card")}, main);
            }
            // Closed again, so that the next pictures show only what their own items open.
            revealMenuOf(players, main);
            if (module->isOpen())
                players->trigger();
        }
        if (sport.last() == QLatin1String("Basketball"))
            walkAdvertisements(gallery, delegate, sport);
        walkDeviceOptions(gallery, delegate, sport);
        TSTestSupport::processEventsFor(5);
    }

    static QList<QAbstractItemView*> shownLists(QWidget* window)
    {
        QList<QAbstractItemView*> out;
        for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
            if (list->isVisible() && list->contextMenuPolicy() != Qt::NoContextMenu &&
                !list->visibleRegion().isEmpty())
                out.append(list);
        return out;
    }

    // The context menu of each list that came with the view, opened by a right click on its first row (or its
    // empty space), as "… ▸ Context Menu".
    void walkContextMenus(TSGallery& gallery, const QStringList& path, QWidget* window, const QList<QAbstractItemView*>& before)
    {
        int n = 0;
        for (QAbstractItemView* list : shownLists(window)) {
            if (!before.contains(list) && !m_listOwners.contains(list))
                m_listOwners.insert(list, path);
            if (m_listOwners.value(list) != path)
                continue;
            const QModelIndex first = list->model() ? list->model()->index(0, 0, list->rootIndex()) : QModelIndex();
            const QRect row = first.isValid() ? list->visualRect(first) : QRect();
            const QPoint at = row.isValid() && !row.isEmpty() ? row.center() : QPoint(list->viewport()->width() / 2, 8);
            QStringList menuPath = path + QStringList{QStringLiteral("Context Menu")};
            if (++n > 1)
                menuPath.last() += QStringLiteral(" %1").arg(n);
            gallery.openContextMenu(menuPath, list->viewport(), at);
        }
    }

    // The custom sport's team controls with a control added from the palette, as the user adds one.
    void addACustomControl(TSGallery& gallery, const QStringList& settingsPath, QWidget* view)
    {
        auto* list = view->findChild<QAbstractItemView*>(QStringLiteral("sourceTableView"));
        if (!list || !list->model())
            return;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (TSGallery::title(index.data().toString()) != QLatin1String("Custom Controls"))
                continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            TSTestSupport::processEventsFor(10);
            QToolButton* add = nullptr;
            for (QToolButton* button : view->findChildren<QToolButton*>(QStringLiteral("pullDownMenuButton")))
                if (button->isVisible() && button->menu())
                    add = button;
            if (!add)
                return;
            for (QAction* item : add->menu()->actions())
                if (item->isVisible() && item->isEnabled() && !item->text().isEmpty()) {
                    item->trigger();
                    TSTestSupport::processEventsFor(20);
                    gallery.capture(settingsPath + QStringList{QStringLiteral("Custom Controls"), QStringLiteral("Team Controls"),
                                                                QStringLiteral("Add"), TSGallery::title(item->text())},
                                    view->window());
                    break;
                }
            return;
        }
    }

    // The menu's items that open a view, each as a user chooses it.
    void walkMenu(TSGallery& gallery, TSAppDelegate& delegate, const QString& title)
    {
        QWidget* main = delegate.window();
        QMenu* menu = menuNamed(main, title);
        ASSERT_TRUE(menu) << title.toStdString();
        gallery.openMenu({title}, menu, main->findChild<QMenuBar*>());
        for (QAction* action : menu->actions()) {
            revealMenuOf(action, main);
            if (action->isSeparator() || action->menu() || !action->isEnabled() || opensNoView(action->objectName()))
                continue;
            const QStringList path{title, TSGallery::title(action->text())};
            // Panes and the overlay go back as they were too, so that the next
            // picture shows only what its own item opened.
            static const QStringList panes{QStringLiteral("openLiveData"), QStringLiteral("openMediaBin"),
                                           QStringLiteral("openAudioBin")};
            const bool toggles = action->objectName().startsWith(QLatin1String("toggle")) || panes.contains(action->objectName());
            // The Window menu's modules show in the main window; the others open windows of their own.
            QWidget* fallback = title == QLatin1String("Window") ? main : nullptr;
            const qsizetype shots = gallery.shots().size();
            const QList<QAbstractItemView*> lists = shownLists(main);
            gallery.open(path, action, fallback);
            if (fallback && gallery.shots().size() > shots)
                walkContextMenus(gallery, path, main, lists);
            // A module floating in the main window is closed with its own button, as the user would.
            for (QWidget* module : main->findChildren<QWidget*>(QStringLiteral("AttachedModuleWindow")))
                if (module->isVisible())
                    if (auto* close = module->findChild<QPushButton*>(QStringLiteral("closeButton")); close && close->isVisible())
                        close->click();
            if (toggles && action->isEnabled()) {
                // What was shown is now hidden: shown again, it makes the picture.
                if (gallery.shots().size() == shots)
                    gallery.open(path, action, fallback, false);
                else
                    action->trigger(); // back as it was
            }
            // The output window is the engine's: its picture is the frame it shows.
            if (gallery.shots().size() == shots && action->objectName() == QLatin1String("toggleOutputWindow")) {
                action->trigger();
                waitForFirstFrame();
                gallery.picture(path, TSRendererHelper::instance()->frameImage());
                action->trigger();
            }
            TSTestSupport::processEventsFor(5);
        }
    }

    // The slide editor, as a user opens it: Settings, the template's Edit; its picture is "Window ▸ Editor",
    // the item that leaves it again.
    void walkEditor(TSGallery& gallery, TSAppDelegate& delegate, const QString& sport = QString())
    {
        QWidget* main = delegate.window();
        auto* settings = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("editSettingsButton"));
        ASSERT_TRUE(settings);
        if (!settings->isChecked())
            settings->click();
        TSTestSupport::processEventsFor(20);
        // The template's group is on the Settings page.
        if (auto* pages = main->findChild<QAbstractItemView*>(QStringLiteral("sourceTableView")); pages && pages->model())
            for (int row = 0; row < pages->model()->rowCount(); ++row) {
                const QModelIndex index = pages->model()->index(row, 0);
                if (TSGallery::title(index.data().toString()) == QLatin1String("Settings")) {
                    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualRect(index).center());
                    TSTestSupport::processEventsFor(20);
                }
            }
        QPushButton* edit = nullptr;
        for (QPushButton* button : main->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
            if (button->isVisible())
                edit = button;
        ASSERT_TRUE(edit) << "Settings shows the template's Edit button";
        edit->click();
        TSTestSupport::processEventsFor(50);
        QWidget* editor = delegate.editorController() ? delegate.editorController()->backgroundView() : nullptr;
        ASSERT_TRUE(editor && editor->isVisible()) << "Edit opens the slide editor";
        const QStringList path = sport.isEmpty() ? QStringList{QStringLiteral("Window"), QStringLiteral("Editor")}
                                                 : QStringList{QStringLiteral("Sport"), sport, QStringLiteral("Editor")};
        gallery.capture(path, main);
        if (sport.isEmpty())
            gallery.walkTabs(path, main, editor);
        // With the Audio bin open below it, as the operator keeps it: the tools keep their titles whole.
        if (QAction* audio = delegate.action(QStringLiteral("openAudioBin")); sport.isEmpty() && audio && audio->isEnabled()) {
            revealMenuOf(audio, main);
            audio->trigger();
            TSTestSupport::processEventsFor(30);
            gallery.capture(path + QStringList{QStringLiteral("Audio Bin")}, main);
            revealMenuOf(audio, main);
            audio->trigger();
            TSTestSupport::processEventsFor(10);
        }
        QAction* leave = delegate.action(QStringLiteral("toggleEditor"));
        revealMenuOf(leave, main);
        EXPECT_TRUE(leave->isEnabled()) << "Window ▸ Editor leaves the editor";
        leave->trigger();
        TSTestSupport::processEventsFor(20);
        EXPECT_FALSE(editor->isVisible());
    }

    // The buttons of a window that open another view ("…" in their title).
    void walkOpeners(TSGallery& gallery, const QStringList& path, QWidget* window)
    {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible() && button->isEnabled() && button->text().endsWith(QChar(0x2026)))
                gallery.open(path + QStringList{TSGallery::title(button->text())}, button);
    }

    void walk(TSGallery& gallery, TSAppDelegate& delegate)
    {
        delegate.action(QStringLiteral("showSportsSelector"))->trigger();
        TSTestSupport::processEventsFor(10);
        ASSERT_TRUE(delegate.sportSelectorWindow());
        gallery.capture({QStringLiteral("File"), QStringLiteral("Choose Sport")}, delegate.sportSelectorWindow());
        QList<QPair<QString, QString>> sports;
        for (QPushButton* button : delegate.sportSelectorWindow()->findChildren<QPushButton*>())
            if (button->objectName().endsWith(QLatin1String("Button")) && button->isEnabled()) {
                QString name = TSGallery::title(button->text());
                if (name.isEmpty())
                    name = TSGallery::title(button->toolTip());
                if (name.isEmpty())
                    name = button->objectName().chopped(6);
                // Files are named by the sport's own name ("sport-australianfootball-…").
                gallery.setFileNameStep(name, button->objectName().chopped(6));
                sports.append({button->objectName(), name});
            }
        EXPECT_GE(sports.size(), 10);
        for (const auto& [object, name] : sports) {
            SCOPED_TRACE(name.toStdString());
            auto* button = delegate.sportSelectorWindow()->findChild<QPushButton*>(object);
            ASSERT_TRUE(button);
            button->click();
            TSTestSupport::processEventsFor(10);
            ASSERT_TRUE(delegate.sportViewController());
            if (!m_openingChecked) {
                // The main window as the program opens it fits its screen, title bar and borders included.
                m_openingChecked = true;
                QWidget* main = delegate.window();
                const QRect outer = main->geometry().marginsAdded(TSWindowPlacement::frameMarginsOf(main));
                const QRect screen = main->screen()->availableGeometry();
                EXPECT_TRUE(screen.contains(outer)) << "the main window opens at " << outer.width() << "x" << outer.height()
                                                    << " on a " << screen.width() << "x" << screen.height() << " screen";
            }
            walkSport(gallery, delegate, {QStringLiteral("Sport"), name});
            if (object != sports.last().first)
                delegate.action(QStringLiteral("showSportsSelector"))->trigger();
        }
        // The lists the main window shows from the start, named by their pane.
        const QList<std::pair<const char*, QStringList>> panes = {
            {"TivAudioBin", {QStringLiteral("Window"), QStringLiteral("Audio Bin")}},
            {"libraryContentSuperView", {QStringLiteral("Cue Sheet")}}};
        for (QAbstractItemView* list : shownLists(delegate.window()))
            for (const auto& [pane, path] : panes)
                for (QWidget* p = list; p; p = p->parentWidget())
                    if (p->objectName() == QLatin1String(pane) && !m_listOwners.contains(list))
                        m_listOwners.insert(list, path);
        walkContextMenus(gallery, {QStringLiteral("Cue Sheet")}, delegate.window(), {});
        // The program's windows, from the last sport's screen.
        for (const QString& menu : {QStringLiteral("Window"), QStringLiteral("Output"), QStringLiteral("File")})
            walkMenu(gallery, delegate, menu);
        walkPlacedViews(gallery, delegate);
        QWidget* main = delegate.window();
        // The editor's picture is basketball's board, as the templates page tells it.
        delegate.action(QStringLiteral("showSportsSelector"))->trigger();
        TSTestSupport::processEventsFor(10);
        if (auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton")))
            basketball->click();
        TSTestSupport::processEventsFor(20);
        walkEditor(gallery, delegate);
        // Baseball's board in the editor: its empty inning cells show the placeholder, faint and whole.
        delegate.action(QStringLiteral("showSportsSelector"))->trigger();
        TSTestSupport::processEventsFor(10);
        if (auto* baseball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BaseballButton"))) {
            baseball->click();
            TSTestSupport::processEventsFor(20);
            walkEditor(gallery, delegate, QStringLiteral("Baseball"));
            delegate.action(QStringLiteral("showSportsSelector"))->trigger();
            TSTestSupport::processEventsFor(10);
            if (auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton")))
                basketball->click();
            TSTestSupport::processEventsFor(20);
        }
        // Preferences with basketball's board on the output, as the manual shows them (the Display pane
        // says how the board fits the output).
        if (SportViewController* board = delegate.sportViewController(); board && !board->isScoreboardLive())
            board->showScoreboardButton()->click();
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] { return !TSRendererHelper::instance()->slideLayerSize().isEmpty(); }, 10000))
            << "basketball's board is not on the output";
        gallery.open({QStringLiteral("Tivora Scoreboard"), QStringLiteral("Preferences")},
                     delegate.action(QStringLiteral("openPrefs")), main);
        for (const auto& [object, name] : sports)
            if (object == sports.last().first) {
                delegate.action(QStringLiteral("showSportsSelector"))->trigger();
                TSTestSupport::processEventsFor(10);
                if (auto* last = delegate.sportSelectorWindow()->findChild<QPushButton*>(object))
                    last->click();
                TSTestSupport::processEventsFor(20);
            }
        // About, and what its buttons open.
        QList<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                before.append(top);
        const QStringList about{QStringLiteral("Tivora Scoreboard"), QStringLiteral("About")};
        gallery.open(about, delegate.action(QStringLiteral("showAboutWindow")), main, false);
        gallery.setSettleTime(400); // the window grows to show what its buttons open
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before.contains(top) && top->isVisible()) {
                for (QPushButton* button : top->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                    if (button->isVisible() && button->isEnabled() && !button->text().isEmpty())
                        gallery.open(about + QStringList{TSGallery::title(button->text())}, button);
                top->close();
            }
        gallery.setSettleTime(40);
        walkOpeners(gallery, {QStringLiteral("Sport"), sports.last().second}, main);
    }

    static QPushButton* shownButton(const QString& name)
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* button = qobject_cast<QPushButton*>(widget); button && button->objectName() == name && button->isVisible())
                return button;
        return nullptr;
    }

    // What the program places by its button with the main window maximised: Window ▸ Social Media's
    // Settings pop-up, and the overlay in a window of its own (its Windowed button); back as they were after.
    void walkPlacedViews(TSGallery& gallery, TSAppDelegate& delegate)
    {
        QWidget* main = delegate.window();
        QAction* social = delegate.action(QStringLiteral("openSocialMedia"));
        revealMenuOf(social, main);
        if (social && social->isEnabled()) {
            social->trigger();
            TSTestSupport::processEventsFor(20);
            QPushButton* settings = shownButton(QStringLiteral("preferencesButton"));
            EXPECT_TRUE(settings) << "Window ▸ Social Media shows its Settings button";
            if (settings)
                gallery.open({QStringLiteral("Window"), QStringLiteral("Social Media"), TSGallery::title(settings->text())}, settings);
            for (QWidget* module : main->findChildren<QWidget*>(QStringLiteral("AttachedModuleWindow")))
                if (module->isVisible())
                    if (auto* close = module->findChild<QPushButton*>(QStringLiteral("closeButton")); close && close->isVisible())
                        close->click();
            TSTestSupport::processEventsFor(10);
        }
        OverlayWindowController* overlay = delegate.overlayWindowController();
        QAction* overlayItem = delegate.action(QStringLiteral("openLiveData"));
        if (!overlay || !overlayItem)
            return;
        revealMenuOf(overlayItem, main);
        if (!overlay->isShowingWindow())
            overlayItem->trigger();
        TSTestSupport::processEventsFor(20);
        auto* windowed = overlay->view()->findChild<QPushButton*>(QStringLiteral("toggleWindowedButton"));
        ASSERT_TRUE(windowed && windowed->isVisible()) << "the overlay shows its Windowed button";
        gallery.open({QStringLiteral("Window"), QStringLiteral("Overlay"), TSGallery::title(windowed->text())}, windowed, false);
        EXPECT_TRUE(overlay->window()->isVisible()) << "Windowed opens the overlay's window";
        windowed->click(); // back into the main window
        TSTestSupport::processEventsFor(20);
        if (overlay->isShowingWindow())
            overlayItem->trigger();
        TSTestSupport::processEventsFor(10);
    }

    // Settings ▸ Advertisements with an entry that has no zone yet (no zone made), and its report window.
    void walkAdvertisements(TSGallery& gallery, TSAppDelegate& delegate, const QStringList& sport)
    {
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen && screen->sportsData());
        QWidget* view = screen->view();
        auto* settings = view->findChild<QPushButton*>(QStringLiteral("editSettingsButton"));
        auto* list = view->findChild<QAbstractItemView*>(QStringLiteral("sourceTableView"));
        ASSERT_TRUE(settings && list);
        const QVariant kept = screen->sportsData()->valueForKey(QStringLiteral("advertisements"));
        auto ad = std::make_shared<TSSportsAdvertisement>();
        ad->setDirectoryPath(QDir::homePath() + QStringLiteral("/Advertisements/Sponsors of the season"));
        screen->sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                             QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{ad}));
        if (!settings->isChecked())
            settings->click();
        TSTestSupport::processEventsFor(20);
        const QStringList path = sport + QStringList{TSGallery::title(settings->text()), QStringLiteral("Advertisements")};
        bool shown = false;
        for (int row = 0; list->model() && row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (TSGallery::title(index.data().toString()) != QLatin1String("Advertisements"))
                continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            TSTestSupport::processEventsFor(20);
            shown = true;
        }
        EXPECT_TRUE(shown) << "Settings lists Advertisements";
        AdvertisementViewController* ads = screen->editorController()->advertisementEditorController();
        if (shown && ads->adTableView()->rowCount() > 0) {
            ads->adTableView()->selectRow(0);
            TSTestSupport::processEventsFor(10);
            gallery.capture(path + QStringList{QStringLiteral("No Zone")}, view->window());
            // With the Audio bin open below, as the operator keeps it: the row is narrower.
            toggleAudioBin(delegate);
            gallery.capture(path + QStringList{QStringLiteral("No Zone"), QStringLiteral("Audio Bin")}, view->window());
            toggleAudioBin(delegate);
            gallery.open(path + QStringList{TSGallery::title(ads->reportButton()->text())}, ads->reportButton());
        }
        if (settings->isChecked())
            settings->click();
        screen->sportsData()->setValueForKey(QStringLiteral("advertisements"), kept);
        TSTestSupport::processEventsFor(10);
    }

    // The notice of a scoreboard controller that drives the screen, and the popover of its options button
    // (what the operator takes back from the controller); the notice goes again after.
    void walkDeviceOptions(TSGallery& gallery, TSAppDelegate& delegate, const QStringList& sport)
    {
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        screen->setControlledByDevice(true);
        TSTestSupport::processEventsFor(10);
        QWidget* notice = screen->view()->findChild<QWidget*>(QStringLiteral("DeviceControlledNotifierView"));
        ASSERT_TRUE(notice) << "a controlling device shows its notice";
        notice->show(); // hidden again by the walk's last look at this sport
        ASSERT_TRUE(notice->isVisible());
        auto* options = notice->findChild<QAbstractButton*>(QStringLiteral("optionsButton"));
        ASSERT_TRUE(options);
        gallery.open(sport + QStringList{QStringLiteral("Controlled by"), QStringLiteral("Options")}, options);
        screen->setControlledByDevice(false);
        if (sport.last() == QLatin1String("Basketball")) {
            // A network controller's line lost, with the Audio bin open: the header is narrower.
            screen->showLineLost(QStringLiteral("Scorebot"), true, true, QStringLiteral("Connection refused."));
            TSTestSupport::processEventsFor(20);
            gallery.capture(sport + QStringList{QStringLiteral("Line Lost")}, screen->view()->window());
            toggleAudioBin(delegate);
            gallery.capture(sport + QStringList{QStringLiteral("Line Lost"), QStringLiteral("Audio Bin")}, screen->view()->window());
            toggleAudioBin(delegate);
            screen->setControlledByDevice(true);
            screen->setControlledByDevice(false);
        }
        notice->hide();
    }

    QHash<QAbstractItemView*, QStringList> m_listOwners; // the view each list came with
    bool m_openingChecked = false;
};

TEST_F(TSGalleryTest, EveryViewIsLegibleAtBothSizes)
{
    const QString folder = qEnvironmentVariable("TS_GALLERY_DIR");
    TSURLCatcher browser;
    // The game service at a closed port of this machine: it does not answer.
    TSUserDefaults::standardUserDefaults().setObject(QStringLiteral("127.0.0.1:9"), MLBServiceHosts::kStatsServiceHostKey);
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());

    QList<TSGallery::Shot> shots;
    QList<TSGallery::Seen> findings;
    QElapsedTimer timer;
    timer.start();
    qint64 pictures = 0;
    // TS_GALLERY_SIZES ("1280x800", "1920x1080" or both, comma separated)
    // picks the window sizes walked; scripts/gallery walks each on a screen
    // of its own size.
    QList<QSize> sizes;
    for (const QString& item : qEnvironmentVariable("TS_GALLERY_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList wh = item.trimmed().split(QLatin1Char('x'));
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
            sizes.append(QSize(wh[0].toInt(), wh[1].toInt()));
    }
    if (sizes.isEmpty())
        sizes = {QSize(1280, 800), QSize(1920, 1080)};
    for (const QSize size : sizes) {
        TSGallery gallery(folder, size);
        walk(gallery, delegate);
        shots += gallery.shots();
        pictures += gallery.picturesTime();
        for (const TSGallery::Seen& seen : gallery.findings()) {
            auto same = std::find_if(findings.begin(), findings.end(), [&](const TSGallery::Seen& s) {
                return s.finding.kind == seen.finding.kind && s.finding.widget == seen.finding.widget;
            });
            if (same == findings.end())
                findings.append(seen);
            else
                same->sizes += seen.sizes;
        }
    }
    if (!folder.isEmpty())
        TSGallery::writeIndex(folder, shots);
    std::printf("gallery: %lld views in %lld ms (%lld ms of it pictures)\n", static_cast<long long>(shots.size()),
                static_cast<long long>(timer.elapsed()), static_cast<long long>(pictures));

    // Every window of the Window and Output menus, every tab of Preferences and of the sport Settings.
    QSet<QString> paths;
    for (const TSGallery::Shot& shot : shots)
        paths.insert(shot.path);
    for (const QString& expected : {QStringLiteral("Window \u25B8 Clocks"), QStringLiteral("Window \u25B8 Media Bin"),
                                    QStringLiteral("Output \u25B8 Output Window"), QStringLiteral("Sport \u25B8 Basketball \u25B8 Settings")})
        EXPECT_TRUE(paths.contains(expected)) << expected.toStdString();

    const QSet<QString> known = knownFindings();
    QStringList report;
    for (const TSGallery::Seen& seen : findings) {
        const QString key = seen.finding.kind + QLatin1Char('\t') + seen.finding.widget;
        const QString line = QStringLiteral("%1 [%2] %3: %4 (%5)")
                                 .arg(seen.path, seen.finding.kind, seen.finding.widget, seen.finding.detail,
                                      seen.sizes.join(QLatin1Char(' ')));
        if (!known.contains(key))
            report.append(line);
        else if (!folder.isEmpty())
            std::printf("known: %s\n", qPrintable(line));
    }
    EXPECT_TRUE(report.isEmpty()) << report.size() << " findings:\n" << report.join(QLatin1Char('\n')).toStdString();
    delegate.applicationWillTerminate();
}

// A window that opens larger than the screen it opens on is found, frame and title bar counted.
TEST(TSLegibilityChecks, AWindowLargerThanItsScreenIsFound)
{
    // A screen of 408x336: a window of 400x300 fits with a title bar of 32 px and borders of 4.
    for (const auto& [size, found] : {std::pair{QSize(400, 300), false}, std::pair{QSize(400, 310), true},
                                      std::pair{QSize(520, 200), true}}) {
        SCOPED_TRACE(size.width() * 10000 + size.height());
        TSGallery gallery(QString(), QSize(408, 336));
        QWidget window;
        window.setObjectName(QStringLiteral("bigWindow"));
        window.resize(size);
        window.show();
        TSTestSupport::processEventsFor(5);
        gallery.capture({QStringLiteral("Big")}, &window);
        const bool hit = std::any_of(gallery.findings().begin(), gallery.findings().end(),
                                     [](const TSGallery::Seen& s) { return s.finding.kind == QLatin1String("off-screen"); });
        EXPECT_EQ(hit, found);
    }
}

// A window or pop-up that the program places past its screen's edge is found, on a pass of the screen's
// own size; one wholly on the screen is not.
TEST(TSLegibilityChecks, AWindowOrPopUpPlacedPastTheScreensEdgeIsFound)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->geometry();
    for (const Qt::WindowType type : {Qt::Tool, Qt::Popup})
        for (const auto& [at, found] : {std::pair{area.topLeft() + QPoint(100, 100), false},
                                        std::pair{area.bottomRight() - QPoint(300, 200), true}}) {
            SCOPED_TRACE(std::to_string(int(type)) + (found ? " past the edge" : " on the screen"));
            TSGallery gallery(QString(), area.size());
            gallery.setPlacesPopups(true);
            QWidget window(nullptr, type);
            window.setObjectName(QStringLiteral("placedWindow"));
            window.setGeometry(QRect(at, QSize(400, 300)));
            window.show();
            TSTestSupport::processEventsFor(5);
            gallery.capture({QStringLiteral("Placed")}, &window);
            const bool hit = std::any_of(gallery.findings().begin(), gallery.findings().end(),
                                         [](const TSGallery::Seen& s) { return s.finding.kind == QLatin1String("off-screen"); });
            EXPECT_EQ(hit, found);
        }
}

// The checks themselves: each kind of fault, made on purpose in a small view, is found.
TEST(TSLegibilityChecks, EachFaultMadeOnPurposeIsFound)
{
    EXPECT_NEAR(TSLegibility::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(TSLegibility::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);

    struct Row {
        const char* name;
        const char* kind;
        std::function<void(QWidget*)> make;
    };
    const Row rows[] = {
        {"a clipped label", "clipped",
         [](QWidget* w) {
             auto* box = new QWidget(w);
             box->setObjectName(QStringLiteral("box"));
             auto* layout = new QHBoxLayout(box);
             auto* label = new QLabel(QStringLiteral("A label far too long for its box"), box);
             label->setObjectName(QStringLiteral("squeezed"));
             layout->addWidget(label);
             box->setGeometry(0, 0, 60, 30);
         }},
        {"a label cut at its edge", "cut",
         [](QWidget* w) {
             auto* label = new QLabel(QStringLiteral("A label wider than its place"), w);
             label->setObjectName(QStringLiteral("squeezed"));
             label->setGeometry(0, 0, 40, 20);
         }},
        {"two overlapping buttons", "overlap",
         [](QWidget* w) {
             auto* a = new QPushButton(QStringLiteral("One"), w);
             a->setGeometry(0, 0, 80, 24);
             auto* b = new QPushButton(QStringLiteral("Two"), w);
             b->setObjectName(QStringLiteral("squeezed"));
             b->setGeometry(40, 10, 80, 24);
         }},
        {"grey text on grey", "contrast",
         [](QWidget* w) {
             auto* label = new QLabel(QStringLiteral("Faint"), w);
             label->setObjectName(QStringLiteral("squeezed"));
             QPalette p = label->palette();
             p.setColor(QPalette::WindowText, w->palette().color(QPalette::Window).darker(115));
             label->setPalette(p);
             label->setGeometry(0, 0, 100, 24);
         }},
        {"a button with neither text nor icon", "unlabelled",
         [](QWidget* w) {
             auto* button = new QToolButton(w);
             button->setObjectName(QStringLiteral("squeezed"));
             button->setGeometry(0, 0, 24, 24);
         }},
        {"a tab without a title", "unlabelled",
         [](QWidget* w) {
             auto* tabs = new QTabWidget(w);
             tabs->setObjectName(QStringLiteral("squeezed"));
             tabs->addTab(new QWidget, QString());
             tabs->setGeometry(0, 0, 200, 100);
         }},
        {"a dark icon on a dark toolbar", "drawn",
         [](QWidget* w) {
             QPalette p = w->palette();
             p.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
             w->setPalette(p);
             w->setAutoFillBackground(true);
             QPixmap icon(24, 24);
             icon.fill(Qt::transparent);
             QPainter painter(&icon);
             painter.fillRect(QRect(4, 4, 16, 16), QColor(0x30, 0x30, 0x30));
             painter.end();
             auto* button = new QToolButton(w);
             button->setObjectName(QStringLiteral("squeezed"));
             button->setIcon(QIcon(icon));
             button->setToolTip(QStringLiteral("Dark"));
             button->setAutoRaise(true);
             button->setGeometry(200, 200, 40, 40); // away from the pointer, which raises it
         }},
        {"grey rows drawn on white", "drawn",
         [](QWidget* w) {
             // Drawn by a delegate of its own: the palette says nothing of it.
             struct Faint : QStyledItemDelegate {
                 void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
                 {
                     painter->fillRect(option.rect, Qt::white);
                     painter->setPen(QColor(204, 204, 204));
                     painter->drawText(option.rect, Qt::AlignVCenter, index.data().toString());
                 }
             };
             auto* list = new QListWidget(w);
             list->setObjectName(QStringLiteral("squeezed"));
             auto* faint = new Faint;
             faint->setParent(list);
             list->setItemDelegate(faint);
             list->addItems({QStringLiteral("Marta Alvarez"), QStringLiteral("Joan Puig")});
             list->setGeometry(0, 0, 200, 100);
         }},
        {"a toggle whose on and off look alike", "on-off",
         [](QWidget* w) {
             auto* button = new QPushButton(QStringLiteral("Bonus"), w);
             button->setObjectName(QStringLiteral("squeezed"));
             button->setCheckable(true);
             // Drawn whole by the style sheet, whatever the application's style.
             button->setStyleSheet(QStringLiteral("QPushButton { background: #454545; color: white; border: 1px solid #222; }"
                                                  "QPushButton:checked { background: #3b3b3b; border: 1px solid #222; }"));
             button->setGeometry(0, 0, 80, 30);
         }},
        {"a pane too short for its content", "no-scroll",
         [](QWidget* w) {
             auto* pane = new QWidget(w);
             pane->setObjectName(QStringLiteral("squeezed"));
             auto* inner = new QWidget(pane);
             inner->setGeometry(0, 0, 100, 300);
             pane->setGeometry(0, 0, 100, 100);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.setObjectName(QStringLiteral("testView"));
        window.resize(400, 300);
        row.make(&window);
        window.show();
        TSTestSupport::processEventsFor(5);
        const QList<Finding> found = TSLegibility::check(&window);
        const bool hit = std::any_of(found.begin(), found.end(), [&](const Finding& f) {
            return f.kind == QLatin1String(row.kind) && f.widget.contains(QLatin1String("squeezed"));
        });
        QStringList seen;
        for (const Finding& f : found)
            seen << f.kind + QLatin1Char(' ') + f.widget + QStringLiteral(": ") + f.detail;
        EXPECT_TRUE(hit) << row.name << "; found: " << seen.join(QStringLiteral("; ")).toStdString();
    }
    // And a well-made view has none.
    QWidget good;
    auto* layout = new QVBoxLayout(&good);
    layout->addWidget(new QLabel(QStringLiteral("Name")));
    layout->addWidget(new QPushButton(QStringLiteral("Save")));
    auto* group = new QGroupBox(QStringLiteral("Clock"));
    new QVBoxLayout(group);
    group->layout()->addWidget(new QLabel(QStringLiteral("Period length")));
    layout->addWidget(group);
    good.show();
    TSTestSupport::processEventsFor(5);
    const QList<Finding> none = TSLegibility::check(&good);
    for (const Finding& f : none)
        ADD_FAILURE() << f.kind.toStdString() << " " << f.widget.toStdString() << ": " << f.detail.toStdString();
}

// A red note of about 2:1 is found, by its colour as drawn: one given by a
// style sheet on the pane's dark grey, and one in a list row's own widget
// over the selected row's blue (the palette says neither). The same notes in
// colours that read at 4.5:1 or better are not.
TEST(TSLegibilityChecks, ALowContrastNoteIsFound)
{
    struct Row {
        const char* name;
        QString style;
        bool selected;
        bool found;
    };
    const Row rows[] = {
        {"a dark red note on dark grey", QStringLiteral("color: #a9261f;"), false, true},
        {"a light red note on a selected row", QStringLiteral("color: #eb5f67;"), true, true},
        {"a light red note on dark grey", QStringLiteral("color: #ff8a80;"), false, false},
        {"white on a dark red badge on a selected row",
         QStringLiteral("color: white; background-color: #b3261e; padding: 1px 6px;"), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.setObjectName(QStringLiteral("testView"));
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(45, 45, 45));
        window.setPalette(palette);
        window.resize(400, 120);
        auto* layout = new QVBoxLayout(&window);
        auto* note = new QLabel(QStringLiteral("Not shown until a zone is chosen"));
        note->setObjectName(QStringLiteral("note"));
        note->setStyleSheet(row.style);
        if (row.selected) {
            // A list whose row carries the note in a widget of its own, the row selected.
            auto* list = new QListWidget;
            list->setObjectName(QStringLiteral("list"));
            QPalette lp = list->palette();
            lp.setColor(QPalette::Highlight, QColor(36, 88, 176));
            list->setPalette(lp);
            auto* item = new QListWidgetItem(list);
            item->setSizeHint(QSize(300, 40));
            auto* cell = new QWidget;
            auto* cellLayout = new QHBoxLayout(cell);
            cellLayout->addWidget(note, 0, Qt::AlignLeft);
            list->setItemWidget(item, cell);
            list->setCurrentItem(item);
            item->setSelected(true);
            layout->addWidget(list);
        } else {
            layout->addWidget(note);
        }
        window.show();
        TSTestSupport::processEventsFor(10);
        const QList<Finding> found = TSLegibility::check(&window);
        QStringList seen;
        bool hit = false;
        for (const Finding& f : found) {
            seen << f.kind + QLatin1Char(' ') + f.widget + QStringLiteral(": ") + f.detail;
            hit = hit || (f.kind == QLatin1String("contrast") && f.widget.contains(QLatin1String("note")));
        }
        EXPECT_EQ(hit, row.found) << "found: " << seen.join(QStringLiteral("; ")).toStdString();
    }
}

// A control that reaches past the edge of the view that holds it is found: a row of buttons wider than its
// scroll pane (which does not scroll sideways), a button placed past its panel's right edge, a wrapped
// label whose one word is wider than it (cut inside the word). The same views with room have none.
TEST(TSLegibilityChecks, AControlPastTheViewsEdgeIsFound)
{
    struct Row {
        const char* name;
        int width; // of the pane or panel
        bool found;
    };
    const Row rows[] = {{"too narrow", 180, true}, {"wide enough", 480, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A screen's panels in a scroll pane that does not scroll sideways.
        {
            QWidget window;
            window.setObjectName(QStringLiteral("testView"));
            auto* layout = new QVBoxLayout(&window);
            auto* pane = new QScrollArea;
            pane->setWidgetResizable(true);
            auto* panels = new QWidget;
            auto* line = new QHBoxLayout(panels);
            for (const char* title : {"Score", "Shots", "Saves"}) {
                auto* button = new QPushButton(QString::fromLatin1(title));
                button->setMinimumWidth(100);
                line->addWidget(button);
            }
            auto* last = new QPushButton(QStringLiteral("T.O.L."));
            last->setObjectName(QStringLiteral("squeezed"));
            last->setMinimumWidth(40);
            line->addWidget(last);
            pane->setWidget(panels);
            pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            layout->addWidget(pane);
            window.resize(row.width, 120);
            window.show();
            TSTestSupport::processEventsFor(10);
            const QList<Finding> found = TSLegibility::check(&window);
            QStringList seen;
            bool hit = false;
            for (const Finding& f : found) {
                seen << f.kind + QLatin1Char(' ') + f.widget + QStringLiteral(": ") + f.detail;
                hit = hit || (f.kind == QLatin1String("cut") && f.widget.contains(QLatin1String("squeezed")));
            }
            EXPECT_EQ(hit, row.found) << "scroll pane; found: " << seen.join(QStringLiteral("; ")).toStdString();
        }
        // A button placed by its panel past the panel's right edge.
        {
            QWidget window;
            window.setObjectName(QStringLiteral("testView"));
            window.resize(500, 120);
            auto* panel = new QWidget(&window);
            panel->setGeometry(0, 0, row.width, 100);
            auto* button = new QPushButton(QStringLiteral("Start"), panel);
            button->setObjectName(QStringLiteral("squeezed"));
            button->setGeometry(row.width < 300 ? 150 : 250, 10, 80, 30);
            window.show();
            TSTestSupport::processEventsFor(10);
            const QList<Finding> found = TSLegibility::check(&window);
            const bool hit = std::any_of(found.begin(), found.end(), [](const Finding& f) {
                return f.kind == QLatin1String("cut") && f.widget.contains(QLatin1String("squeezed"));
            });
            EXPECT_EQ(hit, row.found) << "a button placed by hand";
        }
        // A wrapped label of one long word.
        {
            QWidget window;
            window.setObjectName(QStringLiteral("testView"));
            auto* layout = new QVBoxLayout(&window);
            auto* label = new QLabel(QStringLiteral("Double-click"));
            label->setObjectName(QStringLiteral("squeezed"));
            label->setWordWrap(true);
            label->setFixedWidth(row.found ? 30 : 300);
            layout->addWidget(label);
            window.show();
            TSTestSupport::processEventsFor(10);
            const QList<Finding> found = TSLegibility::check(&window);
            const bool hit = std::any_of(found.begin(), found.end(), [](const Finding& f) {
                return f.kind == QLatin1String("cut") && f.widget.contains(QLatin1String("squeezed"));
            });
            EXPECT_EQ(hit, row.found) << "a word cut inside";
        }
    }
}
