/*
 * Checks how a player card becomes a slide on the output. A card holds just IDs; the controller
 * looks up the player in the players document and the slide in the template document, copies the
 * slide, fills the copy's elements by name and renders it. The fixture builds both documents by
 * hand, and the tests read the result from the output's event list and from the names the trigger
 * delegate was asked to bind. The last test goes through the same path with a shipped template
 * file.
 */
#include "PlayersTestSupport.h"

#include "PlayerCue.h"
#include "TSImageElement.h"
#include "TSPresentationDocument.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TeamData.h"

namespace {

// The default text "template" serves as a marker: finding it later proves that the element was not
// filled.
std::shared_ptr<TSTextElement> textNamed(const QString& name, const QString& text = QStringLiteral("template"))
{
    auto element = std::make_shared<TSTextElement>();
    element->setDisplayName(name);
    element->replaceTextContentsWithString(text);
    return element;
}

// An element without dynamic properties gives an empty map, so isEmpty on the result means that it
// is not bound.
QVariantMap bindingOf(const std::shared_ptr<TSTextElement>& element)
{
    const QVariantList properties = element->dynamicProperties();
    return properties.isEmpty() ? QVariantMap() : properties.first().toMap();
}

class RecordingTrigger : public TriggerDelegate {
public:
    QStringList bound;
    // Keeps the names in call order and with repeats; a test that does not care about the order
    // sorts them first.
    void bindElement(const std::shared_ptr<TSShapeElement>& element) override { bound << element->storedDisplayName(); }
};

// A players document with one team "T" holding one player "12", and a
// template document with the slide "S".
class PlayerCardsTest : public PlayersTest {
protected:
    void SetUp() override
    {
        PlayersTest::SetUp();
        auto document = std::make_shared<PlayersDocument>();
        auto game = std::make_shared<GameData>();
        team = std::make_shared<TeamData>();
        team->setDataID(QStringLiteral("T"));
        player = std::make_shared<PlayerData>();
        player->setId(QStringLiteral("12"));
        player->setLast_name(QStringLiteral("Okafor"));
        team->setPlayers({player});
        game->setTeams({team});
        document->setGameData(game);
        controller.setDocument(document);
        controller.setTriggerDelegate(&trigger);

        templates = std::make_shared<PlayerTemplateController>();
        slides = std::dynamic_pointer_cast<TSPresentationDocument>(
            TSDocumentController::sharedDocumentController().makeUntitledDocumentOfType(TSPresentationDocumentType));
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a null document.
        ASSERT_TRUE(slides);
        TSDocumentController::sharedDocumentController().addDocument(slides);
        slide = std::make_shared<TSDisplaySlide>();
        slide->setUUID(QStringLiteral("S"));
        slides->addScoreboardSlide(slide);
        templates->adoptDocument(slides);
        controller.setTemplateController(templates);
    }

    // By default the card points to the team, player and slide built above. Tests spoil one ID at
    // a time to see what the controller does without it.
    PlayerCard card(const QString& templateID = QStringLiteral("S")) const
    {
        PlayerCard result;
        result.teamID = QStringLiteral("T");
        result.playerID = QStringLiteral("12");
        result.templateID = templateID;
        return result;
    }

    PlayerController controller;
    RecordingTrigger trigger;
    std::shared_ptr<TeamData> team;
    std::shared_ptr<PlayerData> player;
    std::shared_ptr<PlayerTemplateController> templates;
    std::shared_ptr<TSPresentationDocument> slides;
    std::shared_ptr<TSDisplaySlide> slide;
};

TEST_F(PlayerCardsTest, TemplatesAreTheTemplateDocumentsSlides)
{
    ASSERT_TRUE(controller.templates());
    EXPECT_EQ(controller.templates()->size(), 1);
    EXPECT_EQ(templates->playerCue().document(), slides);
    const std::shared_ptr<TSDisplaySlide> copy = controller.templateSlide(QStringLiteral("S"));
    ASSERT_TRUE(copy);
    // Same UUID but another object: cards are filled on a copy, so the template can be used again
    // with its own text.
    EXPECT_NE(copy, slide);
    EXPECT_EQ(copy->UUID(), QStringLiteral("S"));
    EXPECT_FALSE(controller.templateSlide(QStringLiteral("missing")));
    EXPECT_FALSE(controller.templateSlide(std::nullopt));
    // The fixture held the owning pointer, and once it is dropped the controller has no templates:
    // it does not keep the template controller alive.
    templates.reset();
    EXPECT_FALSE(controller.templates());
}

TEST_F(PlayerCardsTest, ElementsNamedAfterPlayerKeysAreBound)
{
    auto first = textNamed(QStringLiteral("first_name"));
    auto last = textNamed(QStringLiteral("last_name"));
    auto photo = textNamed(QStringLiteral("photo_file_path"));
    auto unnamed = textNamed(QString());
    // With false as the last argument a text element is bound: it shows a token and keeps the key
    // and the player for a later lookup. With true the value itself is written.
    controller.fillElement(first, player, false);
    controller.fillElement(last, player, false);
    controller.fillElement(photo, player, false);
    controller.fillElement(unnamed, player, false);
    // An empty first name is text, so it is bound.
    EXPECT_EQ(bindingOf(first).value(QStringLiteral("key")).toString(), QStringLiteral("first_name"));
    EXPECT_EQ(first->text(), QStringLiteral("TStokenTS"));
    EXPECT_EQ(bindingOf(last).value(QStringLiteral("token")).toString(), QStringLiteral("TStokenTS"));
    // The binding refers to this very player object, not to a copy of its values.
    EXPECT_EQ(TSXMLObjectCast<PlayerData>(bindingOf(last).value(QStringLiteral("object"))), player);
    // No photo: not bound, template text kept.
    EXPECT_TRUE(bindingOf(photo).isEmpty());
    EXPECT_EQ(photo->text(), QStringLiteral("template"));
    EXPECT_TRUE(bindingOf(unnamed).isEmpty());
}

TEST_F(PlayerCardsTest, PhotoFillsImageAndTextElementsOfItsName)
{
    player->setPhoto_file_path(QStringLiteral("/photos/12.png"));
    auto text = textNamed(QStringLiteral("photo_file_path"));
    // True writes the path straight into the text, without the token.
    controller.fillElement(text, player, true);
    EXPECT_EQ(text->text(), QStringLiteral("/photos/12.png"));
    auto image = std::make_shared<TSImageElement>();
    image->setDisplayName(QStringLiteral("photo_file_path"));
    auto other = std::make_shared<TSImageElement>();
    other->setDisplayName(QStringLiteral("logo"));
    // An image has no token form: even with false its source is set at once, as a local file URL.
    // The image named "logo" matches no player key and stays empty.
    controller.fillElement(image, player, false);
    controller.fillElement(other, player, false);
    EXPECT_EQ(image->source(), QUrl::fromLocalFile(QStringLiteral("/photos/12.png")));
    EXPECT_TRUE(other->source().isEmpty());
}

TEST_F(PlayerCardsTest, PlayerIsFoundInItsOwnTeamOnly)
{
    EXPECT_EQ(controller.player(card()), player);
    PlayerCard wrongTeam = card();
    wrongTeam.teamID = QStringLiteral("X");
    // Player "12" exists in team "T", but the card names team "X", and the search does not go on
    // to other teams.
    EXPECT_FALSE(controller.player(wrongTeam));
    PlayerCard noPlayer = card();
    noPlayer.playerID.reset();
    EXPECT_FALSE(controller.player(noPlayer));
}

TEST_F(PlayerCardsTest, ShowFillsBindsAndRendersOnTheProps)
{
    slide->addElement(textNamed(QStringLiteral("last_name")));
    // This name is no player key, so the element keeps its text, yet it is still handed to the
    // trigger delegate, which may fill it from elsewhere.
    slide->addElement(textNamed(QStringLiteral("teamOneScore")));
    controller.show(card());
    EXPECT_EQ(output.events, QStringList{"render S 3"});
    ASSERT_EQ(output.rendered.size(), 1);
    const std::shared_ptr<TSDisplaySlide> shown = output.rendered.first();
    // The controller keeps the very slide it rendered, which lets it take that one off later.
    EXPECT_EQ(controller.currentSlide(), shown);
    QStringList shownTexts;
    for (const auto& element : shown->displayElements())
        shownTexts << element->storedDisplayName() + "=" + std::dynamic_pointer_cast<TSTextElement>(element)->text();
    // Sorted so that the check does not depend on the order of the elements on the slide.
    shownTexts.sort();
    EXPECT_EQ(shownTexts, (QStringList{"last_name=TStokenTS", "teamOneScore=template"}));
    QStringList bound = trigger.bound;
    bound.sort();
    EXPECT_EQ(bound, (QStringList{"last_name", "teamOneScore"}));
    // The template slide itself keeps its text.
    for (const auto& element : slide->displayElements())
        EXPECT_EQ(std::dynamic_pointer_cast<TSTextElement>(element)->text(), "template");

    controller.show(card());
    // A second show first removes the slide on display and then renders a new copy, even for the
    // same card.
    EXPECT_EQ(output.events, (QStringList{"render S 3", "remove S 3", "render S 3"}));
}

TEST_F(PlayerCardsTest, ACardWithoutTemplateShowsNothing)
{
    controller.show(card(QStringLiteral("missing")));
    PlayerCard none = card();
    none.templateID.reset();
    controller.show(none);
    // Not even a remove or clear is sent: a card that cannot be built leaves the output as it is.
    EXPECT_TRUE(output.events.isEmpty());
    EXPECT_FALSE(controller.currentSlide());
    EXPECT_FALSE(controller.previewCard(none));
}

TEST_F(PlayerCardsTest, ATemplateWithoutTransitionTakesTheDocumentsOne)
{
    auto transition = std::make_shared<TSTransition>();
    slides->setTransitionObject(transition);
    // The slide does have a transition object, but type -1 counts as having none, and that is what
    // makes the document's transition apply.
    ASSERT_EQ(slide->transitionObject()->transitionType(), -1);
    controller.show(card());
    EXPECT_EQ(output.rendered.first()->transitionObject(), transition);
    // The document's transition goes to the rendered copy; the template slide must not pick it up.
    EXPECT_NE(slide->transitionObject(), transition);
}

TEST_F(PlayerCardsTest, ClearTakesOffTheCardOrEverything)
{
    // No card means everything, and the command is sent even when nothing has been shown yet.
    controller.clear(std::nullopt);
    EXPECT_EQ(output.events, QStringList{"clearProps"});
    controller.show(card());
    output.events.clear();
    // With a card just its slide is removed, and the rest of the output stays.
    controller.clear(card());
    EXPECT_EQ(output.events, QStringList{"remove S 3"});
    output.events.clear();
    controller.clear(std::nullopt);
    EXPECT_EQ(output.events, QStringList{"clearProps"});
    // Clearing everything does not reset the current slide, so a caller cannot read it as proof
    // that a card is on display.
    EXPECT_TRUE(controller.currentSlide());
}

TEST_F(PlayerCardsTest, PreviewFillsTextWithoutBindingOrTouchingTheOutput)
{
    slide->addElement(textNamed(QStringLiteral("last_name")));
    const std::optional<QImage> image = controller.previewCard(card());
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isNull());
    // The preview is drawn into an image; with no render event, no current slide and no bound
    // element, nothing on air is disturbed.
    EXPECT_EQ(output.events, QStringList{"draw"});
    EXPECT_FALSE(controller.currentSlide());
    EXPECT_TRUE(trigger.bound.isEmpty());
}

// The shipped card template shown for a player: its text elements show the
// player's values, not their keys.
TEST_F(PlayerCardsTest, TheDefaultCardShowsThePlayersValues)
{
    player->setName(QStringLiteral("Marta Alvarez"));
    player->setNumber(QStringLiteral("4"));
    player->setPosition(QStringLiteral("G"));
    player->setPlayer_class(QStringLiteral("SR"));
    auto shipped = std::make_shared<PlayerTemplateController>();
    shipped->setDocumentFilePath(path(QStringLiteral("BasketballTemplates.tiv6")));
    shipped->openDocument();
    ASSERT_TRUE(shipped->document());
    ASSERT_FALSE(shipped->document()->allSlides().isEmpty());
    controller.setTemplateController(shipped);
    // The shipped file has its own UUIDs, so the card takes the ID of its first slide instead of
    // "S".
    controller.show(card(shipped->document()->allSlides().first()->UUID()));
    ASSERT_EQ(output.rendered.size(), 1);
    QStringList shown;
    for (const auto& element : output.rendered.first()->allSlideElements()) {
        auto text = std::dynamic_pointer_cast<TSTextElement>(element);
        // Shapes and images on the card have no text to compare.
        if (!text)
            continue;
        // As the renderer does before drawing: the token gives way to the value.
        text->prepareDynamicElement();
        shown << text->storedDisplayName() + "=" + text->text();
    }
    shown.sort();
    // One joined string makes a failure print all names and values at once; a key left unfilled
    // would show up as its token or template text.
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), "name=Marta Alvarez number=4 player_class=SR position=G");
}
} // namespace
