/*
 * Runs a sport whose panels are built from an editable controls document. It opens or creates the
 * document, makes team, game and auxiliary panels from it, and brings the score card to the same
 * shape. Panels and card are tied by position: team panel i uses card team i, game panel i uses
 * card game i, and a key picks the value inside. Panel edits, remote actions and slide elements
 * all meet in the card's score objects. Document changes made in Settings only set a flag; closing
 * Settings then runs rebuild(), which goes from panels through clocks and card to the layout.
 */
#include "CustomSportViewController.h"

#include "CustomEditorViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>

#include <utility>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

#include "ClockViewController.h"
#include "CustomCollectionObject.h"
#include "CustomControlsDocument.h"
#include "CustomControlsFile.h"
#include "CustomGameViewController.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "CustomScoreboardCue.h"
#include "CustomTeamViewController.h"
#include "NumberDisplayController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportsMacroController.h"
#include "SportsSettingsDialogs.h"
#include "TSBundle.h"
#include "TSClocksController.h"
#include "TSDocumentController.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSScoreCard.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSTextElement.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerDocument.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcCustomSport, "customsports.screen")

namespace {

const QString kSportConfigurationDidChange = QStringLiteral("configurationDidChangeNotification");
const QString kToken = QStringLiteral("TStokenTS");
// More teams than the editor offers are not made (a damaged file could ask
// for millions).
constexpr qint64 kMostTeams = CustomControlsFile::mostTeams;

std::optional<qint64> integer(const QString& text) { return TSScoreCardText::integerValue(text); }

// Signed overflow is undefined in C++, so the builtin reports it instead. A sum can only overflow
// in the direction of b, hence b's sign picks the limit: the largest value plus 1 stays the
// largest, the smallest plus -1 stays the smallest.
qint64 saturatedAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// The smallest qint64 has no positive counterpart, so negating it directly would overflow; it
// becomes the largest value. Remote decrements pass their step through here.
qint64 saturatedNegation(qint64 v) { return v == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -v; }

// A null collection is accepted, so callers can hand in the result of teamCollection() unchecked.
// The first score with the key wins, which is why controls with one key share one value.
std::shared_ptr<CustomScoreObject> scoreWithKey(const std::shared_ptr<CustomCollectionObject>& collection, const QString& key)
{
    if (!collection)
        return nullptr;
    for (const auto& score : collection->scores())
        if (score && score->key() == key)
            return score;
    return nullptr;
}

std::shared_ptr<CustomScoreObject> newScore(const CustomControlDescription& control, const QString& value)
{
    auto score = std::make_shared<CustomScoreObject>();
    score->setKey(control.key());
    score->setControlType(qint64(control.controlType()));
    score->setValue(value);
    return score;
}

// Used by applyClockSettings() for a clock whose description has no format of its own.
std::shared_ptr<TSTimeFormatter> sportDefaultClockFormat()
{
    return std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::oneDigitHideZero, TSTimeComponentStyle::oneDigitHideZero,
                                             TSTimeComponentStyle::oneDigit, TSTimeComponentStyle::oneDigitHideZero,
                                             false);
}

// Binds an element to the object's key by the token; a text element then
// shows only the live value.
void bindByToken(const std::shared_ptr<TSShapeElement>& element, const QVariant& object, const QString& key,
                 const std::optional<QString>& format = std::nullopt)
{
    QVariantMap binding{{QStringLiteral("object"), object}, {QStringLiteral("key"), key}, {QStringLiteral("token"), kToken}};
    if (format)
        binding.insert(QStringLiteral("format"), *format);
    // The list holds this one binding, so an earlier binding of the element is replaced, not added
    // to.
    element->setDynamicProperties({binding});
    if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
        // The whole text becomes the token, the same string the binding names, so the token must
        // not be changed in one place alone.
        TSAttributedString storage = text->textStorage();
        storage.replaceCharacters(TSTextRange{0, storage.length()}, kToken);
        text->setTextStorage(storage);
    }
}

// A panel stack: equal cells side by side (or one above the other).
QWidget* stackOf(const QList<QWidget*>& views, Qt::Orientation orientation, int spacing, const QString& name)
{
    auto* stack = new QWidget;
    stack->setObjectName(name);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(stack))
                                                       : new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views) {
        layout->addWidget(view, 1);
        // Qt hides a widget when its parent changes, and layoutTeamControls() detaches the panels'
        // views before each pass, so each view has to be shown again.
        view->show();
    }
    return stack;
}

// Fills a cell in a short row, so that the real views beside it keep the width they have in a full
// row.
QWidget* emptyView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("emptyView"));
    return view;
}

} // namespace

CustomSportViewController::CustomSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : SportViewController(std::move(representedObject), TSSportMode::CustomSport)
{
    initialize();
    finishCreation();
}

// Runs neither initialize() nor finishCreation(). A class built on this constructor has to see to
// both itself, as without finishCreation() no controls document is opened. Virtual calls made from
// this body would stop at this class's versions.
CustomSportViewController::CustomSportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode)
    : SportViewController(std::move(representedObject), mode)
{
}

CustomSportViewController::~CustomSportViewController()
{
    // The panels' views may sit in the layout's containers: panels go first.
    if (m_document)
        if (TSDocumentController* controller = TSDocumentController::existingSharedController())
            controller->removeDocument(m_document);
    // Observers and timer tokens go before the panels, so no callback is still registered while
    // the panels are being destroyed.
    m_observers.clear();
    m_timerEndTokens.clear();
    m_teamViewControllers.clear();
    m_gamesViewControllers.clear();
    m_auxViewControllers.clear();
    // data() is null when the view was never made or its Qt parent has already destroyed it, and
    // deleting null does nothing.
    delete m_teamControlsView.data();
}

void CustomSportViewController::finishCreation()
{
    // The sport settings editor's Custom Controls tab shows the custom sport editor.
    SportEditorViewController::setCustomEditorPageFactory([] { return std::make_unique<CustomEditorViewController>(); });
    if (auto cue = std::dynamic_pointer_cast<CustomScoreboardCue>(representedObject()))
        cue->setCustomMenuDataSource(this);
    setHasRemote(true);
    // Comes last because opening the document normally ends in rebuild(), which creates the panels
    // and fills the score card. When no usable path is configured it returns early and no panels
    // are made.
    openControlsDocument();
}

std::shared_ptr<TSScoreCard> CustomSportViewController::newScoreCard() { return std::make_shared<CustomScoreCard>(); }

std::shared_ptr<TSScoreCard> CustomSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return CustomScoreCard::initWithTSXMLNode(node);
}

// Null when there is no card or the card is of another class; the callers check for it before they
// use the result.
std::shared_ptr<CustomScoreCard> CustomSportViewController::customScoreCard() const
{
    return std::dynamic_pointer_cast<CustomScoreCard>(scoreCard());
}

// ---------------------------------------------------------------- the controls document

QString CustomSportViewController::controlsDocumentPath() const
{
    // A relative path would depend on the working directory, and the root is no bundle, so both
    // count as no path. cleanPath() drops a trailing slash: "/data/Board/" becomes "/data/Board"
    // before the slash, the mode's name and the extension are added.
    const QString bundle = TSPaths::expandTildeInPath(generalSettings().userDataPath.trimmed());
    if (bundle.isEmpty() || QDir::isRelativePath(bundle) || QDir::cleanPath(bundle) == QLatin1String("/"))
        return QString();
    return QDir::cleanPath(bundle) + QLatin1Char('/') + TSSportModeName(sportMode()) + QLatin1Char('.') +
           CustomControlsDocumentExtension;
}

void CustomSportViewController::openControlsDocument()
{
    const QString path = controlsDocumentPath();
    if (path.isEmpty()) {
        qCWarning(lcCustomSport, "no scoreboard bundle: the sport's controls cannot be opened");
        return;
    }
    TSDocumentController& controller = TSDocumentController::sharedDocumentController();
    CustomControlsDocument::registerDocumentType(controller);
    TSError error;
    // A sport other than CustomSport starts from a document shipped with the application, but just
    // as long as the bundle holds no file for it. Once one has been saved there, this branch is
    // passed over and the saved file is opened.
    if (!QFileInfo::exists(path) && sportMode() != TSSportMode::CustomSport) {
        const QString shipped = TSBundle::mainBundle().pathForResource(TSSportModeName(sportMode()), CustomControlsDocumentExtension);
        if (shipped.isEmpty())
            return;
        std::shared_ptr<TSDocument> document = controller.makeDocumentWithContentsOfURL(shipped, CustomControlsDocumentType, &error);
        // Edits are kept in the bundle, never in the shipped file.
        if (document)
            document->setFileURL(path);
        else
            qCWarning(lcCustomSport, "%s: %s", qPrintable(shipped), qPrintable(error.localizedDescription()));
        // Also called with null after a failed read; the callee then makes a new document.
        controlsDocumentDidOpen(document);
        return;
    }
    // A file that cannot be read is set aside before the new default is saved.
    std::shared_ptr<TSDocument> document = controller.openOrCreateDocumentAtURL(path, CustomControlsDocumentType, {}, &error);
    if (!document)
        qCWarning(lcCustomSport, "%s: %s", qPrintable(path), qPrintable(error.localizedDescription()));
    controlsDocumentDidOpen(document);
}

// Null and a document of another class both fail the cast and lead to a new untitled document.
// rebuild() runs in either case, and its steps return early if there is still no document.
void CustomSportViewController::controlsDocumentDidOpen(const std::shared_ptr<TSDocument>& document)
{
    if (auto controls = std::dynamic_pointer_cast<CustomControlsDocument>(document)) {
        setDocument(controls);
        tellSharedTitles();
    } else {
        createControlsDocument();
    }
    rebuild();
}

// A file made before titles were kept apart may hold two controls of one
// title on a panel: it is read as it is (they share one value), and the
// operator is told once, each such title named once.
void CustomSportViewController::tellSharedTitles()
{
    if (!m_document)
        return;
    QStringList lines;
    // Team and game controls are checked apart because their values lie in different collections:
    // a team control and a game control with the same title do not share a value.
    const QStringList team = CustomControlSharedTitles(m_document->teamControls());
    const QStringList game = CustomControlSharedTitles(m_document->gameControls());
    auto quoted = [](const QStringList& titles) {
        QStringList list;
        for (const QString& title : titles)
            list.append(QStringLiteral("\u201c%1\u201d").arg(title));
        return list.join(QStringLiteral(", "));
    };
    if (!team.isEmpty())
        lines.append(tr("Team Controls: %1").arg(quoted(team)));
    if (!game.isEmpty())
        lines.append(tr("Game Controls: %1").arg(quoted(game)));
    if (lines.isEmpty())
        return;
    qCWarning(lcCustomSport, "controls that share a title: %s", qPrintable(lines.join(QStringLiteral("; "))));
    const QString message = tr("Some controls share a title, and with it one value. %1.").arg(lines.join(QStringLiteral("; ")));
    const QString detail = tr("Give each its own title in Settings \u25B8 Custom Controls (select the control, then its Title).");
    // The lambda holds copies of the two texts and no pointer to the screen, so it does not matter
    // whether the screen still exists when the alert is shown.
    dispatchMain([message, detail] { SportsSettingsDialogs::shared().runAlert(message, detail); });
}

void CustomSportViewController::createControlsDocument()
{
    TSError error;
    auto document = std::dynamic_pointer_cast<CustomControlsDocument>(
        TSDocumentController::sharedDocumentController().makeUntitledDocumentOfType(CustomControlsDocumentType, &error));
    if (!document) {
        qCWarning(lcCustomSport, "no controls document: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const QString path = controlsDocumentPath();
    // Never over a file that is there: it was set aside or could not be.
    if (!path.isEmpty() && !QFileInfo::exists(path) && !document->saveToURL(path, CustomControlsDocumentType, &error))
        qCWarning(lcCustomSport, "%s: %s", qPrintable(path), qPrintable(error.localizedDescription()));
    // The document is taken into use even when it could not be saved, so the sport still has
    // controls to work with.
    setDocument(document);
}

void CustomSportViewController::setDocument(const std::shared_ptr<CustomControlsDocument>& document)
{
    // The old observers watch the previous document, so they go before it is replaced. exitSport()
    // passes null to use just this half: everything is released and nothing new is registered.
    m_observers.clear();
    m_configurationToken.invalidate();
    m_document = document;
    if (!m_document)
        return;
    // The callbacks hold a QPointer, which turns null when the screen is destroyed, so a late
    // notification does nothing.
    QPointer<CustomSportViewController> self(this);
    m_configurationToken = TSNotificationCenter::defaultCenter().addObserverForName(
        kSportConfigurationDidChange, nullptr, [self](const TSNotification&) {
            if (self)
                self->configurationDidChange();
        });
    // Builds the observer callbacks. With true the callback ignores changes while the document is
    // not grouped, and it asks for that when the change arrives: groupedBy going from 2 to 4 sets
    // the flag in a grouped document and leaves it alone in an ungrouped one.
    auto mark = [self](bool onlyWhenGrouped) {
        return [self, onlyWhenGrouped](const TSKeyValueChange&) {
            if (self && (!onlyWhenGrouped || (self->m_document && self->m_document->isGrouped()))) {
                self->m_needsToUpdate = true;
                self->m_templateFollowsControls = false;
            }
        };
    };
    m_observers.push_back(m_document->observe(QStringLiteral("numberOfTeams"), TSKeyValueObservingOption::None, mark(false)));
    m_observers.push_back(m_document->observe(QStringLiteral("isGrouped"), TSKeyValueObservingOption::None, mark(false)));
    m_observers.push_back(m_document->observe(QStringLiteral("groupedBy"), TSKeyValueObservingOption::None, mark(true)));
}

void CustomSportViewController::configurationDidChange()
{
    // The change is only noted. hideEditorView() does the work, so any number of edits in Settings
    // cost one rebuild. Clearing the second flag means that a template generated before this edit
    // no longer counts as up to date.
    m_needsToUpdate = true;
    m_templateFollowsControls = false;
}

// ---------------------------------------------------------------- panels

QList<CustomTeamViewController*> CustomSportViewController::teamViewControllers() const
{
    // The panels stay owned by the screen. A rebuild with fewer teams, or leaving the sport,
    // destroys some or all of them, so the pointers must not be kept beyond that. The same holds
    // for the two lists below.
    QList<CustomTeamViewController*> list;
    for (const auto& panel : m_teamViewControllers)
        list.append(panel.get());
    return list;
}

QList<CustomGameViewController*> CustomSportViewController::gamesViewControllers() const
{
    QList<CustomGameViewController*> list;
    for (const auto& panel : m_gamesViewControllers)
        list.append(panel.get());
    return list;
}

QList<CustomAuxViewController*> CustomSportViewController::auxViewControllers() const
{
    QList<CustomAuxViewController*> list;
    for (const auto& panel : m_auxViewControllers)
        list.append(panel.get());
    return list;
}

QWidget* CustomSportViewController::teamControlsView()
{
    // Made at first use and again if Qt has destroyed it. It has no parent until layoutPanels()
    // puts it into the control view.
    if (!m_teamControlsView) {
        m_teamControlsView = new QWidget;
        m_teamControlsView->setObjectName(QStringLiteral("teamControlsView"));
        m_teamControlsView->setMinimumSize(500, 200);
        auto* layout = new QVBoxLayout(m_teamControlsView);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return m_teamControlsView;
}

void CustomSportViewController::rebuild()
{
    // The order matters. The game panels have to exist before setUpClocks(), which walks through
    // their clock controls, and the team panels before updateScoreCardTeams(), which takes the
    // names of new teams from them.
    updateTeamViewControllers();
    updateAuxViewControllers();
    updateGamesViewControllers();
    setUpClocks();
    bool changed = updateScoreCardTeams();
    // The call stands left of the ||, so it runs even when an earlier step has already reported a
    // change; the other way round it would be skipped. All the steps together need one save.
    changed = updateTeamScores() || changed;
    changed = updateScoreCardGameProperties() || changed;
    changed = updateGamePropertyScores() || changed;
    changed = updateScoreCardGrouping() || changed;
    if (changed)
        saveScoreCard();
    // Layout and refresh come last, when the card has an entry for each panel to read from.
    layoutTeamControls();
    reloadPanels();
}

qint64 CustomSportViewController::groupCount() const
{
    if (!m_document || !m_document->isGrouped())
        return 0;
    // Whole groups only: 10 teams in groups of 4 give 2, and the last two teams belong to no
    // group. The group size is a divisor here and so has to be at least 1.
    return std::clamp<qint64>(m_document->numberOfTeams(), 0, kMostTeams) / m_document->groupSize();
}

void CustomSportViewController::updateTeamViewControllers()
{
    if (!m_document)
        return;
    const qint64 wanted = m_document->numberOfTeams();
    if (wanted > kMostTeams)
        qCWarning(lcCustomSport, "%lld teams asked for; %lld are made", qlonglong(wanted), qlonglong(kMostTeams));
    // Clamping comes before the conversion, since a negative count turned into size_t would become
    // a huge number.
    const size_t n = size_t(std::clamp<qint64>(wanted, 0, kMostTeams));
    // Panels are removed and added at the end, so the remaining ones keep their index, and with it
    // their team on the score card.
    while (m_teamViewControllers.size() > n)
        m_teamViewControllers.pop_back();
    while (m_teamViewControllers.size() < n) {
        auto panel = TeamViewController::initWithDataSource<CustomTeamViewController>(this);
        // Tags start at 1 while indexes start at 0: the panel at index 2 gets tag 3 and the title
        // "Team 3".
        panel->setTag(qint64(m_teamViewControllers.size()) + 1);
        const QString title = TSLocalizedString(QStringLiteral("TS_TEAM"), QString(), QStringLiteral("Team")) +
                              QLatin1Char(' ') + QString::number(panel->tag());
        panel->setTitle(title);
        panel->setTeamName(title);
        m_teamViewControllers.push_back(std::move(panel));
    }
    for (const auto& panel : m_teamViewControllers)
        panel->reconfigureControls();
}

void CustomSportViewController::updateAuxViewControllers()
{
    if (!m_document || m_document->auxilaryControls().isEmpty())
        return;
    // One auxiliary panel for each whole group, or a single one when the teams are not grouped.
    const size_t wanted = size_t(m_document->isGrouped() ? groupCount() : 1);
    while (m_auxViewControllers.size() > wanted)
        m_auxViewControllers.pop_back();
    while (m_auxViewControllers.size() < wanted) {
        auto panel = std::make_unique<CustomAuxViewController>();
        panel->setDelegate(this);
        // The source has to be set before createControls(), which reads the descriptions through
        // it and makes nothing without it. The game panels below follow the same order.
        panel->setDataSource(this);
        panel->createControls();
        panel->setTag(qint64(m_auxViewControllers.size()) + 1);
        m_auxViewControllers.push_back(std::move(panel));
    }
    for (const auto& panel : m_auxViewControllers)
        panel->reconfigureControls();
}

void CustomSportViewController::updateGamesViewControllers()
{
    if (!m_document)
        return;
    // A grouped sport gets a panel for each group even without game controls; an ungrouped one
    // gets a panel only if there are controls to show. The number matters beyond the layout,
    // because two or more panels put a number in front of the clock names.
    const size_t wanted = size_t(m_document->isGrouped() ? groupCount() : (m_document->gameControls().isEmpty() ? 0 : 1));
    while (m_gamesViewControllers.size() > wanted)
        m_gamesViewControllers.pop_back();
    while (m_gamesViewControllers.size() < wanted) {
        auto panel = std::make_unique<CustomGameViewController>();
        panel->setDelegate(this);
        panel->setDataSource(this);
        panel->createControls();
        panel->setTag(qint64(m_gamesViewControllers.size()) + 1);
        m_gamesViewControllers.push_back(std::move(panel));
    }
    for (const auto& panel : m_gamesViewControllers)
        panel->reconfigureControls();
}

bool CustomSportViewController::updateScoreCardTeams()
{
    const auto card = customScoreCard();
    if (!card || !m_document)
        return false;
    const qint64 n = std::clamp<qint64>(m_document->numberOfTeams(), 0, kMostTeams);
    CustomCollectionObjectList teams = card->teams();
    const qint64 before = teams.size();
    // New teams are appended with the controls' initial values, surplus teams are dropped from the
    // end together with their scores. Going from 4 to 6 teams leaves the first four untouched.
    while (teams.size() < n) {
        auto team = std::make_shared<CustomCollectionObject>();
        const qsizetype index = teams.size();
        // The index is checked against the panels because the card can be filled before they
        // exist; such a team starts with an empty name.
        const CustomTeamViewController* panel = index < qsizetype(m_teamViewControllers.size()) ? m_teamViewControllers[index].get() : nullptr;
        team->setName(panel ? panel->teamName().value_or(QString()) : QString());
        CustomScoreObjectList scores;
        for (const auto& control : m_document->teamControls())
            if (control)
                scores.append(newScore(*control, QString::number(control->initial())));
        team->setScores(scores);
        teams.append(team);
    }
    while (teams.size() > n)
        teams.removeLast();
    // The list is edited locally and set back only when the count differs. Callers use the
    // returned flag to decide whether the card needs saving.
    if (before != n)
        card->setTeams(teams);
    return before != n;
}

void CustomSportViewController::reconcile(CustomCollectionObject& collection, const CustomControlDescriptionList& controls,
                                          bool team, bool& changed) const
{
    // Brings the scores of one team or game in line with the controls by key, keeping the values
    // of keys that remain. Scores for "score" and "fouls" against controls "score" and "timeouts":
    // "fouls" is removed, "score" keeps its value, "timeouts" is added.
    QSet<QString> keys;
    for (const auto& control : controls)
        if (control)
            keys.insert(control->key());
    CustomScoreObjectList scores = collection.scores();
    bool here = false;
    const qsizetype before = scores.size();
    // Null scores are removed in the same step, which is why the search further down can use each
    // score without a check.
    scores.removeIf([&](const std::shared_ptr<CustomScoreObject>& score) { return !score || !keys.contains(score->key()); });
    here = scores.size() != before;
    if (scores.size() < controls.size()) {
        for (const auto& control : controls) {
            if (!control)
                continue;
            const bool present = std::any_of(scores.cbegin(), scores.cend(), [&](const auto& s) { return s->key() == control->key(); });
            // A score added to an existing team starts at the control's initial value, one added
            // to an existing game at 0. The next control already sees it, so two controls with one
            // key end up with a single score.
            if (!present)
                scores.append(newScore(*control, team ? QString::number(control->initial()) : QStringLiteral("0")));
        }
        here = true;
    }
    if (here) {
        collection.setScores(scores);
        changed = true;
    }
}

bool CustomSportViewController::updateTeamScores()
{
    const auto card = customScoreCard();
    if (!card || !m_document)
        return false;
    bool changed = false;
    for (const auto& team : card->teams())
        if (team)
            reconcile(*team, m_document->teamControls(), true, changed);
    return changed;
}

bool CustomSportViewController::updateScoreCardGameProperties()
{
    const auto card = customScoreCard();
    if (!card || !m_document)
        return false;
    // Ungrouped sports always have one game entry, which serves the single game panel.
    const qint64 wanted = m_document->isGrouped() ? groupCount() : 1;
    CustomCollectionObjectList games = card->gameProperties();
    const qint64 before = games.size();
    while (games.size() < wanted) {
        auto game = std::make_shared<CustomCollectionObject>();
        game->setName(QStringLiteral("Group ") + QString::number(games.size() + 1));
        CustomScoreObjectList scores;
        // Clocks get an entry here too. updateGamePropertyScores(), which both callers run
        // afterwards, removes it again.
        for (const auto& control : m_document->gameControls())
            if (control)
                scores.append(newScore(*control, QString::number(control->initial())));
        game->setScores(scores);
        games.append(game);
    }
    while (games.size() > wanted)
        games.removeLast();
    if (before != wanted)
        card->setGameProperties(games);
    return before != wanted;
}

bool CustomSportViewController::updateGamePropertyScores()
{
    const auto card = customScoreCard();
    if (!card || !m_document)
        return false;
    // A clock keeps its time in a timer and not on the card. Leaving clocks out of this list makes
    // reconcile() treat their scores as having no control and drop them.
    CustomControlDescriptionList controls;
    for (const auto& control : m_document->gameControls())
        if (control && control->controlType() != CustomControlType::clock)
            controls.append(control);
    bool changed = false;
    for (const auto& game : card->gameProperties())
        if (game)
            reconcile(*game, controls, false, changed);
    return changed;
}

bool CustomSportViewController::updateScoreCardGrouping()
{
    const auto card = customScoreCard();
    if (!card || !m_document)
        return false;
    // The comparison has to come before the setters, since afterwards both sides would be equal
    // and the change would go unsaved.
    const bool changed = card->groupedBy() != m_document->groupedBy() || card->isGrouped() != m_document->isGrouped();
    card->setGroupedBy(m_document->groupedBy());
    card->setIsGrouped(m_document->isGrouped());
    return changed;
}

void CustomSportViewController::resetScoreCard()
{
    std::shared_ptr<TSScoreCard> card = newScoreCard();
    // The team flags follow the new card's possession from the start.
    card->setPossession(card->possession());
    // The new card has to be in place before the update steps, as each fetches the current card.
    // They then fill it from nothing, in the same order as in rebuild(), with the panels left as
    // they are.
    setScoreCard(card);
    bool changed = updateScoreCardTeams();
    changed = updateTeamScores() || changed;
    changed = updateScoreCardGameProperties() || changed;
    changed = updateGamePropertyScores() || changed;
    changed = updateScoreCardGrouping() || changed;
    if (changed)
        saveScoreCard();
}

void CustomSportViewController::resetGroup(qint64 group)
{
    if (!m_document || group < 0)
        return;
    // Group numbers start at 0: with a size of 4, group 1 covers the teams at index 4 to 7. The
    // number can come from a remote request, so the multiplication and the addition are checked
    // for overflow.
    const qint64 size = m_document->groupSize();
    qint64 first = 0;
    qint64 end = 0;
    if (__builtin_mul_overflow(group, size, &first) || __builtin_add_overflow(first, size, &end))
        return;
    // An incomplete group is not reset at all. With 10 teams in groups of 4, group 2 would end at
    // 12, so the method returns before it touches the last two teams.
    if (end > qint64(m_teamViewControllers.size()) || group >= qint64(m_gamesViewControllers.size()))
        return;
    for (qint64 i = first; i < end; ++i)
        m_teamViewControllers[size_t(i)]->resetToInitialValues();
    m_gamesViewControllers[size_t(group)]->resetToInitialValues();
}

QList<QWidget*> CustomSportViewController::makeTeamStacks(qint64 count, qint64 perStack, qint64 groupedBy, bool isGrouped)
{
    QList<QWidget*> views;
    // count must not exceed the number of team panels, as they are indexed by it below. A perStack
    // of 0 would keep the loop from ever ending.
    if (count < 1 || perStack < 1)
        return views;
    qsizetype gameIndex = 0;
    qint64 k = 0;
    for (qint64 start = 0; start < count; start += perStack, ++k) {
        QList<QWidget*> cells;
        // A lone team takes the whole row, without empty cells beside it.
        if (count == 1) {
            cells.append(m_teamViewControllers[0]->view());
        } else {
            // The last stack is filled up with empty cells: 7 teams at 4 to a stack give teams 1
            // to 4, then teams 5 to 7 and one empty cell.
            for (qint64 i = start; i < start + perStack; ++i)
                cells.append(i < count ? m_teamViewControllers[size_t(i)]->view() : emptyView());
            // The auxiliary panel of the stack goes between its two teams, so this works just for
            // stacks of two: team, auxiliary panel, team.
            if (perStack == 2 && k < qint64(m_auxViewControllers.size()))
                cells.insert(1, m_auxViewControllers[size_t(k)]->view());
        }
        QWidget* stack = stackOf(cells, Qt::Horizontal, 2, QStringLiteral("teamStack"));
        // Each stack of a grouped sport gets the next game panel below it. Teams left over after
        // the last whole group find no game panel and get a plain stack.
        if (isGrouped && groupedBy < count && gameIndex < qsizetype(m_gamesViewControllers.size())) {
            QWidget* game = m_gamesViewControllers[size_t(gameIndex++)]->view();
            auto* group = new QWidget;
            group->setObjectName(QStringLiteral("groupView"));
            auto* layout = new QVBoxLayout(group);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            layout->addWidget(stack, 1);
            layout->addWidget(game);
            game->show();
            views.append(group);
        } else {
            views.append(stack);
        }
    }
    return views;
}

void CustomSportViewController::layoutTeamControls()
{
    if (!m_document)
        return;
    QWidget* area = teamControlsView();
    // The panels' views leave the containers of the pass before, which go.
    for (const auto& panel : m_teamViewControllers)
        if (panel->isViewLoaded())
            panel->view()->setParent(nullptr);
    for (const auto& panel : m_auxViewControllers)
        if (panel->isViewLoaded())
            panel->view()->setParent(nullptr);
    for (const auto& panel : m_gamesViewControllers)
        if (panel->isViewLoaded())
            panel->view()->setParent(nullptr);
    // Deleting a container destroys the widgets inside it, so this must stay after the loops that
    // take the panels' views out. On the first pass there is no container and nothing happens.
    delete m_layoutContainer.data();

    const qint64 t = qint64(m_teamViewControllers.size());
    const qint64 g = m_document->groupSize();
    const bool grouped = m_document->isGrouped();
    const qint64 q = t / g;
    const qint64 r = t % g;
    // Teams per row when they are not grouped, with q = t / g and r = t % g. 8 teams and g = 2: q
    // is 4, so two rows of 4. 9 teams: r is 1, which adds one below, so rows of 5 and 4. 12 teams:
    // q is 6, above 5, so the width stays at 6 and there are two rows.
    const qint64 base = q <= 5 ? std::max(q, g) : (g > 6 ? g : 6);

    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("teamControlsContainer"));
    m_layoutContainer = container;
    area->layout()->addWidget(container);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    // Several groups: each entry of the list is a stack with its game panel. Groups of up to two
    // teams stand in pairs, larger ones take a row each. Three groups of 2 give two rows, the
    // second filled up with an empty view.
    if (grouped && g < t) {
        const QList<QWidget*> groups = makeTeamStacks(t, g, g, true);
        const int perRow = g <= 2 ? 2 : 1;
        QList<QWidget*> rows;
        for (qsizetype i = 0; i < groups.size(); i += perRow) {
            QList<QWidget*> row = groups.mid(i, perRow);
            while (row.size() < perRow)
                row.append(emptyView());
            rows.append(stackOf(row, Qt::Horizontal, 8, QStringLiteral("groupRow")));
        }
        QWidget* grid = stackOf(rows, Qt::Vertical, 8, QStringLiteral("groupGrid"));
        grid->layout()->setContentsMargins(2, 2, 2, 2);
        column->addWidget(grid, 1);
        // The game panels already sit under their groups, so the code below must not place the
        // first one again.
        return;
    }
    // Reached when the teams are not grouped or a single group covers them all. In the second case
    // makeTeamStacks() attaches no game panel, because it asks for more teams than groupedBy, so
    // the panel added below is placed once.
    const qint64 perStack = grouped ? g : base + (r > 0 ? 1 : 0);
    QWidget* stacks = stackOf(makeTeamStacks(t, perStack, g, grouped), Qt::Vertical, 2, QStringLiteral("teamStacks"));
    column->addWidget(stacks, 1);
    if (!m_gamesViewControllers.empty()) {
        QWidget* game = m_gamesViewControllers.front()->view();
        column->addWidget(game);
        game->show();
    }
}

void CustomSportViewController::layoutPanels()
{
    // An existing layout shows that this has been done already, so further calls change nothing.
    // Later changes to the panels happen inside teamControlsView(), which stays where it is.
    QWidget* control = controlView();
    if (!control || control->layout())
        return;
    auto* column = new QVBoxLayout(control);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(teamControlsView());
    column->addWidget(macroViewController()->view(), 1);
    for (const auto& panel : m_teamViewControllers)
        panel->viewWillAppear();
}

void CustomSportViewController::reloadPanels()
{
    for (const auto& panel : m_teamViewControllers)
        panel->reloadData();
    for (const auto& panel : m_gamesViewControllers)
        panel->updateControls();
    for (const auto& panel : m_auxViewControllers)
        panel->updateControls();
}

void CustomSportViewController::hideEditorView()
{
    SportViewController::hideEditorView();
    // The editor's changes are written when Settings closes, not only at the autosave delay.
    if (m_document && m_document->isDocumentEdited()) {
        TSError error;
        if (!m_document->autosaveNow(&error))
            qCWarning(lcCustomSport, "the controls were not saved: %s", qPrintable(error.localizedDescription()));
    }
    // Set by the observers of setDocument() or by configurationDidChange(). Closing Settings
    // without such a change leaves panels, clocks and scoreboard alone.
    if (!m_needsToUpdate)
        return;
    clearScoreboard();
    rebuild();
    revealScoreboard();
    m_needsToUpdate = false;
    // Generated from the new controls already: nothing to offer.
    if (std::exchange(m_templateFollowsControls, false))
        return;
    // The template was made for the old controls: offer a new one.
    QPointer<CustomSportViewController> self(this);
    SportsSettingsDialogs::shared().beginAlert(
        TSLocalizedString(QStringLiteral("TS_CONTROLS_CHANGED"), QString(),
                          QStringLiteral("The controls have changed. Generate the scoreboard template from them?")),
        TSLocalizedString(QStringLiteral("TS_CONTROLS_CHANGED_INFO"), QString(),
                          QStringLiteral("The current scoreboard slide is replaced by one with an element for every control.")),
        {TSLocalizedString(QStringLiteral("TS_OVERWRITE_TEMPLATE"), QString(), QStringLiteral("Overwrite current Template")),
         TSLocalizedString(QStringLiteral("TS_NOT_NOW"), QString(), QStringLiteral("Not Now"))},
        [self](int answer) {
            // The answer is the index in the button list: 0 overwrites the template, 1 is "Not
            // Now". The screen may be gone by the time the answer comes, hence the check of self.
            if (!self || answer != 0)
                return;
            if (SportEditorViewController* editor = self->editorController())
                editor->settingsEditorController()->generateTemplate();
        },
        view() ? view()->window() : nullptr);
}

void CustomSportViewController::exitSport()
{
    SportViewController::exitSport();
    // Saving has to come before setDocument(nullptr), which lets go of the document. A failed save
    // is logged and does not keep the sport from closing.
    if (m_document) {
        TSError error;
        if (!m_document->autosaveNow(&error))
            qCWarning(lcCustomSport, "the controls were not saved: %s", qPrintable(error.localizedDescription()));
        if (TSDocumentController* controller = TSDocumentController::existingSharedController())
            controller->removeDocument(m_document);
    }
    // This also drops the observers and the configuration token, so a later change to the document
    // no longer reaches a screen that has been left.
    setDocument(nullptr);
    m_timerEndTokens.clear();
    m_teamViewControllers.clear();
    m_gamesViewControllers.clear();
    m_auxViewControllers.clear();
}

// ---------------------------------------------------------------- values

std::shared_ptr<CustomCollectionObject> CustomSportViewController::teamCollection(TeamViewController* panel) const
{
    const auto card = customScoreCard();
    if (!card || !qobject_cast<CustomTeamViewController*>(panel))
        return nullptr;
    // The panel is found by its address, and its index is the index of the team on the card. The
    // result is null for a panel that is not in the list and for a card with fewer teams than
    // panels.
    for (size_t i = 0; i < m_teamViewControllers.size(); ++i) {
        if (m_teamViewControllers[i].get() != panel)
            continue;
        const CustomCollectionObjectList teams = card->teams();
        return qsizetype(i) < teams.size() ? teams[qsizetype(i)] : nullptr;
    }
    return nullptr;
}

QString CustomSportViewController::teamName(TeamViewController* panel) const
{
    if (const auto team = teamCollection(panel))
        return team->name();
    return TSLocalizedString(QStringLiteral("TS_TEAM_NAME"), QString(), QStringLiteral("Team Name"));
}

void CustomSportViewController::setTeamName(const QString& name, TeamViewController* panel)
{
    if (const auto team = teamCollection(panel)) {
        team->setName(name);
        saveScoreCard();
    }
}

void CustomSportViewController::setTeamNameWithIndex(qint64 index, const QString& name)
{
    if (index < 0 || index >= qint64(m_teamViewControllers.size()))
        return;
    setTeamName(name, m_teamViewControllers[size_t(index)].get());
    // The name is stored first and the panel then updated through the dispatch. The lambda carries
    // the index and not the panel, and looks the panel up again, so a panel removed in the
    // meantime is simply not found.
    TSSportScreenDispatch(this, [index, name](SportViewController* screen) {
        auto* custom = static_cast<CustomSportViewController*>(screen);
        if (CustomTeamViewController* panel = custom->teamViewController(index))
            panel->setTeamName(name);
    });
}

void CustomSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key)
{
    const auto team = teamCollection(teamView);
    if (!team)
        return;
    // The limits come from the first number control with this key. A key without one, such as that
    // of a possession control, is stored as given.
    for (UpdateControlValueProtocol* control : teamView->controls()) {
        auto* number = dynamic_cast<NumberDisplayController*>(control);
        if (!number || number->key() != key)
            continue;
        value = std::max(value, number->minIntegerValue());
        // A maximum of 0 or less means no upper limit. With limits 0 and 5 a value of 9 becomes 5;
        // with a maximum of 0 it stays 9.
        if (number->maxIntegerValue() > 0 && number->maxIntegerValue() < value)
            value = number->maxIntegerValue();
        break;
    }
    const auto score = scoreWithKey(team, key);
    const QString text = QString::number(value);
    // An unchanged value causes no save, and a key without a score on the card is ignored.
    if (score && score->value() != text) {
        score->setValue(text);
        saveScoreCard();
    }
}

qint64 CustomSportViewController::teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key)
{
    const auto score = scoreWithKey(teamCollection(teamView), key);
    // Scores are kept as text, so a missing score and a text that is not a whole number both read
    // as 0.
    return score ? integer(score->value()).value_or(0) : 0;
}

void CustomSportViewController::teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value,
                                                             const QString& key)
{
    // "name" is the one text a team panel can store; other keys are ignored here and read as an
    // empty string.
    if (key == QLatin1String("name"))
        setTeamName(value, teamView);
}

QString CustomSportViewController::teamViewStringValueForKey(TeamViewController* teamView, const QString& key)
{
    return key == QLatin1String("name") ? teamName(teamView) : QString();
}

void CustomSportViewController::gameViewSetIntValueForKey(CustomGameViewController* gameView, qint64 value,
                                                          const QString& key)
{
    const auto card = customScoreCard();
    if (!card)
        return;
    const CustomCollectionObjectList games = card->gameProperties();
    // A panel that is not in this list, such as an auxiliary one, runs through the loop without a
    // match, and its value is not stored on the card.
    for (size_t i = 0; i < m_gamesViewControllers.size(); ++i) {
        if (m_gamesViewControllers[i].get() != gameView)
            continue;
        if (qsizetype(i) >= games.size())
            return;
        for (SportsPanelController* control : gameView->controls()) {
            auto* number = qobject_cast<NumberDisplayController*>(control);
            if (!number || number->key() != key)
                continue;
            // The same limits as for team values: first the minimum, then a maximum if it is above
            // 0.
            value = std::max(value, number->minIntegerValue());
            if (number->maxIntegerValue() > 0 && number->maxIntegerValue() < value)
                value = number->maxIntegerValue();
            break;
        }
        const auto score = scoreWithKey(games[qsizetype(i)], key);
        const QString text = QString::number(value);
        if (score && score->value() != text) {
            score->setValue(text);
            saveScoreCard();
        }
        return;
    }
}

qint64 CustomSportViewController::gameViewIntegerValueForKey(CustomGameViewController* gameView, const QString& key)
{
    const auto card = customScoreCard();
    if (!card)
        return 0;
    const CustomCollectionObjectList games = card->gameProperties();
    for (size_t i = 0; i < m_gamesViewControllers.size(); ++i) {
        if (m_gamesViewControllers[i].get() != gameView)
            continue;
        // The card can hold fewer games than there are panels, so the index is checked before it
        // is used.
        if (qsizetype(i) >= games.size())
            return 0;
        const auto score = scoreWithKey(games[qsizetype(i)], key);
        return score ? integer(score->value()).value_or(0) : 0;
    }
    return 0;
}

QVariantMap CustomSportViewController::scores() const
{
    const auto card = customScoreCard();
    if (!card || !m_document)
        return {};
    QVariantList macros;
    if (const auto data = sportsData())
        for (const auto& macro : data->macros())
            macros.append(QVariant::fromValue(macro));
    QVariantList clocks;
    if (TSClocksController* controller = clocksController())
        for (const auto& timer : controller->timers())
            clocks.append(QVariant::fromValue(timer));
    // The map holds shared pointers to the card and the document, not copies of their contents, so
    // whoever receives it sees later changes and can make some.
    return {{QStringLiteral("scoreCard"), QVariant::fromValue(card)},
            {QStringLiteral("configure"), QVariant::fromValue(m_document)},
            {QStringLiteral("macros"), macros},
            {QStringLiteral("clocks"), clocks}};
}

// ---------------------------------------------------------------- slide binding

void CustomSportViewController::bindInCollection(const std::shared_ptr<TSShapeElement>& element,
                                                 const std::shared_ptr<CustomCollectionObject>& collection,
                                                 const QString& key, bool& plain)
{
    // Tells the caller whether the key matched a score as it stands. It stays false for a
    // bracketed key, even when that has been bound.
    plain = false;
    if (const auto score = scoreWithKey(collection, key)) {
        bindByToken(element, QVariant::fromValue(score), QStringLiteral("value"));
        plain = true;
        return;
    }
    // A key may name one side of a switch. For "possession[1]" the brackets are at 10 and 12:
    // left(10) is "possession", the one character between is "1", and the element follows
    // switch_1. Any other whole number gives switch_0, and text between the brackets that is no
    // number binds nothing.
    const qsizetype open = key.indexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : key.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return;
    const auto score = scoreWithKey(collection, key.left(open));
    const auto side = integer(key.mid(open + 1, close - open - 1));
    if (score && side)
        bindByToken(element, QVariant::fromValue(score), *side == 1 ? QStringLiteral("switch_1") : QStringLiteral("switch_0"));
}

void CustomSportViewController::bindSportElement(const std::shared_ptr<TSShapeElement>& element)
{
    const auto card = customScoreCard();
    if (!element || !card)
        return;
    const QString name = element->storedDisplayName();
    // An element is bound by its display name, a number and a key joined by an underscore.
    // "3_fouls" gives number 3, index 2 and key "fouls". Names without an underscore, or with
    // nothing or no number before it, are left alone.
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore <= 0)
        return;
    const std::optional<qint64> number = integer(name.left(underscore));
    if (!number)
        return;
    // Numbers below 2 all mean the first entry, so "0_fouls" and "1_fouls" both use index 0.
    const qint64 index = *number >= 2 ? *number - 1 : 0;
    const QString key = name.mid(underscore + 1);
    const bool isText = std::dynamic_pointer_cast<TSTextElement>(element) != nullptr;
    const CustomCollectionObjectList teams = card->teams();
    // The team is tried before the game of the same number, so a key found in both as a plain key
    // is bound to the team.
    if (index < teams.size()) {
        const auto& team = teams[qsizetype(index)];
        if (isText && key == QLatin1String("name")) {
            bindByToken(element, QVariant::fromValue(team), QStringLiteral("name"));
            return;
        }
        if (isText) {
            if (const auto score = scoreWithKey(team, key)) {
                bindByToken(element, QVariant::fromValue(score), QStringLiteral("value"));
                return;
            }
        } else {
            bool plain = false;
            bindInCollection(element, team, key, plain);
            // Without a plain match the search goes on to the game with the same number.
            if (plain)
                return;
        }
    }
    const CustomCollectionObjectList games = card->gameProperties();
    if (index >= games.size())
        return;
    const auto& game = games[qsizetype(index)];
    if (!isText) {
        bool plain = false;
        bindInCollection(element, game, key, plain);
        return;
    }
    if (const auto score = scoreWithKey(game, key)) {
        bindByToken(element, QVariant::fromValue(score), QStringLiteral("value"));
        return;
    }
    if (index >= qint64(m_gamesViewControllers.size()))
        return;
    // Clocks have no score on the card, so they are found through the panel's controls. The name
    // is rebuilt from the number and the clock's title and must equal the element's name in full.
    // Clocks without a title or a timer are passed over.
    for (SportsPanelController* control : m_gamesViewControllers[size_t(index)]->controls()) {
        auto* clock = qobject_cast<ClockViewController*>(control);
        if (!clock || clock->title().isEmpty() || !clock->clock())
            continue;
        const QString candidate = QString::number(*number) + QLatin1Char('_') + CustomControlDescription::keyForTitle(clock->title());
        if (candidate == name) {
            bindByToken(element, QVariant::fromValue(clock->clock()), QStringLiteral("currentTime"), gameClockFormatString());
            return;
        }
    }
}

// ---------------------------------------------------------------- clocks

void CustomSportViewController::observeTimerEnd(const std::shared_ptr<TSTimer>& timer)
{
    // setUpClocks() runs at each rebuild and can bring the same timer again. One observer for each
    // uuid keeps the end of a timer from being handled twice.
    if (!timer || m_timerEndTokens.count(timer->uuid()))
        return;
    QPointer<CustomSportViewController> self(this);
    const QString uuid = timer->uuid();
    m_timerEndTokens[uuid] = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTimerEventScheduledEndNotification, timer.get(), [self, uuid](const TSNotification& notification) {
            const QString name = notification.name;
            // The work is moved to the main thread before the screen is touched. The uuid travels
            // instead of the timer, so the lambda does not keep the timer alive.
            TSMainThread::runOnMain([self, name, uuid] {
                if (self)
                    self->timerDidExpire(name, uuid);
            });
        });
}

void CustomSportViewController::setUpClocks()
{
    TSClocksController* controller = clocksController();
    if (!controller)
        return;
    // A running game's clock times survive the rebuild.
    if (!clocksInUse().isEmpty())
        recordClocksData();
    for (const auto& timer : clocksInUse())
        removeClockInUse(timer);
    // With two or more game panels the same clock title occurs in each, so the timer's name
    // carries the panel's tag: "1_Shot Clock" and "2_Shot Clock". With one panel the title alone
    // is the name.
    const bool prefixed = m_gamesViewControllers.size() >= 2;
    bool added = false;
    for (const auto& game : m_gamesViewControllers) {
        for (SportsPanelController* control : game->controls()) {
            auto* clock = qobject_cast<ClockViewController*>(control);
            if (!clock)
                continue;
            if (!clock->title().isEmpty()) {
                const QString name = prefixed ? QString::number(game->tag()) + QLatin1Char('_') + clock->title() : clock->title();
                std::shared_ptr<TSTimer> timer;
                // Timers are reused by name, so an unchanged clock keeps its timer over a rebuild.
                // A clock with a new title gets another timer, made here if there is none of that
                // name.
                for (const auto& t : controller->timers())
                    if (t->name() == name) {
                        timer = t;
                        break;
                    }
                if (!timer) {
                    timer = TSTimer::init();
                    timer->setName(name);
                    timer->setMode(TSTimerMode::countdown);
                    controller->addTimer(timer);
                    added = true;
                }
                if (clock->clock() != timer)
                    clock->setClock(timer);
            }
            if (const auto timer = clock->clock()) {
                addClockInUse(timer);
                observeTimerEnd(timer);
                timer->reset();
            }
        }
    }
    // The timers document is written only when a timer was added, and once for all of them.
    if (added && controller->timersDocument()) {
        TSError error;
        if (!controller->timersDocument()->save(&error))
            qCWarning(lcCustomSport, "Could not save Timers: %s", qPrintable(error.localizedDescription()));
    }
    // The recorded times are put back after this call, because the reset above and the settings
    // applied here both change the timers.
    applyClockSettings();
    restoreClocksData();
    // The clocks follow the controls document, which keeps their undo.
    forgetClockSetUpUndo();
}

void CustomSportViewController::applyClockSettings()
{
    TSClocksController* controller = clocksController();
    if (!controller || !m_document)
        return;
    CustomControlDescriptionList clocks;
    for (const auto& control : m_document->gameControls())
        if (control && control->controlType() == CustomControlType::clock)
            clocks.append(control);
    for (const auto& timer : controller->timers()) {
        // "2_Shot Clock" is the clock titled "Shot Clock" of game panel 2.
        QString title = timer->name();
        const qsizetype underscore = title.indexOf(QLatin1Char('_'));
        // The full name is always tried, but a leading number puts the shorter form first. "2_Shot
        // Clock" is looked up as "Shot Clock" and then as a whole, while "Half_Time" is looked up
        // as a whole only, since "Half" is no number.
        QStringList keys{CustomControlDescription::keyForTitle(title)};
        if (underscore > 0 && integer(title.left(underscore)))
            keys.prepend(CustomControlDescription::keyForTitle(title.mid(underscore + 1)));
        std::shared_ptr<CustomControlDescription> description;
        for (const QString& key : keys) {
            for (const auto& clock : clocks)
                if (clock->key() == key) {
                    description = clock;
                    break;
                }
            if (description)
                break;
        }
        // Timers that match no clock control of the sport keep their own settings.
        if (!description)
            continue;
        timer->setFormat(description->format() ? description->format() : sportDefaultClockFormat());
        timer->setFromTime(description->fromTime());
        // For a clock the description's initial value serves as a switch: 1 sounds the horn when
        // the time is up, any other value does not.
        timer->setShouldSoundHorn(description->initial() == 1);
        // A stopped clock shows its time in the new format and duration now,
        // not at its next start.
        if (!timer->isRunning())
            timer->restoreCurrentTimeWith(timer->currentSeconds());
    }
}

void CustomSportViewController::timerDidExpire(const QString& name, const QString& uuid)
{
    if (name != TSTimerEventScheduledEndNotification || !clocksController())
        return;
    // The timer is looked up again when it ends, so the horn follows the setting of that moment,
    // and a timer removed since then does nothing.
    for (const auto& timer : clocksController()->timers()) {
        if (timer->uuid() != uuid)
            continue;
        if (timer->shouldSoundHorn())
            setHorn(true);
        return;
    }
}

std::shared_ptr<TSTimer> CustomSportViewController::timerForClockKey(const QString& key) const
{
    TSClocksController* controller = clocksController();
    if (!controller)
        return nullptr;
    // The whole name is turned into a key, including a panel number in front, because clockKey()
    // builds its keys in that form.
    for (const auto& timer : controller->timers())
        if (CustomControlDescription::keyForTitle(timer->name()) == key)
            return timer;
    return nullptr;
}

// ---------------------------------------------------------------- remote actions

CustomSportViewController::RemoteArguments CustomSportViewController::parseRemoteArguments(const QString& argument)
{
    // "Team,2,score,5" gives target "Team", index 2, key "score" and value 5. Missing parts become
    // empty text, a missing or unreadable index -1, which readAddressed() refuses, and a missing
    // value 0. A duration such as "10:00" is no whole number, so it is read from valueText.
    const QStringList parts = argument.split(QLatin1Char(','));
    RemoteArguments arguments;
    arguments.target = parts.value(0);
    arguments.index = parts.size() > 1 ? integer(parts[1]).value_or(-1) : -1;
    arguments.key = parts.value(2);
    arguments.value = parts.size() > 3 ? integer(parts[3]).value_or(0) : 0;
    arguments.valueText = parts.value(3);
    return arguments;
}

QString CustomSportViewController::remoteAction(const QString& action, const QString& argument)
{
    // The lambda refers to both arguments by reference, so it must not be kept beyond this call.
    return answerOnMain([&] { return remoteActionOnMain(action, argument); });
}

QString CustomSportViewController::remoteActionOnMain(const QString& action, const QString& argument)
{
    const RemoteArguments arguments = parseRemoteArguments(argument);
    if (action == QLatin1String("newGame")) {
        // With a group number, counted from 0, just that group starts anew. Without a usable
        // number the action goes to the base class, which handles a new game for the whole sport.
        const std::optional<qint64> group = integer(arguments.target);
        if (!group || *group < 0)
            return SportViewController::remoteAction(action, argument);
        // As the base's new game: refused where the API asks for a token.
        if (!remoteRequestIsAuthenticated() &&
            TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("apiRequiresAuthentication"))) {
            qCWarning(lcCustomSport, "remote action newGame refused: the request carried no valid token");
            return QString();
        }
        resetGroup(*group);
        saveScoreCard();
        return QString();
    }
    if (action == QLatin1String("setValue"))
        return remoteSetValue(arguments);
    // Increment, decrement and switch are one operation with different steps, so they share the
    // address check, the limits and the answer.
    if (action == QLatin1String("increment"))
        return remoteAddValue(arguments, arguments.value);
    if (action == QLatin1String("decrement"))
        return remoteAddValue(arguments, saturatedNegation(arguments.value));
    if (action == QLatin1String("switch"))
        return remoteAddValue(arguments, remoteSwitchStep(arguments));
    if (action == QLatin1String("startClock"))
        return remoteStartClock(arguments);
    if (action == QLatin1String("resetClock"))
        return remoteResetClock(arguments, std::nullopt);
    if (action == QLatin1String("clockDuration"))
        return remoteResetClock(arguments, arguments.valueText);
    if (action == QLatin1String("clockStatus"))
        return remoteClockStatus(arguments);
    return SportViewController::remoteAction(action, argument);
}

std::optional<qint64> CustomSportViewController::readAddressed(const RemoteArguments& arguments)
{
    // nullopt means that the address names no panel. A valid panel with an unknown key still gives
    // 0, so callers can tell a bad address from a value of 0.
    if (arguments.index < 0)
        return std::nullopt;
    if (arguments.target == QLatin1String("Team")) {
        if (arguments.index >= qint64(m_teamViewControllers.size()))
            return std::nullopt;
        return teamViewIntegerValueForKey(m_teamViewControllers[size_t(arguments.index)].get(), arguments.key);
    }
    if (arguments.target == QLatin1String("Game")) {
        if (arguments.index >= qint64(m_gamesViewControllers.size()))
            return std::nullopt;
        return gameViewIntegerValueForKey(m_gamesViewControllers[size_t(arguments.index)].get(), arguments.key);
    }
    return std::nullopt;
}

bool CustomSportViewController::writeAddressed(const RemoteArguments& arguments, qint64 value)
{
    // Reading first checks the address: past this line the target is "Team" or "Game" and the
    // index lies within its list, which the conversions below rely on.
    if (!readAddressed(arguments))
        return false;
    if (arguments.target == QLatin1String("Team"))
        teamViewSetIntValueForKey(m_teamViewControllers[size_t(arguments.index)].get(), value, arguments.key);
    else
        gameViewSetIntValueForKey(m_gamesViewControllers[size_t(arguments.index)].get(), value, arguments.key);
    return true;
}

void CustomSportViewController::reloadAddressed(const RemoteArguments& arguments)
{
    const bool team = arguments.target == QLatin1String("Team");
    const qint64 index = arguments.index;
    // The lambda takes plain values and checks the index again, because the panels can have
    // changed by the time it runs.
    TSSportScreenDispatch(this, [team, index](SportViewController* screen) {
        auto* custom = static_cast<CustomSportViewController*>(screen);
        if (team && index >= 0 && index < qint64(custom->m_teamViewControllers.size()))
            custom->m_teamViewControllers[size_t(index)]->reloadData();
        else if (!team && index >= 0 && index < qint64(custom->m_gamesViewControllers.size()))
            custom->m_gamesViewControllers[size_t(index)]->updateControls();
    });
}

QString CustomSportViewController::remoteSetValue(const RemoteArguments& arguments)
{
    if (!writeAddressed(arguments, arguments.value))
        return QString();
    reloadAddressed(arguments);
    // The answer is read back after the write, so it shows the value as limited: asking for 9 with
    // a maximum of 5 answers "5". A bad address answers with an empty string.
    return QString::number(readAddressed(arguments).value_or(0));
}

QString CustomSportViewController::remoteAddValue(const RemoteArguments& arguments, std::optional<qint64> step)
{
    const std::optional<qint64> current = readAddressed(arguments);
    if (!current)
        return QString();
    // Two limits apply in turn: the sum stays within qint64 here, then the setter applies the
    // control's own minimum and maximum. A missing step counts as 0.
    writeAddressed(arguments, saturatedAdd(*current, step.value_or(0)));
    reloadAddressed(arguments);
    return QString::number(readAddressed(arguments).value_or(0));
}

std::optional<qint64> CustomSportViewController::remoteSwitchStep(const RemoteArguments& arguments)
{
    if (arguments.target != QLatin1String("Team") && arguments.target != QLatin1String("Game"))
        return 0;
    const std::optional<qint64> current = readAddressed(arguments);
    // A value of 1 steps down to 0 and a value of 0 up to 1, so repeating the action toggles
    // between the two.
    return current && *current == 1 ? -1 : 1;
}

QString CustomSportViewController::clockKey(const RemoteArguments& arguments) const
{
    // Follows the naming in setUpClocks(): no number with a single game panel, whatever the index
    // says. With more panels the index counts from 0 and the name from 1, so index 1 leads to a
    // key that starts with "2_".
    if (m_gamesViewControllers.size() <= 1)
        return arguments.key;
    qint64 number = 0;
    if (__builtin_add_overflow(arguments.index, 1, &number))
        return QString(); // no timer has an empty key
    return QString::number(number) + QLatin1Char('_') + arguments.key;
}

QString CustomSportViewController::remoteStartClock(const RemoteArguments& arguments)
{
    if (!clocksController())
        return QString();
    const auto timer = timerForClockKey(clockKey(arguments));
    if (!timer)
        return QStringLiteral("00:00");
    // The action toggles: sent to a running clock it stops it. The answer is the time after the
    // change, or "00:00" when no timer has the key.
    if (timer->isRunning())
        timer->stop();
    else
        timer->start();
    return timer->currentTime();
}

QString CustomSportViewController::remoteResetClock(const RemoteArguments& arguments, const std::optional<QString>& time)
{
    if (!clocksController())
        return QString();
    const auto timer = timerForClockKey(clockKey(arguments));
    if (!timer)
        return QStringLiteral("00:00");
    if (timer->isRunning())
        timer->stop();
    // Serves two actions. clockDuration passes a text, which is set as the time and sent back as
    // it came; resetClock passes none and goes on below.
    if (time) {
        timer->setCurrentTimeFrom(*time);
        return *time;
    }
    // The reset runs later through dispatchMain(), and the weak pointer lets it do nothing if the
    // timer is gone by then.
    std::weak_ptr<TSTimer> weak = timer;
    dispatchMain([weak] {
        if (auto t = weak.lock())
            t->reset();
    });
    // The answer is worked out from the start time and not from the current time, which the reset
    // may not have changed yet.
    const auto format = timer->format();
    return format ? format->stringFromSeconds(timer->fromTime()) : timer->fromTimeString();
}

QString CustomSportViewController::remoteClockStatus(const RemoteArguments& arguments)
{
    // An unknown clock, or no clocks controller, answers "0" just like a stopped clock.
    const auto timer = clocksController() ? timerForClockKey(clockKey(arguments)) : nullptr;
    return timer && timer->isRunning() ? QStringLiteral("1") : QStringLiteral("0");
}

// ---------------------------------------------------------------- settings pane and data source

QToolButton* CustomSportViewController::generateTemplateControl()
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("generateTemplateControl"));
    button->setText(TSLocalizedString(QStringLiteral("TS_GENERATE_TEMPLATE"), QString(), QStringLiteral("Generate Template")));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    QAction* add = menu->addAction(TSLocalizedString(QStringLiteral("TS_ADD_NEW_TEMPLATE"), QString(), QStringLiteral("Add new Template")));
    add->setObjectName(QStringLiteral("addGeneratedTemplate"));
    QAction* overwrite = menu->addAction(
        TSLocalizedString(QStringLiteral("TS_OVERWRITE_TEMPLATE"), QString(), QStringLiteral("Overwrite current Template")));
    overwrite->setObjectName(QStringLiteral("generateTemplate"));
    QPointer<CustomSportViewController> self(this);
    // Either choice means that the template will match the current controls. The flag makes
    // hideEditorView() skip its offer, unless a later change to the controls clears it again.
    for (QAction* action : {add, overwrite})
        connect(action, &QAction::triggered, this, [self] {
            if (self)
                self->m_templateFollowsControls = true;
        });
    button->setMenu(menu);
    return button;
}

QWidget* CustomSportViewController::optionControl(int option)
{
    return option == 8 ? generateTemplateControl() : nullptr;
}

bool CustomSportViewController::isGrouped() const { return m_document && m_document->isGrouped(); }

std::pair<qint64, qint64> CustomSportViewController::gameGroupCount() const
{
    if (!m_document || m_document->gameControls().isEmpty())
        return {0, 0};
    if (!m_document->isGrouped())
        return {1, 0};
    const qint64 teams = qint64(m_teamViewControllers.size());
    // The first number counts whole groups, the second the teams left over: 10 teams in groups of
    // 4 give 2 and 2. It counts the panels, so the limit on the number of teams is already
    // applied.
    return {teams / m_document->groupSize(), teams % m_document->groupSize()};
}

QList<QPair<QString, QString>> CustomSportViewController::teamControlTitlesAndKeys() const
{
    QList<QPair<QString, QString>> pairs;
    if (m_document)
        for (const auto& control : m_document->teamControls())
            if (control)
                pairs.append({control->title().value_or(QString()), control->key()});
    return pairs;
}

std::optional<qint64> CustomSportViewController::teamViewTag(qint64 index) const
{
    if (CustomTeamViewController* panel = teamViewController(index))
        return panel->tag();
    return std::nullopt;
}

std::optional<QList<CustomMenuControl>> CustomSportViewController::gameMenuControls() const
{
    // No document gives nullopt, a document without game controls an empty list, so the menu can
    // tell the two apart.
    if (!m_document)
        return std::nullopt;
    QList<CustomMenuControl> controls;
    for (const auto& control : m_document->gameControls())
        if (control)
            controls.append({qint64(control->controlType()), control->title().value_or(QString()), control->key()});
    return controls;
}

CustomTeamViewController* CustomSportViewController::teamViewController(qint64 index) const
{
    // An index outside the list gives null, so callers may pass one that has not been checked but
    // must test the result.
    if (index < 0 || index >= qint64(m_teamViewControllers.size()))
        return nullptr;
    return m_teamViewControllers[size_t(index)].get();
}

#include "moc_CustomSportViewController.cpp"
