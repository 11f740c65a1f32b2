/*
 * Runs the tennis screen on one shared score card: points, games of the current set, stored games
 * of the sets, sets won and the server. The team panels, the auxiliary panel and the game panel
 * use this object as their data source, so their reads and writes arrive here by key and are
 * answered from the card. Ending a game or choosing another set writes the games through the same
 * keyed path as an operator's edit, which also hands them to the sets panel for storing. Keys that
 * need no tennis treatment go on to the base class.
 */
#include "TennisSportViewController.h"

#include <QPointer>

#include "TSMainThread.h"
#include "TSScoreCard.h"
#include "TSTennisScoreCard.h"
#include "VolleyballSportViewController.h"

namespace {

// Text that is not a number gives nullopt rather than 0, so callers can tell an unreadable field
// from a real zero.
std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

// "Ad" is 50 points.
std::optional<qint64> pointsIn(const QString& text)
{
    // With 50 the advantage ranks above 40 in a plain comparison, which is how endSet finds the
    // leader.
    return text == QLatin1String("Ad") ? std::optional<qint64>(50) : numberIn(text);
}

const QString kScore = QStringLiteral("score");
const QString kGames = QStringLiteral("games");
const QString kSets = QStringLiteral("sets");
const QString kCurrentSet = QStringLiteral("currentSet");

} // namespace

TennisSportViewController::TennisSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::Tennis)
{
    initialize();
    setHasRemote(false);
    setHomeTeamController(TeamViewController::initWithDataSource<TennisTeamViewController>(this));
    auto aux = std::make_unique<TennisAuxViewController>();
    // The source has to be set before the move, because aux is empty afterwards.
    aux->setDataSource(this);
    setAuxViewController(std::move(aux));
    setVisitorTeamController(TeamViewController::initWithDataSource<TennisTeamViewController>(this));
    auto game = TennisGameViewController::init(this);
    game->setDataSource(this);
    setGameViewController(std::move(game));
}

TennisSportViewController::~TennisSportViewController() = default;

QList<int> TennisSportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, radar, musco
    return {1, 5, 6, 2, 4};
}

std::shared_ptr<TSScoreCard> TennisSportViewController::newScoreCard() { return std::make_shared<TSTennisScoreCard>(); }

std::shared_ptr<TSScoreCard> TennisSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    // The result is passed on as it is; no new card takes its place when the node gives none.
    return TSTennisScoreCard::initWithTSXMLNode(node);
}

std::shared_ptr<TSTennisScoreCard> TennisSportViewController::tennisScoreCard() const
{
    // Null when there is no card or a card of another sport, so callers check before use.
    return std::dynamic_pointer_cast<TSTennisScoreCard>(scoreCard());
}

TennisAuxViewController* TennisSportViewController::tennisAuxViewController() const
{
    return qobject_cast<TennisAuxViewController*>(auxViewController());
}

TennisGameViewController* TennisSportViewController::tennisGameViewController() const
{
    return qobject_cast<TennisGameViewController*>(gameViewController());
}

void TennisSportViewController::reloadPanels()
{
    SportViewController::reloadPanels();
    if (TennisAuxViewController* aux = tennisAuxViewController())
        aux->updateValue();
}

void TennisSportViewController::setTieBreakerEnabled(bool on)
{
    // The flag, both team panels and the button change together here, whether the call comes from
    // the button or from code.
    m_tieBreakerEnabled = on;
    for (TeamViewController* panel : {homeTeamController(), visitorTeamController()})
        if (auto* tennis = qobject_cast<TennisTeamViewController*>(panel))
            tennis->setTieBreaker(on);
    // In Qt, setChecked does not emit clicked, and it emits nothing at all when the button already
    // has this state.
    if (TennisAuxViewController* aux = tennisAuxViewController())
        aux->tieBreakerButton()->setChecked(on);
}

void TennisSportViewController::refreshSets()
{
    // The lambda works on the screen it is handed and captures nothing. Its static_cast relies on
    // that being the tennis screen passed in.
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        auto* tennis = static_cast<TennisSportViewController*>(screen);
        if (TennisGameViewController* game = tennis->tennisGameViewController()) {
            game->gameSetsController()->updateValue();
            game->gameSetsController()->recalculateSetTotals();
        }
        for (TeamViewController* panel : {tennis->homeTeamController(), tennis->visitorTeamController()})
            if (panel)
                panel->reloadData();
    });
}

void TennisSportViewController::refreshServer()
{
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (TennisAuxViewController* aux = static_cast<TennisSportViewController*>(screen)->tennisAuxViewController())
            aux->updateValue();
    });
}

// ---- games and sets

void TennisSportViewController::endSet()
{
    // Without a readable score on both sides nothing changes: at "x"-"30" the points stay as they
    // are and no game is added.
    const auto card = tennisScoreCard();
    if (!card)
        return;
    const auto one = pointsIn(card->teamOneScore());
    const auto two = pointsIn(card->teamTwoScore());
    if (!one || !two)
        return;
    // Level points, such as 40-40, award no game, but both scores still go back to 0 below.
    if (*one != *two) {
        const bool first = *one > *two;
        // At "Ad"-"40" the comparison is 50 > 40, so team one's games go from 0 to 1. An
        // unreadable games count is left alone.
        if (const auto games = numberIn(first ? card->teamOneGames() : card->teamTwoGames()))
            teamViewSetIntValueForKey(first ? homeTeamController() : visitorTeamController(), *games + 1, kGames);
    }
    // Writing the games above has already stored them. This call covers the cases where no game
    // was added.
    updateSetScores();
    teamViewSetIntValueForKey(homeTeamController(), 0, kScore);
    teamViewSetIntValueForKey(visitorTeamController(), 0, kScore);
    for (TeamViewController* panel : {homeTeamController(), visitorTeamController()})
        if (panel)
            panel->reloadData();
}

void TennisSportViewController::updateSetScores()
{
    // The sets panel does the storing, so without a game panel the stored set scores stay
    // unchanged.
    if (TennisGameViewController* game = tennisGameViewController())
        game->gameSetsController()->saveGameScores();
}

QString TennisSportViewController::setScore(const QString& key)
{
    const auto card = tennisScoreCard();
    int team = 0;
    int set = 0;
    // parseSetKey accepts sets up to nine, while tennis stops at five. It counts teams from 0 and
    // the card from 1: "teamTwoSetTwo" reads setScore(2, 2).
    if (!card || !VolleyballSportViewController::parseSetKey(key, &team, &set) || set > 5)
        return QString();
    return card->setScore(team + 1, set);
}

void TennisSportViewController::setCurrentSet(qint64 set)
{
    const auto card = tennisScoreCard();
    // Choosing the current set again must not replace the running games with stored ones.
    if (!card || set == card->currentSet())
        return;
    // The set number changes before the games are written below, because those writes store games
    // for the current set.
    card->setCurrentSet(set);
    qint64 home = 0;
    qint64 visitor = 0;
    if (set >= 1 && set <= 5) {
        // Both stored values are read before either is written, since the first write already
        // triggers updateSetScores. With 6 and 3 stored for set 2, the panels get 6-3.
        const auto a = numberIn(card->setScore(1, int(set)));
        const auto b = numberIn(card->setScore(2, int(set)));
        // One unreadable value discards the pair, so a set without scores, or a set outside 1 to
        // 5, starts at 0-0.
        if (a && b) {
            home = *a;
            visitor = *b;
        }
    }
    teamViewSetIntValueForKey(homeTeamController(), home, kGames);
    teamViewSetIntValueForKey(visitorTeamController(), visitor, kGames);
    refreshSets();
}

QString TennisSportViewController::setPossession(qint64 possession)
{
    const auto card = tennisScoreCard();
    if (!card)
        return QString();
    // Possession 0 is team one and 1 is team two; with another value neither team has its flag
    // set.
    card->setPossession(possession);
    // One server at most.
    card->setTeamOnePossession(possession == 0 ? 1 : 0);
    card->setTeamTwoPossession(possession == 1 ? 1 : 0);
    refreshServer();
    // The answer is read back from the card after the write.
    return QString::number(card->possession());
}

// ---- values by key

void TennisSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value,
                                                         const QString& key)
{
    const auto card = tennisScoreCard();
    // Side 0 is team one. A negative side belongs to neither team and goes straight to the base
    // class.
    const int side = sideOfPanel(teamView);
    if (card && side >= 0) {
        // A step up from 40 arrives as 50 and is stored as "Ad". The early return keeps the number
        // from reaching the base class, so this branch has to save the card itself.
        if (key == kScore && value >= 50) {
            side == 0 ? card->setTeamOneScore(QStringLiteral("Ad")) : card->setTeamTwoScore(QStringLiteral("Ad"));
            saveScoreCard();
            return;
        }
        // The card takes the new count first, so that updateSetScores works with it and not with
        // the old one.
        if (key == kGames) {
            side == 0 ? card->setTeamOneGames(QString::number(value)) : card->setTeamTwoGames(QString::number(value));
            updateSetScores();
        } else if (key == kSets) {
            side == 0 ? card->setTeamOneSets(QString::number(value)) : card->setTeamTwoSets(QString::number(value));
        }
    }
    SportViewController::teamViewSetIntValueForKey(teamView, value, key);
}

qint64 TennisSportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    const auto card = tennisScoreCard();
    const int side = sideOfPanel(teamView);
    // These three keys are settled here even without a card: a missing card, an unknown panel or
    // unreadable text reads as 0.
    if (key == kGames || key == kSets || key == kScore) {
        if (!card || side < 0)
            return 0;
        // "Ad" comes back as 50, so the panel can step down from it to 40 again.
        if (key == kScore)
            return pointsIn(side == 0 ? card->teamOneScore() : card->teamTwoScore()).value_or(0);
        if (key == kGames)
            return numberIn(side == 0 ? card->teamOneGames() : card->teamTwoGames()).value_or(0);
        return numberIn(side == 0 ? card->teamOneSets() : card->teamTwoSets()).value_or(0);
    }
    return SportViewController::teamViewIntegerValueForKey(teamView, key);
}

QList<qint64> TennisSportViewController::getIntegerValuesForAllTeams(const QString& key)
{
    const auto card = tennisScoreCard();
    // Here "games" means the games of the current set. One unreadable side empties the whole list,
    // which keeps that case apart from a real 0-0.
    if (key == kGames || key == kSets) {
        if (!card)
            return {};
        const auto one = numberIn(key == kGames ? card->teamOneGames() : card->teamOneSets());
        const auto two = numberIn(key == kGames ? card->teamTwoGames() : card->teamTwoSets());
        if (!one || !two)
            return {};
        return {*one, *two};
    }
    return SportViewController::getIntegerValuesForAllTeams(key);
}

void TennisSportViewController::setIntegerValue(qint64 value, const QString& key)
{
    if (const auto card = tennisScoreCard()) {
        // A new current set takes the full path through setCurrentSet, which also loads that set's
        // games.
        if (key == kCurrentSet)
            setCurrentSet(value);
        else if (key == QLatin1String("teamOneSetTotal"))
            card->setTeamOneSets(QString::number(value));
        else if (key == QLatin1String("teamTwoSetTotal"))
            card->setTeamTwoSets(QString::number(value));
    }
    SportViewController::setIntegerValue(value, key);
}

qint64 TennisSportViewController::integerValueForKey(const QString& key)
{
    if (key == kCurrentSet) {
        const auto card = tennisScoreCard();
        return card ? card->currentSet() : 0;
    }
    return SportViewController::integerValueForKey(key);
}

void TennisSportViewController::setStringValue(const QString& value, const QString& key)
{
    int team = 0;
    int set = 0;
    // A key for sets one to five ends here, even when there is no card to take the value. Keys for
    // later sets fall through to the base class.
    if (VolleyballSportViewController::parseSetKey(key, &team, &set) && set <= 5) {
        if (const auto card = tennisScoreCard())
            card->setSetScore(team + 1, set, value);
        return;
    }
    SportViewController::setStringValue(value, key);
}

QString TennisSportViewController::getStringValueForKey(const QString& key)
{
    const auto card = tennisScoreCard();
    if (!card)
        return QString();
    int team = 0;
    int set = 0;
    // A set shows its games only once a later set is current: in set 2, "teamOneSetOne" gives its
    // games and "teamOneSetTwo" a space. setScore returns the stored text without this condition.
    if (VolleyballSportViewController::parseSetKey(key, &team, &set) && set <= 5)
        return card->currentSet() > set ? card->setScore(team + 1, set) : QStringLiteral(" ");
    return SportViewController::getStringValueForKey(key);
}

#include "moc_TennisSportViewController.cpp"
