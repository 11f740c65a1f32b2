// A player card as the operator puts it up: a Stat Crew file imported with
// the players module's file dialog, a player clicked in the roster, the
// presenter's Show button; the engine's frame shows the player's name and
// number in large light type on the card's dark panel, and the board's clock
// and scores are not covered.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "DataPromptViewController.h"
#include "ButtonViewController.h"
#include "GameData.h"
#include "InspectorTabViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerTabViewController.h"
#include "TeamTabViewController.h"
#include "PlayerController.h"
#include "PlayerData.h"
#include "PlayerGroupViewController.h"
#include "PlayerImageView.h"
#include "PlayerPresenterViewController.h"
#include "PlayerViewController.h"
#include "PlayersDocument.h"
#include "PlayersListViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDialogTestSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSOutputFrameSupport.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TeamData.h"

using TSTestSupport::waitUntil;

namespace {

// A Stat Crew basketball game; the first player has a long name (33 characters).
const QByteArray statCrewGame = R"(<?xml version="1.0" encoding="UTF-8"?>
<bbgame source="TAS For Windows" version="4.21.1" generated="02/14/2026">
  <venue gameid="BB-0214" visid="NVS" visname="Northvale State" homeid="HCC" homename="Harbor City College" date="02/14/2026"/>
  <team vh="V" id="NVS" name="Northvale State" record="12-9" code="101">
    <player uni="33" code="33" name="Castellanos-Whitfield, Maximiliano" gp="1" gs="1" pos="G"><stats tp="19"/></player>
    <player uni="4" code="4" name="Alvarez-Fernandez, Marta" pos="F"><stats tp="12"/></player>
  </team>
  <team vh="H" id="HCC" name="Harbor City College" record="15-6" code="202">
    <player uni="10" code="10" name="Lindqvist, Erik" gp="1" gs="1" pos="C"><stats tp="20"/></player>
    <player uni="21" code="21" name="Okafor, Daniel" pos="F"><stats tp="8"/></player>
  </team>
</bbgame>
)";

QPushButton* buttonTitled(QWidget* panel, const QString& title)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == title && button->isVisibleTo(panel))
            return button;
    return nullptr;
}

std::shared_ptr<TSTextElement> textNamed(const std::shared_ptr<TSDisplaySlide>& slide, const QString& name)
{
    if (slide)
        for (const auto& element : slide->allSlideElements())
            if (element && element->storedDisplayName() == name)
                return std::dynamic_pointer_cast<TSTextElement>(element);
    return nullptr;
}

double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast ratio between the most common colour inside rect (the panel)
// and the colour farthest from it (the text).
double textContrast(const QImage& frame, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect box = rect.intersected(frame.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[frame.pixel(x, y)];
    QRgb panel = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            panel = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double a = luminance(panel), b = luminance(it.key());
        best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    return best;
}

// Window > Players, Import StatCrew XML File..., the file chosen in the
// dialog; then the first player of the roster the list shows clicked.
// Answers that group table, null (with a failure) when a step fails.
PlayerGroupViewController* importAndClickTheFirstPlayer(TSAppDelegate& delegate, SportViewController* screen,
                                                        const QString& game)
{
    delegate.validateMenuItems();
    QAction* players = menuBarAction(delegate, QStringLiteral("openPlayers"));
    if (!players) {
        ADD_FAILURE() << "no Window > Players";
        return nullptr;
    }
    players->trigger();
    PlayerViewController* module = screen->playerViewController();
    DataPromptViewController* prompt = module ? module->dataPromptViewController() : nullptr;
    if (!prompt || !waitUntil([&] { return prompt->view()->isVisible(); })) {
        ADD_FAILURE() << "the players module's start panel did not show";
        return nullptr;
    }
    QPushButton* import = buttonTitled(prompt->optionsSelectorView(), QStringLiteral("Import StatCrew XML File..."));
    if (!import) {
        ADD_FAILURE() << "no Import StatCrew XML File...";
        return nullptr;
    }
    import->click();
    QFileDialog* panel = TSDialogTestSupport::visibleFileDialog(QStringLiteral("statCrewFilePanel"));
    if (!panel || !TSDialogTestSupport::chooseInFileDialog(panel, game)) {
        ADD_FAILURE() << "the file dialog did not take the game";
        return nullptr;
    }
    PlayersListViewController* list = module->playersListViewController();
    PlayerGroupViewController* table = nullptr;
    if (!waitUntil(
            [&] {
                const QList<PlayerGroupViewController*> tables = list->groupTables();
                table = tables.isEmpty() ? nullptr : tables.first();
                return table && table->numberOfRows() > 0 && table->playersTableView()->isVisible();
            },
            20000)) {
        ADD_FAILURE() << "the imported roster is not listed";
        return nullptr;
    }
    QTableView* rows = table->playersTableView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
    if (!waitUntil([&] { return list->selectedPlayer() != nullptr; }, 2000)) {
        ADD_FAILURE() << "the click selected no player";
        return nullptr;
    }
    return table;
}

} // namespace

// Costs about 6 s: one program start, one import, one card.
TEST(TSPlayerCardEndToEnd, AnImportedPlayerShownFromThePlayersModuleReachesTheOutput)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString game = scratch.filePath(QStringLiteral("bb0214.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(game, statCrewGame));

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = openBasketballInShownWindow(delegate);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
    const QImage board = settledOutputFrame();
    ASSERT_EQ(board.size(), QSize(1920, 1080));

    // The roster imported, its first player clicked.
    ASSERT_TRUE(importAndClickTheFirstPlayer(delegate, screen, game));
    PlayerViewController* module = screen->playerViewController();
    PlayersListViewController* list = module->playersListViewController();
    const std::shared_ptr<PlayerData> player = list->selectedPlayer();
    const QStringList imported{QStringLiteral("Alvarez-Fernandez"), QStringLiteral("Okafor"), QStringLiteral("Lindqvist"),
                               QStringLiteral("Castellanos-Whitfield")};
    bool fromFile = false;
    for (const QString& name : imported)
        fromFile = fromFile || player->name().contains(name);
    EXPECT_TRUE(fromFile) << player->name().toStdString();
    ASSERT_FALSE(player->number().trimmed().isEmpty());

    // The presenter's Show button.
    QPushButton* show = buttonTitled(module->view(), QStringLiteral("Show"));
    ASSERT_TRUE(show);
    QTest::mouseClick(show, Qt::LeftButton);
    const std::shared_ptr<PlayerController> controller = screen->playerController();
    std::shared_ptr<TSTextElement> name, number;
    EXPECT_TRUE(waitUntil(
        [&] {
            TSRendererHelper::instance()->renderFrame();
            TSTestSupport::processEventsFor(20);
            name = textNamed(controller->currentSlide(), QStringLiteral("name"));
            number = textNamed(controller->currentSlide(), QStringLiteral("number"));
            return name && number && name->text() == player->name() && number->text() == player->number();
        },
        10000))
        << "the card shows " << (name ? name->text().toStdString() : "no name") << " / "
        << (number ? number->text().toStdString() : "no number") << ", the player is " << player->name().toStdString()
        << " / " << player->number().toStdString();
    ASSERT_TRUE(name && number);
    const QImage frame = settledOutputFrame();
    for (const auto& element : {name, number}) {
        SCOPED_TRACE(element->storedDisplayName().toStdString());
        EXPECT_EQ(drawnWhole(frame, element), "");
        EXPECT_GE(TSTextAttributes::fontOf(element->textStorage().attributesAtIndex(0)).pointSizeF(), 60)
            << "large enough to read across a venue";
        EXPECT_GE(textContrast(frame, element->bounds().toAlignedRect()), 7.0) << "light type on a dark panel";
    }
    // The card leaves the board's clock, scores and team names as they were.
    for (const char* key : {"clock", "teamOneScore", "teamTwoScore", "teamOneName", "teamTwoName", "period"}) {
        const auto element = textNamed(screen->currentSlide(), QString::fromLatin1(key));
        ASSERT_TRUE(element) << key;
        EXPECT_EQ(changedOutputPixels(board, frame, element->bounds().toAlignedRect()), 0) << key << " is covered";
    }
    if (HasFailure())
        frame.save(QDir::temp().filePath(QStringLiteral("tivora-player-card.png")));
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        frame.save(QString::fromLocal8Bit(folder) + QStringLiteral("/player-card-output.png"));

    // The presenter's Clear button takes it off again.
    QPushButton* clear = buttonTitled(module->view(), QStringLiteral("Clear"));
    ASSERT_TRUE(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return changedOutputPixels(board, settledOutputFrame(), board.rect()) == 0; }, 10000));
    delegate.applicationWillTerminate();
}

// The program with basketball, the Stat Crew game imported in the players
// module and its first player clicked.
class PlayerPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        ASSERT_TRUE(scratch.isValid());
        game = scratch.filePath(QStringLiteral("bb0214.xml"));
        ASSERT_TRUE(TSTestSupport::writeFile(game, statCrewGame));
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        screen = openBasketballInShownWindow(*delegate);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(importAndClickTheFirstPlayer(*delegate, screen, game));
        module = screen->playerViewController();
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    QTemporaryDir scratch;
    QString game;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    SportViewController* screen = nullptr;
    PlayerViewController* module = nullptr;
};

// The players module's middle pane with a player clicked: the preview of the
// card fills the pane's width at 16:9 above Show and Clear and shows the
// player's card. In the list, Add ▸ Player selects the new player (row and
// inspector alike), and a name typed in the inspector shows in its row at once.
TEST_F(PlayerPresenterTest, TheCardPreviewShowsTheSelectedPlayer)
{
    PlayersListViewController* list = module->playersListViewController();

    // The preview: as wide as the pane allows, 16:9, showing the card.
    PlayerPresenterViewController* presenter = module->playerPresenterViewController();
    PlayerImageView* card = presenter->cardView();
    ASSERT_TRUE(waitUntil([&] { return card->isVisible() && !card->pixmap().isNull(); }));
    TSTestSupport::processEventsFor(50);
    EXPECT_GE(card->width(), 200) << "the preview spans the pane";
    EXPECT_NEAR(card->height(), card->width() * 9 / 16, 2) << card->width() << "x" << card->height();
    const QRect cardInPane(card->mapTo(presenter->view(), QPoint(0, 0)), card->size());
    const QRect show(presenter->showButton()->mapTo(presenter->view(), QPoint(0, 0)), presenter->showButton()->size());
    EXPECT_GE(show.top(), cardInPane.bottom() + 10) << "Show and Clear are under the preview";
    const std::optional<QImage> preview = screen->playerController()->previewCard(module->currentCard());
    ASSERT_TRUE(preview && !preview->isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < preview->height(); y += 7)
        for (int x = 0; x < preview->width(); x += 7)
            colours.insert(preview->pixel(x, y));
    EXPECT_GT(colours.size(), 2) << "the card's picture has more than its panel";
    // What the pane shows is that picture, scaled into the preview.
    const QImage shown = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage pixmap = card->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = card->contentsRect();
    const QPoint origin(area.x() + (area.width() - pixmap.width()) / 2, area.y() + (area.height() - pixmap.height()) / 2);
    EXPECT_TRUE(pixmap.width() >= area.width() - 4 || pixmap.height() >= area.height() - 4)
        << "the card fills the preview: " << pixmap.width() << "x" << pixmap.height() << " in " << area.width() << "x"
        << area.height();
    int sampled = 0, same = 0;
    for (int y = pixmap.height() / 10; y < pixmap.height() * 9 / 10; y += 5)
        for (int x = pixmap.width() / 10; x < pixmap.width() * 9 / 10; x += 5) {
            const QColor wanted = QColor::fromRgb(preview->pixel(x * preview->width() / pixmap.width(),
                                                                 y * preview->height() / pixmap.height()));
            const QColor got = QColor::fromRgb(shown.pixel(origin + QPoint(x, y)));
            ++sampled;
            same += std::abs(wanted.red() - got.red()) <= 48 && std::abs(wanted.green() - got.green()) <= 48
                    && std::abs(wanted.blue() - got.blue()) <= 48;
        }
    EXPECT_GE(same * 100, sampled * 90) << same << " of " << sampled << " samples as the card";
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        module->view()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/player-presenter.png"));

    // Add ▸ Player from the list's footer: the new player is the selected one.
    QPushButton* add = list->addButton();
    ASSERT_TRUE(add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    QMenu* menu = list->addMenu();
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    QAction* addPlayer = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().endsWith(QStringLiteral("Player")))
            addPlayer = action;
    ASSERT_TRUE(addPlayer);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(addPlayer).center());
    std::shared_ptr<PlayerData> added;
    ASSERT_TRUE(waitUntil([&] {
        added = list->selectedPlayer();
        return added && added->first_name() == QLatin1String("First");
    })) << "the new player is selected";
    PlayerGroupViewController* all = nullptr;
    for (PlayerGroupViewController* group : list->groupTables())
        if (group->cellText(QStringLiteral("playerFirst"), group->numberOfRows() - 1) == QLatin1String("First"))
            all = group;
    ASSERT_TRUE(all);
    EXPECT_EQ(all->selectedRow(), all->numberOfRows() - 1);
    EXPECT_EQ(all->playersTableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(presenter->showPlayerCard());

    // A first name typed in the inspector shows in the row at once.
    QLineEdit* first = module->view()->window()->findChild<QLineEdit*>(QStringLiteral("first_name"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitUntil([&] { return first->isVisible() && first->text() == QLatin1String("First"); }));
    QTableView* view = all->playersTableView();
    // The table repaints a row when its model says the row changed.
    QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
    QTest::mouseClick(first, Qt::LeftButton);
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Noor"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(added->first_name(), QStringLiteral("Noor"));
    const int row = all->numberOfRows() - 1;
    EXPECT_EQ(all->cellText(QStringLiteral("playerFirst"), row), QStringLiteral("Noor"));
    EXPECT_EQ(view->model()->data(view->model()->index(row, 1)).toString(), QStringLiteral("Noor"));
    bool rowRepainted = false;
    for (const QList<QVariant>& signal : std::as_const(changed))
        rowRepainted = rowRepainted || (signal.at(0).toModelIndex().row() <= row && signal.at(1).toModelIndex().row() >= row);
    EXPECT_TRUE(rowRepainted) << "the row is told to redraw";
    EXPECT_EQ(list->selectedPlayer(), added) << "the row stays selected";
}

namespace {

// The share of the picture's pixels near colour.
double shareOf(const QImage& picture, const QColor& colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            near += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                    && std::abs(c.blue() - colour.blue()) < 40;
        }
    return double(near) / (qint64(image.width()) * image.height());
}

} // namespace

// A photo dropped on the Player page's well, then another imported from a
// folder with the Team page's Import Player Photos: the card's preview shows
// each at once, with the player still selected.
TEST_F(PlayerPresenterTest, TheCardPreviewFollowsANewPhoto)
{
    const std::shared_ptr<PlayerData> player = module->playersListViewController()->selectedPlayer();
    PlayerImageView* card = module->playerPresenterViewController()->cardView();
    ASSERT_TRUE(waitUntil([&] { return card->isVisible() && !card->pixmap().isNull(); }));
    ASSERT_TRUE(module->currentCard().templateID) << "the group shows its players with a card";

    const QColor green(20, 210, 40), magenta(220, 20, 200);
    auto savePhoto = [&](const QString& path, const QColor& colour) {
        QImage photo(120, 160, QImage::Format_RGB32);
        photo.fill(colour);
        return photo.save(path);
    };
    EXPECT_LT(shareOf(card->pixmap().toImage(), green), 0.001);
    EXPECT_LT(shareOf(card->pixmap().toImage(), magenta), 0.001);

    // Dropped on the Player page's photo well.
    InspectorTabViewController* tabs = module->inspectorViewController()->tabController();
    QTest::mouseClick(static_cast<QWidget*>(tabs->playerTabButton()), Qt::LeftButton);
    PlayerImageView* well = tabs->playerTabViewController()->photoWell();
    ASSERT_TRUE(well && well->isVisible());
    const QString dropped = scratch.filePath(QStringLiteral("dropped.png"));
    ASSERT_TRUE(savePhoto(dropped, green));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(dropped)});
    const QPointF middle = well->rect().center();
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the well takes the file";
    QDropEvent drop(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &drop);
    ASSERT_EQ(player->photo_file_path(), dropped);
    EXPECT_TRUE(waitUntil([&] { return shareOf(card->pixmap().toImage(), green) > 0.01; }, 2000))
        << "the preview shows the dropped photo";

    // Imported from a folder (the photo named by the player's number).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(player->number().isEmpty());
    ASSERT_TRUE(savePhoto(folder.filePath(player->number() + QStringLiteral(".png")), magenta));
    QTest::mouseClick(static_cast<QWidget*>(tabs->teamTabButton()), Qt::LeftButton);
    QPushButton* importPhotos = tabs->teamTabViewController()->imagesButton();
    ASSERT_TRUE(importPhotos->isVisible());
    QTest::mouseClick(importPhotos, Qt::LeftButton);
    QFileDialog* panel = TSDialogTestSupport::visibleFileDialog();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(TSDialogTestSupport::chooseInFileDialog(panel, folder.path()));
    ASSERT_TRUE(waitUntil([&] { return player->photo_file_path() != dropped; }, 2000));
    EXPECT_TRUE(waitUntil([&] { return shareOf(card->pixmap().toImage(), magenta) > 0.01; }, 2000))
        << "the preview shows the imported photo";
    EXPECT_LT(shareOf(card->pixmap().toImage(), green), 0.001) << "the dropped photo is gone from the preview";
    EXPECT_EQ(module->playersListViewController()->selectedPlayer(), player);
    if (const QByteArray shots = qgetenv("TS_TEST_SCREENSHOTS"); !shots.isEmpty())
        module->view()->window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/player-preview-photo.png"));
}

namespace {

// The rectangle of the frame's pixels that differ from the board's.
QRect changedArea(const QImage& board, const QImage& frame)
{
    QRect area;
    if (board.size() != frame.size())
        return area;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (board.pixel(x, y) != frame.pixel(x, y))
                area = area.united(QRect(x, y, 1, 1));
    return area;
}

// One output size: the players module's card (its Player Profile slide) put
// up with Show; answers where its pixels are, scaled back to the card's own
// 1920 x 1080, an empty rectangle (with a failure) when a step fails.
QRectF cardOnOutput(const QSize& output, const QSize& atLaunch = QSize())
{
    SCOPED_TRACE(std::to_string(output.width()) + "x" + std::to_string(output.height()));
    resetAppState();
    closeAllDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QSize first = atLaunch.isEmpty() ? output : atLaunch;
    TSDisplaySettingsController::sharedController().setOutputWidth(first.width());
    TSDisplaySettingsController::sharedController().setOutputHeight(first.height());
    QTemporaryDir scratch;
    const QString game = scratch.filePath(QStringLiteral("bb0214.xml"));
    if (!scratch.isValid() || !TSTestSupport::writeFile(game, statCrewGame)) {
        ADD_FAILURE() << "no game file";
        return {};
    }
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    if (!delegate.applicationWillFinishLaunching()) {
        ADD_FAILURE() << "the program did not start";
        return {};
    }
    QRectF found;
    SportViewController* screen = openBasketballInShownWindow(delegate);
    if (screen && waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000)) {
        if (first != output) {
            // The output's size changed while the program runs, as Preferences change it.
            settledOutputFrame();
            TSDisplaySettingsController::sharedController().setOutputWidth(output.width());
            TSDisplaySettingsController::sharedController().setOutputHeight(output.height());
            waitUntil([&] { return settledOutputFrame().size() == output; }, 10000);
        }
        const QImage board = settledOutputFrame();
        EXPECT_EQ(board.size(), output);
        if (importAndClickTheFirstPlayer(delegate, screen, game)) {
            PlayerViewController* module = screen->playerViewController();
            QPushButton* show = buttonTitled(module->view(), QStringLiteral("Show"));
            EXPECT_TRUE(show);
            if (show) {
                QTest::mouseClick(show, Qt::LeftButton);
                const std::shared_ptr<PlayerController> controller = screen->playerController();
                EXPECT_TRUE(waitUntil(
                    [&] {
                        TSRendererHelper::instance()->renderFrame();
                        TSTestSupport::processEventsFor(20);
                        const auto name = textNamed(controller->currentSlide(), QStringLiteral("name"));
                        return name && !name->text().isEmpty();
                    },
                    10000));
                EXPECT_EQ(controller->currentSlide() ? controller->currentSlide()->label().toStdString() : std::string(),
                          "Player Profile");
                QImage frame;
                QRect area;
                // The card has faded in: its pixels stay where they are.
                EXPECT_TRUE(waitUntil(
                    [&] {
                        frame = settledOutputFrame();
                        const QRect now = changedArea(board, frame);
                        const bool still = !now.isEmpty() && now == area;
                        area = now;
                        return still;
                    },
                    10000));
                EXPECT_EQ(frame.size(), output);
                // The output's whole frame shows the card: its pixels reach no edge of the output that the
                // card at 1920 x 1080 does not reach.
                const double scale = std::min(output.width() / 1920.0, output.height() / 1080.0);
                const QPointF offset((output.width() - 1920 * scale) / 2, (output.height() - 1080 * scale) / 2);
                found = QRectF((area.x() - offset.x()) / scale, (area.y() - offset.y()) / scale, area.width() / scale,
                               area.height() / scale);
                if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
                    frame.save(QString::fromLocal8Bit(folder) + QStringLiteral("/player-profile-%1x%2.png")
                                                                    .arg(output.width())
                                                                    .arg(output.height()));
            }
        }
    } else {
        ADD_FAILURE() << "basketball's board is not up";
    }
    delegate.applicationWillTerminate();
    return found;
}

} // namespace

// The players module's Player Profile card on a 1920 x 1080, a 1280 x 800 and
// a 1280 x 720 output (each at the program's start, and 1280 x 800 set while
// it runs): the card is fitted whole into the output, its pixels where the
// 1920 x 1080 card has them, scaled (within three of its pixels), none past
// the output's edge.
TEST(TSPlayersEndToEnd, TheProfileSlideFitsEveryOutputSize)
{
    const QString size = qEnvironmentVariable("TS_PROFILE_OUTPUT");
    if (!size.isEmpty()) {
        // A child: one size, its card's place printed for the parent.
        const QStringList sides = size.split(QLatin1Char('x'));
        ASSERT_EQ(sides.size(), 2) << size.toStdString();
        const QRectF card = cardOnOutput(QSize(sides[0].toInt(), sides[1].toInt()),
                                         qEnvironmentVariableIsSet("TS_PROFILE_CHANGED") ? QSize(1920, 1080) : QSize());
        std::printf("card: %.1f %.1f %.1f %.1f\n", card.x(), card.y(), card.width(), card.height());
        return;
    }
    const QRectF whole = cardOnOutput(QSize(1920, 1080));
    ASSERT_FALSE(whole.isEmpty()) << "the card's pixels on a 1920 x 1080 output";
    EXPECT_LE(whole.bottom(), 1080);
    EXPECT_LE(whole.right(), 1920);
    // The other sizes each in an application of its own, as a start with that
    // setting is: this test again, in a child process.
    // And 1280 x 800 set while the program runs (started at 1920 x 1080).
    for (const auto& [other, changed] : {std::pair{"1280x800", false}, std::pair{"1280x720", false}, std::pair{"1280x800", true}}) {
        SCOPED_TRACE(std::string(other) + (changed ? " set while running" : " at the start"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TS_PROFILE_OUTPUT"), QString::fromLatin1(other));
        if (changed)
            environment.insert(QStringLiteral("TS_PROFILE_CHANGED"), QStringLiteral("1"));
        else
            environment.remove(QStringLiteral("TS_PROFILE_CHANGED"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TSPlayersEndToEnd.TheProfileSlideFitsEveryOutputSize")});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(240000));
        const QString log = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("card: (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+)")).match(log);
        ASSERT_TRUE(m.hasMatch()) << log.toStdString();
        const QRectF card(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble());
        // Within three of the card's pixels (a scaled edge's antialiasing) of where the whole card has them.
        EXPECT_NEAR(card.left(), whole.left(), 3.0);
        EXPECT_NEAR(card.top(), whole.top(), 3.0);
        EXPECT_NEAR(card.right(), whole.right(), 3.0);
        EXPECT_NEAR(card.bottom(), whole.bottom(), 3.0);
    }
}
