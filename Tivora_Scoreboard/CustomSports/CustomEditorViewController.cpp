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

// Up and down arrows: the number shows in the field beside it. Digits
// typed while the stepper has the focus set the number too.
class Stepper : public QSpinBox {
public:
    Stepper(int minimum, int maximum)
    {
        setRange(minimum, maximum);
        lineEdit()->setFocusPolicy(Qt::NoFocus);
        // Only the arrows show: the number is in the field beside.
        lineEdit()->hide();
        // The stepper itself has the keyboard (its hidden field cannot).
        setFocusProxy(nullptr);
        setFocusPolicy(Qt::StrongFocus);
        setFrame(false);
        setFixedWidth(22);
    }

protected:
    // The first digit typed after the focus comes replaces the number.
    void focusInEvent(QFocusEvent* event) override
    {
        QSpinBox::focusInEvent(event);
        selectAll();
    }
};

QLineEdit* valueField(const char* name)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignCenter);
    field->setMinimumWidth(30);
    field->setMaximumWidth(48);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return field;
}

// The page's view: Edit > Undo and Redo inside it go to the controls
// document's manager.
class CustomEditorView : public QWidget, public TSUndoResponder {
public:
    explicit CustomEditorView(CustomEditorViewController* controller) : m_controller(controller) {}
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

CustomEditorViewController::~CustomEditorViewController() { delete m_view.data(); }

CustomControlsDataSource* CustomEditorViewController::dataSource() const
{
    return m_dataSourceObject ? m_dataSource : nullptr;
}

void CustomEditorViewController::setDataSource(CustomControlsDataSource* dataSource)
{
    auto* object = dynamic_cast<QObject*>(dataSource);
    m_dataSource = object ? dataSource : nullptr;
    m_dataSourceObject = object;
    m_teamEditor.setDataSource(m_dataSource);
    m_gameEditor.setDataSource(m_dataSource);
}

void CustomEditorViewController::setEditorDataSource(SportsEditorDataSource* dataSource)
{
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
    m_teamsValue = valueField("teamsValue");
    m_teamStepper = new Stepper(1, 48);
    m_teamStepper->setObjectName(QStringLiteral("teamStepper"));
    m_groupsCheckBox = new QCheckBox(editorLocalized("TS_DISPLAY_TEAMS_AS", "Display Teams within Groups of") + QLatin1Char(':'));
    m_groupsCheckBox->setObjectName(QStringLiteral("groupsCheckBox"));
    m_groupsValue = valueField("groupsValue");
    m_groupStepper = new Stepper(2, 12);
    m_groupStepper->setObjectName(QStringLiteral("groupStepper"));
    header->addWidget(teamsLabel);
    header->addSpacing(8);
    header->addWidget(m_teamsValue);
    header->addSpacing(2);
    header->addWidget(m_teamStepper);
    header->addSpacing(20);
    header->addWidget(m_groupsCheckBox);
    header->addSpacing(8);
    header->addWidget(m_groupsValue);
    header->addSpacing(2);
    header->addWidget(m_groupStepper);
    header->addStretch(1);
    layout->addWidget(m_headerView);

    if (const auto document = this->document()) {
        m_teamStepper->setValue(int(std::clamp<qint64>(document->numberOfTeams(), 1, 48)));
        m_teamsValue->setText(QString::number(document->numberOfTeams()));
        m_groupStepper->setValue(int(std::clamp<qint64>(document->groupedBy(), 2, 12)));
        m_groupsValue->setText(QString::number(document->groupedBy()));
        m_groupsCheckBox->setChecked(document->isGrouped());
        updateGroupingControls(document->isGrouped());
    }
    connect(m_teamStepper, &QSpinBox::valueChanged, this, [this] { teamCountAction(); });
    connect(m_groupStepper, &QSpinBox::valueChanged, this, [this] { groupCountAction(); });
    connect(m_groupsCheckBox, &QCheckBox::clicked, this, [this] { displayGroupsAction(); });

    m_tabView = new QTabWidget;
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setDocumentMode(true);
    m_tabView->addTab(m_teamEditor.view(), editorLocalized("TS_TEAM_CONTROLS", "Team Controls"));
    m_tabView->addTab(m_gameEditor.view(), editorLocalized("TS_GAME_CONTROLS", "Game Controls"));
    layout->addWidget(m_tabView, 1);
    return m_view;
}

void CustomEditorViewController::updateGroupingControls(bool grouped)
{
    if (!m_groupsCheckBox)
        return;
    m_groupsCheckBox->setText(grouped ? editorLocalized("TS_DISPLAY_TEAMS_AS", "Display Teams within Groups of") + QLatin1Char(':')
                                      : editorLocalized("TS_DISPLAY_TEAMS_AS_GROUP", "Display Teams within Groups"));
    m_groupsValue->setHidden(!grouped);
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
        QPointer<CustomEditorViewController> self(this);
        const qint64 old = document->numberOfTeams();
        undo->registerUndo(this, [self, old] {
            if (self)
                self->setNumberOfTeams(old);
        });
    }
    document->setNumberOfTeams(count);
    if (m_teamsValue)
        m_teamsValue->setText(QString::number(count));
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
        const qint64 old = document->groupedBy();
        undo->registerUndo(this, [self, old] {
            if (self)
                self->setGroupedBy(old);
        });
    }
    document->setGroupedBy(count);
    if (m_groupsValue)
        m_groupsValue->setText(QString::number(count));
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
    if (m_groupsCheckBox)
        m_groupsCheckBox->setChecked(grouped);
    updateGroupingControls(grouped);
}

#include "moc_CustomEditorViewController.cpp"
