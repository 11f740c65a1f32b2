/*
 * Runs the volleyball screen on one shared score card holding the running points, the points of
 * the sets, the sets won and the server. Panel edits arrive by key, web remote actions by name on
 * the main thread, and values from the scoreboard controller through receivers that use onMain and
 * schedule the save. Running points are copied into the current set while that is one of the first
 * five. Moving on with endSet loads the next set's points and recounts the sets won, so the set
 * number has to change before any score is written.
 */
#include "VolleyballSportViewController.h"

#include <QPointer>

#include "TSHTMLGenerator.h"
#include "TSMainThread.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTeam.h"
#include "TSUserDefaults.h"
#include "TSVolleyballScoreCard.h"
#include "TeamViewController.h"

namespace {

// The position in this list is the set number less one, and both building and reading a key depend
// on that order.
const QStringList& setWords()
{
    static const QStringList words = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                      QStringLiteral("Four"), QStringLiteral("Five"), QStringLiteral("Six"),
                                      QStringLiteral("Seven"), QStringLiteral("Eight"), QStringLiteral("Nine")};
    return words;
}

// Unreadable text gives nullopt, which callers treat differently from 0.
std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

// "teamOneSetThree" for team 0, set 3.
QString setKey(int team, int set)
{
    // For a set outside 1 to 9, value() returns an empty string. The key then ends after "Set",
    // and parseSetKey rejects it.
    return (team == 0 ? QStringLiteral("teamOneSet") : QStringLiteral("teamTwoSet")) + setWords().value(set - 1);
}

QString nameOf(const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); }

} // namespace

VolleyballSportViewController::VolleyballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::Volleyball)
{
    initialize();
    setHasRemote(true);
    setHomeTeamController(TeamViewController::initWithDataSource<VolleyballTeamViewController>(this));
    auto aux = std::make_unique<VolleyballAuxViewController>();
    // The source is set while aux still owns the panel; after the move the pointer is empty.
    aux->setDataSource(this);
    setAuxViewController(std::move(aux));
    setVisitorTeamController(TeamViewController::initWithDataSource<VolleyballTeamViewController>(this));
    auto game = VolleyballGameViewController::init(this);
    game->setDataSource(this);
    setGameViewController(std::move(game));
}

VolleyballSportViewController::~VolleyballSportViewController()
{
    // A save that is still waiting would be lost with the screen, so it is carried out now.
    if (isScoreCardSaveScheduled())
        saveScoreCard();
}

void VolleyballSportViewController::scheduleSave() { scheduleScoreCardSave(); }

// Copies both running scores into the current set. The result tells the caller whether a stored
// text changed, and so whether the sets panel needs a redraw.
bool VolleyballSportViewController::storeRunningScoresInSet()
{
    const auto card = volleyballScoreCard();
    if (!card)
        return false;
    const qint64 set = card->currentSet();
    const auto one = numberIn(card->teamOneScore());
    const auto two = numberIn(card->teamTwoScore());
    // Both scores have to be readable, so a set does not end up with one new and one old value.
    // Sets outside 1 to 5 take no running score.
    if (set < 1 || set > 5 || !one || !two)
        return false;
    bool changed = false;
    for (const auto& [team, score] : {std::pair{1, *one}, std::pair{2, *two}}) {
        const QString text = QString::number(score);
        if (card->setScore(team, int(set)) != text) {
            card->setSetScore(team, int(set), text);
            changed = true;
        }
    }
    return changed;
}

QList<int> VolleyballSportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, statCrew, liveData, musco
    return {1, 5, 6, 9, 7, 4};
}

std::shared_ptr<TSScoreCard> VolleyballSportViewController::newScoreCard()
{
    return std::make_shared<TSVolleyballScoreCard>();
}

std::shared_ptr<TSScoreCard> VolleyballSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    // A node that gives no card is replaced by an empty one, so the result is not null.
    if (auto card = TSVolleyballScoreCard::initWithTSXMLNode(node))
        return card;
    return std::make_shared<TSVolleyballScoreCard>();
}

std::shared_ptr<TSVolleyballScoreCard> VolleyballSportViewController::volleyballScoreCard() const
{
    // Null for a missing card or one of another sport; nearly all methods below check this first.
    return std::dynamic_pointer_cast<TSVolleyballScoreCard>(scoreCard());
}

VolleyballGameViewController* VolleyballSportViewController::volleyballGameViewController() const
{
    return dynamic_cast<VolleyballGameViewController*>(gameViewController());
}

VolleyballAuxViewController* VolleyballSportViewController::volleyballAuxViewController() const
{
    return dynamic_cast<VolleyballAuxViewController*>(auxViewController());
}

GameSetsViewController* VolleyballSportViewController::gameSetsController() const
{
    VolleyballGameViewController* game = volleyballGameViewController();
    // Null as long as there is no volleyball game panel, so callers have to check it.
    return game ? game->gameSetsController() : nullptr;
}

// Splits a key into a team counted from 0 and a set counted from 1: "teamTwoSetThree" gives team 1
// and set 3. The outputs are written only on success.
bool VolleyballSportViewController::parseSetKey(const QString& key, int* team, int* set)
{
    int t = -1;
    if (key.startsWith(QLatin1String("teamOneSet")))
        t = 0;
    else if (key.startsWith(QLatin1String("teamTwoSet")))
        t = 1;
    if (t < 0)
        return false;
    // Both prefixes are ten characters long, so the rest must be exactly one of the set words.
    // "teamOneSetTotal" and "teamOneSet3" are rejected.
    const qsizetype n = setWords().indexOf(key.mid(10));
    if (n < 0)
        return false;
    *team = t;
    *set = int(n) + 1;
    return true;
}

void VolleyballSportViewController::reloadPanels()
{
    // The serve arrows are brought up to date separately, after the base class has reloaded its
    // panels.
    SportViewController::reloadPanels();
    if (VolleyballAuxViewController* aux = volleyballAuxViewController())
        aux->updateValue();
}

void VolleyballSportViewController::refreshSets()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (GameSetsViewController* sets = static_cast<VolleyballSportViewController*>(screen)->gameSetsController())
            sets->updateValue();
    });
}

void VolleyballSportViewController::refreshTeam(int team)
{
    // The team is captured by value, so the lambda does not depend on this call still running.
    TSSportScreenDispatch(this, [team](SportViewController* screen) {
        TeamViewController* panel = team == 0 ? screen->homeTeamController() : screen->visitorTeamController();
        if (panel)
            panel->reloadData();
    });
}

void VolleyballSportViewController::refreshServe()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (auto* aux = static_cast<VolleyballSportViewController*>(screen)->volleyballAuxViewController())
            aux->updateValue();
    });
}

// ---- sets

void VolleyballSportViewController::updateSetScores()
{
    // The sets panel does the storing; without one nothing happens.
    if (GameSetsViewController* sets = gameSetsController())
        sets->saveGameScores();
}

void VolleyballSportViewController::endSet()
{
    // The points need no storing here, because each write of a running score has already copied
    // them into the set. Who won the set is worked out in the recount.
    if (const auto card = volleyballScoreCard())
        changeCurrentSet(card->currentSet() + 1);
}

void VolleyballSportViewController::changeCurrentSet(qint64 set)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return;
    // The number has to change first, because loading writes the running score, which is copied
    // into the current set. In the other order, leaving set 1 at 25-20 for an empty set 2 would
    // overwrite set 1 with 0-0.
    card->setCurrentSet(set);
    loadSetScores(set);
    // Counts only the sets before this one, so the set just left is now included.
    recalculateSetsWon(set);
    if (volleyballGameViewController()) {
        refreshSets();
        refreshTeam(0);
        refreshTeam(1);
    }
}

void VolleyballSportViewController::loadSetScores(qint64 set)
{
    std::optional<qint64> one;
    std::optional<qint64> two;
    // Six is allowed because ending the fifth set leads there. Any other number outside the range
    // starts at 0-0.
    if (set >= 1 && set <= 6) {
        // Both values are read before the first write below, since writing a score also changes
        // the stored set.
        one = numberIn(setScore(setKey(0, int(set))));
        two = numberIn(setScore(setKey(1, int(set))));
    }
    // One unreadable value resets both sides, and it makes sure that both optionals hold a number
    // when they are dereferenced.
    if (!one || !two)
        one = two = 0;
    teamViewSetIntValueForKey(homeTeamController(), *one, QStringLiteral("score"));
    teamViewSetIntValueForKey(visitorTeamController(), *two, QStringLiteral("score"));
}

// Works out the sets won from the stored points of the sets before through. With 25-20 and 18-25
// stored, a call with 3 gives 1-1.
void VolleyballSportViewController::recalculateSetsWon(qint64 through)
{
    // Outside 1 to 6 the totals stay as they are. At 6 the loop covers sets 1 to 5.
    if (through < 1 || through > 6)
        return;
    qint64 one = 0;
    qint64 two = 0;
    for (int set = 1; set < through; ++set) {
        const auto a = numberIn(setScore(setKey(0, set)));
        const auto b = numberIn(setScore(setKey(1, set)));
        // A set with an unreadable score counts for neither team, and neither does a level one.
        if (!a || !b)
            continue;
        if (*a > *b)
            ++one;
        else if (*b > *a)
            ++two;
    }
    // The recount replaces the totals, including any that the operator had corrected by hand.
    teamViewSetIntValueForKey(homeTeamController(), one, QStringLiteral("sets"));
    teamViewSetIntValueForKey(visitorTeamController(), two, QStringLiteral("sets"));
}

// Moves one team's sets won up or down by one; only the sign of step matters. The result is the
// new text, or an empty string when nothing was changed.
QString VolleyballSportViewController::stepGamesWon(int team, int step)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return QString();
    const auto value = numberIn(team == 0 ? card->teamOneGamesWon() : card->teamTwoGamesWon());
    // An increase from the largest 64-bit value would overflow, so it is refused.
    if (!value || (step > 0 && *value == std::numeric_limits<qint64>::max()))
        return QString();
    // Stepping down stops at zero: from 0 the result is 0 again.
    const QString text = QString::number(step > 0 ? *value + 1 : std::max<qint64>(*value - 1, 0));
    team == 0 ? card->setTeamOneGamesWon(text) : card->setTeamTwoGamesWon(text);
    refreshTeam(team);
    return team == 0 ? card->teamOneGamesWon() : card->teamTwoGamesWon();
}

QString VolleyballSportViewController::incrementHomeGamesWon() { return stepGamesWon(0, 1); }
QString VolleyballSportViewController::decrementHomeGamesWon() { return stepGamesWon(0, -1); }
QString VolleyballSportViewController::incrementVisitorGamesWon() { return stepGamesWon(1, 1); }
QString VolleyballSportViewController::decrementVisitorGamesWon() { return stepGamesWon(1, -1); }

// ---- values by key

void VolleyballSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value,
                                                              const QString& key)
{
    const auto card = volleyballScoreCard();
    // Without a card the write is dropped and does not reach the base class either.
    if (!card)
        return;
    // The null check matters while a panel is not set, as two null pointers would compare equal.
    const bool home = teamView && teamView == homeTeamController();
    const bool visitor = teamView && teamView == visitorTeamController();
    const QString text = QString::number(value);
    // The panel's "sets" are kept on the card as games won.
    if (key == QLatin1String("sets")) {
        if (home)
            card->setTeamOneGamesWon(text);
        else if (visitor)
            card->setTeamTwoGamesWon(text);
    } else if (key == QLatin1String("score")) {
        // The current set's stored score follows the running score (sets 1 to 5).
        const qint64 set = card->currentSet();
        if (set >= 1 && set <= 5) {
            // Going through the set's key lets setStringValue store the score for the right team.
            // At 7 points for the home side in set 2, "teamOneSetTwo" becomes "7".
            setStringValue(text, setKey(home ? 0 : 1, int(set)));
            if (volleyballGameViewController())
                refreshSets();
        }
    }
    // The running score itself is not written above; for "score" that is left to the base class.
    SportViewController::teamViewSetIntValueForKey(teamView, value, key);
}

qint64 VolleyballSportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return 0;
    // Unreadable text and a panel that is neither side both read as 0.
    if (key == QLatin1String("sets")) {
        if (teamView && teamView == homeTeamController())
            return numberIn(card->teamOneGamesWon()).value_or(0);
        if (teamView && teamView == visitorTeamController())
            return numberIn(card->teamTwoGamesWon()).value_or(0);
        return 0;
    }
    return SportViewController::teamViewIntegerValueForKey(teamView, key);
}

void VolleyballSportViewController::teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value,
                                                                 const QString& key)
{
    // The base class takes the new name first, so the sets panel is refreshed afterwards.
    SportViewController::teamViewSetStringValueForKey(teamView, value, key);
    if (key == QLatin1String("name") && volleyballScoreCard() && volleyballGameViewController())
        refreshSets();
}

QList<qint64> VolleyballSportViewController::getIntegerValuesForAllTeams(const QString& key)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return {};
    // In volleyball "games" stands for the running points, while the tennis screen answers the
    // same key with games. An empty list means that at least one score was unreadable.
    if (key == QLatin1String("games")) {
        const auto one = numberIn(card->teamOneScore());
        const auto two = numberIn(card->teamTwoScore());
        if (!one || !two)
            return {};
        return {*one, *two};
    }
    return SportViewController::getIntegerValuesForAllTeams(key);
}

void VolleyballSportViewController::setIntegerValue(qint64 value, const QString& key)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return;
    if (key == QLatin1String("currentSet")) {
        // This path loads the set's points and recounts the sets won, which setCurrentSet does not
        // do.
        changeCurrentSet(value);
    } else if (key == QLatin1String("teamOneSetTotal")) {
        // The total is taken as given, without a check against the stored sets.
        card->setTeamOneGamesWon(QString::number(value));
        refreshTeam(0);
    } else if (key == QLatin1String("teamTwoSetTotal")) {
        card->setTeamTwoGamesWon(QString::number(value));
        refreshTeam(1);
    }
    SportViewController::setIntegerValue(value, key);
}

qint64 VolleyballSportViewController::integerValueForKey(const QString& key)
{
    const auto card = volleyballScoreCard();
    if (card && key == QLatin1String("currentSet"))
        return card->currentSet();
    return SportViewController::integerValueForKey(key);
}

void VolleyballSportViewController::setStringValue(const QString& value, const QString& key)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return;
    int team = 0;
    int set = 0;
    // Keys for all nine sets are accepted, and the value still goes on to the base class
    // afterwards.
    if (parseSetKey(key, &team, &set))
        card->setSetScore(team + 1, set, value);
    SportViewController::setStringValue(value, key);
}

QString VolleyballSportViewController::getStringValueForKey(const QString& key)
{
    const auto card = volleyballScoreCard();
    if (!card)
        return QString();
    int team = 0;
    int set = 0;
    if (parseSetKey(key, &team, &set)) {
        // Sets not reached yet show blank.
        if (set >= 2 && card->currentSet() < set)
            return QStringLiteral(" ");
        // Set one and the current set are shown too: in set 2 the first two sets give their points
        // and the third a space.
        return card->setScore(team + 1, set);
    }
    return SportViewController::getStringValueForKey(key);
}

QString VolleyballSportViewController::setScore(const QString& key)
{
    const auto card = volleyballScoreCard();
    int team = 0;
    int set = 0;
    // Returns the stored text even for a set that is not reached yet, where getStringValueForKey
    // would give a space.
    if (!card || !parseSetKey(key, &team, &set))
        return QString();
    return card->setScore(team + 1, set);
}

// ---- web remote and HTTP API

QVariantMap VolleyballSportViewController::scores() const
{
    const auto card = volleyballScoreCard();
    const auto game = gameClock();
    const auto timeOut = timeOutClock();
    // The map is complete or empty; a missing clock is enough to leave it empty.
    if (!card || !game || !timeOut)
        return {};
    QVariantList macros;
    if (const auto data = sportsData())
        for (const auto& macro : data->macros())
            macros.append(QVariant::fromValue(macro));
    QVariantMap scores{
        {QStringLiteral("scoreboardState"), isScoreboardLive() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("gameClock"), dictionaryFor(game)},
        {QStringLiteral("timeOutClock"), dictionaryFor(timeOut)},
        {QStringLiteral("macros"), macros},
        {QStringLiteral("teamOneName"), nameOf(card->teamOne())},
        {QStringLiteral("teamOneScore"), card->teamOneScore()},
        {QStringLiteral("teamOneGamesWon"), card->teamOneGamesWon()},
        {QStringLiteral("teamOneTimeOuts"), card->teamOneTimeOuts()},
        {QStringLiteral("teamTwoName"), nameOf(card->teamTwo())},
        {QStringLiteral("teamTwoScore"), card->teamTwoScore()},
        {QStringLiteral("teamTwoGamesWon"), card->teamTwoGamesWon()},
        {QStringLiteral("teamTwoTimeOuts"), card->teamTwoTimeOuts()},
        {QStringLiteral("possession"), card->possession()},
        {QStringLiteral("currentSet"), card->currentSet()},
    };
    // These keys end in a digit, as in "teamOneSet1", unlike the word keys that parseSetKey reads.
    for (int set = 1; set <= 5; ++set) {
        scores.insert(QStringLiteral("teamOneSet%1").arg(set), card->setScore(1, set));
        scores.insert(QStringLiteral("teamTwoSet%1").arg(set), card->setScore(2, set));
    }
    return scores;
}

QString VolleyballSportViewController::remoteAction(const QString& action, const QString& argument)
{
    QString answer;
    // The lambda refers to local variables, so this depends on the call returning only after the
    // action has run.
    TSMainThread::runOnMainSync([&] { answer = remoteActionOnMain(action, argument); });
    return answer;
}

QString VolleyballSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    // With the spaces removed, an argument such as " 3 " can be read as set 3.
    const QString trimmed = argument.trimmed();
    QString answer;
    if (action == QLatin1String("incrementHomeGamesWon")) {
        answer = incrementHomeGamesWon();
    } else if (action == QLatin1String("decrementHomeGamesWon")) {
        answer = decrementHomeGamesWon();
    } else if (action == QLatin1String("incrementVisitorGamesWon")) {
        answer = incrementVisitorGamesWon();
    } else if (action == QLatin1String("decrementVisitorGamesWon")) {
        answer = decrementVisitorGamesWon();
    } else if (action == QLatin1String("setCurrentSet")) {
        // An unreadable number changes no set. The answer is empty in either case.
        if (const auto set = numberIn(trimmed))
            changeCurrentSet(*set);
    } else if (action == QLatin1String("updateSetScores")) {
        // The scores are stored first, so the table sent back already contains them.
        updateSetScores();
        answer = TSHTMLGenerator::htmlForSetScoresTable(scores());
    } else if (action == QLatin1String("clearScores")) {
        // The action is called clearScores, but it ends the set: the points of the old set stay
        // stored.
        endSet();
    } else if (action == QLatin1String("getSetScores")) {
        // The answer holds the sets won and not the points, for example "2,1".
        if (const auto card = volleyballScoreCard())
            answer = card->teamOneGamesWon() + QLatin1Char(',') + card->teamTwoGamesWon();
    } else {
        answer = SportViewController::remoteAction(action, trimmed);
        static const QStringList scoreActions = {QStringLiteral("incrementHomeScore"), QStringLiteral("decrementHomeScore"),
                                                 QStringLiteral("incrementVisitorScore"),
                                                 QStringLiteral("decrementVisitorScore")};
        // The base class steps the running score itself, so the current set has to be brought up
        // to date afterwards.
        if (scoreActions.contains(action))
            updateSetScores();
    }
    // Runs after each action, including those that only read and those that found nothing to
    // change.
    saveScoreCard();
    return answer;
}

// ---- scoreboard-controller receivers

void VolleyballSportViewController::setRunningScoreIfNeedsUpdate(int team, const QString& field)
{
    // The text is converted while the lambda is made, so the lambda does not hold on to the
    // caller's string.
    onMain([this, team, score = controllerCount(field)] {
        auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
        // A repeated value stops here, without a redraw or a save.
        if (!card || (team == 0 ? card->teamOneScore() : card->teamTwoScore()) == score)
            return;
        team == 0 ? card->setTeamOneScore(score) : card->setTeamTwoScore(score);
        refreshTeam(team);
        // The card must already hold the new score, because this copies from it. The sets panel is
        // refreshed only when the stored set really changed.
        if (storeRunningScoresInSet())
            refreshSets();
        // The save is scheduled instead of done at once, unlike in remoteActionOnMain.
        scheduleSave();
    });
}

void VolleyballSportViewController::setTeamOneScoreIfNeedsUpdate(const QString& score) { setRunningScoreIfNeedsUpdate(0, score); }
void VolleyballSportViewController::setTeamTwoScoreIfNeedsUpdate(const QString& score) { setRunningScoreIfNeedsUpdate(1, score); }

void VolleyballSportViewController::setGamesWonIfNeedsUpdate(int team, const QString& field)
{
    onMain([this, team, games = controllerCount(field)] {
        const auto card = volleyballScoreCard();
        // Comparing the texts first keeps repeated values from causing redraws and saves.
        if (!card || (team == 0 ? card->teamOneGamesWon() : card->teamTwoGamesWon()) == games)
            return;
        team == 0 ? card->setTeamOneGamesWon(games) : card->setTeamTwoGamesWon(games);
        refreshTeam(team);
        scheduleSave();
    });
}

// Unlike the card's method of the same name, this one converts the text, compares it and schedules
// the save.
void VolleyballSportViewController::setTeamOneGamesWon(const QString& games) { setGamesWonIfNeedsUpdate(0, games); }
void VolleyballSportViewController::setTeamTwoGamesWon(const QString& games) { setGamesWonIfNeedsUpdate(1, games); }

void VolleyballSportViewController::setSetScoreIfNeedsUpdate(int team, int set, const QString& field)
{
    const std::optional<QString> number = controllerNumber(field);
    // A field without a number is ignored and does not count as 0. The limit of nine matches the
    // list of set words.
    if (set < 1 || set > 9 || !number)
        return;
    onMain([this, team, set, score = *number] {
        const auto card = volleyballScoreCard();
        if (!card || card->setScore(team + 1, set) == score)
            return;
        // Teams count from 0 on this screen and from 1 on the card.
        card->setSetScore(team + 1, set, score);
        if (GameSetsViewController* sets = gameSetsController())
            sets->updateValue();
        scheduleSave();
    });
}

void VolleyballSportViewController::setTeamOneSetScore(int set, const QString& score) { setSetScoreIfNeedsUpdate(0, set, score); }
void VolleyballSportViewController::setTeamTwoSetScore(int set, const QString& score) { setSetScoreIfNeedsUpdate(1, set, score); }

// Records the number only. Points and sets won stay as they are, since the controller has separate
// receivers for them; changeCurrentSet would reload and recount them.
void VolleyballSportViewController::setCurrentSet(qint64 set)
{
    onMain([this, set] {
        const auto card = volleyballScoreCard();
        if (!card || card->currentSet() == set)
            return;
        card->setCurrentSet(set);
        if (volleyballGameViewController())
            refreshSets();
        scheduleSave();
    });
}

void VolleyballSportViewController::setTeamPossessionIfNeedsUpdate(bool teamOne)
{
    onMain([this, teamOne] {
        auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
        // The value serves twice: as the possession, 0 or 1, and below as team two's flag. For
        // team two it gives possession 1 and the flags 0 and 1.
        const qint64 serve = teamOne ? 0 : 1;
        if (!card || card->possession() == serve)
            return;
        card->setPossession(serve);
        card->setTeamOnePossession(teamOne ? 1 : 0);
        card->setTeamTwoPossession(serve);
        refreshServe();
        scheduleSave();
    });
}

void VolleyballSportViewController::clearTeamPossessionIfNeedsUpdate()
{
    onMain([this] {
        auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
        // A negative possession already means that nobody serves.
        if (!card || card->possession() < 0)
            return;
        card->setPossession(-1);
        refreshServe();
        scheduleSave();
    });
}

QString VolleyballSportViewController::setPossession(qint64 possession)
{
    // Checked before onMain as well, so that a screen without a fitting card can answer with an
    // empty string.
    if (!std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard()))
        return QString();
    onMain([this, possession] {
        // The card is fetched again, because it may have been replaced by the time this runs.
        auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(scoreCard());
        if (!card)
            return;
        // There is no comparison with the old value here, so a repeated possession also refreshes
        // and schedules a save.
        card->setPossession(possession);
        // One flag at most: a value other than 0 or 1 serves nobody.
        card->setTeamOnePossession(possession == 0 ? 1 : 0);
        card->setTeamTwoPossession(possession == 1 ? 1 : 0);
        refreshServe();
        scheduleSave();
    });
    // Built from the argument, so the answer does not depend on whether the lambda has run yet.
    return QString::number(possession);
}

void VolleyballSportViewController::setPeriodIfNeedsUpdate(const QString& field)
{
    const std::optional<QString> number = controllerNumber(field);
    // A field without a number leaves the period as it was.
    if (!number)
        return;
    onMain([this, period = *number] {
        const auto card = scoreCard();
        if (!card || card->period() == period)
            return;
        card->setPeriod(period);
        scheduleSave();
        // The setting affects only the redraw of the sets panel; the period is stored either way.
        if (!TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("RelinquishVolleyballSetScores")) &&
            volleyballGameViewController())
            refreshSets();
    });
}

void VolleyballSportViewController::setPlayerTextIfNeedsUpdate(int team, int slot, const QString& field,
                                                               const QString& value, int lastSlot)
{
    // Slots count from 1 and lastSlot is included. Anything outside is dropped without a message.
    if ((team != 0 && team != 1) || slot < 1 || slot > lastSlot)
        return;
    onMain([this, team, slot, field, value] {
        const auto card = volleyballScoreCard();
        // The card's key is put together from side, slot and field: team 0, slot 3 and "Kills"
        // give "homePlayer3Kills", and team 1 gives "guestPlayer3Kills".
        const QString key = (team == 0 ? QStringLiteral("homePlayer") : QStringLiteral("guestPlayer")) +
                            QString::number(slot) + field;
        // Compared as text, so an unchanged value schedules no save.
        if (!card || card->valueForKey(key).toString() == value)
            return;
        card->setValueForKey(key, value);
        scheduleSave();
    });
}

void VolleyballSportViewController::setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 number)
{
    // Takes the same way as a number that arrives as text, including the check by controllerText.
    setPlayerNumberStringIfNeedsUpdate(team, slot, QString::number(qint32(number)));
}
void VolleyballSportViewController::setPlayerKillsIfNeedsUpdate(int team, int slot, qint64 kills)
{
    // Kills, digs, aces and numbers exist for eight players a side.
    setPlayerTextIfNeedsUpdate(team, slot, QStringLiteral("Kills"), QString::number(qint32(kills)), 8);
}
void VolleyballSportViewController::setPlayerDigsIfNeedsUpdate(int team, int slot, qint64 digs)
{
    setPlayerTextIfNeedsUpdate(team, slot, QStringLiteral("Digs"), QString::number(qint32(digs)), 8);
}
void VolleyballSportViewController::setPlayerAcesIfNeedsUpdate(int team, int slot, qint64 aces)
{
    setPlayerTextIfNeedsUpdate(team, slot, QStringLiteral("Aces"), QString::number(qint32(aces)), 8);
}
void VolleyballSportViewController::setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& field)
{
    // Text that controllerText turns down is ignored, and the stored number stays.
    if (const std::optional<QString> number = controllerText(field))
        setPlayerTextIfNeedsUpdate(team, slot, QStringLiteral("Number"), *number, 8);
}
void VolleyballSportViewController::setPlayerUserDefine1IfNeedsUpdate(int team, int slot, const QString& value)
{
    // These fields exist for six players only, so slots 7 and 8 are ignored here. The value is
    // stored as received, without passing through controllerText.
    setPlayerTextIfNeedsUpdate(team, slot, QStringLiteral("UserDefine1"), value, 6);
}
void VolleyballSportViewController::setPlayerUserDefine2IfNeedsUpdate(int team, int slot, const QString& value)
{
    setPlayerTextIfNeedsUpdate(team, slot, QStringLiteral("UserDefine2"), value, 6);
}

#include "moc_VolleyballSportViewController.cpp"
