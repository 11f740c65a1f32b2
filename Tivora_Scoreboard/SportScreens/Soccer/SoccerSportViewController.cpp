/*
 * Runs soccer on top of the shared sport screen, adding extra time, corner kicks and a game clock
 * that counts up. A setter here stores its own key in the soccer card and then calls the base
 * setter, which ignores keys it does not know but saves the card; getters answer their own keys
 * and pass on the rest. Controller values take the same panel path once they are on the main
 * thread. The constructor loads records and clocks first and makes the panels last.
 */
#include "SoccerSportViewController.h"

#include <QPointer>

#include "TSMainThread.h"
#include "TSScoreCard.h"
#include "TSSoccerScoreCard.h"
#include "TSSportsData.h"
#include "TSTeam.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"

namespace {

std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

QString teamName(const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); }

const QString kExtraTime = QStringLiteral("extraTime");
const QString kCornerKick = QStringLiteral("cornerKick");

} // namespace

SoccerSportViewController::SoccerSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::Soccer)
{
    // Called here and not from the base constructor: only now do virtual calls such as
    // newScoreCard() reach the overrides of this class.
    initialize();
    matchGameClockToSettings();
    // initialize() emptied the undo list before the clock was matched, so whatever that step
    // recorded is dropped here as well.
    forgetClockSetUpUndo();
    setHasRemote(true);
    setHomeTeamController(TeamViewController::initWithDataSource<SoccerTeamViewController>(this));
    setVisitorTeamController(TeamViewController::initWithDataSource<SoccerTeamViewController>(this));
    auto game = SoccerGameViewController::init(this);
    // The data source is set before the move, which leaves the local pointer null.
    game->setDataSource(this);
    setGameViewController(std::move(game));
}

SoccerSportViewController::~SoccerSportViewController() = default;

QList<int> SoccerSportViewController::sportDataOptions() const
{
    // horn, clockDuration, statCrew, liveData, musco
    return {1, 5, 9, 7, 4};
}

// The base screen compares a stored file's root element with the class name of this card, so this
// and scoreCardForElement() must stay with the same class; otherwise saved cards would be set
// aside as unreadable.
std::shared_ptr<TSScoreCard> SoccerSportViewController::newScoreCard() { return std::make_shared<TSSoccerScoreCard>(); }

std::shared_ptr<TSScoreCard> SoccerSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSSoccerScoreCard::initWithTSXMLNode(node);
}

std::shared_ptr<TSSportsData> SoccerSportViewController::newSportsData()
{
    auto data = SportViewController::newSportsData();
    // Only a fresh record gets this mode; one read from its file keeps the mode stored there.
    data->setGameClockType(TSTimerMode::elapsed);
    return data;
}

// The clocks are made before the settings record is read, so a game clock
// made at the first start counts down; it takes the record's mode here
// (counting up from 0 to 45:00 for a new soccer record).
void SoccerSportViewController::matchGameClockToSettings()
{
    const auto data = sportsData();
    const auto clock = gameClock();
    // Equal modes end here, so times the operator has set are not replaced by the defaults below
    // at each start.
    if (!data || !clock || clock->mode() == data->gameClockType())
        return;
    const bool countdown = data->gameClockType() == TSTimerMode::countdown;
    clock->setMode(data->gameClockType());
    // Times are in seconds: counting down runs from 1200 (20:00) to 0.
    clock->setFromTime(countdown ? 1200 : 0);
    clock->setToTime(countdown ? 0 : 2700);
    clock->reset();
    applyGameClockFormat();
}

std::shared_ptr<TSSoccerScoreCard> SoccerSportViewController::soccerScoreCard() const
{
    // Null when there is no card, as after exitSport(), or when it is of another class; callers
    // test for it.
    return std::dynamic_pointer_cast<TSSoccerScoreCard>(scoreCard());
}

SoccerGameViewController* SoccerSportViewController::soccerGameViewController() const
{
    return qobject_cast<SoccerGameViewController*>(gameViewController());
}

void SoccerSportViewController::applyGameClockFormat()
{
    const auto data = sportsData();
    // A record without a clock format leaves the clock's present format alone.
    if (!data || !data->clockFormat())
        return;
    if (const auto clock = gameClock()) {
        // Minutes without a leading zero, two-digit seconds, hours only with
        // "H:MM:SS" and only when there are some.
        const bool hours = *data->clockFormat() == QLatin1String("H:MM:SS");
        clock->setFormat(std::make_shared<TSTimeFormatter>(
            hours ? TSTimeComponentStyle::oneDigitHideZero : TSTimeComponentStyle::none, TSTimeComponentStyle::oneDigit,
            TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::none, false));
    }
}

// ---- web remote and HTTP API

QVariantMap SoccerSportViewController::scores() const
{
    const auto card = soccerScoreCard();
    // Without card, game clock or time-out clock the answer is an empty map, not a partial one.
    if (!card || !gameClock() || !timeOutClock())
        return {};
    const auto data = sportsData();
    QVariantMap scores = commonScores();
    scores.insert({
        {QStringLiteral("teamOneName"), teamName(card->teamOne())},
        {QStringLiteral("teamOneShots"), card->teamOneShots()},
        {QStringLiteral("teamOneScore"), card->teamOneScore()},
        {QStringLiteral("teamTwoName"), teamName(card->teamTwo())},
        {QStringLiteral("teamTwoShots"), card->teamTwoShots()},
        {QStringLiteral("teamTwoScore"), card->teamTwoScore()},
        {QStringLiteral("period"), card->period()},
        {kExtraTime, card->extraTime()},
        {QStringLiteral("gameType"), data ? int(data->gameClockType()) : 0},
    });
    return scores;
}

QString SoccerSportViewController::remoteAction(const QString& action, const QString& argument)
{
    return answerOnMain([&] { return remoteActionOnMain(action, argument); });
}

QString SoccerSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    // Other actions go to the base, which saves the card at its end; the branch below has to save
    // by itself.
    if (action != QLatin1String("setExtraTime"))
        return SportViewController::remoteAction(action, argument);
    // The card keeps a whole number ("+3") or a blank, never other text.
    setExtraTime(argument);
    saveScoreCard();
    return QString();
}

void SoccerSportViewController::setGameClockTimes(const QString& times)
{
    const auto clock = gameClock();
    if (!clock)
        return;
    // "0:00_45:00" gives 0 and 2700 seconds, while "5:00" sets only the start to 300 and keeps the
    // end. split() yields at least one part, so first() is valid for an empty text too.
    const QStringList parts = times.split(QLatin1Char('_'));
    clock->setFromTimeFrom(parts.first());
    if (parts.size() > 1)
        clock->setToTimeFrom(parts.at(1));
    TSSportScreenDispatch(this, [](SportViewController* screen) {
        if (auto c = screen->gameClock())
            c->reset();
        if (screen->gameViewController())
            screen->gameViewController()->updateControls();
    });
}

void SoccerSportViewController::setExtraTime(const QString& extraTime)
{
    // Does not save: the remote path calls saveScoreCard() after it.
    if (const auto card = soccerScoreCard())
        card->setExtraTime(extraTime);
    updateGamePanel();
}

// ---- panels

void SoccerSportViewController::setIntegerValue(qint64 value, const QString& key)
{
    if (key == kExtraTime)
        if (const auto card = soccerScoreCard())
            card->setExtraTime(value == 0 ? QStringLiteral(" ") : QString::number(value));
    // The base has no branch for "extraTime", but its closing save writes the value stored above.
    SportViewController::setIntegerValue(value, key);
}

qint64 SoccerSportViewController::integerValueForKey(const QString& key)
{
    if (key == kExtraTime) {
        const auto card = soccerScoreCard();
        // A blank holds no number and reads as 0, the reverse of setIntegerValue().
        return card ? numberIn(card->extraTime()).value_or(0) : 0;
    }
    return SportViewController::integerValueForKey(key);
}

void SoccerSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value,
                                                         const QString& key)
{
    const auto card = soccerScoreCard();
    const int side = sideOfPanel(teamView);
    if (card && key == kCornerKick && side >= 0)
        side == 0 ? card->setTeamOneCornerKick(QString::number(value)) : card->setTeamTwoCornerKick(QString::number(value));
    // Called for corner kicks too, because the base method saves the card whatever the key.
    SportViewController::teamViewSetIntValueForKey(teamView, value, key);
}

qint64 SoccerSportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    if (key == kCornerKick) {
        const auto card = soccerScoreCard();
        const int side = sideOfPanel(teamView);
        if (!card || side < 0)
            return 0;
        return numberIn(side == 0 ? card->teamOneCornerKick() : card->teamTwoCornerKick()).value_or(0);
    }
    return SportViewController::teamViewIntegerValueForKey(teamView, key);
}

// ---- scoreboard-controller receivers

void SoccerSportViewController::setValueIfNeedsUpdate(int side, const QString& field, const QString& key, qint64 value)
{
    // The arguments are captured by value, as a call from a device thread runs later on main.
    // field names the card's property ("teamOneShots") and key the panel's ("shots"). Numbers are
    // compared as text, so a device that repeats 5 while the card holds "5" causes no write.
    onMain([this, side, field, key, value] {
        const auto card = soccerScoreCard();
        if (!card || card->valueForKey(field).toString() == QString::number(value))
            return;
        // Through the panel path, so the card file is written.
        teamViewSetIntValueForKey(side == 0 ? homeTeamController() : visitorTeamController(), value, key);
        reloadTeamPanel(side);
    });
}

void SoccerSportViewController::setTeamOneShotsOnGoalIfNeedsUpdate(qint64 shots)
{
    setValueIfNeedsUpdate(0, QStringLiteral("teamOneShots"), QStringLiteral("shots"), shots);
}
void SoccerSportViewController::setTeamTwoShotsOnGoalIfNeedsUpdate(qint64 shots)
{
    setValueIfNeedsUpdate(1, QStringLiteral("teamTwoShots"), QStringLiteral("shots"), shots);
}
void SoccerSportViewController::setTeamOneSavesIfNeedsUpdate(qint64 saves)
{
    setValueIfNeedsUpdate(0, QStringLiteral("teamOneSaves"), QStringLiteral("saves"), saves);
}
void SoccerSportViewController::setTeamTwoSavesIfNeedsUpdate(qint64 saves)
{
    setValueIfNeedsUpdate(1, QStringLiteral("teamTwoSaves"), QStringLiteral("saves"), saves);
}
void SoccerSportViewController::setTeamOneCornerKickIfNeedsUpdate(qint64 corners)
{
    setValueIfNeedsUpdate(0, QStringLiteral("teamOneCornerKick"), kCornerKick, corners);
}
void SoccerSportViewController::setTeamTwoCornerKickIfNeedsUpdate(qint64 corners)
{
    setValueIfNeedsUpdate(1, QStringLiteral("teamTwoCornerKick"), kCornerKick, corners);
}

#include "moc_SoccerSportViewController.cpp"
