#include <gtest/gtest.h>

#include "TSBasketballScoreCard.h"
#include "TSTextElement.h"

// A slide text bound to a card key shows the card's text in place of its
// token, and follows a change.
TEST(TSScoreCardDynamicText, BoundTextShowsTheCardsValue)
{
    TSBasketballScoreCard::staticKeyTable(); // values holding cards are known as objects
    auto card = std::make_shared<TSBasketballScoreCard>();
    card->setTeamOneScore(QStringLiteral("145"));
    TSTextElement text;
    text.replaceTextContentsWithString(QStringLiteral("TStokenTS"));
    text.setDynamicProperties({QVariantMap{{QStringLiteral("object"), QVariant::fromValue(std::static_pointer_cast<TSScoreCard>(card))},
                                           {QStringLiteral("token"), QStringLiteral("TStokenTS")},
                                           {QStringLiteral("key"), QStringLiteral("teamOneScore")}}});
    text.prepareDynamicElement();
    EXPECT_EQ(text.text(), QStringLiteral("145"));
    card->setTeamOneScore(QStringLiteral("146"));
    text.updateDynamicElement();
    EXPECT_EQ(text.text(), QStringLiteral("146"));
}
