/*
 * Keeps the running penalties of two teams in step between the score card, their count-down
 * clocks, 24 text slots for slides and the operator's panels. A clock writes its current time into
 * its penalty, and observers on the penalty copy number and time into the slots, which slides read
 * by key. Penalties arrive from the panel editor, from remote actions or from a scoreboard
 * console. Changes to a penalty list follow one pattern: release the slot observers with
 * unbindPenaltyFields, change the list and its clocks, then let bindPenaltyFields assign the slots
 * again.
 */
#include "LacrosseSportViewController.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

#include "PossessionPeriodClockGameViewController.h"
#include "TSHTMLGenerator.h"
#include "TSLacrosseScoreCard.h"
#include "TSMainThread.h"
#include "TSPlayerPenalty.h"
#include "TSScoreCard.h"
#include "TSTeam.h"
#include "TSTextElement.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"

namespace {

std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

// A missing team and a team without a name both give the empty text.
QString teamName(const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); }

// Only an absent text becomes the single space that marks a blank slot; a present but empty text
// passes through as it is.
QString orSpace(const std::optional<QString>& text) { return text ? *text : QStringLiteral(" "); }

// The order is a contract: number then time, slot after slot, so "T1P1Number" is entry 0,
// "T1P1Time" entry 1 and "T1P6Time" entry 11. The index arithmetic in slotIndex, setSlot and
// bindPenaltyFields relies on it.
QStringList slotNames(int team)
{
    QStringList names;
    for (int slot = 1; slot <= 6; ++slot)
        for (const char* field : {"Number", "Time"})
            names << QStringLiteral("T%1P%2%3").arg(team).arg(slot).arg(QLatin1String(field));
    return names;
}

} // namespace

void LacrosseSportViewController::registerKeys(TSKeyRegistrar<LacrosseSportViewController>& keys)
{
    // Home names fill positions 0 to 11 and visitor names 12 to 23, so the position in the joined
    // list is also the index into m_slots. The lambdas capture that index by value because they
    // outlive the loop.
    const QStringList names = homePenaltiesFields() + visitorPenaltiesFields();
    for (int i = 0; i < names.size(); ++i)
        keys.variantKey(
            names.at(i), [i](const LacrosseSportViewController& screen) { return QVariant(screen.m_slots.at(i)); },
            [i](LacrosseSportViewController& screen, const QVariant& value) { screen.setSlot(i, value.toString()); });
}

LacrosseSportViewController::LacrosseSportViewController(std::shared_ptr<SportsDocumentCue> representedObject,
                                                         TSSportMode mode)
    : SportViewController(std::move(representedObject), mode)
{
    // A blank slot holds one space, not a null text. Starting that way lets setSlot see no change
    // when bindPenaltyFields blanks slots that were never used.
    m_slots.fill(QStringLiteral(" "));
}

LacrosseSportViewController::LacrosseSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : LacrosseSportViewController(std::move(representedObject), TSSportMode::Lacrosse)
{
    // Virtual calls made during construction resolve to this class and not to a derived one. The
    // protected constructor therefore leaves this step and the panels to the screens derived from
    // this one.
    initialize();
    setHasRemote(true);
    createPanels<LacrosseTeamViewController>(PossessionPeriodClockGameViewController::init(this));
}

LacrosseSportViewController::~LacrosseSportViewController()
{
    // Both calls need the members and the base class intact, so they belong in this destructor:
    // the observers are released first, then the clocks stop and leave the clocks in use.
    unbindPenaltyFields();
    stopPenaltyClocks();
}

QList<int> LacrosseSportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, auxClock, statCrew, liveData, musco
    return {1, 5, 6, 11, 9, 7, 4};
}

std::shared_ptr<TSScoreCard> LacrosseSportViewController::newScoreCard()
{
    return std::make_shared<TSLacrosseScoreCard>();
}

std::shared_ptr<TSScoreCard> LacrosseSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSLacrosseScoreCard::initWithTSXMLNode(node);
}

std::shared_ptr<TSLacrosseScoreCard> LacrosseSportViewController::lacrosseScoreCard() const
{
    // Null when there is no card or it is of another type, which is why the methods here test the
    // result before touching penalties, shots or saves.
    return std::dynamic_pointer_cast<TSLacrosseScoreCard>(scoreCard());
}

// ---- slots

const QStringList& LacrosseSportViewController::homePenaltiesFields()
{
    // Built on the first call and kept for the life of the program, so returning a reference is
    // sound.
    static const QStringList names = slotNames(1);
    return names;
}

const QStringList& LacrosseSportViewController::visitorPenaltiesFields()
{
    static const QStringList names = slotNames(2);
    return names;
}

// Turns a slot name into its index in m_slots, or -1 for a name that is no slot. "T2P3Time" is
// entry 5 of the visitor list and gives 12 + 5 = 17.
int LacrosseSportViewController::slotIndex(const QString& name)
{
    const int home = int(homePenaltiesFields().indexOf(name));
    if (home >= 0)
        return home;
    const int visitor = int(visitorPenaltiesFields().indexOf(name));
    return visitor >= 0 ? 12 + visitor : -1;
}

QString LacrosseSportViewController::slotText(const QString& name) const
{
    const int index = slotIndex(name);
    return index >= 0 ? m_slots.at(size_t(index)) : QString();
}

void LacrosseSportViewController::setSlotText(const QString& name, const QString& text)
{
    const int index = slotIndex(name);
    if (index >= 0)
        setSlot(index, text);
}

// The index must lie in 0 to 23; callers that start from a name check slotIndex first. An equal
// text returns early, so rewriting all the slots in bindPenaltyFields announces only those that
// differ.
void LacrosseSportViewController::setSlot(int index, const QString& text)
{
    if (m_slots.at(size_t(index)) == text)
        return;
    const QString name = index < 12 ? homePenaltiesFields().at(index) : visitorPenaltiesFields().at(index - 12);
    // The change goes through changeValueForKey under the name registered in registerKeys, since a
    // plain assignment would leave slides bound to that key unaware of it.
    changeValueForKey(name, m_slots[size_t(index)], text);
}

// Must run before a penalty list changes. Otherwise an observer tied to a slot index could keep
// writing a penalty's text into a slot that now belongs to another one.
void LacrosseSportViewController::unbindPenaltyFields()
{
    for (TSObservation& binding : m_slotBindings)
        binding.invalidate();
}

// Sorts both sides, writes the first six penalties of each into the slots and observes them.
// Sorting for the slots happens only here, so a penalty keeps its slot while its time counts down,
// until the next call. Penalties past the sixth stay in the card's list but get no slot.
void LacrosseSportViewController::bindPenaltyFields()
{
    if (!lacrosseScoreCard())
        return;
    for (int side : {0, 1}) {
        const auto list = penaltiesInDisplayOrder(side);
        const int first = side * 12;
        int slot = 0;
        for (; slot < 6 && slot < list.size(); ++slot) {
            const std::shared_ptr<TSPlayerPenalty>& penalty = list.at(slot);
            // Two entries per slot after the side's first: the visitor's third penalty has first =
            // 12 and slot = 2, so its number goes to 16 and its time to 17.
            const int number = first + 2 * slot;
            const int time = number + 1;
            setSlot(number, orSpace(penalty->playerNumber()));
            setSlot(time, orSpace(penalty->timeValue()));
            // The observer is stored in this screen and called by the penalty, so it holds neither
            // strongly. Either may be gone by the time the queued block runs on the main thread,
            // and then the block does nothing.
            std::weak_ptr<TSPlayerPenalty> weak = penalty;
            QPointer<LacrosseSportViewController> self(this);
            auto follow = [self, weak, side](int index, bool isTime) {
                return [self, weak, side, index, isTime](const TSKeyValueChange&) {
                    TSMainThread::runOnMain([self, weak, side, index, isTime] {
                        auto p = weak.lock();
                        if (!self || !p)
                            return;
                        // The text is read from the penalty when the block runs, not taken from
                        // the change, so the slot gets the latest value even if several changes
                        // were queued.
                        self->setSlot(index, orSpace(isTime ? p->timeValue() : p->playerNumber()));
                        if (isTime)
                            self->reloadPenaltyList(side);
                    });
                };
            };
            m_slotBindings[size_t(number)] =
                penalty->observe(QStringLiteral("playerNumber"), TSKeyValueObservingOption::New, follow(number, false));
            m_slotBindings[size_t(time)] =
                penalty->observe(QStringLiteral("timeValue"), TSKeyValueObservingOption::New, follow(time, true));
        }
        // Starts where the loop above stopped. With two visitor penalties slot is 2, so entries 16
        // to 23 become blank; with six or more nothing is left to blank.
        for (int index = first + 2 * slot; index < first + 12; ++index)
            setSlot(index, QStringLiteral(" "));
    }
}

// ---- penalties

QList<std::shared_ptr<TSPlayerPenalty>> LacrosseSportViewController::penalties(int side) const
{
    const auto card = lacrosseScoreCard();
    if (!card)
        return {};
    return side == 0 ? card->teamOnePenalties() : card->teamTwoPenalties();
}

// The list is replaced as a whole. Callers take a copy from penalties, edit it and write it back
// here, because editing the copy alone leaves the card unchanged.
void LacrosseSportViewController::setPenalties(int side, const QList<std::shared_ptr<TSPlayerPenalty>>& list)
{
    const auto card = lacrosseScoreCard();
    if (!card)
        return;
    side == 0 ? card->setTeamOnePenalties(list) : card->setTeamTwoPenalties(list);
}

QList<std::shared_ptr<TSPlayerPenalty>> LacrosseSportViewController::penaltiesInDisplayOrder(int side) const
{
    // This sorts a copy, and the card keeps its own order. Panel rows, remote table rows and slots
    // all use this order, so a row index is meaningful only against it. The stable sort keeps
    // penalties with equal times in card order, and a penalty without a time comes first.
    QList<std::shared_ptr<TSPlayerPenalty>> list = penalties(side);
    // Compared as texts, not as durations: "10:00" comes before "1:30".
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->timeValue().value_or(QString()) < b->timeValue().value_or(QString());
    });
    return list;
}

qint64 LacrosseSportViewController::numberOfPenaltiesForTeam(TeamViewController* team)
{
    // A panel that is neither side's gives a negative side, which counts as no penalties. The
    // count covers the whole list, not just the six that have slots.
    const int side = sideOfPanel(team);
    return side < 0 ? 0 : penalties(side).size();
}

std::shared_ptr<TSPlayerPenalty> LacrosseSportViewController::penaltyForTeam(TeamViewController* team, qint64 index)
{
    const int side = sideOfPanel(team);
    if (side < 0)
        return nullptr;
    const auto list = penaltiesInDisplayOrder(side);
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

void LacrosseSportViewController::addPenaltyToTeam(TeamViewController* team, qint64 playerNumber, const QString& time)
{
    if (!lacrosseScoreCard())
        return;
    auto penalty = TSPlayerPenalty::penaltyForPlayerNumber(QString::number(playerNumber), time);
    unbindPenaltyFields();
    // Starting the clock first gives the penalty its identifier and rewrites its time in the
    // clock's format, so the sort and the slots work with the final text. If the panel turns out
    // to belong to no side, the clock is taken away again below.
    startPenaltyClock(penalty);
    const int side = sideOfPanel(team);
    if (side >= 0)
        setPenalties(side, penalties(side) << penalty);
    else
        removePenaltyClock(penalty);
    bindPenaltyFields();
    saveScoreCard();
}

void LacrosseSportViewController::deletePenaltyFromTeam(TeamViewController* team, qint64 index)
{
    if (!lacrosseScoreCard())
        return;
    const int side = sideOfPanel(team);
    unbindPenaltyFields();
    if (side >= 0) {
        const auto ordered = penaltiesInDisplayOrder(side);
        if (index >= 0 && index < ordered.size()) {
            // The index is a row in display order, while the card's list has its own. With card
            // times "2:00" and "1:00", row 0 is the "1:00" penalty at card position 1, so the row
            // is resolved to the penalty itself and that is removed.
            const auto penalty = ordered.at(index);
            auto list = penalties(side);
            list.removeOne(penalty);
            setPenalties(side, list);
            removePenaltyClock(penalty);
        }
    }
    bindPenaltyFields();
    saveScoreCard();
}

// Runs when a penalty's clock reaches its end. It searches both sides by clock identifier because
// the notification carries no side, and an identifier that is no longer listed removes nothing.
void LacrosseSportViewController::removePenalty(const QString& clockUUID)
{
    if (!lacrosseScoreCard())
        return;
    for (int side : {0, 1}) {
        auto list = penalties(side);
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const auto& p) { return p->clockUUID() == clockUUID; });
        if (found == list.end())
            continue;
        // A copy of the shared pointer, because erase invalidates the iterator and the penalty is
        // still needed to find its clock.
        const auto penalty = *found;
        unbindPenaltyFields();
        list.erase(found);
        setPenalties(side, list);
        removePenaltyClock(penalty);
        reloadPenaltyList(side);
        break;
    }
    saveScoreCard();
    bindPenaltyFields();
}

// Gives the penalty a count-down clock, stored under the penalty's clock identifier. Calling it
// again for a penalty whose clock exists has no effect.
void LacrosseSportViewController::startPenaltyClock(const std::shared_ptr<TSPlayerPenalty>& penalty)
{
    if (!penalty)
        return;
    // An identifier already on the penalty is kept, so penalties that come with a card retain
    // theirs; only a missing or empty one is generated.
    if (!penalty->clockUUID() || penalty->clockUUID()->isEmpty())
        penalty->setClockUUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString uuid = *penalty->clockUUID();
    if (m_penaltyClocks.contains(uuid))
        return;
    auto clock = std::make_shared<PenaltyClock>();
    clock->timer = TSTimer::initWithUuid(uuid);
    clock->timer->setName(penalty->playerNumber().value_or(QString()));
    clock->timer->setFormat(std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::none, TSTimeComponentStyle::oneDigit,
                                                              TSTimeComponentStyle::oneDigit, TSTimeComponentStyle::none,
                                                              false));
    // The penalty's time text becomes the starting time, and the reset then puts the clock at it
    // before the current time is read below.
    clock->timer->setFromTimeFrom(penalty->timeValue().value_or(QString()));
    clock->timer->reset();
    addClockInUse(clock->timer);
    QPointer<LacrosseSportViewController> self(this);
    // The end is announced on the timer's queue; the removal runs on main.
    clock->end = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTimerEventScheduledEndNotification, clock->timer.get(), [self, uuid](const TSNotification&) {
            dispatchMain([self, uuid] {
                if (self)
                    self->removePenalty(uuid);
            });
        });
    // The penalty's time text follows the count-down.
    std::weak_ptr<TSPlayerPenalty> weakPenalty = penalty;
    // The timer holds this observer, so a strong reference to the timer inside it would form a
    // cycle and keep the timer alive.
    std::weak_ptr<TSTimer> weakTimer = clock->timer;
    // Aligns the penalty with the clock's own rendering at once, since the observer below reports
    // only later changes.
    penalty->setTimeValue(clock->timer->currentTime());
    clock->binding = clock->timer->observe(
        QStringLiteral("currentTime"), TSKeyValueObservingOption::New, [weakPenalty, weakTimer](const TSKeyValueChange&) {
            TSMainThread::runOnMain([weakPenalty, weakTimer] {
                auto p = weakPenalty.lock();
                auto t = weakTimer.lock();
                // Skips equal texts, so a tick that leaves the displayed time unchanged sets off
                // no slot update or list reload.
                if (p && t && p->timeValue() != t->currentTime())
                    p->setTimeValue(t->currentTime());
            });
        });
    m_penaltyClocks.insert(uuid, clock);
}

void LacrosseSportViewController::removePenaltyClock(const std::shared_ptr<TSPlayerPenalty>& penalty)
{
    if (!penalty || !penalty->clockUUID())
        return;
    // Taking the entry out of the table first makes a second call harmless. Console penalties that
    // never got a clock also end here or at the check above.
    const auto clock = m_penaltyClocks.take(*penalty->clockUUID());
    if (!clock)
        return;
    clock->timer->stop();
    clock->binding.invalidate();
    clock->end.invalidate();
    removeClockInUse(clock->timer);
}

std::shared_ptr<TSTimer> LacrosseSportViewController::penaltyClock(const std::shared_ptr<TSPlayerPenalty>& penalty) const
{
    if (!penalty || !penalty->clockUUID())
        return nullptr;
    const auto clock = m_penaltyClocks.value(*penalty->clockUUID());
    return clock ? clock->timer : nullptr;
}

void LacrosseSportViewController::stopPenaltyClocks()
{
    // The table is read as const so that Qt does not detach and copy it, and it is cleared only
    // after the loop.
    for (const auto& clock : std::as_const(m_penaltyClocks)) {
        clock->timer->stop();
        clock->binding.invalidate();
        clock->end.invalidate();
        removeClockInUse(clock->timer);
    }
    m_penaltyClocks.clear();
}

void LacrosseSportViewController::setScoreCard(std::shared_ptr<TSScoreCard> card)
{
    unbindPenaltyFields();
    // The old card's clocks stop and leave the clocks in use.
    stopPenaltyClocks();
    SportViewController::setScoreCard(std::move(card));
    // The new card is in place now, so penalties reads its lists. Clocks come before the slot
    // binding, so the slots are filled with times already in the clocks' format.
    if (lacrosseScoreCard())
        for (int side : {0, 1})
            for (const auto& penalty : penalties(side))
                startPenaltyClock(penalty);
    bindPenaltyFields();
}

void LacrosseSportViewController::refreshPanel(int side)
{
    reloadTeamPanel(side);
}

void LacrosseSportViewController::reloadPenaltyList(int side)
{
    // The block runs later, so the panel is held by a guarded pointer. If it has been destroyed by
    // then, or is not a lacrosse panel, the cast gives null and nothing is reloaded.
    QPointer<TeamViewController> panel(side == 0 ? homeTeamController() : visitorTeamController());
    dispatchMain([panel] {
        if (auto* lacrosse = qobject_cast<LacrosseTeamViewController*>(panel.data()))
            lacrosse->reloadPenalties();
    });
}

// ---- slide elements

void LacrosseSportViewController::bindSportElement(const std::shared_ptr<TSShapeElement>& element)
{
    if (!std::dynamic_pointer_cast<TSTextElement>(element))
        return;
    // The element's stored name doubles as the key on this screen. Here slotIndex only tests
    // whether the name is one of the 24 slots; other names are left unbound.
    const QString name = element->storedDisplayName();
    const QVariant screen = QVariant::fromValue(static_cast<SportViewController*>(this));
    if (name == QLatin1String("playTimer"))
        bindTextElement(element, screen, name);
    else if (slotIndex(name) >= 0)
        bindTextElement(element, screen, name);
}

// ---- web remote and HTTP API

QVariantMap LacrosseSportViewController::scores() const
{
    // Needs the card and both clocks; if one is missing the answer is an empty map rather than a
    // partial one.
    const auto card = lacrosseScoreCard();
    if (!card || !gameClock() || !timeOutClock())
        return {};
    auto records = [](const QList<std::shared_ptr<TSPlayerPenalty>>& list) {
        QVariantList records;
        for (const auto& penalty : list)
            records.append(QVariantMap{{QStringLiteral("playerNumber"), penalty->playerNumber().value_or(QString())},
                                       {QStringLiteral("timeValue"), penalty->timeValue().value_or(QString())},
                                       {QStringLiteral("clockUUID"), penalty->clockUUID().value_or(QString())}});
        return records;
    };
    QVariantMap scores = commonScores();
    // Entries inserted here replace common ones with the same key. The penalties are two lists,
    // home first, in card order, unlike the display order used by penaltyTable.
    scores.insert({
        {QStringLiteral("teamOneName"), teamName(card->teamOne())},
        {QStringLiteral("teamOneScore"), card->teamOneScore()},
        {QStringLiteral("teamOneShots"), card->teamOneShots()},
        {QStringLiteral("teamOneSaves"), card->teamOneSaves()},
        {QStringLiteral("teamOneTimeOuts"), card->teamOneTimeOuts()},
        {QStringLiteral("teamTwoName"), teamName(card->teamTwo())},
        {QStringLiteral("teamTwoScore"), card->teamTwoScore()},
        {QStringLiteral("teamTwoShots"), card->teamTwoShots()},
        {QStringLiteral("teamTwoSaves"), card->teamTwoSaves()},
        {QStringLiteral("teamTwoTimeOuts"), card->teamTwoTimeOuts()},
        {QStringLiteral("period"), card->period()},
        {QStringLiteral("penalties"), QVariantList{records(card->teamOnePenalties()), records(card->teamTwoPenalties())}},
    });
    return scores;
}

// The tag goes to the generator unchanged and does not select the side. Callers reduce the
// requested side to 0 or 1 and pass the number they received as the tag.
QString LacrosseSportViewController::penaltyTable(int side, qint64 tag) const
{
    QVariantList rows;
    for (const auto& penalty : penaltiesInDisplayOrder(side))
        rows.append(QVariantMap{{QStringLiteral("playerNumber"), penalty->playerNumber().value_or(QString())},
                                {QStringLiteral("timeValue"), penalty->timeValue().value_or(QString())}});
    return TSHTMLGenerator::htmlForLacrossePenaltyTable(rows, tag);
}

QString LacrosseSportViewController::remoteAction(const QString& action, const QString& argument)
{
    // The lambda captures by reference, which holds only because this call waits until the main
    // thread has answered.
    return answerOnMain([&] { return remoteActionOnMain(action, argument); });
}

// Arguments are split at underscores: "0_12_1:30" for addPenalty means home side, player 12, time
// 1:30. Side 0 is home and other numbers are the visitor. Malformed penalty arguments return early
// without saving, and unknown actions go to the base class with the trimmed argument.
QString LacrosseSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    const QString trimmed = argument.trimmed();
    const QStringList parts = trimmed.split(QLatin1Char('_'));
    const auto side = numberIn(parts.value(0));
    auto panelOf = [this](qint64 s) { return s == 0 ? homeTeamController() : visitorTeamController(); };
    QString answer;
    if (action == QLatin1String("addPenalty")) {
        const auto number = numberIn(parts.value(1));
        if (!side || !number || parts.size() < 3)
            return QString();
        addPenaltyToTeam(panelOf(*side), *number, parts.at(2));
        if (lacrosseScoreCard()) {
            refreshPanel(*side == 0 ? 0 : 1);
            answer = penaltyTable(*side == 0 ? 0 : 1, *side);
        }
    } else if (action == QLatin1String("getPenalties")) {
        if (!side)
            return QString();
        answer = lacrosseScoreCard() ? penaltyTable(*side == 0 ? 0 : 1, *side) : QString();
    } else if (action == QLatin1String("removePenalty")) {
        const auto index = numberIn(parts.value(1));
        if (!side || !index)
            return QString();
        deletePenaltyFromTeam(panelOf(*side), *index);
        refreshPanel(*side == 0 ? 0 : 1);
        answer = lacrosseScoreCard() ? penaltyTable(*side == 0 ? 0 : 1, *side) : QString();
    } else if (action == QLatin1String("resetClock")) {
        // The times are entered before the reset, and the answer is built last so that it
        // describes the clock after both steps.
        setGameClockTimes(trimmed);
        resetGameClockOnMain();
        answer = TSHTMLGenerator::htmlForGameClock(dictionaryFor(gameClock()));
    } else if (action == QLatin1String("incrementHomeSaves")) {
        answer = stepSaves(0, 1);
    } else if (action == QLatin1String("decrementHomeSaves")) {
        answer = stepSaves(0, -1);
    } else if (action == QLatin1String("incrementVisitorSaves")) {
        answer = stepSaves(1, 1);
    } else if (action == QLatin1String("decrementVisitorSaves")) {
        answer = stepSaves(1, -1);
    } else {
        return SportViewController::remoteAction(action, trimmed);
    }
    saveScoreCard();
    return answer;
}

QString LacrosseSportViewController::stepSaves(int side, int step)
{
    const auto card = lacrosseScoreCard();
    if (!card)
        return QString();
    // Saves are stored as text. If the text is not a number the card stays untouched and the
    // answer is empty.
    const auto saves = numberIn(side == 0 ? card->teamOneSaves() : card->teamTwoSaves());
    if (!saves)
        return QString();
    // Counting down stops at zero: "7" with step -1 gives "6", while "0" stays "0". Only the sign
    // of the step matters, so the change is always by one.
    const QString next = QString::number(step > 0 ? *saves + 1 : std::max<qint64>(*saves - 1, 0));
    side == 0 ? card->setTeamOneSaves(next) : card->setTeamTwoSaves(next);
    refreshPanel(side);
    return side == 0 ? card->teamOneSaves() : card->teamTwoSaves();
}

// ---- scoreboard-controller receivers

void LacrosseSportViewController::setCardTextIfDifferent(int side, const QString& key, const QString& field)
{
    // The field is converted while the capture is built, on the calling thread; the card is read
    // and changed on the main thread. A repeated value ends at the comparison, so a console that
    // keeps sending the same count causes no saves or panel refreshes.
    onMain([this, side, key, value = controllerCount(field)] {
        const auto card = lacrosseScoreCard();
        if (!card || card->valueForKey(key).toString() == value)
            return;
        card->setValueForKey(key, value);
        scheduleScoreCardSave();
        refreshPanel(side);
    });
}

void LacrosseSportViewController::maybeSetTeamOneShotsOnGoal(const QString& shots)
{
    setCardTextIfDifferent(0, QStringLiteral("teamOneShots"), shots);
}
void LacrosseSportViewController::maybeSetTeamTwoShotsOnGoal(const QString& shots)
{
    setCardTextIfDifferent(1, QStringLiteral("teamTwoShots"), shots);
}
void LacrosseSportViewController::maybeSetTeamOneSaves(const QString& saves)
{
    setCardTextIfDifferent(0, QStringLiteral("teamOneSaves"), saves);
}
void LacrosseSportViewController::maybeSetTeamTwoSaves(const QString& saves)
{
    setCardTextIfDifferent(1, QStringLiteral("teamTwoSaves"), saves);
}

void LacrosseSportViewController::maybeSetPenaltyNumber(int team, int slot, const QString& number)
{
    setConsoleSlot(team, slot, false, number);
}

void LacrosseSportViewController::maybeSetPenaltyTime(int team, int slot, const QString& time)
{
    setConsoleSlot(team, slot, true, time);
}

void LacrosseSportViewController::setConsoleSlot(int team, int slot, bool isTime, const QString& field)
{
    // Team and slot count from 1 and become array indexes below, so values outside 1 to 2 and 1 to
    // 6 must stop here.
    if ((team != 1 && team != 2) || slot < 1 || slot > 6)
        return;
    // " " and the empty text are an empty slot.
    onMain([this, team, slot, isTime, text = controllerText(field).value_or(QStringLiteral(" "))] {
        // Number and time arrive in separate calls. After number "12" alone the slot holds "12"
        // and a blank time and already counts as a penalty; a later time "0:45" updates that same
        // penalty.
        ConsoleSlot& console = m_consoleSlots[size_t(team - 1)][size_t(slot - 1)];
        (isTime ? console.time : console.number) = text;
        followConsolePenalties(team - 1);
    });
}

// The side's penalty list, its panel's list and its board slots become the
// console's penalties: a slot the console blanks is gone from all of them.
void LacrosseSportViewController::followConsolePenalties(int side)
{
    if (!lacrosseScoreCard())
        return;
    bool changed = false;
    QList<std::shared_ptr<TSPlayerPenalty>> wanted;
    for (ConsoleSlot& console : m_consoleSlots[size_t(side)]) {
        const bool empty = console.number == QLatin1String(" ") && console.time == QLatin1String(" ");
        if (empty) {
            // This does not set changed. The removal shows up below, because the card's list still
            // holds a penalty that wanted lacks.
            console.penalty.reset();
            continue;
        }
        // The penalty object is created once per occupied slot and then updated in place, so the
        // list keeps its identity across time updates.
        if (!console.penalty) {
            console.penalty = TSPlayerPenalty::penaltyForPlayerNumber(console.number, console.time);
            changed = true;
        } else if (console.penalty->playerNumber() != console.number || console.penalty->timeValue() != console.time) {
            console.penalty->setPlayerNumber(console.number);
            console.penalty->setTimeValue(console.time);
            changed = true;
        }
        wanted << console.penalty;
    }
    // Lists are compared by pointer, which also catches penalties added by the operator or a
    // replaced card even when the console's own texts have not changed.
    const QList<std::shared_ptr<TSPlayerPenalty>> held = penalties(side);
    if (!changed && held == wanted)
        return;
    unbindPenaltyFields();
    // The operator's penalties on this side give way to the console's.
    for (const auto& penalty : held)
        if (!wanted.contains(penalty))
            removePenaltyClock(penalty);
    setPenalties(side, wanted);
    bindPenaltyFields();
    reloadPenaltyList(side);
    scheduleScoreCardSave();
}

#include "moc_LacrosseSportViewController.cpp"
