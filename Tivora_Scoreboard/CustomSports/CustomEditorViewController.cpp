/*
 * Shows the team count and grouping of a custom sport above two tabs of control editors, and
 * writes each change into the controls document. A change in a box or the check box runs an action
 * method, which passes the new state to a private setter. That setter registers the opposite
 * change with the document's undo manager, updates the document and then brings the widget into
 * line. Undo runs the same setter, so it takes the same path as the operator's own input. Without
 * a document the setters do nothing.
 */
#include "CustomEditorViewController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CustomControlsDataSource.h"
#include "CustomControlsDocument.h"
#include "SportScreenCollaborators.h"
#include "TSLocalizedString.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"

namespace {

QString editorLocalized(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString::fromUtf8(english), QString::fromUtf8(english));
}

// A number box: digits typed, Return and Tab set the number, the arrow keys
// and buttons step it. Its field is the value field the page shows.
class Stepper : public QSpinBox {
public:
    Stepper(int minimum, int maximum, const char* fieldName)
    {
        setRange(minimum, maximum);
        // The number is taken when it is complete (Return, Tab, leaving the
        // box), not at every digit: typing 12 never passes through 1.
        setKeyboardTracking(false);
        setAlignment(Qt::AlignCenter);
        setMinimumWidth(64);
        // The inner field gets its own object name, apart from that of the box: the box
        // "teamStepper" holds the field "teamsValue".
        lineEdit()->setObjectName(QString::fromLatin1(fieldName));
    }
    QLineEdit* field() const { return lineEdit(); }
};

// The page's view: Edit > Undo and Redo inside it go to the controls
// document's manager.
class CustomEditorView : public QWidget, public TSUndoResponder {
public:
    explicit CustomEditorView(CustomEditorViewController* controller) : m_controller(controller) {}
    // Looks the document up at each call, so a data source set later is followed. Gives null when
    // the controller is gone or has no document.
    TSUndoManager* responderUndoManager() const override
    {
        const auto document = m_controller ? m_controller->document() : nullptr;
        return document ? document->undoManager() : nullptr;
    }

private:
    QPointer<CustomEditorViewController> m_controller;
};

} // namespace

CustomEditorViewController::CustomEditorViewController() = default;

// A parent widget may have deleted the view first; the QPointer is then null and the delete does
// nothing. This body runs before the two editor members are destroyed, so the tab pages still in
// the view go before their editors.
CustomEditorViewController::~CustomEditorViewController() { delete m_view.data(); }

CustomControlsDataSource* CustomEditorViewController::dataSource() const
{
    // The raw pointer cannot tell that its object was destroyed, but the QPointer beside it turns
    // null then. Going through this method, not m_dataSource, keeps a dead source from being used.
    return m_dataSourceObject ? m_dataSource : nullptr;
}

void CustomEditorViewController::setDataSource(CustomControlsDataSource* dataSource)
{
    // A source that is no QObject could not be watched for its destruction, so it is treated like
    // null: both members are cleared and both editors get null.
    auto* object = dynamic_cast<QObject*>(dataSource);
    m_dataSource = object ? dataSource : nullptr;
    m_dataSourceObject = object;
    m_teamEditor.setDataSource(m_dataSource);
    m_gameEditor.setDataSource(m_dataSource);
}

void CustomEditorViewController::setEditorDataSource(SportsEditorDataSource* dataSource)
{
    // For a screen of another kind, or null, the cast fails and the present source stays set.
    if (auto* custom = dynamic_cast<CustomControlsDataSource*>(dataSource))
        setDataSource(custom);
}

std::shared_ptr<CustomControlsDocument> CustomEditorViewController::document() const
{
    CustomControlsDataSource* source = dataSource();
    return source ? source->document() : nullptr;
}

QWidget* CustomEditorViewController::view()
{
    // Built once, on the first call, and the document's numbers are read into the boxes only then.
    // The data source therefore has to be set before the first call for them to show.
    if (m_view)
        return m_view;
    m_view = new CustomEditorView(this);
    m_view->setObjectName(QStringLiteral("customEditorView"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    m_headerView = new QWidget;
    m_headerView->setObjectName(QStringLiteral("headerView"));
    auto* header = new QHBoxLayout(m_headerView);
    header->setContentsMargins(0, 8, 20, 0);
    auto* teamsLabel = new QLabel(editorLocalized("TS_NUMBER_OF_TEAMS", "Number of Teams") + QLatin1Char(':'));
    teamsLabel->setObjectName(QStringLiteral("numberOfTeamsLabel"));
    // The range has to match the clamp applied to numberOfTeams below; the group box, 2 to 12, is
    // paired with its clamp in the same way.
    auto* teams = new Stepper(1, 48, "teamsValue");
    m_teamStepper = teams;
    m_teamsValue = teams->field();
    m_teamStepper->setObjectName(QStringLiteral("teamStepper"));
    m_groupsCheckBox = new QCheckBox(editorLocalized("TS_DISPLAY_TEAMS_AS", "Display Teams within Groups of") + QLatin1Char(':'));
    m_groupsCheckBox->setObjectName(QStringLiteral("groupsCheckBox"));
    auto* groups = new Stepper(2, 12, "groupsValue");
    m_groupStepper = groups;
    m_groupsValue = groups->field();
    m_groupStepper->setObjectName(QStringLiteral("groupStepper"));
    header->addWidget(teamsLabel);
    header->addSpacing(8);
    header->addWidget(m_teamStepper);
    header->addSpacing(20);
    header->addWidget(m_groupsCheckBox);
    header->addSpacing(8);
    header->addWidget(m_groupStepper);
    header->addStretch(1);
    layout->addWidget(m_headerView);

    // Filled before the signals are connected, so showing the document registers no undo action
    // and writes nothing back. Numbers out of range are clamped for display only: a stored
    // groupedBy of 0 shows as 2, while the document keeps 0.
    if (const auto document = this->document()) {
        m_teamStepper->setValue(int(std::clamp<qint64>(document->numberOfTeams(), 1, 48)));
        m_groupStepper->setValue(int(std::clamp<qint64>(document->groupedBy(), 2, 12)));
        m_groupsCheckBox->setChecked(document->isGrouped());
        updateGroupingControls(document->isGrouped());
    }
    connect(m_teamStepper, &QSpinBox::valueChanged, this, [this] { teamCountAction(); });
    connect(m_groupStepper, &QSpinBox::valueChanged, this, [this] { groupCountAction(); });
    // clicked comes from the user's action and not from setChecked, so setGrouped can set the box
    // without being called again. valueChanged also fires on setValue, which is why the two number
    // setters block signals.
    connect(m_groupsCheckBox, &QCheckBox::clicked, this, [this] { displayGroupsAction(); });

    m_tabView = new QTabWidget;
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setDocumentMode(true);
    // addTab makes each editor's view a child of the tab widget, so these views are deleted along
    // with the page.
    m_tabView->addTab(m_teamEditor.view(), editorLocalized("TS_TEAM_CONTROLS", "Team Controls"));
    m_tabView->addTab(m_gameEditor.view(), editorLocalized("TS_GAME_CONTROLS", "Game Controls"));
    layout->addWidget(m_tabView, 1);
    return m_view;
}

// Without grouping the number box is hidden, and the label loses the "of:" that leads up to it.
// Before view() has made the widgets there is nothing to update.
void CustomEditorViewController::updateGroupingControls(bool grouped)
{
    if (!m_groupsCheckBox)
        return;
    m_groupsCheckBox->setText(grouped ? editorLocalized("TS_DISPLAY_TEAMS_AS", "Display Teams within Groups of") + QLatin1Char(':')
                                      : editorLocalized("TS_DISPLAY_TEAMS_AS_GROUP", "Display Teams within Groups"));
    m_groupStepper->setHidden(!grouped);
}

void CustomEditorViewController::teamCountAction()
{
    if (m_teamStepper)
        setNumberOfTeams(m_teamStepper->value());
}

void CustomEditorViewController::groupCountAction()
{
    if (m_groupStepper)
        setGroupedBy(m_groupStepper->value());
}

void CustomEditorViewController::displayGroupsAction()
{
    if (m_groupsCheckBox)
        setGrouped(m_groupsCheckBox->isChecked());
}

void CustomEditorViewController::setNumberOfTeams(qint64 count)
{
    const auto document = this->document();
    if (!document)
        return;
    if (TSUndoManager* undo = document->undoManager()) {
        // The undo manager is the document's, so an action may still be there when this page is
        // gone; the QPointer then makes it do nothing.
        QPointer<CustomEditorViewController> self(this);
        // Read before the document changes. Going from 4 to 5 registers 4; undoing calls this
        // method with 4, which in turn registers 5.
        const qint64 old = document->numberOfTeams();
        undo->registerUndo(this, [self, old] {
            if (self)
                self->setNumberOfTeams(old);
        });
    }
    document->setNumberOfTeams(count);
    // After a change made in the box both numbers agree and this is skipped. After an undo the box
    // still shows the newer number. Signals are blocked so that setValue does not lead back
    // through teamCountAction and register a second change.
    if (m_teamStepper && m_teamStepper->value() != count) {
        const QSignalBlocker block(m_teamStepper);
        m_teamStepper->setValue(int(count));
    }
}

void CustomEditorViewController::setGroupedBy(qint64 count)
{
    const auto document = this->document();
    if (!document)
        return;
    if (TSUndoManager* undo = document->undoManager()) {
        QPointer<CustomEditorViewController> self(this);
        // The document's number, not the box's: with a stored 0 shown as 2, stepping to 3
        // registers 0, and undo puts 0 back.
        const qint64 old = document->groupedBy();
        undo->registerUndo(this, [self, old] {
            if (self)
                self->setGroupedBy(old);
        });
    }
    document->setGroupedBy(count);
    // The box limits what it is given to 2 to 12, so after an undo to 0 it shows 2. With signals
    // blocked, that 2 does not get written to the document.
    if (m_groupStepper && m_groupStepper->value() != count) {
        const QSignalBlocker block(m_groupStepper);
        m_groupStepper->setValue(int(count));
    }
}

void CustomEditorViewController::setGrouped(bool grouped)
{
    const auto document = this->document();
    if (!document)
        return;
    if (TSUndoManager* undo = document->undoManager()) {
        QPointer<CustomEditorViewController> self(this);
        const bool old = document->isGrouped();
        undo->registerUndo(this, [self, old] {
            if (self)
                self->setGrouped(old);
        });
    }
    document->setIsGrouped(grouped);
    // Needs no signal blocking, and after a click the box already has this state. After an undo
    // this line sets the tick, and the next call shows or hides the number box to match.
    if (m_groupsCheckBox)
        m_groupsCheckBox->setChecked(grouped);
    updateGroupingControls(grouped);
}

#include "moc_CustomEditorViewController.cpp"
