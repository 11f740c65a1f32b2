/*
 * Links the football score card's texts with everything that changes them. Remote actions run on
 * the main thread through answerOnMain() and hand back a text, controller values are queued
 * through onMain(), and the panels read and write numbers through the two teamView methods. The
 * card is fetched anew by a checked cast in each method that needs it, so code here tests it for
 * null before use. Changes from the remote and the controller end in refreshLocation(), so that
 * the location panel reads the card again. Keys and actions that are not football's own go to the
 * base class.
 */
#include "FootballSportViewController.h"

#include <QPointer>

#include "TSFootballScoreCard.h"
#include "TSMainThread.h"
#include "TSScoreCard.h"
#include "TSTeam.h"
#include "TSTextElement.h"

namespace {

std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

// A missing team and a team without a name both give the empty text.
QString teamName(const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); }

const QString kDown = QStringLiteral("down");
const QString kToGo = QStringLiteral("toGo");
// The panels ask for the ball's place under this key, while the card and scores() use
// kBallLocation. The two are not interchangeable: valueForKey() on the card is only ever called
// here with the second.
const QString kLocation = QStringLiteral("location");
const QString kBallLocation = QStringLiteral("ballLocation");

} // namespace

FootballSportViewController::FootballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::Football)
{
    initialize();
    setHasRemote(true);
    setHomeTeamController(TeamViewController::initWithDataSource<FootballTeamViewController>(this));
    // The location panel takes the auxiliary slot, where locationViewController() finds it again
    // by a cast. With another type in that slot, reloadPanels() and refreshLocation() would skip
    // the panel silently.
    setAuxViewController(TeamViewController::initWithDataSource<FootballLocationViewController>(this));
    setVisitorTeamController(TeamViewController::initWithDataSource<FootballTeamViewController>(this));
    auto game = PossessionPeriodClockGameViewController::init<FootballGameControlsViewController>(this);
    // Done before the move below, after which game must not be used.
    game->setDataSource(this);
    setGameViewController(std::move(game));
}

FootballSportViewController::~FootballSportViewController() = default;

QList<int> FootballSportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, auxClock, statCrew, liveData, musco
    return {1, 5, 6, 11, 9, 7, 4};
}

std::shared_ptr<TSScoreCard> FootballSportViewController::newScoreCard()
{
    return std::make_shared<TSFootballScoreCard>();
}

std::shared_ptr<TSScoreCard> FootballSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSFootballScoreCard::initWithTSXMLNode(node);
}

std::shared_ptr<TSFootballScoreCard> FootballSportViewController::footballScoreCard() const
{
    // Null when there is no card or when it is not a football card.
    return std::dynamic_pointer_cast<TSFootballScoreCard>(scoreCard());
}

FootballLocationViewController* FootballSportViewController::locationViewController() const
{
    return qobject_cast<FootballLocationViewController*>(auxViewController());
}

FootballGameControlsViewController* FootballSportViewController::footballGameViewController() const
{
    return qobject_cast<FootballGameControlsViewController*>(gameViewController());
}

void FootballSportViewController::reloadPanels()
{
    SportViewController::reloadPanels();
    if (auto* location = locationViewController())
        location->reloadData();
}

void FootballSportViewController::refreshLocation()
{
    // The queued call holds a QPointer to the panel, not the screen itself. If the panel is
    // destroyed before the call runs, the pointer reads as null and nothing happens.
    QPointer<FootballLocationViewController> location(locationViewController());
    dispatchMain([location] {
        if (location)
            location->reloadData();
    });
}

QString FootballSportViewController::ordinalForDown(qint64 down)
{
    static const QStringList ordinals = {QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                                         QStringLiteral("4th")};
    // Down 4 takes index 3, "4th"; 0 and 5 give the empty text, which setOrdinal() takes as "leave
    // the word alone".
    return down >= 1 && down <= 4 ? ordinals.at(down - 1) : QString();
}

void FootballSportViewController::setOrdinal(qint64 down)
{
    const auto card = footballScoreCard();
    const QString ordinal = ordinalForDown(down);
    // Writes only a real change. A down of 5 has no word, so the card keeps "4th".
    if (card && !ordinal.isEmpty() && card->ordinalDown() != ordinal)
        card->setOrdinalDown(ordinal);
}

// ---- slide elements

void FootballSportViewController::bindSportElement(const std::shared_ptr<TSShapeElement>& element)
{
    // The cast decides which pointer type the QVariant holds; without it the variant would carry
    // the derived class's type.
    if (element && element->storedDisplayName() == QLatin1String("playTimer"))
        bindTextElement(element, QVariant::fromValue(static_cast<SportViewController*>(this)),
                        QStringLiteral("playTimer"));
}

// ---- web remote and HTTP API

QVariantMap FootballSportViewController::scores() const
{
    const auto card = footballScoreCard();
    // Without a card or either clock the whole answer is empty, not just the football part.
    if (!card || !gameClock() || !timeOutClock())
        return {};
    // The ten football entries are merged over the common ones, so on an equal key the football
    // value wins.
    QVariantMap scores = commonScores();
    scores.insert({
        {QStringLiteral("teamOneName"), teamName(card->teamOne())},
        {QStringLiteral("teamOneScore"), card->teamOneScore()},
        {QStringLiteral("teamOneTimeOuts"), card->teamOneTimeOuts()},
        {QStringLiteral("teamTwoName"), teamName(card->teamTwo())},
        {QStringLiteral("teamTwoScore"), card->teamTwoScore()},
        {QStringLiteral("teamTwoTimeOuts"), card->teamTwoTimeOuts()},
        {QStringLiteral("period"), card->period()},
        {kDown, card->down()},
        {kToGo, card->toGo()},
        {kBallLocation, card->ballLocation()},
    });
    return scores;
}

QString FootballSportViewController::remoteAction(const QString& action, const QString& argument)
{
    // Capturing by reference works only because the caller waits here until the action has run.
    return answerOnMain([&] { return remoteActionOnMain(action, argument); });
}

QString FootballSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    const QString trimmed = argument.trimmed();
    const auto card = footballScoreCard();
    QString answer;
    if (action == QLatin1String("firstDown")) {
        if (card) {
            card->setDown(QStringLiteral("1"));
            card->setToGo(QStringLiteral("10"));
            refreshLocation();
        }
    } else if (action == QLatin1String("updateBallLocation")) {
        if (card) {
            card->setBallLocation(trimmed);
            refreshLocation();
        }
    } else if (action == QLatin1String("incrementDown")) {
        answer = incrementDown();
    } else if (action == QLatin1String("decrementDown")) {
        answer = decrementDown();
    } else if (action == QLatin1String("incrementToGo")) {
        answer = incrementToGo();
    } else if (action == QLatin1String("decrementToGo")) {
        answer = decrementToGo();
    } else {
        // Other actions return here and so skip the save below; the base gets the trimmed argument
        // too.
        return SportViewController::remoteAction(action, trimmed);
    }
    // Reached by each football action, even when a step changed nothing or there was no card.
    saveScoreCard();
    return answer;
}

// Moves a number text of the card by one and returns the text then stored. Only the sign of step
// counts, not its size. A text that is no number is left as it is.
QString FootballSportViewController::step(const QString& key, int step, qint64 floor)
{
    const auto card = footballScoreCard();
    if (!card)
        return QString();
    const auto value = numberIn(card->valueForKey(key).toString());
    if (!value)
        return QString();
    const qint64 next = step > 0 ? *value + 1 : *value - 1;
    // The ordinal gets the value before the floor is applied. Stepping down from "1" passes 0,
    // which has no word, so the ordinal stays while the card stores "1" again.
    if (key == kDown)
        setOrdinal(next);
    // To go "0" stepped down gives -1, and the floor of 0 stores "0".
    card->setValueForKey(key, QString::number(std::max(next, floor)));
    refreshLocation();
    return card->valueForKey(key).toString();
}

// No upper limits; a down never below 1, yards to go never below 0.
QString FootballSportViewController::incrementDown() { return step(kDown, 1, 1); }
QString FootballSportViewController::decrementDown() { return step(kDown, -1, 1); }
QString FootballSportViewController::incrementToGo() { return step(kToGo, 1, 0); }
QString FootballSportViewController::decrementToGo() { return step(kToGo, -1, 0); }

// 1, 2, 3, 4, then "OT"; back from "OT" to 4.
QString FootballSportViewController::incrementPeriod()
{
    const auto card = footballScoreCard();
    if (!card)
        return QString();
    // "OT" yields no number, so a further step up leaves it; 4 and above turn into "OT".
    if (const auto period = numberIn(card->period()))
        card->setPeriod(*period >= 4 ? QStringLiteral("OT") : QString::number(*period + 1));
    updateGamePanel();
    return card->period();
}

QString FootballSportViewController::decrementPeriod()
{
    const auto card = footballScoreCard();
    if (!card)
        return QString();
    // Tested before the number, since "OT" has none. Below that 1 goes to 0, and 0 stays 0.
    if (card->period() == QLatin1String("OT"))
        card->setPeriod(QStringLiteral("4"));
    else if (const auto period = numberIn(card->period()))
        card->setPeriod(QString::number(std::max<qint64>(*period - 1, 0)));
    updateGamePanel();
    return card->period();
}

// ---- panels

void FootballSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value,
                                                           const QString& key)
{
    if (const auto card = footballScoreCard()) {
        if (key == kDown) {
            card->setDown(QString::number(value));
            setOrdinal(value);
        } else if (key == kToGo) {
            card->setToGo(QString::number(value));
        } else if (key == kLocation) {
            // A location of 0 is stored as the empty text, which reads back as 0 through
            // value_or(0).
            card->setBallLocation(value == 0 ? QString() : QString::number(value));
        }
    }
    // The base is called for football keys as well, after the card already holds the new value.
    SportViewController::teamViewSetIntValueForKey(teamView, value, key);
}

qint64 FootballSportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    const auto card = footballScoreCard();
    if (key == kDown || key == kToGo || key == kLocation) {
        if (!card)
            return 0;
        if (key == kDown) {
            const auto down = numberIn(card->down());
            // Reading the down also brings the ordinal into line, which catches up after writes
            // that set only the down text, as the controller receivers do.
            if (down)
                setOrdinal(*down);
            return down.value_or(0);
        }
        return numberIn(key == kToGo ? card->toGo() : card->ballLocation()).value_or(0);
    }
    return SportViewController::teamViewIntegerValueForKey(teamView, key);
}

// ---- scoreboard-controller receivers

void FootballSportViewController::setTextIfNeedsUpdate(const QString& key, const QString& field)
{
    // Down, to go and ball on are number displays: "<1" is 0 on all of them.
    onMain([this, key, value = controllerCount(field)] {
        const auto card = footballScoreCard();
        // A controller may repeat the same value; equal texts end here without a save or a panel
        // reload. The key and the converted value were copied into the call, so it does not depend
        // on the caller's strings.
        if (!card || card->valueForKey(key).toString() == value)
            return;
        card->setValueForKey(key, value);
        scheduleScoreCardSave();
        refreshLocation();
    });
}

void FootballSportViewController::setDownIfNeedsUpdate(const QString& down) { setTextIfNeedsUpdate(kDown, down); }
void FootballSportViewController::setToGoIfNeedsUpdate(const QString& toGo) { setTextIfNeedsUpdate(kToGo, toGo); }
void FootballSportViewController::setBallLocationIfNeedsUpdate(const QString& ballOn)
{
    setTextIfNeedsUpdate(kBallLocation, ballOn);
}

#include "moc_FootballSportViewController.cpp"
