/*
 * Builds and runs the editing screen for a sport's macros: a grid of macros on the left and option
 * panes for the selected macro on the right. The macro list belongs to the data source; list edits
 * go through insertMacros, removeMacrosAtIndexes and moveMacros, which register their inverse for
 * undo before changing the list and then the grid. Selecting a macro installs observers on its
 * fields, so a control writes a field, the observer reacts, and updateControls brings the panes
 * back in line with the macro. The view is built on the first call of view(), and much of the code
 * also works before that, with null checks on the widgets.
 */
#include "SportsMacroEditorController.h"

#include "MacroEditorCollectionViewItem.h"
#include "MuscoCommandSelectorViewController.h"
#include "MuscoController.h"
#include "SportsMacroController.h"
#include "TSArrayOperations.h"
#include "TSDisplaySlide.h"
#include "TSFileDialogs.h"
#include "TSImportHelper.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSSportsMacro.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"
#include "TSUserDefaults.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using TSLocalized::L;

const QString kFirstTimeMacroVisit = QStringLiteral("FirstTimeMacroVisit");

// The editor's view: Undo and Redo inside it go to the editor's manager.
class MacroEditorView : public QWidget, public TSUndoResponder {
public:
    // The controller is held weakly, so a view that outlives it answers with no undo manager
    // instead of following a dangling pointer.
    explicit MacroEditorView(const SportsMacroEditorController* controller) : m_controller(controller) {}
    TSUndoManager* responderUndoManager() const override { return m_controller ? m_controller->undoManager() : nullptr; }

private:
    QPointer<const SportsMacroEditorController> m_controller;
};

} // namespace

SportsMacroEditorController::SportsMacroEditorController(QObject* parent)
    : QObject(parent), m_ownUndoManager(std::make_unique<TSUndoManager>())
{
    // The editor starts with an undo manager of its own. The list edits still test m_undoManager
    // for null and simply go unrecorded without one.
    m_undoManager = m_ownUndoManager.get();
}

SportsMacroEditorController::~SportsMacroEditorController()
{
    // Observers go first, so no change of the macro can reach the editor while it is being taken
    // apart.
    m_macroObservations.clear();
    // The registered undo steps capture this, so they must leave the manager before the controller
    // goes.
    if (m_undoManager)
        m_undoManager->removeAllActionsWithTarget(this);
    // Deleting the view also deletes the lighting choosers that were inserted into it. Their
    // guarded pointers become null then, and the two deletes below do nothing; without the guards
    // they would be double deletes.
    delete m_view.data();
    // Choosers made before the view are not in it.
    delete m_muscoCommandViewController.data();
    delete m_muscoCommandEndBehaviorViewController.data();
}

MuscoController* SportsMacroEditorController::muscoController() const { return m_muscoController; }

// Only choosers that already exist need the new controller pushed to them. One made later picks it
// up in makeMuscoSelector, so this setter may be called before or after the view is loaded.
void SportsMacroEditorController::setMuscoController(MuscoController* controller)
{
    m_muscoController = controller;
    for (MuscoCommandSelectorViewController* selector : {m_muscoCommandViewController.data(),
                                                          m_muscoCommandEndBehaviorViewController.data()}) {
        if (selector) {
            selector->setMuscoController(controller);
            selector->rebuildMenu();
        }
    }
}

// Makes a chooser that edits the macro field named by commandKey. The object name is derived from
// the key: "muscoCommand" gives "muscoCommandViewController". The chooser has no parent yet; it
// gets one when viewDidLoad puts it in the options column, and until then the destructor is what
// frees it.
MuscoCommandSelectorViewController* SportsMacroEditorController::makeMuscoSelector(const QString& commandKey)
{
    auto* selector = new MuscoCommandSelectorViewController;
    selector->setObjectName(commandKey + QStringLiteral("ViewController"));
    selector->setCommandKey(commandKey);
    selector->setMuscoController(m_muscoController);
    selector->rebuildMenu();
    return selector;
}

// Made on first use, which can be before the view exists, because setSelectedMacro asks for both
// choosers.
MuscoCommandSelectorViewController* SportsMacroEditorController::muscoCommandViewController()
{
    if (!m_muscoCommandViewController)
        m_muscoCommandViewController = makeMuscoSelector(QStringLiteral("muscoCommand"));
    return m_muscoCommandViewController;
}

MuscoCommandSelectorViewController* SportsMacroEditorController::muscoCommandEndBehaviorViewController()
{
    if (!m_muscoCommandEndBehaviorViewController)
        m_muscoCommandEndBehaviorViewController = makeMuscoSelector(QStringLiteral("muscoCommandEndBehavior"));
    return m_muscoCommandEndBehaviorViewController;
}

// Makes two properties reachable by key: canSelectZone can only be read, while selectedMacro can
// also be set and then goes through setSelectedMacro with all its side effects.
void SportsMacroEditorController::registerKeys(TSKeyRegistrar<SportsMacroEditorController>& keys)
{
    keys.key(QStringLiteral("canSelectZone"), &SportsMacroEditorController::canSelectZone)
        .key(QStringLiteral("selectedMacro"), &SportsMacroEditorController::selectedMacro,
             &SportsMacroEditorController::setSelectedMacro);
}

// The macro fields whose changes are saved at once: setSelectedMacro gives each of these an
// observer that calls the data source's save and then refreshes the panes. A field added here must
// be a key the macro can be observed by.
QStringList SportsMacroEditorController::observedKeyPaths()
{
    return {QStringLiteral("title"),
            QStringLiteral("directoryPath"),
            QStringLiteral("itemDuration"),
            QStringLiteral("totalDuration"),
            QStringLiteral("timeScale"),
            QStringLiteral("totalTimeScale"),
            QStringLiteral("requiresAuthentication"),
            QStringLiteral("hideBackgrounds"),
            QStringLiteral("hideOverlays"),
            QStringLiteral("hideAdvertisements"),
            QStringLiteral("hideScoreboard"),
            QStringLiteral("triggerScoreboard"),
            QStringLiteral("triggerAds"),
            QStringLiteral("triggerSocialMedia"),
            QStringLiteral("endBehaviorScoreboard"),
            QStringLiteral("endBehaviorAdvertisements"),
            QStringLiteral("muscoCommand"),
            QStringLiteral("muscoCommandEndBehavior")};
}

// Without a data source the list is empty, so callers can use its size and bounds without a
// separate check.
QList<std::shared_ptr<TSSportsMacro>> SportsMacroEditorController::macroList() const
{
    return m_dataSource ? m_dataSource->macroList() : QList<std::shared_ptr<TSSportsMacro>>();
}

// Compares pointers, not contents: two macros with equal fields are still different entries. The
// result is -1 for a null macro and for one that is not in the list, which callers use as a
// membership test.
qint64 SportsMacroEditorController::indexOfMacro(const std::shared_ptr<TSSportsMacro>& macro) const
{
    return macro ? macroList().indexOf(macro) : -1;
}

// ---------------------------------------------------------------- view

QWidget* SportsMacroEditorController::view()
{
    if (m_view)
        return m_view;
    m_view = new MacroEditorView(this);
    m_view->setObjectName(QStringLiteral("SportsMacroEditorController"));
    auto* layout = new QHBoxLayout(m_view);

    auto* left = new QVBoxLayout;
    m_collectionView = new TSSportsMacroCollectionView;
    m_collectionView->setDelegate(this);
    auto* gridScroll = new QScrollArea;
    gridScroll->setWidgetResizable(true);
    gridScroll->setWidget(m_collectionView);
    left->addWidget(gridScroll, 1);
    auto* buttons = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("+"));
    m_addButton->setObjectName(QStringLiteral("addButton"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { addMacroAction(); });
    buttons->addWidget(m_addButton);
    auto* remove = new QPushButton(QStringLiteral("-"));
    remove->setObjectName(QStringLiteral("removeButton"));
    // The grid is passed as the sender because deleteAction ignores a call from any other object.
    connect(remove, &QPushButton::clicked, this, [this] { deleteAction(m_collectionView); });
    buttons->addWidget(remove);
    buttons->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left, 3);

    auto* optionsScroll = new QScrollArea;
    optionsScroll->setWidgetResizable(true);
    m_optionsView = new QWidget;
    m_optionsView->setObjectName(QStringLiteral("optionsStackView"));
    m_optionsStackView = new QVBoxLayout(m_optionsView);
    m_optionsStackView->setAlignment(Qt::AlignTop);
    optionsScroll->setWidget(m_optionsView);
    layout->addWidget(optionsScroll, 2);

    // The filter is what notices the view being shown; the appear steps depend on it.
    m_view->installEventFilter(this);
    // Runs last, since it fills the grid and the options column created above. m_view is already
    // set, so a call of view() from within would return this view and not build a second one.
    viewDidLoad();
    return m_view;
}

QPushButton* SportsMacroEditorController::addButton() const { return m_addButton; }
QComboBox* SportsMacroEditorController::zonePopupButton() const { return m_zonePopupButton; }
QTableWidget* SportsMacroEditorController::propsTableview() const { return m_propsTableview; }

// Turns each Show event of the editor's view into the two appear steps, in that order. The event
// itself is passed on and not consumed.
bool SportsMacroEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Show) {
        viewWillAppear();
        viewDidAppear();
    }
    return QObject::eventFilter(watched, event);
}

void SportsMacroEditorController::viewDidLoad()
{
    m_collectionView->setItemSize(QSizeF(136, 126));
    m_collectionView->setSectionInset(20);
    m_collectionView->setMinimumInteritemSpacing(8);
    m_collectionView->setMinimumLineSpacing(8);
    // Lets the grid take drags of its own macros, whose data pasteboardWriterForItem writes under
    // the same type.
    m_collectionView->registerForDraggedTypes({TSSportsMacro::pasteboardType()});
    makeOptionPanes();
    // The lighting choosers follow the other-actions and end-behaviour panes.
    auto insertAfter = [this](const char* paneName, QWidget* widget) {
        // Panes are found by object name among the direct children, so the names here must match
        // those given in makeOptionPanes.
        QWidget* pane = m_optionsView->findChild<QWidget*>(QString::fromLatin1(paneName), Qt::FindDirectChildrenOnly);
        const int index = pane ? m_optionsStackView->indexOf(pane) : -1;
        // A pane that is not found gives -1, which appends the widget at the end. Otherwise it
        // goes right below the pane: otherActionsView is sixth, at index 5, so the first chooser
        // lands at 6 and moves endBehaviorView to 7; the second then lands at 8. The index is
        // looked up anew on each call for that reason.
        m_optionsStackView->insertWidget(index < 0 ? -1 : index + 1, widget, 0, Qt::AlignTop);
    };
    insertAfter("otherActionsView", muscoCommandViewController());
    insertAfter("endBehaviorView", muscoCommandEndBehaviorViewController());
    m_collectionView->reloadData();
    const QList<std::shared_ptr<TSSportsMacro>> list = macroList();
    if (!list.isEmpty()) {
        m_collectionView->setSelectionIndexes(TSIndexSet(0));
        // Called directly so that the panes are filled whether or not the grid reports a selection
        // made in code.
        setSelectedMacro(list.first());
    } else {
        // With no macro to show, this puts the panes in their empty, disabled state.
        updateControls();
    }
}

// Zones and overlay slides can change while the editor is hidden, so both lists are read again
// each time it is shown.
void SportsMacroEditorController::viewWillAppear()
{
    rebuildZoneMenu();
    reloadOverlayTable();
}

// Points a new user at the add button. The hint is shown once, and only while there are no macros.
// When the list is not empty the flag stays unset, so the hint can still come later if the editor
// is opened on an empty list.
void SportsMacroEditorController::viewDidAppear()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kFirstTimeMacroVisit) || !macroList().isEmpty() || !m_addButton)
        return;
    m_addPopOver = AddPopOverViewController::initWith(L("TS_MACROS", "Macros"), m_addButton);
    m_addPopOver->showPopOver();
    defaults.setBool(true, kFirstTimeMacroVisit);
}

// Creates the panes top to bottom in the order they appear. Each control gets two halves: a signal
// handler that writes the selected macro, and an entry in m_controlUpdaters that reads the macro
// back into the control. Handlers look up the selected macro when they run, so the controls need
// no reconnecting when the selection changes.
QWidget* SportsMacroEditorController::makeOptionPanes()
{
    // Returns the form to add rows to; the box itself is reached later by its object name.
    auto pane = [this](const char* name, const char* key, const char* english) {
        auto* box = new QGroupBox(L(key, english));
        box->setObjectName(QString::fromLatin1(name));
        auto* form = new QFormLayout(box);
        m_optionsStackView->addWidget(box);
        return form;
    };
    // A check box bound to a boolean field of the selected macro.
    auto check = [this](QFormLayout* form, const char* field, const char* key, const char* english) {
        auto* box = new QCheckBox(L(key, english));
        box->setObjectName(QString::fromLatin1(field));
        const QString name = QString::fromLatin1(field);
        // toggled also fires when an updater sets the box from code. The m_updatingControls test
        // keeps that from being written back, which on a change of selection would otherwise store
        // values the user never chose.
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            if (auto macro = selectedMacro(); macro && !m_updatingControls)
                macro->setValueForKey(name, on);
        });
        m_controlUpdaters.push_back([this, box, name] {
            const auto macro = selectedMacro();
            box->setEnabled(bool(macro));
            box->setChecked(macro && macro->valueForKey(name).toBool());
        });
        form->addRow(box);
        return box;
    };
    // A duration with its unit.
    auto duration = [this](QFormLayout* form, const char* field, const char* scaleField, const char* key,
                           const char* english) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* value = new QDoubleSpinBox;
        value->setObjectName(QString::fromLatin1(field));
        // The spin box limits and rounds what it shows: a stored 200000 appears as 100000. Because
        // the handler below is silent during updates, merely displaying such a value does not
        // alter the macro.
        value->setRange(0, 100000);
        value->setDecimals(2);
        auto* unit = new QComboBox;
        unit->setObjectName(QString::fromLatin1(scaleField));
        unit->addItems({L("TS_SECONDS", "Seconds"), L("TS_MINUTES", "Minutes"), L("TS_HOURS", "Hours")});
        layout->addWidget(value, 1);
        layout->addWidget(unit);
        const QString name = QString::fromLatin1(field);
        const QString scale = QString::fromLatin1(scaleField);
        // The number is stored as typed, whatever unit is chosen beside it; the unit is a separate
        // field.
        connect(value, &QDoubleSpinBox::valueChanged, this, [this, name](double seconds) {
            if (auto macro = selectedMacro(); macro && !m_updatingControls)
                macro->setValueForKey(name, float(seconds));
        });
        // The position in the list is the stored code: 0 seconds, 1 minutes, 2 hours, so the order
        // of the entries must not change. Choosing another unit leaves the number alone: 90
        // seconds becomes 90 minutes, not 1.5.
        connect(unit, &QComboBox::activated, this, [this, scale](int index) {
            if (auto macro = selectedMacro(); macro && !m_updatingControls)
                macro->setValueForKey(scale, qint64(index));
        });
        m_controlUpdaters.push_back([this, value, unit, name, scale] {
            const auto macro = selectedMacro();
            value->setEnabled(bool(macro));
            unit->setEnabled(bool(macro));
            value->setValue(macro ? macro->valueForKey(name).toDouble() : 0);
            const qint64 code = macro ? macro->valueForKey(scale).toLongLong() : 0;
            unit->setCurrentIndex(code >= 0 && code <= 2 ? int(code) : 0); // other codes count as seconds
        });
        form->addRow(L(key, english), row);
    };

    QFormLayout* clear = pane("clearOptionsView", "TS_MACRO_CLEAR", "Clear");
    auto* all = new QCheckBox(L("TS_MACRO_CLEAR_ALL", "Clear All"));
    all->setObjectName(QStringLiteral("selectAllClearActions"));
    // clicked is sent for the user's click and not for setChecked, so this box needs no guard
    // against updates.
    connect(all, &QCheckBox::clicked, this, [this](bool on) { selectAllClearActions(on); });
    clear->addRow(all);
    check(clear, "hideOverlays", "TS_MACRO_HIDE_OVERLAYS", "Overlays");
    check(clear, "hideScoreboard", "TS_MACRO_HIDE_SCOREBOARD", "Scoreboard");
    check(clear, "hideBackgrounds", "TS_MACRO_HIDE_BACKGROUNDS", "Backgrounds");
    check(clear, "hideAdvertisements", "TS_MACRO_HIDE_ADVERTISEMENTS", "Advertisements");

    QFormLayout* zone = pane("zoneOptionsView", "TS_ZONE", "Zone");
    m_zonePopupButton = new QComboBox;
    m_zonePopupButton->setObjectName(QStringLiteral("zonePopupButton"));
    // activated fires only on a choice by the user, so filling the menu or setting its current
    // entry in code never changes the macro's zone.
    connect(m_zonePopupButton, &QComboBox::activated, this, [this](int index) { setZone(index); });
    m_controlUpdaters.push_back([this] { m_zonePopupButton->setEnabled(m_canSelectZone); });
    zone->addRow(m_zonePopupButton);

    QFormLayout* folder = pane("folderOptionsView", "TS_MACRO_FOLDER", "Folder");
    auto* path = new QLabel;
    path->setObjectName(QStringLiteral("directoryPath"));
    path->setWordWrap(true);
    auto* choose = new QPushButton(L("TS_CHOOSE", "Choose..."));
    choose->setObjectName(QStringLiteral("chooseFolder"));
    connect(choose, &QPushButton::clicked, this, [this] {
        // The macro is taken before the dialog opens and kept alive by this pointer, so the folder
        // goes to the macro that was selected at the click, even if the selection changes
        // meanwhile.
        const auto macro = selectedMacro();
        if (!macro || !m_dataSource)
            return;
        const QString folderKey = QStringLiteral("TSLastMacroDirectory");
        const QString folderPath = QFileDialog::getExistingDirectory(m_view, L("TS_MACRO_FOLDER", "Folder"),
                                                                     TSFileDialogs::startDirectory(folderKey));
        TSFileDialogs::rememberDirectory(folderKey, folderPath);
        // An empty path means the dialog was cancelled, and the macro keeps its folder.
        if (!folderPath.isEmpty())
            m_dataSource->macroFromFile(folderPath, macro);
    });
    m_controlUpdaters.push_back([this, path, choose] {
        const auto macro = selectedMacro();
        path->setText(macro ? macro->directoryPath().value_or(QString()) : QString());
        choose->setEnabled(bool(macro));
    });
    folder->addRow(path);
    folder->addRow(choose);
    duration(folder, "totalDuration", "totalTimeScale", "TS_MACRO_TOTAL_DURATION", "Total Duration");

    QFormLayout* mediaPane = pane("mediaOptionsView", "TS_MACRO_MEDIA", "Media");
    duration(mediaPane, "itemDuration", "timeScale", "TS_MACRO_ITEM_DURATION", "Duration");

    QFormLayout* overlay = pane("overlayOptionsView", "TS_MACRO_OVERLAYS", "Overlays");
    m_propsTableview = new QTableWidget(0, 2);
    m_propsTableview->setObjectName(QStringLiteral("propsTableview"));
    m_propsTableview->setHorizontalHeaderLabels({QString(), L("TS_MACRO_PROPS", "Props")});
    m_propsTableview->horizontalHeader()->setStretchLastSection(true);
    m_propsTableview->verticalHeader()->hide();
    m_propsTableview->setMinimumHeight(120);
    overlay->addRow(m_propsTableview);

    QFormLayout* other = pane("otherActionsView", "TS_MACRO_OTHER", "Actions");
    auto* title = new QLineEdit;
    title->setObjectName(QStringLiteral("title"));
    connect(title, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (auto macro = selectedMacro(); macro && !m_updatingControls)
            macro->setTitle(text);
    });
    m_controlUpdaters.push_back([this, title] {
        const auto macro = selectedMacro();
        title->setEnabled(bool(macro));
        const QString text = macro ? macro->title().value_or(QString()) : QString();
        // Each typed letter changes the title, and the title's observer calls updateControls while
        // the user is still typing. Setting the text again would move the cursor to the end, so a
        // letter typed in the middle of a word would throw the user out of place; equal text is
        // therefore left alone.
        if (title->text() != text)
            title->setText(text);
    });
    other->addRow(L("TS_MACRO_TITLE", "Title"), title);
    check(other, "triggerScoreboard", "TS_MACRO_SHOW_SCOREBOARD", "Show Scoreboard");
    check(other, "triggerAds", "TS_MACRO_START_ADVERTISEMENTS", "Start Advertisements");
    check(other, "triggerSocialMedia", "TS_MACRO_SOCIAL_MEDIA", "Social Media");
    check(other, "requiresAuthentication", "TS_MACRO_AUTHENTICATION", "Requires Authentication");

    QFormLayout* end = pane("endBehaviorView", "TS_MACRO_END", "When Done");
    check(end, "endBehaviorScoreboard", "TS_MACRO_END_SCOREBOARD", "Show Scoreboard");
    check(end, "endBehaviorAdvertisements", "TS_MACRO_END_ADVERTISEMENTS", "Start Advertisements");
    check(end, "endBehaviorLiveVideo", "TS_MACRO_END_LIVE_VIDEO", "Live Video");
    return m_optionsView;
}

// Brings the controls in line with the selected macro, or with none. The flag must stay set for
// the whole run, because setting a check box or a spin box fires the same signals as a user's
// edit.
void SportsMacroEditorController::updateControls()
{
    m_updatingControls = true;
    for (const auto& update : m_controlUpdaters)
        update();
    // A command changed elsewhere (undo) shows at once.
    for (MuscoCommandSelectorViewController* selector :
         {m_muscoCommandViewController.data(), m_muscoCommandEndBehaviorViewController.data()})
        if (selector)
            selector->updatePopUpButton();
    m_updatingControls = false;
}

// ---------------------------------------------------------------- selection

void SportsMacroEditorController::setSelectedMacro(const std::shared_ptr<TSSportsMacro>& macro)
{
    // The old macro's observers are dropped before anything changes, so later edits to that macro
    // no longer save or refresh through this editor.
    m_macroObservations.clear();
    willChangeValueForKey(QStringLiteral("selectedMacro"));
    m_selectedMacro = macro;
    didChangeValueForKey(QStringLiteral("selectedMacro"));
    // The zone choice is locked for a macro whose folder path is present but empty and which has
    // no media cue. A path that is absent altogether does not lock it, and neither does having no
    // macro. The popup itself changes in updateControls at the end, so this has to come before it.
    const bool noContent = macro && macro->directoryPath() && macro->directoryPath()->isEmpty() && !macro->mediaCue();
    setCanSelectZone(!noContent);
    showSelectedZone();
    reloadOverlayTable();
    if (macro) {
        // The callbacks hold the controller weakly and do nothing once it is gone.
        QPointer<SportsMacroEditorController> self(this);
        const QStringList saved = observedKeyPaths();
        for (const QString& key : saved)
            m_macroObservations.push_back(macro->observe(key, TSKeyValueObservingOption::New, [self](const TSKeyValueChange&) {
                if (!self)
                    return;
                if (self->m_dataSource)
                    self->m_dataSource->save();
                self->updateControls();
            }));
        // The other fields only refresh the panes.
        for (const char* key : {"endBehaviorLiveVideo", "zoneUUID", "mediaCue", "triggerOverlayUUIDS"})
            m_macroObservations.push_back(macro->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                         [self](const TSKeyValueChange&) {
                                                             if (self)
                                                                 self->updateControls();
                                                         }));
    }
    // The accessors are used here, not the members, so the choosers are created if needed and
    // already know the macro when the view is built later.
    for (MuscoCommandSelectorViewController* selector :
         {muscoCommandViewController(), muscoCommandEndBehaviorViewController()}) {
        selector->setSelectedMacro(macro);
        selector->updatePopUpButton();
    }
    updateControls();
}

void SportsMacroEditorController::selectionDidChange(TSSportsMacroCollectionView*, const TSIndexSet& selection)
{
    // An emptied selection is ignored: the panes keep showing the last macro. With several
    // selected, the first one is edited.
    if (selection.isEmpty())
        return;
    const QList<std::shared_ptr<TSSportsMacro>> list = macroList();
    const qsizetype first = selection.firstIndex();
    if (first >= 0 && first < list.size())
        setSelectedMacro(list.at(first));
}

// Selects a macro in both the grid and the panes, and has its grid item redrawn so that a changed
// picture or content shows. A macro that is not in the list is ignored and the selection stays.
void SportsMacroEditorController::selectMacroInGrid(const std::shared_ptr<TSSportsMacro>& macro)
{
    const qint64 index = indexOfMacro(macro);
    if (index < 0)
        return;
    if (m_collectionView) {
        m_collectionView->setSelectionIndexes(TSIndexSet(index));
        m_collectionView->reloadItems(TSIndexSet(index));
    }
    setSelectedMacro(macro);
}

// ---------------------------------------------------------------- zones

void SportsMacroEditorController::rebuildZoneMenu()
{
    if (!m_zonePopupButton)
        return;
    // m_zoneItems runs parallel to the popup: entry n of the menu stands for element n here.
    // setZone depends on that, so the two are cleared and filled together, and a menu entry
    // without a zone still takes a place as a null element.
    auto& items = m_zoneItems;
    m_zonePopupButton->clear();
    items.clear();
    const auto macro = selectedMacro();
    const QString zoneUUID = macro ? macro->zoneUUID().value_or(QString()) : QString();
    int selected = -1;
    for (const TSZoneController::MenuItem& item : TSZoneController::sharedController().zoneMenuItems()) {
        m_zonePopupButton->addItem(QIcon(QPixmap::fromImage(item.image)), item.title);
        items.push_back(item.representedObject);
        if (macro && item.representedObject && item.representedObject->UUID() == zoneUUID)
            selected = m_zonePopupButton->count() - 1;
    }
    // Stays at -1, no entry, when there is no macro or its zone is not in the menu.
    m_zonePopupButton->setCurrentIndex(selected);
}

// Moves the popup to the macro's zone without refilling the menu, by looking up the zone by UUID
// and then its menu entry by display name. It therefore needs the menu built by rebuildZoneMenu;
// on an empty menu the result is no selection.
void SportsMacroEditorController::showSelectedZone()
{
    if (!m_zonePopupButton)
        return;
    const auto macro = selectedMacro();
    const QString zoneUUID = macro ? macro->zoneUUID().value_or(QString()) : QString();
    int index = -1;
    if (macro) {
        for (const auto& zone : TSZoneController::sharedController().zones())
            if (zone && zone->UUID() == zoneUUID) {
                index = m_zonePopupButton->findText(zone->displayName());
                break;
            }
    }
    m_zonePopupButton->setCurrentIndex(index);
}

void SportsMacroEditorController::setZone(int index)
{
    const auto macro = selectedMacro();
    if (!macro || !m_zonePopupButton)
        return;
    const auto& items = m_zoneItems;
    if (index < 0 || size_t(index) >= items.size())
        return;
    const std::shared_ptr<TSZoneElement> zone = items.at(size_t(index));
    // Menu entries that carry no zone, or a zone with an empty UUID, leave the macro as it is.
    if (zone && !zone->UUID().isEmpty())
        macro->setZoneUUID(zone->UUID());
}

// ---------------------------------------------------------------- overlays

void SportsMacroEditorController::reloadOverlayTable()
{
    if (!m_propsTableview)
        return;
    // One row for each slide, in the data source's order; a null slide still gets a row, with an
    // empty label and no UUID, so that rows and slides keep the same numbering.
    const QList<std::shared_ptr<TSDisplaySlide>> slides =
        m_dataSource ? m_dataSource->overlaySlideList() : QList<std::shared_ptr<TSDisplaySlide>>();
    const auto macro = selectedMacro();
    const QStringList chosen = macro ? macro->triggerOverlayUUIDS() : QStringList();
    m_propsTableview->clearContents();
    m_propsTableview->setRowCount(int(slides.size()));
    for (int row = 0; row < slides.size(); ++row) {
        const std::shared_ptr<TSDisplaySlide>& slide = slides.at(row);
        auto* cell = new PropsMacroCellView;
        cell->setDelegate(this);
        cell->setPropUUID(slide ? std::optional<QString>(slide->UUID()) : std::nullopt);
        cell->checkBox()->setChecked(macro && slide && chosen.contains(slide->UUID()));
        cell->checkBox()->setEnabled(bool(macro));
        m_propsTableview->setCellWidget(row, 0, cell);
        auto* label = new QTableWidgetItem(slide ? slide->label() : QString());
        // Enabled only, so the slide's name can be read but not edited or selected in the table.
        label->setFlags(Qt::ItemIsEnabled);
        m_propsTableview->setItem(row, 1, label);
    }
}

// Changes a copy of the list and sets it whole. A UUID already present is skipped, so ticking an
// overlay twice adds one entry and causes no change of the macro.
void SportsMacroEditorController::addOverlay(const QString& uuid)
{
    const auto macro = selectedMacro();
    if (!macro)
        return;
    QStringList list = macro->triggerOverlayUUIDS();
    if (list.contains(uuid))
        return;
    list.append(uuid);
    macro->setTriggerOverlayUUIDS(list);
}

void SportsMacroEditorController::removeOverlay(const QString& uuid)
{
    const auto macro = selectedMacro();
    if (!macro)
        return;
    QStringList list = macro->triggerOverlayUUIDS();
    // The macro is written only if something was removed, so unticking an overlay that was not
    // chosen causes no change.
    if (list.removeAll(uuid) > 0)
        macro->setTriggerOverlayUUIDS(list);
}

// ---------------------------------------------------------------- list edits

void SportsMacroEditorController::insertMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros,
                                               const TSIndexSet& indexes)
{
    if (!m_dataSource)
        return;
    // The inverse uses the same indexes, so they must be the positions the macros have after the
    // insertion. Running the undo calls removeMacrosAtIndexes, which registers an insertion in
    // turn.
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, indexes] { removeMacrosAtIndexes(indexes); });
    // The list changes before the grid, because the grid asks numberOfItems and configureItem for
    // its content and both read the list.
    m_dataSource->insertMacros(macros, indexes);
    if (m_collectionView)
        m_collectionView->insertItems(indexes);
}

void SportsMacroEditorController::removeMacrosAtIndexes(const TSIndexSet& indexes)
{
    if (!m_dataSource)
        return;
    QList<qint64> list;
    for (qsizetype index : indexes.toList())
        list.append(index);
    // The macros must be collected before the removal, while the indexes still point at them.
    // Removing 1 and 3 from A B C D E keeps B and D for the undo; putting them back into A C E at
    // 1 and then 3 restores the order. The undo step's copy also keeps the removed macros alive.
    const QList<std::shared_ptr<TSSportsMacro>> removed = TSArrayOperations::elements(macroList(), list);
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, removed, indexes] { insertMacros(removed, indexes); });
    m_dataSource->removeMacros(indexes);
    if (m_collectionView)
        m_collectionView->deleteItems(indexes);
}

// "from" holds positions in the present list and "to" the positions the macros have afterwards.
// That makes the inverse the same call with the two swapped. Both need the same number of indexes.
void SportsMacroEditorController::moveMacros(const TSIndexSet& from, const TSIndexSet& to)
{
    if (!m_dataSource)
        return;
    if (m_undoManager)
        m_undoManager->registerUndo(this, [this, from, to] { moveMacros(to, from); });
    QList<qint64> list;
    for (qsizetype index : from.toList())
        list.append(index);
    // Taken before the removal, since the indexes in "from" mean nothing after it.
    const QList<std::shared_ptr<TSSportsMacro>> moved = TSArrayOperations::elements(macroList(), list);
    m_dataSource->removeMacros(from);
    m_dataSource->insertMacros(moved, to);
    if (m_collectionView)
        m_collectionView->reloadData();
}

// ---------------------------------------------------------------- actions

void SportsMacroEditorController::addMacroAction()
{
    if (!m_dataSource)
        return;
    auto macro = std::make_shared<TSSportsMacro>();
    // The size before the insertion is the index of the new last macro: with three macros, the new
    // one gets index 3.
    const qint64 index = macroList().size();
    insertMacros({macro}, TSIndexSet(index));
    // The panes are set directly, so adding a macro also selects it when no grid has been made.
    setSelectedMacro(macro);
    if (m_collectionView)
        m_collectionView->setSelectionIndexes(TSIndexSet(index));
}

void SportsMacroEditorController::deleteAction(QObject* sender)
{
    if (!m_collectionView || sender != m_collectionView)
        return;
    const TSIndexSet selection = m_collectionView->selectionIndexes();
    if (!selection.isEmpty())
        removeMacrosAtIndexes(selection);
}

// Goes through removeMacrosAtIndexes, so it can be undone; a macro that is not in the list is left
// alone.
void SportsMacroEditorController::deleteMacro(const std::shared_ptr<TSSportsMacro>& macro)
{
    const qint64 index = indexOfMacro(macro);
    if (index >= 0)
        removeMacrosAtIndexes(TSIndexSet(index));
}

void SportsMacroEditorController::addLiveVideo(const std::shared_ptr<TSSportsMacro>& macro)
{
    if (!m_dataSource || !macro)
        return;
    m_dataSource->macroFromLiveVideo(macro);
    if (m_collectionView)
        m_collectionView->reloadData();
}

void SportsMacroEditorController::removeMediaContent(const std::shared_ptr<TSSportsMacro>& macro)
{
    if (indexOfMacro(macro) < 0)
        return;
    macro->setMediaCue(nullptr);
    macro->setImage(QImage());
    macro->setDirectoryPath(QString());
    // Selecting the macro again redraws its grid item and works out anew whether a zone may be
    // chosen, which depends on the path and cue just cleared.
    selectMacroInGrid(macro);
}

// Sets or clears all four fields alike, whatever they were before. They are among the observed
// fields, so the separate check boxes follow through updateControls.
void SportsMacroEditorController::selectAllClearActions(bool on)
{
    const auto macro = selectedMacro();
    if (!macro)
        return;
    macro->setHideOverlays(on);
    macro->setHideScoreboard(on);
    macro->setHideBackgrounds(on);
    macro->setHideAdvertisements(on);
}

// ---------------------------------------------------------------- drops on a picture

Qt::DropAction SportsMacroEditorController::validateDrop(TSSportsImageView*, const QMimeData* data)
{
    if (!data)
        return Qt::IgnoreAction;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        // Only the first URL counts, here and in acceptDrop, and it must be a file on this
        // computer.
        if (urls.isEmpty() || !urls.first().isLocalFile())
            return Qt::IgnoreAction;
        const QString path = urls.first().toLocalFile();
        // Folders are recognised before the path is given to the file type lookup, and get a kind
        // of their own that the next line accepts.
        const int kind = QFileInfo(path).isDir() ? 11 : ImportFileTypeForPath(path); // 11: a folder
        return kind == 3 || kind == 4 || kind == 11 ? Qt::CopyAction : Qt::IgnoreAction;
    }
    return data->hasFormat(TSSportsMacroImageView::mediaCuePasteboardType) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool SportsMacroEditorController::acceptDrop(TSSportsImageView* view, const QMimeData* data)
{
    // The macro comes from the picture the drop landed on, not from the selection, so a macro that
    // is not selected can be filled too.
    auto* macroView = dynamic_cast<TSSportsMacroImageView*>(view);
    const std::shared_ptr<TSSportsMacro> macro = macroView ? macroView->macro() : nullptr;
    if (!macro || !data)
        return false;
    const QString cueType = TSSportsMacroImageView::mediaCuePasteboardType;
    // A media cue is preferred when the drag carries both a cue and files. The picture is made
    // here from the cue, while for a file or folder the data source is given the macro to work on.
    if (data->hasFormat(cueType)) {
        // The folder path stays; the cue takes precedence when the macro runs.
        if (auto cue = TSCue::initWithPasteboardPropertyList<TSMediaCue>(data->data(cueType), cueType)) {
            macro->setMediaCue(cue);
            macro->setImage(SportsMacroController::thumbnailForCue(cue));
        }
    } else if (data->hasUrls() && !data->urls().isEmpty() && m_dataSource) {
        m_dataSource->macroFromFile(data->urls().first().toLocalFile(), macro);
    }
    // Selects the macro that received the drop and has its item redrawn.
    if (indexOfMacro(macro) >= 0)
        selectMacroInGrid(macro);
    return true;
}

// ---------------------------------------------------------------- the grid

qint64 SportsMacroEditorController::numberOfItems(TSSportsMacroCollectionView*) { return macroList().size(); }

void SportsMacroEditorController::configureItem(TSSportsMacroCollectionView*, MacroEditorCollectionViewItem* item,
                                                qint64 index)
{
    const QList<std::shared_ptr<TSSportsMacro>> list = macroList();
    // An index outside the list gives a null macro, which empties the item instead of leaving it
    // with an earlier macro.
    const std::shared_ptr<TSSportsMacro> macro = index >= 0 && index < list.size() ? list.at(index) : nullptr;
    item->setRepresentedObject(macro);
    item->imageView()->setDelegate(this);
    item->imageView()->setMenuTarget(this);
}

// Returns a new object for the caller to take over, or null when the index has no macro and there
// is nothing to drag.
QMimeData* SportsMacroEditorController::pasteboardWriterForItem(TSSportsMacroCollectionView*, qint64 index)
{
    const QList<std::shared_ptr<TSSportsMacro>> list = macroList();
    if (index < 0 || index >= list.size() || !list.at(index))
        return nullptr;
    auto* data = new QMimeData;
    const QString type = TSSportsMacro::pasteboardType();
    data->setData(type, list.at(index)->pasteboardPropertyListForType(type).toString().toUtf8());
    return data;
}

void SportsMacroEditorController::draggingSessionWillBegin(TSSportsMacroCollectionView* view, const TSIndexSet& indexes)
{
    // These are positions in the macro list at the start of the drag. The list is untouched while
    // the grid shifts its items about, so they stay valid until acceptDrop uses them.
    m_draggingIndexPaths = indexes;
    m_draggingItem = indexes.isEmpty() ? nullptr : view->itemAtIndex(indexes.firstIndex());
}

void SportsMacroEditorController::draggingSessionEnded(TSSportsMacroCollectionView* view)
{
    m_draggingIndexPaths.clear();
    m_draggingItem = nullptr;
    // A drag that was not accepted leaves the display as the list is.
    view->reloadData();
}

Qt::DropAction SportsMacroEditorController::validateDrop(TSSportsMacroCollectionView* view, const QMimeData*,
                                                         qint64 proposedIndex)
{
    // With no drag from this grid under way there is no item to shift, and the drop is simply
    // offered as a copy.
    if (m_draggingIndexPaths.isEmpty() || !m_draggingItem)
        return Qt::CopyAction;
    const qint64 current = view->indexOfItem(m_draggingItem);
    if (current == proposedIndex)
        return Qt::CopyAction;
    // Keeps the position on an existing item: with four items, a proposed index of 4, past the
    // end, becomes 3. Only the display moves here, and it follows the first dragged item; the list
    // changes in acceptDrop.
    const qint64 target = std::max<qint64>(0, std::min(proposedIndex, view->numberOfItems() - 1));
    view->moveItem(current, target);
    return Qt::MoveAction;
}

bool SportsMacroEditorController::acceptDrop(TSSportsMacroCollectionView*, const QMimeData*, qint64 index)
{
    const TSIndexSet from = m_draggingIndexPaths;
    if (from.isEmpty())
        return true;
    const qint64 count = macroList().size();
    // The target is counted with the dragged macros already taken out, so the last start that fits
    // is the count less their number. Dragging 1 and 2 of A B C D E to 4 gives min(4, 3) = 3 and
    // new positions 3 and 4: A D E, then A D E B C. The dragged macros end up side by side even if
    // they were apart before.
    const qint64 target = std::max<qint64>(0, std::min<qint64>(index, count - from.count()));
    moveMacros(from, TSIndexSet::fromRange(target, from.count()));
    return true;
}

#include "moc_SportsMacroEditorController.cpp"
