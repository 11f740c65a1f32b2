/*
 * Builds the settings panel of one sport and carries changes made there to the sport's data.
 * view() makes the widgets once: buildOutlets() creates the option groups without parents, then
 * viewDidLoad() places those named by the data source's option list. Edits of the horn, the clocks
 * and the template go through m_dataSource, and notifications and viewWillAppear() bring the
 * widgets back in line with it. Panels that belong to connection controllers are borrowed and get
 * detached before the view is destroyed. File panel callbacks check m_alive first, as they can run
 * after the controller is gone.
 */
#include "SettingsViewController.h"

#include "TSFileUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "AuxClockSettingsViewController.h"
#include "ClockFormatterViewController.h"
#include "LiveDataViewController.h"
#include "MuscoController.h"
#include "MuscoViewController.h"
#include "RabbitConnectionController.h"
#include "RabbitConnectionViewController.h"
#include "SportDataOptions.h"
#include "SportScreenCollaborators.h"
#include "SportsController.h"
#include "SportsDocumentCue.h"
#include "SportsSettingsDialogs.h"
#include "TSApplicationCommands.h"
#include "TSAtomicFile.h"
#include "TSAudioCue.h"
#include "TSBundle.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommModuleCue.h"
#include "TSDisplaySlide.h"
#include "TSLocalizedString.h"
#include "TSMenuOperations.h"
#include "TSMainThread.h"
#include "TSPaths.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSPropertyList.h"
#include "TSShapeElement.h"
#include "TSSportsData.h"
#include "TSTimeFormatter.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"
#include "TSTimer.h"
#include "TSUserDefaults.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"
#include "WebRelayViewController.h"

Q_LOGGING_CATEGORY(lcSportSettings, "macros.settings")

namespace {
using TSLocalized::L;

// One session function serves the whole process. The static is made on first use and returned by
// reference, so setParameterSession() replaces it for existing controllers too.
SettingsViewController::ParameterSession& parameterSession()
{
    static SettingsViewController::ParameterSession session;
    return session;
}

// Shared in the same way as the parameter session; while it is empty, generateTemplate() works
// with an empty element list.
SettingsViewController::TemplateElementGenerator& elementGenerator()
{
    static SettingsViewController::TemplateElementGenerator generator;
    return generator;
}

// The row is returned without a parent, so the caller has to place or delete it. The control
// becomes the row's child and takes the spare width through its stretch of 1.
QWidget* titledRow(const QString& title, QWidget* control)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(title));
    layout->addWidget(control, 1);
    return row;
}

// Tells whether two paths name the same file, seeing through links where it can.
// canonicalFilePath() is empty for a file that does not exist, so if either side is missing the
// cleaned absolute paths are compared instead: "/a/x/../b.tiv6" then still equals "/a/b.tiv6".
bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

SettingsViewController::SettingsViewController(QObject* parent) : QObject(parent) {}

// The order matters because a QWidget deletes its children. Borrowed panels are detached first so
// that they survive the view, then groups that were never placed are deleted one by one, and the
// view takes the placed ones with it.
SettingsViewController::~SettingsViewController()
{
    *m_alive = false;
    for (const QPointer<QWidget>& panel : std::as_const(m_borrowedViews))
        if (panel)
            panel->setParent(nullptr);
    // The groups of options the screen does not list are in no view.
    for (const QPointer<QWidget>& group : {m_hornGroupView, m_hornSettingsView, m_timeOutSettingsView,
                                           m_inningsSettingsView, m_radarSettingsView, m_statCrewEnableView,
                                           m_autoCalculateTotalsView})
        if (group && !group->parent())
            delete group.data();
    delete m_view.data();
    delete m_liveDataSettingsController;
}

RabbitConnectionController* SettingsViewController::radarConnectionController() const
{
    return m_radarConnectionController;
}

void SettingsViewController::setRadarConnectionController(RabbitConnectionController* controller)
{
    m_radarConnectionController = controller;
}

MuscoController* SettingsViewController::muscoConnectionController() const
{
    return m_muscoConnectionController;
}

void SettingsViewController::setMuscoConnectionController(MuscoController* controller)
{
    m_muscoConnectionController = controller;
}

// Remembers a panel that another object owns, so that the destructor can detach it. Asking again
// for the same panel adds no second entry, and null passes through unrecorded.
QWidget* SettingsViewController::borrowedView(QWidget* panel)
{
    if (panel && !m_borrowedViews.contains(panel))
        m_borrowedViews.append(panel);
    return panel;
}

// The strings are the contract with observers: they must match the names used in
// setScoreBoardThumbnail() and updateHornButton(), or a change would be announced under a key that
// nobody can read.
void SettingsViewController::registerKeys(TSKeyRegistrar<SettingsViewController>& keys)
{
    keys.key(QStringLiteral("scoreBoardThumbnail"), [](const SettingsViewController& c) { return QVariant(c.m_scoreBoardThumbnail); });
    keys.key(QStringLiteral("audioHornInUse"), [](const SettingsViewController& c) { return c.m_audioHornInUse; });
    keys.key(QStringLiteral("isCustomEditor"), [](const SettingsViewController& c) { return c.m_isCustomEditor; });
}

// An empty function brings back the device's own parameter editor, see handleAddCommModuleCue().
void SettingsViewController::setParameterSession(ParameterSession session) { parameterSession() = std::move(session); }

void SettingsViewController::setTemplateElementGenerator(TemplateElementGenerator generator)
{
    elementGenerator() = std::move(generator);
}

// The will and did calls must enclose the assignment, so that an observer can tell the old image
// from the new one. The label exists only once the view is built; the value itself can be set
// earlier. A null image becomes a null pixmap and clears the label.
void SettingsViewController::setScoreBoardThumbnail(const QImage& image)
{
    willChangeValueForKey(QStringLiteral("scoreBoardThumbnail"));
    m_scoreBoardThumbnail = image;
    didChangeValueForKey(QStringLiteral("scoreBoardThumbnail"));
    if (m_thumbnailView)
        m_thumbnailView->setPixmap(QPixmap::fromImage(image));
}

// A manager set on this controller takes precedence over the shared one.
std::shared_ptr<TSCommModuleConnectionManager> SettingsViewController::connectionManager() const
{
    return m_connectionManager ? m_connectionManager : TSCommModuleConnectionManager::sharedConnectionManager();
}

void SettingsViewController::save()
{
    if (m_dataSource)
        m_dataSource->saveSportsData();
}

// The index is kept in the user defaults per sport, under a key such as
// "Baseball_scoreboardSlideIndex". It is returned as stored and may not fit the current document,
// so generateTemplate() checks its range before using it. addGeneratedTemplate() writes the same
// key.
qint64 SettingsViewController::scoreboardSlideIndex() const
{
    if (!m_dataSource)
        return 0;
    return TSUserDefaults::standardUserDefaults().integerForKey(m_dataSource->sportsName() + QStringLiteral("_scoreboardSlideIndex"));
}

// There is no separator before the last part: an application named "Board" gets the folder
// "BoardTemplates". resetToDefault() looks here before it turns to the bundled templates.
QString SettingsViewController::userTemplateFolder()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Tivora Scoreboard");
    return TSPaths::applicationSupportFolder() + QStringLiteral("/Tessmoor/") + name + QStringLiteral("Templates");
}

// ---------------------------------------------------------------- view

QWidget* SettingsViewController::view()
{
    // Built on the first call and returned unchanged afterwards. The data source should be in
    // place by then, because the first innings value, the checkbox states, the undo observers and
    // the option list are read from it while the view is built.
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("SettingsViewController"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_optionsStackView = new QWidget;
    m_optionsStackView->setObjectName(QStringLiteral("optionsStackView"));
    m_optionsLayout = new QVBoxLayout(m_optionsStackView);
    m_optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_optionsLayout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_optionsStackView);
    // Must come before the next line, which needs m_templateView, and before viewDidLoad(), which
    // places the groups made here. The options end up above the template because their container
    // was added first.
    buildOutlets();
    layout->addWidget(m_templateView);
    layout->addStretch(1);
    viewDidLoad();
    return m_view;
}

// Creates the fixed groups whether or not the sport uses them. They have no parent yet:
// viewForOption() hands out those that are wanted, and the destructor deletes the rest. The
// auto-calculate, clock and auxiliary clock panels are made later, on demand.
void SettingsViewController::buildOutlets()
{
    // Horn: the pull-down of horn kinds, a test button and the sound file.
    m_hornSettingsView = new QWidget;
    m_hornSettingsView->setObjectName(QStringLiteral("hornSettingsView"));
    {
        auto* row = new QHBoxLayout(m_hornSettingsView);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(new QLabel(L("TS_HORN", "Horn")));
        m_hornOptionsButton = new QToolButton;
        m_hornOptionsButton->setObjectName(QStringLiteral("hornOptionsButton"));
        m_hornOptionsButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_hornOptionsButton);
        m_hornOptionsButton->setMenu(menu);
        // The menu is filled just before it opens, so that its check marks and device list reflect
        // the horn and the connections of that moment.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
        row->addWidget(m_hornOptionsButton, 1);
        auto* file = new QPushButton(L("TS_CHANGE_HORN_FILE", "Choose Sound…"));
        file->setObjectName(QStringLiteral("changeHornAudioFileButton"));
        connect(file, &QPushButton::clicked, this, [this] { changeHornAudioFile(); });
        // Kept as a member because updateHornButton() shows this button for an audio horn only.
        m_changeHornFileButton = file;
        row->addWidget(file);
        auto* test = new QPushButton(L("TS_TEST_HORN", "Test"));
        test->setObjectName(QStringLiteral("soundHornButton"));
        connect(test, &QPushButton::clicked, this, [this] { soundHorn(); });
        row->addWidget(test);
        // The horn button of the game panel.
        m_showHornCheckbox = settingCheckbox("showHornCheckbox", L("TS_SHOW_HORN", "Show Horn"),
                                             &TSSportsData::showHorn, &TSSportsData::setShowHorn);
        row->addWidget(m_showHornCheckbox);
    }

    // Time-outs: the default duration and the overlay shown meanwhile.
    // Undo and Redo in the row go to the time-out clock's document.
    m_timeOutSettingsView = new TSUndoResponderWidget([this] {
        const auto clock = m_dataSource ? m_dataSource->timeOutClock() : nullptr;
        return clock ? clock->undoManager() : nullptr;
    });
    m_timeOutSettingsView->setObjectName(QStringLiteral("timeOutSettingsView"));
    {
        auto* row = new QHBoxLayout(m_timeOutSettingsView);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(new QLabel(L("TS_TIMEOUT_DURATION", "Time Out Duration")));
        m_timeOutDuration = new QLineEdit;
        m_timeOutDuration->setObjectName(QStringLiteral("timeOutDuration"));
        QLineEdit* field = m_timeOutDuration;
        // editingFinished comes with Return and with the loss of focus, not with each keystroke,
        // so a half-typed duration does not reach the clock.
        connect(field, &QLineEdit::editingFinished, this, [this, field] { updateDefaultTimeOutDuration(field); });
        row->addWidget(field);
        m_timeOutOverlayButton = new QToolButton;
        m_timeOutOverlayButton->setObjectName(QStringLiteral("timeOutOverlayButton"));
        m_timeOutOverlayButton->setText(L("TS_TIMEOUT_OVERLAY", "Time Out Overlay"));
        m_timeOutOverlayButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_timeOutOverlayButton);
        m_timeOutOverlayButton->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
        row->addWidget(m_timeOutOverlayButton);
        // An undo changes the clock behind the field's back, so the text is read again after each
        // undo or redo. The observers are tied to the undo manager the clock has at this point,
        // and without a clock or an undo manager none are added.
        if (const auto clock = m_dataSource ? m_dataSource->timeOutClock() : nullptr; clock && clock->undoManager()) {
            for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
                m_timeOutUndoTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
                    name, clock->undoManager(), [this, alive = std::weak_ptr<bool>(m_alive)](const TSNotification&) {
                        if (alive.lock())
                            updateTimeOutDurationField();
                    }));
        }
    }

    // Innings of a game.
    auto* innings = new QSpinBox;
    innings->setObjectName(QStringLiteral("inningsField"));
    // The range is set before the value because setValue() clamps to it: a stored 0 would show as
    // 1 while the stored number stays as it is.
    innings->setRange(1, 99);
    if (m_dataSource && m_dataSource->sportsData())
        innings->setValue(int(m_dataSource->sportsData()->innings()));
    // Connected after the initial setValue(), so that showing the stored number does not save it
    // again. With the spin box's default keyboard tracking, typing 12 over the old number stores 1
    // first and then 12, with a save after each.
    connect(innings, &QSpinBox::valueChanged, this, [this](int value) {
        if (auto data = m_dataSource ? m_dataSource->sportsData() : nullptr) {
            data->setInnings(value);
            save();
        }
    });
    m_inningsSettingsView = titledRow(L("TS_INNINGS", "Innings"), innings);
    m_inningsSettingsView->setObjectName(QStringLiteral("inningsSettingsView"));

    // Radar: the speed display on the game panels, and whether the last
    // speed stays until the next pitch.
    {
        auto* radar = new QWidget;
        auto* row = new QHBoxLayout(radar);
        row->setContentsMargins(0, 0, 0, 0);
        m_showRadarCheckbox = settingCheckbox("showRadarCheckbox", L("TS_SHOW_RADAR", "Show Radar"),
                                              &TSSportsData::showRadar, &TSSportsData::setShowRadar);
        row->addWidget(m_showRadarCheckbox);
        m_holdSpeedCheckbox = settingCheckbox("holdSpeedCheckbox", L("TS_HOLD_RADAR_SPEED", "Hold Radar Speed"),
                                              &TSSportsData::holdSpeed, &TSSportsData::setHoldSpeed);
        row->addWidget(m_holdSpeedCheckbox);
        row->addStretch(1);
        m_radarSettingsView = titledRow(L("TS_RADAR", "Radar"), radar);
    }
    m_radarSettingsView->setObjectName(QStringLiteral("radarSettingsView"));

    // Stat Crew: the switch of the live data panel (the Stat Crew data link),
    // which shows only while it is on (the user default "EnableStatCrew").
    auto* statCrew = new QCheckBox(L("TS_ENABLE_STAT_CREW", "Enable Stat Crew Data Link"));
    statCrew->setObjectName(QStringLiteral("statCrewEnableCheckbox"));
    // The observer holds a guarded pointer because the checkbox can be deleted with its group
    // while the observation still exists.
    QPointer<QCheckBox> statCrewBox = statCrew;
    m_statCrewObservation = TSUserDefaults::standardUserDefaults().observe(
        QStringLiteral("EnableStatCrew"),
        [statCrewBox](const QVariant&, const QVariant&) {
            if (statCrewBox)
                statCrewBox->setChecked(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("EnableStatCrew")));
        },
        true);
    // Uses clicked rather than toggled: the observer above calls setChecked(), which emits toggled
    // but not clicked, so a change of the default is not written back by the box that merely
    // displays it.
    connect(statCrew, &QCheckBox::clicked, this,
            [](bool on) { TSUserDefaults::standardUserDefaults().setBool(on, QStringLiteral("EnableStatCrew")); });
    m_statCrewEnableView = titledRow(L("TS_STAT_CREW", "Stat Crew"), statCrew);
    m_statCrewEnableView->setObjectName(QStringLiteral("statCrewEnableView"));

    // The scoreboard template.
    m_templateView = new QWidget;
    m_templateView->setObjectName(QStringLiteral("templateView"));
    {
        auto* box = new QVBoxLayout(m_templateView);
        box->setContentsMargins(8, 8, 8, 8);
        box->addWidget(new QLabel(L("TS_SCOREBOARD_TEMPLATE", "Scoreboard Template")));
        m_thumbnailView = new QLabel;
        m_thumbnailView->setObjectName(QStringLiteral("scoreBoardThumbnail"));
        m_thumbnailView->setMinimumSize(160, 90);
        box->addWidget(m_thumbnailView);
        auto* buttons = new QHBoxLayout;
        // Makes one button of the template row. The action is optional: an empty function is not
        // connected, which leaves the wiring to the caller.
        auto add = [&](const char* name, const char* key, const char* english, std::function<void()> action) {
            auto* button = new QPushButton(L(key, english));
            button->setObjectName(QString::fromLatin1(name));
            if (action)
                connect(button, &QPushButton::clicked, this, std::move(action));
            buttons->addWidget(button);
            return button;
        };
        add("selectDocumentButton", "TS_SELECT_TEMPLATE", "Select…", [this] { selectDocument(); });
        add("editDocumentButton", "TS_EDIT", "Edit", [this] { editDocument(); });
        add("resetToDefaultButton", "TS_RESET_TO_DEFAULT", "Reset to Default", [this] { resetToDefault(); });
        // Passes no action because the handler needs the button itself as the sender for the slide
        // selector, and that pointer exists only after this call returns.
        QPushButton* slides = add("slideSelectorButton", "TS_SCOREBOARD_LAYOUT", "Layout…", {});
        connect(slides, &QPushButton::clicked, this, [this, slides] { showSlideSelector(slides); });
        buttons->addStretch(1);
        box->addLayout(buttons);
    }
}

// Makes a checkbox tied to one boolean of the sports data, named by its getter and setter. The
// data is fetched again on each click instead of being captured, so the click reaches the object
// that is current then. Without data the box starts unchecked and a click stores nothing.
QCheckBox* SettingsViewController::settingCheckbox(const char* name, const QString& title,
                                                  bool (TSSportsDataC::*get)() const,
                                                  void (TSSportsDataC::*set)(bool))
{
    auto* box = new QCheckBox(title);
    box->setObjectName(QString::fromLatin1(name));
    if (auto data = m_dataSource ? m_dataSource->sportsData() : nullptr)
        box->setChecked(((*data).*get)());
    // Clicks only: showing the current settings writes nothing.
    connect(box, &QCheckBox::clicked, this, [this, set](bool on) {
        if (auto data = m_dataSource ? m_dataSource->sportsData() : nullptr) {
            ((*data).*set)(on);
            save();
        }
    });
    return box;
}

// Copies the stored settings into the boxes made by settingCheckbox(). setChecked() does not emit
// clicked, so no setter or save runs here. Without sports data the boxes keep what they show.
void SettingsViewController::showSettingStates()
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    const std::pair<QCheckBox*, bool> states[] = {{m_showRadarCheckbox, data->showRadar()},
                                                  {m_holdSpeedCheckbox, data->holdSpeed()},
                                                  {m_showHornCheckbox, data->showHorn()}};
    for (const auto& [box, on] : states)
        if (box)
            box->setChecked(on);
}

// Subscribes to template changes, then fills the option column in the order the data source lists
// the options. The subscriptions are made even without a data source; the rest needs one.
void SettingsViewController::viewDidLoad()
{
    m_slideSelectionToken = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSSportsSlideSelectionDidChange"), nullptr, [this](const TSNotification&) { loadThumbnailForScoreboardDocument(); });
    // The template changed as a whole (the slide editor left and saved it):
    // the thumbnail shows it as it is now.
    m_templateChangeToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSDisplaySlide::TSDocumentDidChange, nullptr, [this](const TSNotification& n) {
            // A notification with this entry reports single changed objects, not a change of the
            // whole template, and would cause needless thumbnail work.
            if (n.userInfo.contains(QStringLiteral("slidesModifiedObjects")))
                return;
            const auto cue = representedObject();
            const auto document = cue ? cue->document() : nullptr;
            // Addresses are compared as void pointers, so both sides must come from the same base
            // class. The document is cast to TSTemplateDocument first because generateTemplate()
            // posts that pointer; a derived pointer could hold a different address under multiple
            // inheritance.
            if (document && n.object == static_cast<const void*>(static_cast<const TSTemplateDocument*>(document.get())))
                loadThumbnailForScoreboardDocument();
        });
    if (!m_dataSource)
        return;
    if (!m_liveDataSettingsController)
        m_liveDataSettingsController = new LiveDataViewController(m_dataSource->liveDataController());
    // Stale groups (from an earlier data source) go first.
    while (QLayoutItem* item = m_optionsLayout->takeAt(0)) {
        // Taking an item out of a layout leaves its widget a child of the container, where it
        // would stay visible without a position. Deleting the item does not delete the widget, so
        // a group can be placed again below.
        if (QWidget* w = item->widget())
            w->hide();
        delete item;
    }
    for (int option : m_dataSource->sportDataOptions()) {
        // An option without a panel yields null and leaves no gap.
        if (QWidget* group = viewForOption(option)) {
            // Added before setVisible(), because the layout gives the group its parent; showing a
            // widget without one would open it as a window of its own.
            m_optionsLayout->addWidget(group, 0, Qt::AlignTop);
            // The live data panel keeps its own state: shown only while the
            // Stat Crew switch is on.
            group->setVisible(SportDataOptions(option) != SportDataOptions::liveData
                              || TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("EnableStatCrew")));
        }
    }
    // Comes after the loop, since the relay panel whose visibility it sets is put into the horn
    // group while the options are placed.
    updateHornButton();
}

// Maps one option to its panel, or to null when the option is unknown or its controller is
// missing. The data source must be set for the auxiliary option, which is dereferenced without a
// check; viewDidLoad() makes sure of that.
QWidget* SettingsViewController::viewForOption(int option)
{
    switch (SportDataOptions(option)) {
    case SportDataOptions::innings: return m_inningsSettingsView;
    case SportDataOptions::horn: {
        // Without a relay controller the whole horn group is left out, including the settings for
        // the other kinds of horn.
        if (!m_webRelayController)
            return nullptr;
        // Put together once and then reused. It stacks the controller's own horn row above the
        // relay panel, which belongs to the relay controller and is therefore borrowed.
        if (!m_hornGroupView) {
            m_hornGroupView = new QWidget;
            m_hornGroupView->setObjectName(QStringLiteral("hornGroupView"));
            auto* stack = new QVBoxLayout(m_hornGroupView);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            stack->addWidget(m_hornSettingsView);
            m_webRelayView = borrowedView(m_webRelayController->connectionViewController());
            stack->addWidget(m_webRelayView);
        }
        return m_hornGroupView;
    }
    case SportDataOptions::radar: return m_radarSettingsView;
    case SportDataOptions::hawkeye: {
        RabbitConnectionController* radar = radarConnectionController();
        // Borrowed, because the view belongs to the connection controller and has to outlive this
        // panel.
        return radar ? borrowedView(radar->connectionViewController()->view()) : nullptr;
    }
    case SportDataOptions::musco: {
        MuscoController* musco = muscoConnectionController();
        return musco ? borrowedView(musco->connectionViewController()) : nullptr;
    }
    case SportDataOptions::clockDuration: return clockFormatView();
    case SportDataOptions::timeout: return m_timeOutSettingsView;
    case SportDataOptions::liveData:
        return m_liveDataSettingsController ? m_liveDataSettingsController->view() : nullptr;
    case SportDataOptions::auxilary: {
        auto* button = qobject_cast<QAbstractButton*>(m_dataSource->optionControl(option));
        if (!button)
            return nullptr;
        // The template commands of the custom sport come here.
        QMenu* menu = nullptr;
        if (auto* tool = qobject_cast<QToolButton*>(button))
            menu = tool->menu();
        else if (auto* push = qobject_cast<QPushButton*>(button))
            menu = push->menu();
        // A button with a menu contributes the menu's actions, one without contributes its own.
        // The two commands are recognised by object name, so translated titles make no difference
        // but a renamed object would go unconnected.
        const QList<QAction*> actions = menu ? menu->actions() : button->actions();
        for (QAction* action : actions) {
            if (action->objectName() == QLatin1String("addGeneratedTemplate"))
                connect(action, &QAction::triggered, this, [this] { addGeneratedTemplate(); });
            else if (action->objectName() == QLatin1String("generateTemplate"))
                connect(action, &QAction::triggered, this, [this] { generateTemplate(); });
        }
        return button;
    }
    case SportDataOptions::statCrew: return m_statCrewEnableView;
    case SportDataOptions::autoCalculateTotals: return autoCalculateTotalsView();
    case SportDataOptions::auxClock: return auxClockSettingsViewController()->view();
    }
    return nullptr;
}

// Made on first use with this controller as its parent, so it needs no deletion in the destructor.
// viewWillAppear() reads the member directly and so does not create the panel by asking for it.
ClockFormatterViewController* SettingsViewController::clockFormatterViewController()
{
    if (!m_clockFormatterViewController) {
        m_clockFormatterViewController = new ClockFormatterViewController(m_dataSource, this);
        // The clock is optional in baseball alone; without a data source it counts as required.
        m_clockFormatterViewController->setIsOptional(m_dataSource && m_dataSource->sportMode() == TSSportMode::Baseball);
    }
    return m_clockFormatterViewController;
}

// Hands over the current game clock on each request and then refreshes the controls, in that
// order, so that they show the new clock and not the previous one.
QWidget* SettingsViewController::clockFormatView()
{
    ClockFormatterViewController* panel = clockFormatterViewController();
    panel->setTimer(m_dataSource ? m_dataSource->gameClock() : nullptr);
    panel->updateControlsFromTimer();
    return panel->view();
}

AuxClockSettingsViewController* SettingsViewController::auxClockSettingsViewController()
{
    if (!m_auxClockSettingsViewController)
        m_auxClockSettingsViewController = new AuxClockSettingsViewController(m_dataSource, this);
    return m_auxClockSettingsViewController;
}

// Built on the first request, when the sport lists the option. Clicks go to the data source
// through updateAutoCalculateTotalsOption(), while the initial state is read from the sports data
// and is off when there is none.
QWidget* SettingsViewController::autoCalculateTotalsView()
{
    if (m_autoCalculateTotalsView)
        return m_autoCalculateTotalsView;
    m_autoCalculateTotalsView = new QWidget;
    m_autoCalculateTotalsView->setObjectName(QStringLiteral("autoCalculateTotalsView"));
    auto* layout = new QVBoxLayout(m_autoCalculateTotalsView);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* checkbox = new QCheckBox(L("TS_AUTO_CALCULATE_TOTALS", "Auto Calculate Totals"));
    checkbox->setObjectName(QStringLiteral("autoCalculateTotalsCheckbox"));
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    checkbox->setChecked(data && data->autoCalculateTotals());
    connect(checkbox, &QCheckBox::clicked, this, [this, checkbox] { updateAutoCalculateTotalsOption(checkbox); });
    layout->addWidget(checkbox);
    return m_autoCalculateTotalsView;
}

// Brings the widgets up to date each time the panel is shown, as values may have changed elsewhere
// in the meantime. It repeats no building step and can run any number of times.
void SettingsViewController::viewWillAppear()
{
    updateTimeOutDurationField();
    // The clock panel is refreshed only if it was made and placed in a layout, which depends on
    // the sport's options.
    if (m_clockFormatterViewController && m_clockFormatterViewController->view()->parentWidget())
        m_clockFormatterViewController->viewWillAppear();
    showSettingStates();
    loadThumbnailForScoreboardDocument();
}

// ---------------------------------------------------------------- clocks

void SettingsViewController::endEditing(QLineEdit* field)
{
    // Focus goes to the row around the field, so that the field stops taking keystrokes once its
    // value has been accepted. A field without a parent is left alone.
    if (field && field->parentWidget()) {
        field->parentWidget()->setFocusPolicy(Qt::StrongFocus);
        field->parentWidget()->setFocus();
    }
}

// Sets the game clock's start from the typed text and tells other parts about it. The notification
// carries the text as typed, not the time the clock made of it, and names the clock as sender so
// that observers can tell clocks apart.
void SettingsViewController::updateDefaultStartTime(QLineEdit* field)
{
    const auto clock = m_dataSource && field ? m_dataSource->gameClock() : nullptr;
    if (!clock)
        return;
    const QString text = field->text();
    clock->setFromTimeFrom(text);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSTimerSettingsDidChangeNotification"), clock.get(),
                                               {{QStringLiteral("fromTime"), text}});
    endEditing(field);
}

// Counterpart of updateDefaultStartTime() for the end of the clock's range; it differs in the
// setter and in the key "toTime".
void SettingsViewController::updateDefaultEndTime(QLineEdit* field)
{
    const auto clock = m_dataSource && field ? m_dataSource->gameClock() : nullptr;
    if (!clock)
        return;
    const QString text = field->text();
    clock->setToTimeFrom(text);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSTimerSettingsDidChangeNotification"), clock.get(),
                                               {{QStringLiteral("toTime"), text}});
    endEditing(field);
}

// Shows the time-out clock's start time in the clock's own format, or as the clock's plain string
// if it has no format. It writes to the field alone, so it can run after an undo without changing
// the clock.
void SettingsViewController::updateTimeOutDurationField()
{
    const auto clock = m_dataSource && m_timeOutDuration ? m_dataSource->timeOutClock() : nullptr;
    if (!clock)
        return;
    const auto format = clock->format();
    m_timeOutDuration->setText(format ? format->stringFromSeconds(clock->fromTime()) : clock->fromTimeString());
}

void SettingsViewController::updateDefaultTimeOutDuration(QLineEdit* field)
{
    const auto clock = m_dataSource && field ? m_dataSource->timeOutClock() : nullptr;
    if (!clock)
        return;
    clock->setFromTimeFrom(field->text());
    // The reset has to follow the new start time; done first, it would still work with the old
    // duration.
    clock->reset();
    endEditing(field);
}

void SettingsViewController::updateAutoCalculateTotalsOption(QAbstractButton* checkbox)
{
    if (m_dataSource && checkbox)
        m_dataSource->setAutoCalculateTotals(checkbox->isChecked());
}

// ---------------------------------------------------------------- horn

void SettingsViewController::updateHornButton()
{
    // Derives everything that depends on the kind of horn from the cue's type: two observable
    // flags, the visibility of the file button and the relay panel, and the menu button's text.
    // Each handler here that changes the horn calls it afterwards.
    const auto cue = representedObject();
    const bool custom = cue && cue->sportMode() == TSSportMode::CustomSport;
    // The flags are announced only when they differ from the last state, which spares observers
    // empty changes.
    if (custom != m_isCustomEditor)
        changeValueForKey(QStringLiteral("isCustomEditor"), m_isCustomEditor, custom);
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    const auto horn = data ? data->horn() : nullptr;
    // A cast of a null horn gives null, so having no horn counts as not being an audio horn.
    const bool audio = std::dynamic_pointer_cast<TSAudioCue>(horn) != nullptr;
    if (audio != m_audioHornInUse)
        changeValueForKey(QStringLiteral("audioHornInUse"), m_audioHornInUse, audio);
    if (m_changeHornFileButton)
        m_changeHornFileButton->setVisible(audio);
    // The relay's panel only while the horn is the relay.
    if (m_webRelayController && m_webRelayView && m_webRelayView->parentWidget())
        m_webRelayView->setVisible(std::dynamic_pointer_cast<WebRelayCue>(horn) != nullptr);
    // Without a built view there is no button, yet the flags above are already up to date by then.
    if (!m_hornOptionsButton)
        return;
    // Also reached from the handlers of the menu's own items.
    QMenu* menu = m_hornOptionsButton->menu();
    TSMenuOperations::clearLater(menu);
    const QString title = horn ? L("TS_CONNECTED", "Connected") : L("TS_NOT_CONNECTED", "Not Connected");
    // The disabled first entry repeats the button's text as a heading. buildHornMenu() relies on
    // it and on the clearing above, and appends its commands below.
    QAction* titleItem = menu->addAction(title);
    titleItem->setObjectName(QStringLiteral("title"));
    titleItem->setEnabled(false);
    m_hornOptionsButton->setText(title);
}

// Both pull-downs arrive here and are told apart by comparing menu pointers; another menu is
// ignored.
void SettingsViewController::menuNeedsUpdate(QMenu* menu)
{
    if (!menu)
        return;
    if (m_hornOptionsButton && menu == m_hornOptionsButton->menu())
        buildHornMenu(menu);
    else if (m_timeOutOverlayButton && menu == m_timeOutOverlayButton->menu())
        buildOverlayMenu(menu);
}

void SettingsViewController::buildHornMenu(QMenu* menu)
{
    // Must run first: it empties the menu and adds the title, so calling it after the commands
    // were added would throw them away.
    updateHornButton();
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    const auto horn = data ? data->horn() : nullptr;

    // The commands of the configured devices: one device's menu directly,
    // several devices each in their own submenu.
    QList<std::pair<std::shared_ptr<TSCommModuleConnectionWrapper>, QMenu*>> devices;
    if (const auto manager = connectionManager()) {
        for (const auto& wrapper : manager->connectionWrappers()) {
            // Held weakly so that an open menu does not keep a device alive. If the device is gone
            // when the command is chosen, lock() gives null and handleAddCommModuleCue() clears
            // the horn.
            std::weak_ptr<TSCommModuleConnectionWrapper> weak = wrapper;
            QMenu* commands = manager->cueSubmenuForWrapper(wrapper, this, [this, weak](const QVariantMap& command) {
                handleAddCommModuleCue(weak.lock(), command);
            });
            // A device without commands yields no submenu and does not count below.
            if (commands)
                devices.append({wrapper, commands});
        }
    }
    if (!devices.isEmpty()) {
        QMenu* submenu = nullptr;
        QString title = L("TS_ADD_COM_CUE", "Add Communication Cue");
        bool on = false;
        // A single device is offered directly, with its label in the title: "Gym" gives "Add
        // Communication Cue (Gym)". The check mark is set if the present horn is a cue whose
        // device name equals that label.
        if (devices.size() == 1) {
            submenu = devices.first().second;
            const QString label = devices.first().first->deviceLabel();
            title += QStringLiteral(" (") + label + QLatin1Char(')');
            if (auto comm = std::dynamic_pointer_cast<TSCommModuleCue>(horn))
                on = comm->deviceName() == label;
        } else {
            submenu = new QMenu;
            for (const auto& [wrapper, commands] : devices) {
                commands->setTitle(wrapper->deviceLabel());
                // The window flags are passed on because QWidget::setParent() with a parent alone
                // resets them, and the menu would become a plain child widget instead of a popup.
                // The new parent also takes over the deletion.
                commands->setParent(submenu, commands->windowFlags());
                submenu->addMenu(commands);
            }
        }
        // Here, too, the flags keep the submenu a popup, and the pull-down becomes its owner.
        submenu->setParent(menu, submenu->windowFlags());
        submenu->setTitle(title);
        QAction* item = menu->addMenu(submenu);
        item->setObjectName(QStringLiteral("handleAddCommModuleCue"));
        item->setCheckable(true);
        item->setChecked(on);
    }

    QAction* relay = menu->addAction(TSLocalizedString(QStringLiteral("WebRelay"), QString(), QStringLiteral("WebRelay")));
    relay->setObjectName(QStringLiteral("handleAddWebRelay"));
    relay->setCheckable(true);
    relay->setChecked(std::dynamic_pointer_cast<WebRelayCue>(horn) != nullptr);
    connect(relay, &QAction::triggered, this, [this] { handleAddWebRelay(); });

    QAction* builtIn = menu->addAction(L("TS_HORN", "Horn"));
    builtIn->setObjectName(QStringLiteral("handleAddBuiltInHorn"));
    builtIn->setCheckable(true);
    builtIn->setChecked(std::dynamic_pointer_cast<TSAudioCue>(horn) != nullptr);
    connect(builtIn, &QAction::triggered, this, [this] { handleAddBuiltInHorn(); });

    // Removal is offered only while there is something to remove.
    if (horn) {
        menu->addSeparator();
        QAction* remove = menu->addAction(L("TS_REMOVE_HORN", "Remove Horn"));
        remove->setObjectName(QStringLiteral("removeHorn"));
        connect(remove, &QAction::triggered, this, [this] { removeHorn(); });
    }
}

// Turns a chosen device command into the new horn. Commands that take parameters are first
// completed in an editor, and the values that come back define the cue.
void SettingsViewController::handleAddCommModuleCue(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper,
                                                    const QVariantMap& command)
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    // A missing device or an empty command means no horn at all.
    if (!wrapper || command.isEmpty()) {
        data->setHorn(nullptr);
    } else if (command.contains(TSProtocolCommandKeyParams)) {
        // The function set by setParameterSession() stands in for the device's editor when there
        // is one.
        const ParameterSession& session = parameterSession();
        // The device's own parameter editor, modal on the settings window.
        const std::optional<QVariantMap> values =
            session ? session(*wrapper, command) : wrapper->runParamConfigSession(command, m_view);
        // No values means that the session ended without a result, and the present horn stays in
        // place.
        if (values)
            data->setHorn(TSCommModuleCue::cueForWrapper(*wrapper, *values));
    }
    updateHornButton();
}

void SettingsViewController::handleAddWebRelay()
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    // The same cue object goes to the sports data and to the relay controller, so that what is
    // edited in the relay panel is the horn itself and not a copy.
    auto relay = std::make_shared<WebRelayCue>();
    data->setHorn(relay);
    if (m_webRelayController)
        m_webRelayController->setCue(relay);
    save();
    updateHornButton();
}

void SettingsViewController::handleAddBuiltInHorn()
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    auto horn = std::make_shared<TSAudioCue>();
    // If the bundle lacks the sound, the path is empty and the horn is still installed, without a
    // file from here; changeHornAudioFile() can supply one.
    const QString sound = TSBundle::mainBundle().pathForResource(QStringLiteral("airHorn"), QStringLiteral("aiff"));
    if (!sound.isEmpty())
        horn->updateFilePath(sound);
    data->setHorn(horn);
    save();
    updateHornButton();
}

void SettingsViewController::changeHornAudioFile()
{
    if (!m_dataSource)
        return;
    // The callback can come long after this method has returned, so it holds a weak token and
    // tests it before it touches a member.
    std::weak_ptr<bool> alive = m_alive;
    SportsSettingsDialogs::shared().beginOpenPanel(
        TSPaths::expandTildeInPath(QStringLiteral("~/Music/")),
        {QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("mp3")},
        [this, alive](const QString& path) {
            if (alive.expired() || path.isEmpty() || !m_dataSource)
                return;
            const auto data = m_dataSource->sportsData();
            // The horn is looked up when the choice arrives, since it may have been replaced while
            // the panel was open. The file is applied only if the horn is still an audio cue.
            if (auto audio = std::dynamic_pointer_cast<TSAudioCue>(data ? data->horn() : nullptr)) {
                audio->updateFilePath(path);
                save();
            }
        },
        m_view);
}

void SettingsViewController::removeHorn()
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    // Saved before the button is refreshed, which then reads a null horn and shows "Not
    // Connected".
    data->setHorn(nullptr);
    save();
    updateHornButton();
}

void SettingsViewController::soundHorn()
{
    if (m_dataSource)
        m_dataSource->setHorn(true);
}

// ---------------------------------------------------------------- overlay

void SettingsViewController::buildOverlayMenu(QMenu* menu)
{
    // Rebuilt from nothing on each opening, so that added, renamed or deleted overlay slides are
    // reflected.
    menu->clear();
    QAction* title = menu->addAction(L("TS_TIMEOUT_OVERLAY", "Time Out Overlay"));
    title->setObjectName(QStringLiteral("title"));
    title->setEnabled(false);
    menu->addSeparator();
    if (m_dataSource) {
        const auto data = m_dataSource->sportsData();
        const std::optional<QString> current = data ? data->timeOutOverlayUUID() : std::nullopt;
        for (const auto& slide : m_dataSource->overlaySlides()) {
            if (!slide)
                continue;
            // The handler captures the identifier by value and so does not depend on the slide
            // still existing when the item is chosen.
            const QString uuid = slide->UUID();
            QAction* item = menu->addAction(slide->label());
            item->setObjectName(QStringLiteral("setTimeOutOverlay"));
            item->setData(uuid);
            item->setCheckable(true);
            // Marked by identifier, not by label, so two slides with the same name cannot both be
            // checked unless they share a UUID.
            item->setChecked(current && *current == uuid);
            connect(item, &QAction::triggered, this, [this, uuid] { setTimeOutOverlay(uuid); });
        }
    }
    menu->addSeparator();
    QAction* none = menu->addAction(L("TS_NONE", "None"));
    none->setObjectName(QStringLiteral("setTimeOutOverlay"));
    connect(none, &QAction::triggered, this, [this] { setTimeOutOverlay(std::nullopt); });
}

void SettingsViewController::setTimeOutOverlay(const std::optional<QString>& uuid)
{
    // No choice is stored as an empty string, because the setter takes a plain QString and has no
    // separate state for none.
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (data)
        data->setTimeOutOverlayUUID(uuid.value_or(QString()));
}

void SettingsViewController::showSlideSelector(QWidget* sender)
{
    if (m_dataSource)
        m_dataSource->showSlideSelector(sender);
}

// Checks for the file itself and raises the alert through the shared dialogs, so the alert inside
// RevealFileInFinder() is normally not reached from here.
void SettingsViewController::revealInFinder(const QString& path)
{
    if (QFileInfo::exists(path)) {
        RevealFileInFinder(path, m_view);
        return;
    }
    // A translation may use %@ where the English text has %1. Both are brought to %1 before arg()
    // fills in the name: "%@ is missing" becomes "%1 is missing" and then "Logo.tiv6 is missing".
    SportsSettingsDialogs::shared().runAlert(
        TSLocalizedString(QStringLiteral("TS_FILE_NOT_LOCATED_GENERIC"), QString(), QStringLiteral("The file “%1” could not be found."))
            .replace(QStringLiteral("%@"), QStringLiteral("%1"))
            .arg(QFileInfo(path).fileName()),
        path, {L("TS_OK", "OK")});
}

// ---------------------------------------------------------------- template

void SettingsViewController::loadThumbnailForScoreboardDocument()
{
    // The image is fetched inside the dispatched block, so it shows the template as it is when the
    // block runs. The token guards against a controller that was deleted in between.
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        if (alive.expired() || !m_dataSource)
            return;
        setScoreBoardThumbnail(m_dataSource->scoreboardThumbnail());
    });
}

// Lets the user choose a template and makes sure that it lies in the sport's data folder before it
// is used. A file already there is used in place, one from elsewhere is copied in, and cancelling
// at any prompt changes nothing.
void SettingsViewController::selectDocument()
{
    if (!m_dataSource)
        return;
    const QString userData = TSPaths::expandTildeInPath(m_dataSource->userDataPath());
    std::weak_ptr<bool> alive = m_alive;
    SportsSettingsDialogs::shared().beginOpenPanel(userData, {QStringLiteral("tiv6")}, [this, alive, userData](const QString& chosen) {
        if (alive.expired() || chosen.isEmpty() || !m_dataSource)
            return;
        SportsSettingsDialogs& dialogs = SportsSettingsDialogs::shared();
        const QString name = QFileInfo(chosen).fileName();
        // Starts as the same file name in the data folder: "/tmp/Cup.tiv6" goes to "Cup.tiv6"
        // there.
        QString destination = userData + QLatin1Char('/') + name;
        if (!samePath(QFileInfo(chosen).absolutePath(), userData)) {
            // The name is taken by a different file. A destination that is merely a link to the
            // chosen file passes samePath() and raises no question.
            if (QFileInfo::exists(destination) && !samePath(destination, chosen)) {
                const int answer = dialogs.runAlert(name + L("TS_FILE_EXISTS_RENAME", " already exists. Would you like to rename it?"),
                                                    QString(), {L("TS_RENAME", "Rename"), L("TS_CANCEL", "Cancel")});
                // The answer is the button's position in the list, so 0 is Rename.
                if (answer != 0)
                    return;
                destination = dialogs.runSavePanel(destination, QStringLiteral("tiv6"), m_view);
                if (destination.isEmpty())
                    return;
            }
        }
        // Skipped when both paths are the same file, which avoids copying a template onto itself.
        if (!samePath(chosen, destination)) {
            QString message;
            // A failed copy is reported and ends the method, so the data source keeps its former
            // template path.
            if (!TSAtomicFile::replaceWithCopy(chosen, destination, &message)) {
                TSError error = TSError::withDescription(TSCocoaErrorDomain, TSFileWriteUnknownError, message);
                dialogs.presentError(error);
                return;
            }
        }
        // Set only after the file is in place, as the thumbnail is then loaded from the new
        // template.
        m_dataSource->setScoreboardTemplatePath(destination);
        loadThumbnailForScoreboardDocument();
    }, m_view);
}

// Opens no editor itself but posts a request with the cue and the stored slide index, which is 0
// without a data source.
void SettingsViewController::editDocument()
{
    const auto cue = representedObject();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSEditSlidesDocument"), cue.get(),
                                               {{QStringLiteral("type"), qint64(0)},
                                                {QStringLiteral("index"), scoreboardSlideIndex()},
                                                {QStringLiteral("cue"), QVariant::fromValue(cue)}});
}

// Replaces the sport's template by the default after a confirmation. The source is searched in
// three steps: the user's template folder, the bundle by sport name, then the default for the
// sport's mode.
void SettingsViewController::resetToDefault()
{
    if (!m_dataSource)
        return;
    SportsSettingsDialogs& dialogs = SportsSettingsDialogs::shared();
    if (dialogs.runAlert(L("TS_RESET_TEMPLATE", "Are you sure you want to reset the scoreboard template?"),
                         L("TS_RESET_TEMPLATE_INFO", "This will replace the current template with the standard default."),
                         {L("TS_OK", "OK"), L("TS_CANCEL", "Cancel")}) != 0)
        return;
    const QString sportsName = m_dataSource->sportsName();
    QString source = userTemplateFolder() + QLatin1Char('/') + sportsName + QStringLiteral(".tiv6");
    // Tests for a regular file, so a folder of that name does not hide the bundled template.
    if (!QFileInfo(source).isFile())
        source = TSBundle::mainBundle().pathForResource(sportsName, QStringLiteral("tiv6"), QStringLiteral("templates"));
    // Sports whose display name differs from their resource name (water
    // polo, Australian football) find the default by their mode.
    if (source.isEmpty())
        source = SportsController::defaultTemplatePath(m_dataSource->sportMode());
    // Checked before the present template is touched: without a default to put in its place, it
    // stays.
    if (source.isEmpty())
        return;
    const QString destination = TSPaths::expandTildeInPath(m_dataSource->userDataPath()) + QLatin1Char('/') + sportsName +
                                QStringLiteral(".tiv6");
    // The old template goes to the trash and can be brought back from there. If the move fails,
    // that is logged and the copy is still attempted.
    if (QFileInfo::exists(destination) && !QFile::moveToTrash(destination))
        qCWarning(lcSportSettings, "Could not remove old file: %s", qPrintable(destination));
    QString reason;
    if (!TSAtomicFile::replaceWithCopy(source, destination, &reason))
        qCWarning(lcSportSettings, "Could not restore file: %s: %s", qPrintable(destination), qPrintable(reason));
    m_dataSource->replaceScoreboardTemplate(destination);
    loadThumbnailForScoreboardDocument();
}

// Fills the selected scoreboard slide of a custom sport with generated elements and scales them to
// the document. The checks for the cue, the document and the slide come before the first change,
// so leaving early does not alter the slide.
void SettingsViewController::generateTemplate()
{
    if (!m_dataSource)
        return;
    const TemplateElementGenerator& generator = elementGenerator();
    const QList<std::shared_ptr<TSShapeElement>> elements = generator ? generator(m_dataSource->scores()) : QList<std::shared_ptr<TSShapeElement>>();
    // The size of the union of the zero rectangle and the elements' bounds
    // (QRectF::united skips empty rectangles, so the edges are taken here).
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& element : elements) {
        if (!element)
            continue;
        // Normalized so that a rectangle with negative width or height still has its left edge
        // before its right one.
        const QRectF b = element->bounds().normalized();
        left = std::min(left, b.left());
        top = std::min(top, b.top());
        right = std::max(right, b.right());
        bottom = std::max(bottom, b.bottom());
    }
    double W = right - left;
    double H = bottom - top;
    const auto cue = representedObject();
    if (!cue || cue->sportMode() != TSSportMode::CustomSport || !cue->document())
        return;
    const auto document = cue->document();
    const double w = double(document->width());
    const double h = double(document->height());
    // Widens or heightens the area to the document's proportions, so that scaling does not
    // distort. In a 1920 by 1080 document, 300 by 150 has ratio 2 against 1.78, so the height
    // grows to 168.75; 100 by 100 grows to about 177.8 wide. Neither side shrinks, so no element
    // is cut off. A height of 0 makes the width 0, which rules out the scaling below.
    if (w > 0 && h > 0) {
        const double a = w / h;
        if (H > 0 && W / H > a)
            H = W / a;
        else
            W = H * a;
    }
    const auto slides = document->allSlides();
    if (slides.isEmpty())
        return;
    qint64 index = scoreboardSlideIndex();
    // An index outside the document falls back to the last slide: with three slides, 7 becomes 2.
    if (index < 0 || index >= slides.size())
        index = slides.size() < 2 ? 0 : slides.size() - 1;
    const auto slide = slides.value(index);
    if (!slide)
        return;
    // An existing label is kept. A new one counts from 1, so index 2 gives "Scoreboard 3".
    if (slide->label().isEmpty())
        slide->setTemplateLabel(L("TS_SCOREBOARD", "Scoreboard") + QLatin1Char(' ') + QString::number(index + 1));
    // The slide is emptied first because the new elements are inserted at positions counted from
    // 0.
    slide->removeDisplayElementsInArray(slide->displayElements());
    TSDisplaySlide::ElementList inserted;
    TSIndexSet indexes;
    for (const auto& element : elements) {
        if (!element)
            continue;
        // The position is taken from the list built so far and not from the source list, so null
        // entries leave no gap: A, null, B get 0 and 1. The indexes and the elements must match
        // one to one.
        indexes.addIndex(inserted.size());
        inserted.append(element);
    }
    if (!inserted.isEmpty())
        slide->insertDisplayElements(inserted, indexes);
    // A slide without elements has nothing to scale (and no size to scale from).
    if (W > 0 && H > 0 && w > 0 && h > 0)
        slide->resizeToSize(QSizeF(w, h), QSizeF(W, H), true);
    // Follows the scaling, so the picture shows the final layout. The notification below carries
    // no user info, so it counts as a change of the whole template.
    loadThumbnailForScoreboardDocument();
    // The screen puts the new slide on a live output at once.
    TSNotificationCenter::defaultCenter().post(TSDisplaySlide::TSDocumentDidChange,
                                               static_cast<const TSTemplateDocument*>(document.get()));
}

// Adds an empty slide to a custom sport's document and has generateTemplate() fill it. The checks
// come first, so that neither the stored index nor the document changes for another sport.
void SettingsViewController::addGeneratedTemplate()
{
    const auto cue = representedObject();
    if (!cue || cue->sportMode() != TSSportMode::CustomSport || !cue->document() || !m_dataSource)
        return;
    const auto document = cue->document();
    auto slide = std::make_shared<TSDisplaySlide>();
    // The count is taken before the slide is added and so equals the index of a slide appended at
    // the end: with two slides, 2 is stored. generateTemplate() reads it back through
    // scoreboardSlideIndex(), so it has to be written before that call.
    TSUserDefaults::standardUserDefaults().setInteger(qint64(document->allSlides().size()),
                                                      m_dataSource->sportsName() + QStringLiteral("_scoreboardSlideIndex"));
    document->addScoreboardSlide(slide);
    generateTemplate();
}

#include "moc_SettingsViewController.cpp"
