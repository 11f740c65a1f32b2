/*
 * Keeps a basketball score card in step with the team panels, the web remote and a scoreboard
 * controller. Panel edits, remote actions and controller values end in the same card, and changes
 * made by the remote or the controller to fouls and bonus lights are pushed back to the panel with
 * refreshPanel(). Controller values are moved to the main thread, compared with the card and
 * written and saved when they differ. Team numbers come in two forms: fouls and bonus lights use 1
 * for home and 2 for the visitor, while the player methods use 0 for home and 1 for the guest.
 */
#include "BasketballSportViewController.h"

#include <QPointer>

#include "BasketballTeamViewController.h"
#include "PossessionPeriodClockGameViewController.h"
#include "TSBasketballScoreCard.h"
#include "TSMainThread.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTeam.h"
#include "TSTextElement.h"
#include "TeamViewController.h"

namespace {

// These are the keys the team panels use. They name no team: the team follows from which panel is
// asking, and the card's own key is built from it.
const QString kFouls = QStringLiteral("fouls");
const QString kBonus1 = QStringLiteral("bonus1");
const QString kBonus2 = QStringLiteral("bonus2");

// Gives no value when the text is not a number, so each caller decides what that means:
// stepFouls() gives up, a panel reads 0.
std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

// Expects 1 or 2. Anything but 1 means team two, so the 0 that the player methods use for the home
// team would pick the wrong side here.
QString foulsKey(int team) { return team == 1 ? QStringLiteral("teamOneFouls") : QStringLiteral("teamTwoFouls"); }

// "homePlayer3Fouls" for team 0, slot 3, field "Fouls"; team 1 is the guest.
QString playerKey(int team, int slot, const QString& field)
{
    // The guest is 1 here, whereas 1 is the home team in foulsKey(). For example, team 1, slot 2
    // and "Number" give "guestPlayer2Number".
    return (team == 1 ? QStringLiteral("guestPlayer") : QStringLiteral("homePlayer")) + QString::number(slot) + field;
}

} // namespace

BasketballSportViewController::BasketballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::Basketball)
{
    // The base part is complete by now, so virtual calls made from here reach the overrides of
    // this class, such as newScoreCard(). From the base constructor they would not.
    initialize();
    setHasRemote(true);
    // Both panels are of the same class and have this screen as data source. They are told apart
    // later by comparing pointers with the two stored controllers.
    setHomeTeamController(TeamViewController::initWithDataSource<BasketballTeamViewController>(this));
    setVisitorTeamController(TeamViewController::initWithDataSource<BasketballTeamViewController>(this));
    // The game panel: the screen is its delegate, then its data source.
    auto game = PossessionPeriodClockGameViewController::init(this);
    // Has to come before the move below, which gives the panel away.
    game->setDataSource(this);
    setGameViewController(std::move(game));
}

BasketballSportViewController::~BasketballSportViewController() = default;

QList<int> BasketballSportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, auxClock, statCrew, liveData, musco
    return {1, 5, 6, 11, 9, 7, 4};
}

// This and scoreCardForElement() return the basketball kind of card behind the base pointer, which
// is what the cast in basketballScoreCard() counts on.
std::shared_ptr<TSScoreCard> BasketballSportViewController::newScoreCard()
{
    return std::make_shared<TSBasketballScoreCard>();
}

std::shared_ptr<TSScoreCard> BasketballSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSBasketballScoreCard::initWithTSXMLNode(node);
}

// Null when there is no card or it is of another kind, so callers check the result before using
// it.
std::shared_ptr<TSBasketballScoreCard> BasketballSportViewController::basketballScoreCard() const
{
    return std::dynamic_pointer_cast<TSBasketballScoreCard>(scoreCard());
}

// Uses the 1 and 2 numbering of fouls and bonus lights; any number but 1 gives the visitor's
// panel.
TeamViewController* BasketballSportViewController::panelOfTeam(int team) const
{
    return team == 1 ? homeTeamController() : visitorTeamController();
}

void BasketballSportViewController::refreshPanel(int team)
{
    // The block may run after the panel has been destroyed. A QPointer turns null in that case,
    // where a plain pointer would dangle.
    QPointer<TeamViewController> panel(panelOfTeam(team));
    dispatchMain([panel] {
        if (panel)
            panel->reloadData();
    });
}

// ---- slide elements

void BasketballSportViewController::bindSportElement(const std::shared_ptr<TSShapeElement>& element)
{
    const auto card = basketballScoreCard();
    if (!card || !element)
        return;
    // The name given to a slide element selects the value it shows; an element without a name is
    // left alone.
    const QString name = element->storedDisplayName();
    if (name.isEmpty())
        return;
    // A QVariant remembers the exact type put into it, so the card is stored as its base type for
    // readers that ask for a TSScoreCard.
    const QVariant cardValue = QVariant::fromValue(std::static_pointer_cast<TSScoreCard>(card));
    // The last player and the shot clock can be bound to text elements alone. Another kind of
    // element with such a name falls through to the bonus lights and matches nothing there.
    if (std::dynamic_pointer_cast<TSTextElement>(element)) {
        if (name == QLatin1String("lastPlayerNumber") || name == QLatin1String("lastPlayerFoul") ||
            name == QLatin1String("lastPlayerPoints")) {
            bindTextElement(element, cardValue, name);
            return;
        }
        // The shot clock is bound to the screen itself, not to the card, and again through the
        // base type.
        if (name == QLatin1String("shotClock")) {
            bindTextElement(element, QVariant::fromValue(static_cast<SportViewController*>(this)),
                            QStringLiteral("shotClock"));
            return;
        }
    }
    // Reached by elements of any kind, so a bonus light can drive a shape as well as a text. The
    // property's key is the element's own name.
    for (int team : {1, 2})
        for (int light : {1, 2})
            if (name == TSBasketballScoreCard::bonusKey(team, light))
                element->setDynamicProperties(
                    {QVariantMap{{QStringLiteral("object"), cardValue}, {QStringLiteral("key"), name}}});
}

// ---- web remote and HTTP API

QVariantMap BasketballSportViewController::scores() const
{
    const auto card = basketballScoreCard();
    const auto game = gameClock();
    const auto timeOut = timeOutClock();
    // Without the card or one of the clocks the answer is an empty map rather than a partial one.
    if (!card || !game || !timeOut)
        return {};
    // The lights go out as the words true and false, not as booleans, so clients have to compare
    // text.
    auto flag = [&](int team, int light) {
        return card->bonus(team, light) ? QStringLiteral("true") : QStringLiteral("false");
    };
    QVariantList macros;
    if (const auto data = sportsData())
        for (const auto& macro : data->macros())
            macros.append(QVariant::fromValue(macro));
    // A missing team and a team without a name both give an empty string.
    auto nameOf = [](const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); };
    return {
        {QStringLiteral("scoreboardState"), isScoreboardLive() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("gameClock"), dictionaryFor(game)},
        {QStringLiteral("timeOutClock"), dictionaryFor(timeOut)},
        {QStringLiteral("macros"), macros},
        {QStringLiteral("teamOneName"), nameOf(card->teamOne())},
        {QStringLiteral("teamOneScore"), card->teamOneScore()},
        {QStringLiteral("teamOneFouls"), card->teamOneFouls()},
        {QStringLiteral("teamOneBonus1"), flag(1, 1)},
        {QStringLiteral("teamOneBonus2"), flag(1, 2)},
        {QStringLiteral("teamOneTimeOuts"), card->teamOneTimeOuts()},
        {QStringLiteral("period"), card->period()},
        {QStringLiteral("possession"), card->possession()},
        {QStringLiteral("teamTwoName"), nameOf(card->teamTwo())},
        {QStringLiteral("teamTwoScore"), card->teamTwoScore()},
        {QStringLiteral("teamTwoFouls"), card->teamTwoFouls()},
        {QStringLiteral("teamTwoBonus1"), flag(2, 1)},
        {QStringLiteral("teamTwoBonus2"), flag(2, 2)},
        {QStringLiteral("teamTwoTimeOuts"), card->teamTwoTimeOuts()},
    };
}

QString BasketballSportViewController::remoteAction(const QString& action, const QString& argument)
{
    QString answer;
    // The call waits for the block to finish, so capturing answer by reference is sound and the
    // result is ready on return, whichever thread asked.
    TSMainThread::runOnMainSync([&] { answer = remoteActionOnMain(action, argument); });
    return answer;
}

QString BasketballSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    const QString trimmed = argument.trimmed();
    QString answer;
    if (action == QLatin1String("homeBonus") || action == QLatin1String("visitorBonus")) {
        const int team = action == QLatin1String("homeBonus") ? 1 : 2;
        // The argument is the light that was pressed. Text that is not a number changes nothing
        // and gives an empty answer.
        const auto level = numberIn(trimmed);
        answer = level ? toggleBonus(team, *level) : QString();
    } else if (action == QLatin1String("incrementHomeFouls")) {
        answer = incrementHomeFouls();
    } else if (action == QLatin1String("decrementHomeFouls")) {
        answer = decrementHomeFouls();
    } else if (action == QLatin1String("incrementVisitorFouls")) {
        answer = incrementVisitorFouls();
    } else if (action == QLatin1String("decrementVisitorFouls")) {
        answer = decrementVisitorFouls();
    } else {
        // Whatever is not about bonus lights or fouls goes to the base class, with the argument
        // already trimmed.
        answer = SportViewController::remoteAction(action, trimmed);
    }
    // Runs after each action, including those that changed nothing. toggleBonus() and stepFouls()
    // do not save by themselves and count on this.
    saveScoreCard();
    return answer;
}

QString BasketballSportViewController::toggleHomeBonus(qint64 level) { return toggleBonus(1, level); }
QString BasketballSportViewController::toggleVisitorBonus(qint64 level) { return toggleBonus(2, level); }

// Keeps the second light from burning without the first, and answers how many are lit. Pressing 2
// with none lit gives 2, and pressing it again gives 1. Pressing 1 with both lit turns both off
// and gives 0. Any other level leaves the lights as they are and answers with an empty string.
QString BasketballSportViewController::toggleBonus(int team, qint64 level)
{
    const auto card = basketballScoreCard();
    if (!card)
        return QString();
    QString result;
    if (level == 1) {
        // The second light goes out whichever way the first one flips, because it may not stay on
        // alone.
        card->setBonus(team, 2, false);
        card->setBonus(team, 1, !card->bonus(team, 1));
        result = card->bonus(team, 1) ? QStringLiteral("1") : QStringLiteral("0");
    } else if (level == 2) {
        // The old state is kept because the answer below depends on it after the light has been
        // flipped.
        const bool second = card->bonus(team, 2);
        card->setBonus(team, 2, !second);
        card->setBonus(team, 1, true);
        result = second ? QStringLiteral("1") : QStringLiteral("2");
    }
    refreshPanel(team);
    return result;
}

QString BasketballSportViewController::incrementHomeFouls() { return stepFouls(1, 1); }
QString BasketballSportViewController::decrementHomeFouls() { return stepFouls(1, -1); }
QString BasketballSportViewController::incrementVisitorFouls() { return stepFouls(2, 1); }
QString BasketballSportViewController::decrementVisitorFouls() { return stepFouls(2, -1); }

// Team is 1 for home and 2 for the visitor, and step counts by its sign alone: above 0 adds one
// foul, anything else takes one away.
QString BasketballSportViewController::stepFouls(int team, int step)
{
    const auto card = basketballScoreCard();
    if (!card)
        return QString();
    const QString key = foulsKey(team);
    const auto fouls = numberIn(card->stringValueForKey(key));
    // Fouls that do not read as a number are left as they are, and the empty answer tells the
    // caller that nothing was counted.
    if (!fouls)
        return QString();
    // No upper limit; never below 0.
    const qint64 next = step > 0 ? *fouls + 1 : std::max<qint64>(*fouls - 1, 0);
    // Taking one from 0 gives max(-1, 0) = 0, so the card gets "0" again.
    card->setValueForKey(key, QString::number(next));
    refreshPanel(team);
    // Read back from the card, so the answer is what the card now holds.
    return card->valueForKey(key).toString();
}

// ---- team panels

void BasketballSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value,
                                                             const QString& key)
{
    const auto card = basketballScoreCard();
    if (!card)
        return;
    // The pointer tells which team is meant. A panel that is neither of the two gives 0, which
    // skips the card writes here but still reaches the base class.
    const int team = teamView == homeTeamController() ? 1 : teamView == visitorTeamController() ? 2 : 0;
    if (team) {
        // The value 1 turns a light on and any other number turns it off. Each light is set by
        // itself, without the pairing that toggleBonus() keeps.
        if (key == kFouls)
            card->setValueForKey(foulsKey(team), QString::number(value));
        else if (key == kBonus1)
            card->setBonus(team, 1, value == 1);
        else if (key == kBonus2)
            card->setBonus(team, 2, value == 1);
    }
    // The base class gets each key, also those already handled above, because the writing of the
    // card file hangs on this call.
    SportViewController::teamViewSetIntValueForKey(teamView, value, key);
}

// The reading side of the panel keys. The keys handled here are answered without asking the base
// class, and an unknown panel reads 0 for them.
qint64 BasketballSportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    const auto card = basketballScoreCard();
    if (!card)
        return 0;
    const int team = teamView == homeTeamController() ? 1 : teamView == visitorTeamController() ? 2 : 0;
    // Fouls kept as text that is not a number are shown as 0; the card itself is not changed.
    if (key == kFouls)
        return team ? numberIn(card->stringValueForKey(foulsKey(team))).value_or(0) : 0;
    if (key == kBonus1)
        return team && card->bonus(team, 1) ? 1 : 0;
    if (key == kBonus2)
        return team && card->bonus(team, 2) ? 1 : 0;
    return SportViewController::teamViewIntegerValueForKey(teamView, key);
}

// ---- scoreboard-controller receivers

void BasketballSportViewController::setFoulsIfNeedsUpdate(int team, qint64 fouls)
{
    // The values are captured by copy, since the block may run after the caller has returned.
    onMain([this, team, fouls] {
        const auto card = basketballScoreCard();
        // The comparison is made on text, so a stored "05" counts as different from 5 and is
        // replaced by "5".
        if (!card || card->stringValueForKey(foulsKey(team)) == QString::number(fouls))
            return;
        // Through the panel path, so the card file is written.
        teamViewSetIntValueForKey(panelOfTeam(team), fouls, kFouls);
        refreshPanel(team);
    });
}

void BasketballSportViewController::setFoulsStringIfNeedsUpdate(int team, const QString& field)
{
    // The field is turned into a count while the capture is built, that is, on the calling thread;
    // the card is touched later, inside the block.
    onMain([this, team, fouls = controllerCount(field)] {
        const auto card = basketballScoreCard();
        if (!card || card->stringValueForKey(foulsKey(team)) == fouls)
            return;
        // The panel path takes an integer and this value is text, so it is written directly and
        // the save has to be asked for separately.
        card->setValueForKey(foulsKey(team), fouls);
        scheduleScoreCardSave();
        refreshPanel(team);
    });
}

void BasketballSportViewController::setBonusIfNeedsUpdate(int team, int light, bool on)
{
    onMain([this, team, light, on] {
        const auto card = basketballScoreCard();
        // Controllers tend to repeat their state, and a light that is already right causes neither
        // a save nor a reload.
        if (!card || card->bonus(team, light) == on)
            return;
        // Sets just the light named. Unlike in toggleBonus(), turning light 2 on does not light
        // the first as well, so a controller has to send both.
        teamViewSetIntValueForKey(panelOfTeam(team), on ? 1 : 0, light == 1 ? kBonus1 : kBonus2);
        refreshPanel(team);
    });
}

// Team one is the home team in these receivers, with the same numbering as the panels and
// foulsKey().
void BasketballSportViewController::setTeamOneFoulsIfNeedsUpdate(qint64 fouls) { setFoulsIfNeedsUpdate(1, fouls); }
void BasketballSportViewController::setTeamTwoFoulsIfNeedsUpdate(qint64 fouls) { setFoulsIfNeedsUpdate(2, fouls); }
void BasketballSportViewController::setTeamOneFoulsStringIfNeedsUpdate(const QString& fouls)
{
    setFoulsStringIfNeedsUpdate(1, fouls);
}
void BasketballSportViewController::setTeamTwoFoulsStringIfNeedsUpdate(const QString& fouls)
{
    setFoulsStringIfNeedsUpdate(2, fouls);
}
void BasketballSportViewController::setTeamOneBonus1IfNeedsUpdate(bool on) { setBonusIfNeedsUpdate(1, 1, on); }
void BasketballSportViewController::setTeamOneBonus2IfNeedsUpdate(bool on) { setBonusIfNeedsUpdate(1, 2, on); }
void BasketballSportViewController::setTeamTwoBonus1IfNeedsUpdate(bool on) { setBonusIfNeedsUpdate(2, 1, on); }
void BasketballSportViewController::setTeamTwoBonus2IfNeedsUpdate(bool on) { setBonusIfNeedsUpdate(2, 2, on); }

void BasketballSportViewController::setPlayerNumber(int slot, const QString& value, int team)
{
    // This entry takes the five slots 1 to 5, while setPlayerFieldIfNeedsUpdate() goes up to 8.
    if (slot < 1 || slot > 5)
        return;
    // Team 1 is the guest; any other number the home team.
    setPlayerFieldIfNeedsUpdate(team == 1 ? 1 : 0, slot, QStringLiteral("Number"), value);
}

// The common path of the player receivers: clean the text, check the slot, then compare and store
// on the main thread. The field name is also the end of the card key, so it must be spelled
// exactly "Number", "Points" or "Fouls".
void BasketballSportViewController::setPlayerFieldIfNeedsUpdate(int team, int slot, const QString& field,
                                                               const QString& text)
{
    // A player's number is a jersey ("00" is not "0"); fouls and points are counts.
    const std::optional<QString> value =
        field == QLatin1String("Number") ? controllerText(text) : std::optional<QString>(controllerCount(text));
    // Slots run from 1 to 8. A jersey text that controllerText() gives no value for is dropped
    // here, before any work reaches the main thread.
    if (slot < 1 || slot > 8 || !value)
        return;
    onMain([this, team, slot, field, value = *value] {
        const auto card = basketballScoreCard();
        const QString key = playerKey(team, slot, field);
        // An unchanged value stops here. This matters for guest fouls: sending an old count again
        // must not make that player the last player.
        if (!card || card->stringValueForKey(key) == value)
            return;
        card->setValueForKey(key, value);
        // The save is scheduled before the last player is updated, and that update schedules its
        // own if it changes something.
        scheduleScoreCardSave();
        // The guest player just charged becomes the last player.
        if (team == 1 && field == QLatin1String("Fouls"))
            setLastPlayerWithNumber(card->stringValueForKey(playerKey(team, slot, QStringLiteral("Number"))), value);
    });
}

// A number passed as an integer cannot carry a leading zero, so a jersey "00" has to come through
// the string version.
void BasketballSportViewController::setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 number)
{
    setPlayerFieldIfNeedsUpdate(team, slot, QStringLiteral("Number"), QString::number(number));
}
void BasketballSportViewController::setPlayerPointsIfNeedsUpdate(int team, int slot, qint64 points)
{
    setPlayerFieldIfNeedsUpdate(team, slot, QStringLiteral("Points"), QString::number(points));
}
void BasketballSportViewController::setPlayerFoulsIfNeedsUpdate(int team, int slot, qint64 fouls)
{
    setPlayerFieldIfNeedsUpdate(team, slot, QStringLiteral("Fouls"), QString::number(fouls));
}
void BasketballSportViewController::setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& number)
{
    setPlayerFieldIfNeedsUpdate(team, slot, QStringLiteral("Number"), number);
}
void BasketballSportViewController::setPlayerPointsStringIfNeedsUpdate(int team, int slot, const QString& points)
{
    setPlayerFieldIfNeedsUpdate(team, slot, QStringLiteral("Points"), points);
}
void BasketballSportViewController::setPlayerFoulsStringIfNeedsUpdate(int team, int slot, const QString& fouls)
{
    setPlayerFieldIfNeedsUpdate(team, slot, QStringLiteral("Fouls"), fouls);
}

// Updates the number and the foul as a pair and leaves the points alone.
void BasketballSportViewController::setLastPlayerWithNumber(const QString& number, const QString& foul)
{
    onMain([this, number, foul] {
        const auto card = basketballScoreCard();
        if (!card)
            return;
        // A field without a usable value keeps what the card has, so a controller can send one
        // half of the pair. With number 23 on the card, an unusable number and foul 4 give 23 and
        // 4.
        const QString newNumber = controllerText(number).value_or(card->lastPlayerNumber());
        const QString newFoul = controllerNumber(foul).value_or(card->lastPlayerFoul());
        // Nothing is written or saved unless at least one of the two differs.
        if (card->lastPlayerNumber() == newNumber && card->lastPlayerFoul() == newFoul)
            return;
        card->setLastPlayerNumber(newNumber);
        card->setLastPlayerFoul(newFoul);
        scheduleScoreCardSave();
    });
}

// The version without points, which leaves the points on the card untouched.
void BasketballSportViewController::setLastPlayerNumber(const QString& number, const QString& foul)
{
    setLastPlayerWithNumber(number, foul);
}

// The version with points. It makes the three changes in one block with one save.
void BasketballSportViewController::setLastPlayerNumber(const QString& number, const QString& foul,
                                                        const QString& points)
{
    onMain([this, number, foul, points] {
        const auto card = basketballScoreCard();
        if (!card)
            return;
        const QString newNumber = controllerText(number).value_or(card->lastPlayerNumber());
        const QString newFoul = controllerNumber(foul).value_or(card->lastPlayerFoul());
        const QString newPoints = controllerNumber(points).value_or(card->lastPlayerPoints());
        // One difference is enough to write all three fields; those kept from the card are simply
        // written back.
        if (card->lastPlayerNumber() == newNumber && card->lastPlayerFoul() == newFoul && card->lastPlayerPoints() == newPoints)
            return;
        card->setLastPlayerNumber(newNumber);
        card->setLastPlayerFoul(newFoul);
        card->setLastPlayerPoints(newPoints);
        scheduleScoreCardSave();
    });
}

#include "moc_BasketballSportViewController.cpp"
