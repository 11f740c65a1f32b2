/*
 * Runs the baseball screen: the score card holds the full inning scores, the totals and the
 * counts, and this code keeps a sliding window of shown columns and five panels in step with it.
 * Panel input and the web remote mostly arrive through setIntegerValue, which updates the card,
 * the side at bat and the inning, then refreshes the panels concerned. Single innings go through
 * storeInningScore, and recalculateRunTotals should follow it so that the totals match. Reports
 * from a scoreboard controller come in through the IfNeedsUpdate methods, which drop values the
 * card already holds. While a controller drives the game, its totals stand and are not summed from
 * the innings.
 */
#include "BaseballSportViewController.h"

#include <QGridLayout>
#include <QLayout>

#include "AtBatViewController.h"
#include "BaseballBattingViewController.h"
#include "BaseballHitsViewController.h"
#include "BaseballInningViewController.h"
#include "NumberDisplayController.h"
#include "BaseballScoreViewController.h"
#include "SportsMacroController.h"
#include "TSBaseballScoreCard.h"
#include "TSHTMLGenerator.h"
#include "TSMainThread.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTeam.h"
#include "TSTextElement.h"
#include "TSTheme.h"
#include "TSView.h"

namespace {

// Names the panels for refreshPanels. The enum is unscoped so that its values convert to the int
// list that method takes.
enum Panel { Batting, Hits, Errors, Inning, Game };

// Callers must handle nullopt themselves: some skip their step, others fall back to 0.
std::optional<qint64> numberIn(const QString& text) { return TSScoreCardText::integerValue(text); }

// A single space is how storeInningScore writes a blank inning, and an empty string counts as the
// same. Text of two spaces does not.
bool isBlank(const QString& text) { return text.isEmpty() || text == QLatin1String(" "); }

// k counts from 1, so columnName("T1I", 3) gives "T1I3", the key of the third column, whatever
// inning that column shows at the time.
QString columnName(const char* prefix, int k) { return QString::fromLatin1(prefix) + QString::number(k); }

// Keys of the card's maps carry the real inning, while the column keys use the same prefixes with
// a column number. With an offset of 3, column "T1I1" shows the card entry "T1I4". Each team other
// than 0 gets the "T2I" prefix, so a team that may be out of range has to be checked separately.
QString inningKey(qint64 team, qint64 inning)
{
    return (team == 0 ? QStringLiteral("T1I") : QStringLiteral("T2I")) + QString::number(inning);
}

// Gives an empty string both for a missing team and for a team without a name.
QString nameOf(const std::shared_ptr<TSTeam>& team) { return team ? team->name().value_or(QString()) : QString(); }

// The highest inning a write accepts at all.
constexpr qint64 kMaxInning = 50;

} // namespace

void BaseballSportViewController::registerKeys(TSKeyRegistrar<BaseballSportViewController>& keys)
{
    using Self = BaseballSportViewController;
    // Registers one array of columns under numbered keys. The array is passed as a pointer to
    // member because registration has no screen object yet; getter and setter receive the object
    // when they run.
    auto columns = [&](const char* prefix, std::array<QString, kColumns> Self::*field) {
        for (int k = 1; k <= kColumns; ++k) {
            const QString name = columnName(prefix, k);
            // The lambdas copy field, k and name, since they are used after this loop has ended
            // and its locals are gone. Keys count from 1 and the array from 0, hence k - 1.
            keys.variantKey(
                name, [field, k](const Self& self) { return QVariant((self.*field)[k - 1]); },
                [field, k, name](Self& self, const QVariant& value) {
                    // Writing through setColumn gives outside writes the same equality check as
                    // writes from within this class.
                    self.setColumn(&(self.*field)[k - 1], name, value.toString());
                });
        }
    };
    columns("ILabel", &Self::m_labels);
    columns("T1I", &Self::m_teamOneColumns);
    columns("T2I", &Self::m_teamTwoColumns);
    // The setter also refills the columns, so changing the offset by key moves the whole window.
    keys.key(QStringLiteral("ininningIndexOffSet"), &Self::ininningIndexOffSet, &Self::setIninningIndexOffSet);
}

BaseballSportViewController::BaseballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::Baseball)
{
    // Gives each column a label and a blank score as a starting point; refreshInningColumns later
    // overwrites the first kShownColumns of them from the card.
    for (int k = 0; k < kColumns; ++k) {
        m_labels[size_t(k)] = QString::number(k + 1);
        m_teamOneColumns[size_t(k)] = m_teamTwoColumns[size_t(k)] = QStringLiteral(" ");
    }
    initialize();
    setHasRemote(true);
    // The screen is both delegate and data source of its panels, so their questions and their
    // edits come back to the methods below.
    setGameViewController(BaseballScoreViewController::init(this, this));
    setAuxViewController(BaseballBattingViewController::init(this, this));
    m_inningViewController = BaseballInningViewController::init(this, this);
    m_hitsViewController = BaseballHitsViewController::init(this, this);
    m_errorViewController = BaseballErrorViewController::init(this, this);
    // Works out the offset first, because the columns are read relative to it. The explicit
    // refresh that follows is needed because setIninningIndexOffSet returns early when the offset
    // does not change, and the columns would then keep their starting text.
    updateInningIndexOffset();
    refreshInningColumns();
    // The radar and the game clock of the score panel follow the settings.
    auto follow = [this](const TSKeyValueChange&) {
        // The cast back is valid because the screen handed in is this very object.
        TSSportScreenDispatch(this, [](SportViewController* screen) {
            static_cast<BaseballSportViewController*>(screen)->refreshSettingsVisibility();
        });
    };
    m_showRadarObservation = observe(QStringLiteral("sportsData.showRadar"), follow);
    m_showClockObservation = observe(QStringLiteral("sportsData.showClock"), follow);
}

BaseballSportViewController::~BaseballSportViewController() = default;

QList<int> BaseballSportViewController::sportDataOptions() const
{
    // horn, innings, radar, hawkeye, clockDuration, statCrew, liveData, musco
    return {1, 0, 2, 3, 5, 9, 7, 4};
}

// The card has to be of this subclass, or baseballScoreCard returns null and nearly all the code
// below does nothing.
std::shared_ptr<TSScoreCard> BaseballSportViewController::newScoreCard() { return std::make_shared<TSBaseballScoreCard>(); }

std::shared_ptr<TSScoreCard> BaseballSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    // Fills a fresh card from the stored node, with the same subclass as newScoreCard so that
    // loaded and new cards behave alike.
    auto card = std::make_shared<TSBaseballScoreCard>();
    card->deserializeWithTSXMLNode(node);
    return card;
}

void BaseballSportViewController::resetScoreCard()
{
    // The base resets the card first, so that the refresh below reads the new scores. The offset
    // is set directly and the refresh called outright, because setIninningIndexOffSet would skip
    // the refresh when the offset is already 0.
    SportViewController::resetScoreCard();
    m_offset = 0;
    refreshInningColumns();
}

std::shared_ptr<TSBaseballScoreCard> BaseballSportViewController::baseballScoreCard() const
{
    // Null when there is no card or it is of another type; callers check for this before each use.
    return std::dynamic_pointer_cast<TSBaseballScoreCard>(scoreCard());
}

BaseballScoreViewController* BaseballSportViewController::scoreViewController() const
{
    // Looked up anew on each call and null when the game panel is missing or of another type, so
    // callers test it before use.
    return dynamic_cast<BaseballScoreViewController*>(gameViewController());
}

BaseballBattingViewController* BaseballSportViewController::battingViewController() const
{
    return dynamic_cast<BaseballBattingViewController*>(auxViewController());
}

// ---- panels

void BaseballSportViewController::layoutPanels()
{
    QWidget* control = controlView();
    BaseballBattingViewController* batting = battingViewController();
    // Lays out nothing unless these panels exist, rather than building a partial grid.
    if (!control || !m_inningViewController || !m_hitsViewController || !m_errorViewController || !batting ||
        !gameViewController())
        return;
    const QColor green = QColor::fromRgbF(0.234375f, 0.5078125f, 0.2734375f);
    // Views that are not a TSView keep their colors. The second color is set to an invalid QColor,
    // which carries no color of its own.
    auto tint = [](QWidget* view, const QColor& color) {
        if (auto* root = qobject_cast<TSView*>(view)) {
            root->setColorOne(color);
            root->setColorTwo(QColor());
        }
    };
    tint(m_inningViewController->view(), green);
    tint(batting->view(), green);
    tint(m_hitsViewController->view(), green);
    tint(m_errorViewController->view(), TSTheme::panelColor());
    // Constructing the grid with control installs it as that widget's layout. Qt accepts only one
    // layout per widget, so this method expects a control view that has none yet.
    auto* grid = new QGridLayout(control);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    // The inning panel takes the room its column and the at-bat names ask
    // for; the inning's buttons and digit keep their width, the names give
    // way first where the window is narrow.
    m_inningViewController->view()->setMinimumWidth(200);
    if (QLayout* controls = m_inningViewController->view()->layout())
        controls->setContentsMargins(8, 8, 8, 20);
    // Takes the size hint as it is now for the minimum width; a hint that grows later does not
    // raise it.
    if (NumberDisplayController* inning = m_inningViewController->inningController())
        inning->view()->setMinimumWidth(inning->view()->sizeHint().width());
    m_hitsViewController->view()->setFixedWidth(120);
    m_errorViewController->view()->setFixedWidth(120);
    grid->addWidget(m_inningViewController->view(), 0, 0);
    grid->addWidget(batting->view(), 0, 1);
    grid->addWidget(m_hitsViewController->view(), 0, 2);
    grid->addWidget(m_errorViewController->view(), 0, 3);
    // The game panel and the macros each span all four columns of the row above.
    grid->addWidget(gameViewController()->view(), 1, 0, 1, 4);
    grid->addWidget(macroViewController()->view(), 2, 0, 1, 4);
    // Spare width goes to the batting panel in column 1 and spare height to the macro row, while
    // the other panels stay near their own size.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    // The element type is spelled out because the pointers are of different classes and the
    // compiler could not deduce one common type. Each panel is told it will appear before
    // reloadPanels asks it to show values.
    for (SportsPanelController* panel : std::initializer_list<SportsPanelController*>{
             m_inningViewController.get(), m_hitsViewController.get(), m_errorViewController.get(), batting,
             gameViewController()})
        panel->viewWillAppear();
    reloadPanels();
}

void BaseballSportViewController::reloadPanels() { refreshPanels({Inning, Hits, Errors, Game, Batting}); }

void BaseballSportViewController::refreshPanels(std::initializer_list<int> panels)
{
    // An initializer_list does not own its elements, which end with the caller's expression. The
    // copy keeps the panel numbers valid if the dispatched work runs after this call returns.
    const QList<int> list(panels);
    TSSportScreenDispatch(this, [list](SportViewController* base) {
        auto* screen = static_cast<BaseballSportViewController*>(base);
        for (int panel : list) {
            // Each panel is looked up when the work runs, not when it was requested, so a panel
            // missing at that moment is passed over, as is an unknown number.
            GameControlsViewController* target = nullptr;
            switch (panel) {
            case Batting: target = screen->battingViewController(); break;
            case Hits: target = screen->m_hitsViewController.get(); break;
            case Errors: target = screen->m_errorViewController.get(); break;
            case Inning: target = screen->m_inningViewController.get(); break;
            case Game: target = screen->gameViewController(); break;
            default: break;
            }
            if (target)
                target->updateControls();
        }
    });
}

void BaseballSportViewController::refreshSettingsVisibility()
{
    // Reuses the score panel's viewWillAppear as the way to apply changed radar and clock
    // settings.
    if (BaseballScoreViewController* score = scoreViewController())
        score->viewWillAppear();
}

void BaseballSportViewController::controllerDeviceStatusDidChangeTo(bool controlled)
{
    // Hands the state to each panel that exists. The scoring rules in this class do not read the
    // panels' flags but ask isControlledByDevice.
    if (BaseballScoreViewController* score = scoreViewController())
        score->setControlled(controlled);
    if (m_hitsViewController)
        m_hitsViewController->setControlled(controlled);
    if (m_errorViewController)
        m_errorViewController->setControlled(controlled);
    if (m_inningViewController)
        m_inningViewController->setControlled(controlled);
    if (BaseballBattingViewController* batting = battingViewController())
        batting->setControlled(controlled);
}

// ---- shown columns

QStringList BaseballSportViewController::inningLabelsArray()
{
    // These are key names, not the texts shown. bindSportElement compares element names with them,
    // and only columns up to kShownColumns are included.
    QStringList names;
    for (int k = 1; k <= kShownColumns; ++k)
        names << columnName("ILabel", k);
    return names;
}

QStringList BaseballSportViewController::teamOneInningScoresArray()
{
    QStringList names;
    for (int k = 1; k <= kShownColumns; ++k)
        names << columnName("T1I", k);
    return names;
}

QStringList BaseballSportViewController::teamTwoInningScoresArray()
{
    QStringList names;
    for (int k = 1; k <= kShownColumns; ++k)
        names << columnName("T2I", k);
    return names;
}

QString BaseballSportViewController::columnText(const QString& name) const
{
    // Asks the key table first, so a name that was never registered gives an empty string instead
    // of reaching valueForKey.
    const QVariant value = keyTable().find(name) ? valueForKey(name) : QVariant();
    return value.toString();
}

void BaseballSportViewController::setColumn(QString* column, const QString& name, const QString& text)
{
    // The column must be the storage registered under name, since the change is made under that
    // key. Equal text returns early, so a refresh that alters nothing reports no change.
    if (*column == text)
        return;
    changeValueForKey(name, *column, text);
}

void BaseballSportViewController::setIninningIndexOffSet(qint64 offset)
{
    if (offset == m_offset)
        return;
    // The new offset has to be stored before the refresh, because the labels and both score rows
    // are computed from m_offset.
    changeValueForKey(QStringLiteral("ininningIndexOffSet"), m_offset, offset);
    refreshInningColumns();
}

void BaseballSportViewController::updateInningIndexOffset()
{
    const auto card = baseballScoreCard();
    const auto settings = sportsData();
    const auto inning = card ? numberIn(card->inning()) : std::nullopt;
    // Without a numeric inning or without settings the window stays where it is instead of jumping
    // back to the start.
    if (!inning || !settings)
        return;
    setIninningIndexOffSet(TSInningColumnOffset(settings->innings(), *inning));
}

void BaseballSportViewController::refreshInningColumns()
{
    // Labels depend on the offset alone, so they are filled even without a card. With an offset of
    // 2, column 1 is labeled "3" and column 2 "4".
    for (int k = 1; k <= kShownColumns; ++k)
        setColumn(&m_labels[size_t(k - 1)], columnName("ILabel", k), QString::number(m_offset + k));
    const auto card = baseballScoreCard();
    if (!card)
        return;
    const QVariantMap one = card->teamOneInningScores();
    const QVariantMap two = card->teamTwoInningScores();
    for (int k = 1; k <= kShownColumns; ++k) {
        // An inning the card has no entry for shows as empty text, because value() then returns an
        // invalid variant that converts to an empty string.
        setColumn(&m_teamOneColumns[size_t(k - 1)], columnName("T1I", k), one.value(inningKey(0, m_offset + k)).toString());
        setColumn(&m_teamTwoColumns[size_t(k - 1)], columnName("T2I", k), two.value(inningKey(1, m_offset + k)).toString());
    }
}

void BaseballSportViewController::bindSportElement(const std::shared_ptr<TSShapeElement>& element)
{
    auto text = std::dynamic_pointer_cast<TSTextElement>(element);
    if (!text)
        return;
    // An element is bound by its stored name alone: it must equal one of the shown column keys,
    // such as "T2I4". Others are left untouched.
    const QString name = element->storedDisplayName();
    if (!inningLabelsArray().contains(name) && !teamOneInningScoresArray().contains(name) &&
        !teamTwoInningScoresArray().contains(name))
        return;
    // The pointer is cast to the base class because a QVariant remembers the exact type it was
    // given, and a reader asking for SportViewController* would not find the derived type.
    element->setDynamicProperties({QVariantMap{{QStringLiteral("object"), QVariant::fromValue(static_cast<SportViewController*>(this))},
                                               {QStringLiteral("token"), dynamicToken()},
                                               {QStringLiteral("key"), name}}});
    // Replaces the element's whole text with the token, so any text it carried before is lost; the
    // key above tells which value belongs there.
    TSAttributedString storage = text->textStorage();
    storage.replaceCharacters(TSTextRange{0, storage.length()}, dynamicToken());
    text->setTextStorage(storage);
}

// ---- innings and counts

qint64 BaseballSportViewController::inningScore(qint64 inning, qint64 team)
{
    // The result separates two cases that callers rely on: -1 means the card has the inning but it
    // is still blank, while 0 means a score of zero, no entry, no card or an invalid team.
    const auto card = baseballScoreCard();
    if (!card || (team != 0 && team != 1))
        return 0;
    const QVariantMap scores = team == 0 ? card->teamOneInningScores() : card->teamTwoInningScores();
    const QVariant value = scores.value(inningKey(team, inning));
    // A missing key yields an invalid variant, whose type is not QString, and so ends here with 0.
    // Callers that test for a negative score therefore fill only innings the card really holds.
    if (value.metaType() != QMetaType::fromType<QString>())
        return 0;
    const QString text = value.toString();
    if (isBlank(text))
        return -1;
    return numberIn(text).value_or(0);
}

bool BaseballSportViewController::storeInningScore(qint64 score, qint64 inning, qint64 team)
{
    // Writes one cell of the card and its shown column, and returns false when the write is
    // refused. It neither sums the totals nor saves, which is left to the callers so that several
    // cells can be written first.
    const auto card = baseballScoreCard();
    if (!card || inning < 1 || inning > kMaxInning || (team != 0 && team != 1))
        return false;
    QVariantMap scores = team == 0 ? card->teamOneInningScores() : card->teamTwoInningScores();
    const QString key = inningKey(team, inning);
    // An inning the card holds no entry for is refused.
    if (!scores.contains(key))
        return false;
    // Only -1 stands for blank and is stored as a single space, the reverse of what inningScore
    // reads.
    const QString text = score == -1 ? QStringLiteral(" ") : QString::number(score);
    // scores is a copy of the card's map, so the change takes effect only once the map is handed
    // back through the setter below.
    scores.insert(key, text);
    team == 0 ? card->setTeamOneInningScores(scores) : card->setTeamTwoInningScores(scores);
    // The shown column of that inning, when it is one; never another column.
    const qint64 column = inning - m_offset;
    // With an offset of 3, inning 5 falls in column 2 and updates "T1I2" or "T2I2". Inning 2 would
    // give -1, so only the card changes and the column is filled when the window moves back.
    if (column >= 1 && column <= kColumns) {
        const int k = int(column);
        setColumn(team == 0 ? &m_teamOneColumns[size_t(k - 1)] : &m_teamTwoColumns[size_t(k - 1)],
                  columnName(team == 0 ? "T1I" : "T2I", k), text);
    }
    return true;
}

void BaseballSportViewController::setInningScore(qint64 score, qint64 inning, qint64 team)
{
    if (inning < 1 || inning > kMaxInning)
        return;
    // The result is not checked: after a refused write the totals are summed from unchanged
    // innings and the card is saved all the same.
    storeInningScore(score, inning, team);
    recalculateRunTotals();
    saveScoreCard();
}

void BaseballSportViewController::recalculateRunTotals()
{
    const auto card = baseballScoreCard();
    // Under a controller the totals come from setTeamOneScoreIfNeedsUpdate and its twin; summing
    // the innings here would overwrite them.
    if (!card || isControlledByDevice())
        return;
    auto total = [](const QVariantMap& scores) -> std::optional<qint64> {
        // A card without any innings has nothing to sum, so the total already on it is kept
        // instead of becoming 0.
        if (scores.isEmpty())
            return std::nullopt;
        qint64 sum = 0;
        // Blank or non-numeric innings add nothing: entries "1", " " and "2" give 3.
        for (const QVariant& value : scores)
            if (const auto runs = numberIn(value.toString()))
                sum += *runs;
        return sum;
    };
    if (const auto one = total(card->teamOneInningScores()))
        card->setValueForKey(QStringLiteral("teamOneRuns"), QString::number(*one));
    if (const auto two = total(card->teamTwoInningScores()))
        card->setValueForKey(QStringLiteral("teamTwoRuns"), QString::number(*two));
}

void BaseballSportViewController::setStringValueForInning(const QString& text, qint64 inning, qint64 team)
{
    const auto card = baseballScoreCard();
    if (!card)
        return;
    // An invalid team gets an empty map here and is turned away later by storeInningScore.
    const QVariantMap scores = team == 0 ? card->teamOneInningScores()
                               : team == 1 ? card->teamTwoInningScores()
                                           : QVariantMap();
    const QString key = inningKey(team, inning);
    // An inning without a card entry cannot be edited.
    if ((team == 0 || team == 1) && !scores.contains(key))
        return;
    const QString current = (team == 0 || team == 1) ? scores.value(key).toString() : QStringLiteral(" ");
    // Unchanged text stops here, so leaving a cell without editing it causes no recalculation or
    // redraw.
    if (text == current)
        return;
    if (const auto runs = numberIn(text)) {
        storeInningScore(*runs, inning, team);
        recalculateRunTotals();
    } else if (isBlank(text)) {
        // Clearing a cell stores a blank, not a zero: empty text over "3" leaves " " on the card
        // and takes 3 off the total.
        storeInningScore(-1, inning, team);
        recalculateRunTotals();
    } else {
        // Text that is neither a number nor blank is dropped, and the card keeps its old value.
        return;
    }
    refreshPanels({Game, Batting});
}

void BaseballSportViewController::refreshAtBatDisplay()
{
    const auto card = baseballScoreCard();
    if (!card)
        return;
    // The card's score, hits and errors fields follow the side at bat, while the team totals are
    // kept separately. This copies the right ones over after the side changes.
    const qint64 t = card->teamOneOrTwo();
    // The score shown is the runs of the current inning, not of the game. A blank inning puts "-1"
    // in the field, which scoringArrayString and scores turn into "0".
    if (const auto inning = numberIn(card->inning()))
        card->setScore(QString::number(inningScore(*inning, t)));
    // Hits belong to the batting side but errors to the side in the field, so the teams are
    // crossed for errors: with team 0 at bat, teamOneHits and teamTwoErrors are shown.
    card->setHits(card->teamTotal(t == 0 ? QStringLiteral("teamOneHits") : QStringLiteral("teamTwoHits")));
    card->setErrors(card->teamTotal(t == 0 ? QStringLiteral("teamTwoErrors") : QStringLiteral("teamOneErrors")));
}

void BaseballSportViewController::newBatter()
{
    const auto card = baseballScoreCard();
    if (!card)
        return;
    // Clears the count but leaves the outs, since the half inning goes on. The panel is updated
    // here because the card setters alone do not refresh it.
    card->setBalls(QStringLiteral("0"));
    card->setStrikes(QStringLiteral("0"));
    saveScoreCard();
    if (BaseballBattingViewController* batting = battingViewController())
        batting->updateControls();
}

void BaseballSportViewController::resetBallsStrikesAndOuts()
{
    const auto card = baseballScoreCard();
    if (!card)
        return;
    // Only changes and saves the card; the atBat branch of setIntegerValue refreshes the panels
    // after calling this.
    card->setOuts(QStringLiteral("0"));
    card->setBalls(QStringLiteral("0"));
    card->setStrikes(QStringLiteral("0"));
    saveScoreCard();
}

void BaseballSportViewController::resetBallsAndStrikes()
{
    const auto card = baseballScoreCard();
    if (!card)
        return;
    // Like newBatter, but without updating the batting panel.
    card->setBalls(QStringLiteral("0"));
    card->setStrikes(QStringLiteral("0"));
    saveScoreCard();
}

void BaseballSportViewController::setIntegerValue(qint64 value, const QString& key)
{
    const auto card = baseballScoreCard();
    if (!card)
        return;
    const QString text = QString::number(value);
    // Read once up front, because the hits, runs and errors branches need the side at bat to
    // choose the team total.
    const qint64 side = card->teamOneOrTwo();
    if (key == QLatin1String("atBat")) {
        card->setTeamOneOrTwo(value);
        const auto inning = numberIn(card->inning());
        // When team two comes to bat, team one's half is over, so a blank there becomes "0". A
        // score already entered is not negative and stays.
        if (inning && value == 1 && inningScore(*inning, 0) < 0) {
            storeInningScore(0, *inning, 0);
            recalculateRunTotals();
        }
        // Has to follow the fill above, so that the display fields are taken from the new side and
        // the finished innings.
        refreshAtBatDisplay();
        resetBallsStrikesAndOuts();
        if (BaseballScoreViewController* score = scoreViewController()) {
            // The game panel is updated here directly, which is why Game is not in the refresh
            // list below.
            score->setAtBat(value);
            score->reloadInningLabels();
        }
        refreshPanels({Batting, Errors, Hits, Inning});
    } else if (key == QLatin1String("inning")) {
        // The old inning must be read before setInning replaces it, as it decides which blanks are
        // filled below.
        const auto old = numberIn(card->inning());
        card->setInning(text);
        // The window moves before the old inning is filled in, so storeInningScore works out its
        // column from the new offset and does not write into one that now shows another inning.
        updateInningIndexOffset();
        // Moving on from inning 4 to 5 turns blanks in 4 into "0" for both teams; going back from
        // 5 to 4 fills nothing. Under a controller the innings are left as they are.
        if (old && !isControlledByDevice() && value >= *old) {
            for (qint64 team : {0, 1})
                if (inningScore(*old, team) < 0)
                    storeInningScore(0, *old, team);
            recalculateRunTotals();
        }
        // A new inning starts with team 0 at bat. The nested call also clears balls, strikes and
        // outs, saves the card and refreshes the panels.
        setIntegerValue(0, QStringLiteral("atBat"));
    } else if (key == QLatin1String("balls") || key == QLatin1String("strikes") || key == QLatin1String("outs")) {
        card->setValueForKey(key, text);
        refreshPanels({Batting});
    } else if (key == QLatin1String("hits")) {
        // The value goes to two places: the display field for the side at bat and that team's
        // lasting total.
        card->setHits(text);
        card->setValueForKey(side == 0 ? QStringLiteral("teamOneHits") : QStringLiteral("teamTwoHits"), text);
        if (BaseballScoreViewController* score = scoreViewController())
            score->updateTotals();
        refreshPanels({Hits});
    } else if (key == QLatin1String("runs")) {
        card->setScore(text);
        // The value is the runs of this inning, so the total set here is provisional: with 3 runs
        // in the first inning and a value of 2 in the second, it is "2" until recalculateRunTotals
        // makes it "5".
        card->setValueForKey(side == 0 ? QStringLiteral("teamOneRuns") : QStringLiteral("teamTwoRuns"), text);
        refreshPanels({Batting});
        if (const auto inning = numberIn(card->inning())) {
            // Stores the runs under the current inning, which also updates the shown column, and
            // then sums the totals. A card whose inning is not a number skips both.
            storeInningScore(value, *inning, side);
            recalculateRunTotals();
        }
        if (BaseballScoreViewController* score = scoreViewController()) {
            score->updateTotals();
            score->updateInningFields();
        }
    } else if (key == QLatin1String("errors")) {
        card->setErrors(text);
        // Errors are charged to the fielding side.
        card->setValueForKey(side == 1 ? QStringLiteral("teamOneErrors") : QStringLiteral("teamTwoErrors"), text);
        refreshPanels({Errors});
        if (BaseballScoreViewController* score = scoreViewController())
            score->updateTotals();
    }
    // The base class receives each key, including those handled above, and only after the card is
    // up to date.
    SportViewController::setIntegerValue(value, key);
}

qint64 BaseballSportViewController::integerValueForKey(const QString& key)
{
    const auto card = baseballScoreCard();
    // Unlike setIntegerValue, which ignores the call without a card, this has to answer something
    // and gives 0, the same as for text that is not a number.
    if (!card)
        return 0;
    if (key == QLatin1String("atBat"))
        return card->teamOneOrTwo();
    static const QStringList fields = {QStringLiteral("inning"), QStringLiteral("balls"), QStringLiteral("strikes"),
                                       QStringLiteral("outs"), QStringLiteral("hits"), QStringLiteral("errors")};
    if (fields.contains(key))
        return numberIn(card->valueForKey(key).toString()).value_or(0);
    // Runs are held in the card's score field, so the answer can be -1 while the current inning is
    // blank.
    if (key == QLatin1String("runs"))
        return numberIn(card->score()).value_or(0);
    return SportViewController::integerValueForKey(key);
}

qint64 BaseballSportViewController::minIntegerForKey(const QString& key)
{
    // Innings count from 1, matching the lower bound storeInningScore checks.
    return key == QLatin1String("inning") ? 1 : SportViewController::minIntegerForKey(key);
}

qint64 BaseballSportViewController::maxIntegerForKey(const QString& key)
{
    // The limits of 4 and 3 are repeated as ceilings in the table of remoteActionOnMain, so a
    // change has to be made in both places.
    if (key == QLatin1String("balls"))
        return 4;
    if (key == QLatin1String("strikes") || key == QLatin1String("outs"))
        return 3;
    return 0;
}

namespace {

// "homeTeamRuns" is team one's "teamOneRuns" and so on; "" for other keys.
QString totalKey(const QString& key)
{
    static const QHash<QString, QString> keys = {
        {QStringLiteral("homeTeamRuns"), QStringLiteral("teamOneRuns")},
        {QStringLiteral("visitorTeamRuns"), QStringLiteral("teamTwoRuns")},
        {QStringLiteral("homeTeamHits"), QStringLiteral("teamOneHits")},
        {QStringLiteral("visitorTeamHits"), QStringLiteral("teamTwoHits")},
        {QStringLiteral("homeTeamErrors"), QStringLiteral("teamOneErrors")},
        {QStringLiteral("visitorTeamErrors"), QStringLiteral("teamTwoErrors")},
    };
    return keys.value(key);
}

} // namespace

void BaseballSportViewController::setStringValue(const QString& value, const QString& key)
{
    // A total such as "homeTeamRuns" is written to the card and then still passed to the base
    // class, whereas reading it back in getStringValueForKey is answered from the card alone.
    if (const auto card = baseballScoreCard())
        if (const QString total = totalKey(key); !total.isEmpty())
            card->setValueForKey(total, value);
    SportViewController::setStringValue(value, key);
    refreshPanels({Inning});
}

QString BaseballSportViewController::getStringValueForKey(const QString& key)
{
    // Without a card even the total keys fall through to the base class.
    if (const auto card = baseballScoreCard())
        if (const QString total = totalKey(key); !total.isEmpty())
            return card->teamTotal(total);
    return SportViewController::getStringValueForKey(key);
}

// ---- web remote and HTTP API

QVariantList BaseballSportViewController::inningScores() const
{
    const auto card = baseballScoreCard();
    if (!card)
        return {};
    // The headings are real inning numbers and follow the window: with an offset of 2 the first is
    // "3".
    QStringList numbers;
    for (int k = 1; k <= kShownColumns; ++k)
        numbers << QString::number(m_offset + k);
    // Each row holds the team name, one cell for each shown column, then runs, hits and errors.
    // The rows are thus one cell longer at the front and three at the end than the headings.
    auto row = [&](qint64 team) {
        const QVariantMap scores = team == 0 ? card->teamOneInningScores() : card->teamTwoInningScores();
        QStringList cells{nameOf(team == 0 ? card->teamOne() : card->teamTwo())};
        for (int k = 1; k <= kShownColumns; ++k)
            cells << scores.value(inningKey(team, m_offset + k)).toString();
        const char* prefix = team == 0 ? "teamOne" : "teamTwo";
        for (const char* total : {"Runs", "Hits", "Errors"})
            cells << card->teamTotal(QString::fromLatin1(prefix) + QString::fromLatin1(total));
        return cells;
    };
    // Readers depend on this order: headings, team one, team two, current inning, side at bat.
    return {numbers, row(0), row(1), card->inning(), card->teamOneOrTwo()};
}

QString BaseballSportViewController::scoringArrayString() const
{
    const auto card = baseballScoreCard();
    if (!card)
        return QString();
    // The field holds "-1" while the current inning is blank, and the remote is given "0" instead.
    const QString score = card->score() == QLatin1String("-1") ? QStringLiteral("0") : card->score();
    // The order is fixed for the receiver: balls, strikes, outs, hits, score, errors. Two balls,
    // one strike, no outs, five hits, a blank inning and one error give "2,1,0,5,0,1".
    return QStringList{card->balls(), card->strikes(), card->outs(), card->hits(), score, card->errors()}.join(QLatin1Char(','));
}

QVariantMap BaseballSportViewController::scores() const
{
    const auto card = baseballScoreCard();
    const auto game = gameClock();
    const auto timeOut = timeOutClock();
    // Answers with an empty map unless the card and both clocks exist, so a reader gets either all
    // the fields or none.
    if (!card || !game || !timeOut)
        return {};
    QVariantList macros;
    if (const auto data = sportsData())
        for (const auto& macro : data->macros())
            macros.append(QVariant::fromValue(macro));
    return {
        {QStringLiteral("scoreboardState"), isScoreboardLive() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("gameClock"), dictionaryFor(game)},
        {QStringLiteral("timeOutClock"), dictionaryFor(timeOut)},
        {QStringLiteral("macros"), macros},
        {QStringLiteral("inning"), card->inning()},
        {QStringLiteral("balls"), card->balls()},
        {QStringLiteral("strikes"), card->strikes()},
        {QStringLiteral("outs"), card->outs()},
        {QStringLiteral("score"), card->score() == QLatin1String("-1") ? QStringLiteral("0") : card->score()},
        {QStringLiteral("hits"), card->hits()},
        {QStringLiteral("errors"), card->errors()},
        {QStringLiteral("inningScores"), inningScores()},
    };
}

QString BaseballSportViewController::remoteAction(const QString& action, const QString& argument)
{
    QString answer;
    // The call waits until the work on the main thread is done, which is what allows the lambda to
    // hold answer and the arguments by reference.
    TSMainThread::runOnMainSync([&] { answer = remoteActionOnMain(action, argument); });
    return answer;
}

QString BaseballSportViewController::stepField(const QString& key, qint64 step, std::optional<qint64> floor,
                                               std::optional<qint64> ceiling)
{
    const auto card = baseballScoreCard();
    if (!card)
        return QString();
    const bool runs = key == QLatin1String("runs");
    // Runs are read from the score field, the other keys from card fields of the same name. Text
    // that is not a number gives an empty answer and changes nothing.
    const auto value = numberIn(runs ? card->score() : card->valueForKey(key).toString());
    if (!value)
        return QString();
    qint64 next = 0;
    // Runs use only the sign of step. A blank inning reads -1 and is raised to 0 first, so one
    // step up gives 1 rather than 0, and a step down never goes below 0.
    if (runs)
        next = step > 0 ? std::max<qint64>(*value, 0) + 1 : std::max<qint64>(*value - 1, 0);
    else if (__builtin_add_overflow(*value, step, &next))
        return QString();
    // The limits apply after the step: balls at 4 plus 1 gives 5 and is cut back to 4.
    // setIntegerValue is then called even if the value ends up unchanged.
    if (floor)
        next = std::max(next, *floor);
    if (ceiling)
        next = std::min(next, *ceiling);
    setIntegerValue(next, key);
    return QString::number(next);
}

QString BaseballSportViewController::editInningTable(const QString& argument)
{
    // Takes "Name,team,text" or "Inning,team,inning,score"; "Inning,0,3,2" gives team one 2 runs
    // in the third. The answer is empty whether or not the edit was accepted.
    const QStringList fields = argument.split(QLatin1Char(','));
    if (fields.size() < 2)
        return QString();
    if (fields.first() == QLatin1String("Name")) {
        // A short edit changes nothing.
        const auto team = fields.size() >= 3 ? numberIn(fields.at(1)) : std::nullopt;
        if (!team)
            return QString();
        // Team 0 is home, and any other number is taken as the visitor.
        setStringValue(fields.at(2), *team == 0 ? QStringLiteral("homeTeamName") : QStringLiteral("visitorTeamName"));
    } else if (fields.first() == QLatin1String("Inning")) {
        if (fields.size() < 4)
            return QString();
        const auto team = numberIn(fields.at(1));
        const auto inning = numberIn(fields.at(2));
        const auto score = numberIn(fields.at(3));
        // A cell cannot be made blank (or negative) this way.
        if (!team || !inning || !score || *score < 0 || *inning < 1 || *inning > kMaxInning)
            return QString();
        // An inning without a card entry is refused without notice. The totals are summed
        // afterwards, and the game panel below is redrawn in both cases.
        storeInningScore(*score, *inning, *team);
        recalculateRunTotals();
    } else {
        return QString();
    }
    if (gameViewController())
        gameViewController()->updateControls();
    return QString();
}

QString BaseballSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    const QString trimmed = argument.trimmed();
    struct Step {
        const char* action;
        const char* key;
        qint64 step;
        std::optional<qint64> floor;
        std::optional<qint64> ceiling;
    };
    // Steps up carry a ceiling where there is one, steps down a floor, and nullopt means no limit.
    // decrementRuns needs no floor here because stepField already keeps runs at 0 or more.
    static const Step steps[] = {
        {"incrementInning", "inning", 1, std::nullopt, 25}, {"decrementInning", "inning", -1, 1, std::nullopt},
        {"incrementBalls", "balls", 1, std::nullopt, 4},    {"decrementBalls", "balls", -1, 0, std::nullopt},
        {"incrementStrikes", "strikes", 1, std::nullopt, 3}, {"decrementStrikes", "strikes", -1, 0, std::nullopt},
        {"incrementOuts", "outs", 1, std::nullopt, 3},      {"decrementOuts", "outs", -1, 0, std::nullopt},
        {"incrementHits", "hits", 1, std::nullopt, std::nullopt}, {"decrementHits", "hits", -1, 0, std::nullopt},
        {"incrementRuns", "runs", 1, std::nullopt, std::nullopt}, {"decrementRuns", "runs", -1, std::nullopt, std::nullopt},
        {"incrementErrors", "errors", 1, std::nullopt, std::nullopt}, {"decrementErrors", "errors", -1, 0, std::nullopt},
    };
    QString answer;
    bool handled = false;
    for (const Step& step : steps) {
        if (action == QLatin1String(step.action)) {
            answer = stepField(QString::fromLatin1(step.key), step.step, step.floor, step.ceiling);
            handled = true;
            break;
        }
    }
    if (handled) {
        // answered above
    } else if (action == QLatin1String("setHomeAtBat") || action == QLatin1String("setVisitorAtBat")) {
        // The answer is built after the change, so it already shows the new side's figures with
        // balls, strikes and outs at 0.
        setIntegerValue(action == QLatin1String("setHomeAtBat") ? 0 : 1, QStringLiteral("atBat"));
        answer = scoringArrayString();
    } else if (action == QLatin1String("getAtBat")) {
        if (const auto card = baseballScoreCard())
            answer = QString::number(card->teamOneOrTwo());
    } else if (action == QLatin1String("newBatter")) {
        newBatter();
    } else if (action == QLatin1String("getScoring")) {
        answer = scoringArrayString();
    } else if (action == QLatin1String("getInningTable")) {
        answer = TSHTMLGenerator::htmlForBaseballInningsTable(inningScores());
    } else if (action == QLatin1String("updateInningTableValue")) {
        answer = editInningTable(trimmed);
    } else {
        // The call names the base class on purpose: a plain remoteAction would reach the override
        // here and come back to this method without end.
        answer = SportViewController::remoteAction(action, trimmed);
    }
    // Saves after each action, including those that only read.
    saveScoreCard();
    return answer;
}

// ---- scoreboard-controller receivers

void BaseballSportViewController::setCrossedTotalIfNeedsUpdate(const QString& field, const QString& total, qint64 side,
                                                               const QString& display, int panel)
{
    // The field is converted before the work is handed to the main thread, and the names are
    // copied into the lambda so that they stay valid when it runs.
    onMain([this, value = controllerCount(field), total, side, display, panel] {
        const auto card = baseballScoreCard();
        // A controller may report the same total again and again; an equal value ends here without
        // a save or a redraw.
        if (!card || card->teamTotal(total) == value)
            return;
        card->setValueForKey(total, value);
        if (card->teamOneOrTwo() == side)
            card->setValueForKey(display, value);
        scheduleScoreCardSave();
        refreshPanels({Game, panel});
    });
}

// The controller's team one is the card's team two, and the other way round.
void BaseballSportViewController::setTeamOneScoreIfNeedsUpdate(const QString& score)
{
    // A controller score of "5" for its team one becomes teamTwoRuns, and also the score field if
    // team two is at bat.
    setCrossedTotalIfNeedsUpdate(score, QStringLiteral("teamTwoRuns"), 1, QStringLiteral("score"), Batting);
}
void BaseballSportViewController::setTeamTwoScoreIfNeedsUpdate(const QString& score)
{
    setCrossedTotalIfNeedsUpdate(score, QStringLiteral("teamOneRuns"), 0, QStringLiteral("score"), Batting);
}
void BaseballSportViewController::setTeamOneHitsIfNeedsUpdate(const QString& hits)
{
    setCrossedTotalIfNeedsUpdate(hits, QStringLiteral("teamTwoHits"), 1, QStringLiteral("hits"), Hits);
}
void BaseballSportViewController::setTeamTwoHitsIfNeedsUpdate(const QString& hits)
{
    setCrossedTotalIfNeedsUpdate(hits, QStringLiteral("teamOneHits"), 0, QStringLiteral("hits"), Hits);
}
void BaseballSportViewController::setTeamOneErrorsIfNeedsUpdate(const QString& errors)
{
    setCrossedTotalIfNeedsUpdate(errors, QStringLiteral("teamTwoErrors"), 1, QStringLiteral("errors"), Errors);
}
void BaseballSportViewController::setTeamTwoErrorsIfNeedsUpdate(const QString& errors)
{
    setCrossedTotalIfNeedsUpdate(errors, QStringLiteral("teamOneErrors"), 0, QStringLiteral("errors"), Errors);
}

void BaseballSportViewController::setInningIfNeedsUpdate(const QString& field)
{
    const std::optional<QString> number = controllerNumber(field);
    // Unlike the counts, an inning that is not a number is dropped here and the card keeps the one
    // it has.
    if (!number)
        return;
    onMain([this, inning = *number] {
        const auto card = baseballScoreCard();
        if (!card || card->inning() == inning)
            return;
        card->setInning(inning);
        scheduleScoreCardSave();
        // Going through setIntegerValue moves the shown columns, puts team 0 at bat and clears
        // balls, strikes and outs, none of which setInning does.
        if (const auto value = numberIn(inning))
            setIntegerValue(*value, QStringLiteral("inning"));
    });
}

void BaseballSportViewController::setBallsIfNeedsUpdate(const QString& field)
{
    // Balls, strikes and outs are written straight to the card with a scheduled save and a redraw
    // of the batting panel only. The comparison is between texts, so "2" against "2" does nothing.
    onMain([this, balls = controllerCount(field)] {
        const auto card = baseballScoreCard();
        if (!card || card->balls() == balls)
            return;
        card->setBalls(balls);
        scheduleScoreCardSave();
        refreshPanels({Batting});
    });
}

void BaseballSportViewController::setStrikesIfNeedsUpdate(const QString& field)
{
    onMain([this, strikes = controllerCount(field)] {
        const auto card = baseballScoreCard();
        if (!card || card->strikes() == strikes)
            return;
        card->setStrikes(strikes);
        scheduleScoreCardSave();
        refreshPanels({Batting});
    });
}

void BaseballSportViewController::setOutsIfNeedsUpdate(const QString& field)
{
    onMain([this, outs = controllerCount(field)] {
        const auto card = baseballScoreCard();
        if (!card || card->outs() == outs)
            return;
        card->setOuts(outs);
        scheduleScoreCardSave();
        refreshPanels({Batting});
    });
}

void BaseballSportViewController::setAtBatIfNeedsUpdate(qint64 atBat)
{
    onMain([this, atBat] {
        const auto card = baseballScoreCard();
        // This check matters beyond saving work: setting atBat clears balls, strikes and outs, so
        // a repeated report of the same side would otherwise wipe the count.
        if (!card || card->teamOneOrTwo() == atBat)
            return;
        setIntegerValue(atBat, QStringLiteral("atBat"));
    });
}

void BaseballSportViewController::setStringValue(const QString& runs, qint64 inning, qint64 teamIndex)
{
    // The text is copied into the lambda because the caller's string may be gone when it runs.
    // setStringValueForInning then applies the same rules as for any edited cell.
    onMain([this, runs, inning, teamIndex] { setStringValueForInning(runs, inning, teamIndex); });
}

#include "moc_BaseballSportViewController.cpp"
