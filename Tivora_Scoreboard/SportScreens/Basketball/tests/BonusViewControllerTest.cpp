/*
 * Checks the basketball team panel's bonus control against the score card behind it. Two tests
 * take the control from a live screen's team panel, the third builds one with no data source. Each
 * calls view() before it reads or clicks the buttons.
 */
#include "BasketballTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include "BasketballTeamViewController.h"
#include "BonusViewController.h"

namespace {

// Gives null when the panel is null or of another type, so callers assert the result before using
// it.
BonusViewController* bonusPanel(TeamViewController* panel)
{
    auto* team = dynamic_cast<BasketballTeamViewController*>(panel);
    return team ? team->bonusViewController() : nullptr;
}

} // namespace

TEST_F(BasketballScreenTest, TeamPanelHoldsScoreFoulsBonusAndTimeOuts)
{
    auto* home = screen->homeTeamController();
    ASSERT_EQ(home->controls().size(), 4);
    EXPECT_EQ(dynamic_cast<BonusViewController*>(home->controls()[2]), bonusPanel(home));
    BonusViewController* bonus = bonusPanel(home);
    // Two nulls would pass the comparison above; this check rules that out and guards the calls
    // below.
    ASSERT_TRUE(bonus);
    bonus->view();
    EXPECT_EQ(bonus->titleField()->text(), QStringLiteral("Bonus"));
    bonus->setTitle(QStringLiteral("Bonus!"));
    EXPECT_EQ(bonus->titleField()->text(), QStringLiteral("Bonus!"));
    EXPECT_EQ(bonus->button1()->height(), 40);
    EXPECT_GE(bonus->button1()->minimumWidth(), 45);
}

TEST_F(BasketballScreenTest, BonusButtonsKeepTheSecondLightBehindTheFirst)
{
    BonusViewController* bonus = bonusPanel(screen->visitorTeamController());
    ASSERT_TRUE(bonus);
    bonus->view();
    struct Press {
        int button;
        bool before1, before2;
        bool after1, after2;
    };
    // From dark, button 2 lights both; from both lit, button 1 clears both, while button 2 clears
    // only its own light.
    const Press presses[] = {
        {2, false, false, true, true},
        {1, true, true, false, false},
        {2, true, true, true, false},
        {1, false, false, true, false},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        // The first argument is the team, 2 being the visitors whose panel is pressed, and the
        // second is the light.
        card->setBonus(2, 1, press.before1);
        card->setBonus(2, 2, press.before2);
        // The flags were written straight to the card, so the panel is refreshed before the click.
        bonus->updateValue();
        EXPECT_EQ(bonus->bonus1(), press.before1);
        (press.button == 1 ? bonus->button1() : bonus->button2())->click();
        EXPECT_EQ(card->bonus(2, 1), press.after1);
        EXPECT_EQ(card->bonus(2, 2), press.after2);
        EXPECT_EQ(bonus->button1()->isChecked(), press.after1);
        EXPECT_EQ(bonus->button2()->isChecked(), press.after2);
        EXPECT_EQ(savedCard()->bonus(2, 2), press.after2);
        EXPECT_FALSE(card->bonus(1, 1) || card->bonus(1, 2)) << "the home lights stay off";
    }

    // A controller may set the second light alone; a refresh shows it so.
    card->setBonus(2, 1, false);
    card->setBonus(2, 2, false);
    // The last row left the first light on, hence the clearing of both flags before this call.
    screen->setTeamTwoBonus2IfNeedsUpdate(true);
    bonus->updateValue();
    EXPECT_FALSE(bonus->button1()->isChecked());
    EXPECT_TRUE(bonus->button2()->isChecked());
}

TEST(BonusViewController, WithoutADataSourceNothingIsStored)
{
    BonusViewController bonus;
    bonus.view();
    bonus.updateValue();
    // With a card this press from dark would light both.
    bonus.button2()->click();
    EXPECT_FALSE(bonus.button2()->isChecked()) << "the button keeps its last state";
    EXPECT_FALSE(bonus.button1()->isChecked()) << "no program click without a source";
    EXPECT_FALSE(bonus.bonus2());
}
