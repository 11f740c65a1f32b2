// The football screen alone on a bundle in a temporary folder: downs and
// distance, periods, the location panel and its popover, remote actions and
// controller receivers.
#include <gtest/gtest.h>

#include <QTest>

#include <thread>

#include "FootballSportViewController.h"
#include "NumberDisplayController.h"
#include "SportScreenOnBundle.h"
#include "TSFootballScoreCard.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSXMLDocument.h"

namespace {

// Adds the football card to the shared bundle fixture. Tests set texts directly on the card and
// then act through the screen, which works on the same object.
class FootballScreenTest : public SportScreenOnBundle<FootballSportViewController, TSSportMode::Football> {
protected:
    void open() override
    {
        // The base call has to come first, because the next line already uses the screen.
        SportScreenOnBundle::open();
        card = screen->footballScoreCard();
        ASSERT_TRUE(card);
    }
    std::shared_ptr<TSFootballScoreCard> savedCard() const
    {
        // The qualified name is needed: this method hides the base template of the same name.
        return SportScreenOnBundle::savedCard<TSFootballScoreCard>(QStringLiteral("FootballScoreCard.xml"));
    }
    QString remote(const char* action, const QString& argument = QString())
    {
        return screen->remoteAction(QString::fromLatin1(action), argument);
    }

    std::shared_ptr<TSFootballScoreCard> card;
};

} // namespace

TEST_F(FootballScreenTest, DownsAndDistanceFromTheRemote)
{
    EXPECT_TRUE(screen->hasRemote());
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 6, 11, 9, 7, 4}));
    remote("firstDown");
    EXPECT_EQ(card->down(), QStringLiteral("1"));
    EXPECT_EQ(card->toGo(), QStringLiteral("10"));
    // From "1" the step gives 0, and the floor lifts it back to 1.
    EXPECT_EQ(remote("decrementDown"), QStringLiteral("1"));
    card->setDown(QStringLiteral("3"));
    EXPECT_EQ(remote("incrementDown"), QStringLiteral("4"));
    EXPECT_EQ(card->ordinalDown(), QStringLiteral("4th"));
    // The remote step has no upper limit, so the down becomes 5. No ordinal exists for 5, so the
    // word stays at "4th".
    EXPECT_EQ(remote("incrementDown"), QStringLiteral("5"));
    EXPECT_EQ(card->ordinalDown(), QStringLiteral("4th"));
    card->setToGo(QStringLiteral("0"));
    EXPECT_EQ(remote("decrementToGo"), QStringLiteral("0"));
    EXPECT_EQ(remote("incrementToGo"), QStringLiteral("1"));
    card->setToGo(QStringLiteral("x"));
    // "x" is no number: the answer is empty and nothing is stepped.
    EXPECT_EQ(remote("incrementToGo"), QString());
    // The spaces and the line end are trimmed before the text is stored.
    remote("updateBallLocation", QStringLiteral("  35\r\n"));
    EXPECT_EQ(card->ballLocation(), QStringLiteral("35"));
    const auto saved = savedCard();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ballLocation(), QStringLiteral("35"));
    // The 5 was set by an earlier action and is still in the file after the last save.
    EXPECT_EQ(saved->down(), QStringLiteral("5"));

    const QVariantMap scores = screen->scores();
    // Ten entries come from the football screen itself, the other four from commonScores().
    EXPECT_EQ(scores.size(), 14);
    EXPECT_EQ(scores.value(QStringLiteral("ballLocation")), QStringLiteral("35"));
}

TEST_F(FootballScreenTest, PeriodsRunIntoOvertimeAndBack)
{
    // Each row sets its own starting period, so no row depends on the one before. "OT" up and "0"
    // down are the two ends, where the text stays.
    struct Row {
        const char* from;
        bool up;
        const char* to;
    } rows[] = {{"3", true, "4"}, {"4", true, "OT"}, {"OT", true, "OT"}, {"OT", false, "4"}, {"0", false, "0"}, {"2", false, "1"}};
    for (const Row& row : rows) {
        card->setPeriod(QString::fromLatin1(row.from));
        EXPECT_EQ(row.up ? screen->incrementPeriod() : screen->decrementPeriod(), QString::fromLatin1(row.to))
            << row.from << (row.up ? " +" : " -");
    }
    FootballGameControlsViewController* game = screen->footballGameViewController();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->displayString(4, QStringLiteral("period")), QStringLiteral("4"));
    // As a number, overtime is one past the fourth quarter, which is why the maximum below is 5
    // and not 4.
    EXPECT_EQ(game->displayString(5, QStringLiteral("period")), QStringLiteral("OT"));
    EXPECT_EQ(game->maximumValue(QStringLiteral("period")), 5);
    // The view is asked for first, before one of its controls is read.
    game->view();
    EXPECT_EQ(game->gamePeriodsControl()->title(), QStringLiteral("Quarter"));
}

TEST_F(FootballScreenTest, TheLocationPanelAndItsPopover)
{
    FootballLocationViewController* location = screen->locationViewController();
    ASSERT_TRUE(location);
    screen->view();
    location->reloadData();
    // A location of 0 stores the empty text and reads back as 0.
    screen->teamViewSetIntValueForKey(location, 0, QStringLiteral("location"));
    EXPECT_EQ(card->ballLocation(), QString());
    EXPECT_EQ(screen->teamViewIntegerValueForKey(location, QStringLiteral("location")), 0);
    // The buttons keep their limits.
    card->setDown(QStringLiteral("4"));
    // The card was changed directly, without telling the panel. The panel has to read it again, so
    // that the button starts from the new down.
    location->reloadData();
    location->downController()->increaseValue(0);
    // Unlike the remote's step, which goes on to 5, the panel's button stops at 4.
    EXPECT_EQ(card->down(), QStringLiteral("4"));
    card->setDown(QStringLiteral("1"));
    location->reloadData();
    location->downController()->decreaseValue(0);
    EXPECT_EQ(card->down(), QStringLiteral("1"));

    // Edit opens the popover; a first down typed gives ten to go; Enter applies.
    card->setToGo(QStringLiteral("7"));
    card->setBallLocation(QStringLiteral("20"));
    location->reloadData();
    location->editButton()->click();
    QWidget* popover = location->editLocationPopUpController();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    FootballLocationPopupViewController* popup = location->popoverViewController();
    // The fields show the card's values as soon as the popover opens.
    EXPECT_EQ(popup->toGoTextField()->text(), QStringLiteral("7"));
    EXPECT_EQ(popup->ballOnTextField()->text(), QStringLiteral("20"));
    popup->downTextField()->setText(QStringLiteral("2"));
    // Setting the text does not end the editing, so the handler is called directly. A down of 2
    // leaves the 7 yards alone; only the 1 typed below turns them into 10.
    popup->controlTextDidEndEditing(popup->downTextField());
    EXPECT_EQ(popup->toGoTextField()->text(), QStringLiteral("7"));
    popup->downTextField()->setText(QStringLiteral("1"));
    popup->controlTextDidEndEditing(popup->downTextField());
    EXPECT_EQ(popup->toGoTextField()->text(), QStringLiteral("10"));
    popup->ballOnTextField()->setText(QStringLiteral("45"));
    // Return in one field applies all three: the down, the 10 filled in for it, and the 45.
    QTest::keyClick(popup->ballOnTextField(), Qt::Key_Return);
    EXPECT_EQ(card->down(), QStringLiteral("1"));
    EXPECT_EQ(card->toGo(), QStringLiteral("10"));
    EXPECT_EQ(card->ballLocation(), QStringLiteral("45"));
    EXPECT_EQ(card->ordinalDown(), QStringLiteral("1st"));
    EXPECT_FALSE(popover->isVisible());
    // A typed down keeps the down's limits: 7 stores 4.
    location->editButton()->click();
    // The popup pointer from the first opening is used again, so the test relies on the popup
    // outliving its closing.
    popup->downTextField()->setText(QStringLiteral("7"));
    QTest::keyClick(popup->downTextField(), Qt::Key_Return);
    EXPECT_EQ(card->down(), QStringLiteral("4"));
}

TEST_F(FootballScreenTest, ReceiversAndThePlayTimerElement)
{
    // Calls the receivers from a second thread, as a decoder would. The join makes sure that all
    // three values have been handed over before the wait starts.
    std::thread decoder([&] {
        screen->setDownIfNeedsUpdate(QStringLiteral("3"));
        screen->setToGoIfNeedsUpdate(QStringLiteral("10"));
        screen->setBallLocationIfNeedsUpdate(QStringLiteral("35"));
    });
    decoder.join();
    // Waits for the value sent last. Values are queued in order, so the down and the distance are
    // already on the card by then.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->ballLocation() == QLatin1String("35"); }, 2000));
    EXPECT_EQ(card->down(), QStringLiteral("3"));
    EXPECT_EQ(card->toGo(), QStringLiteral("10"));
    auto element = std::make_shared<TSTextElement>();
    element->setDisplayName(QStringLiteral("playTimer"));
    screen->bindElement(element);
    // Exactly one binding is expected, and its key must be the play timer's.
    ASSERT_EQ(element->dynamicProperties().size(), 1);
    const QVariantMap binding = element->dynamicProperties().first().toMap();
    EXPECT_EQ(binding.value(QStringLiteral("key")).toString(), QStringLiteral("playTimer"));
}
