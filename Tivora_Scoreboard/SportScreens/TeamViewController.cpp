#include "TeamViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "NumberDisplayController.h"
#include "TSLocalizedString.h"
#include "TSTheme.h"
#include "TSView.h"

TeamViewController::TeamViewController(QObject* parent) : SportsPanelController(parent) {}

// The owned controls go first, while the panel's view still holds theirs.
// The name field is made before the view when the name is set first.
TeamViewController::~TeamViewController()
{
    m_ownedControls.clear();
    if (m_teamNameTextField && !m_teamNameTextField->parent())
        delete m_teamNameTextField.data();
}

NumberDisplayController* TeamViewController::addNumberDisplay(const char* titleKey, const char* english,
                                                              const QString& key, const QList<qint64>& steps,
                                                              int orientation)
{
    return addOwnedControl(NumberDisplayController::initWithDelegate(
        this, this, TSLocalizedString(QLatin1String(titleKey), QString(), QString::fromUtf8(english)), key, steps,
        orientation));
}

void TeamViewController::removeControl(UpdateControlValueProtocol* control)
{
    if (!control || !m_controls.removeOne(control))
        return;
    if (QWidget* v = control->view(); m_stackView && m_stackView->indexOf(v) >= 0) {
        m_stackView->removeWidget(v);
        v->setParent(nullptr);
    }
    for (auto it = m_ownedControls.begin(); it != m_ownedControls.end(); ++it) {
        if (dynamic_cast<UpdateControlValueProtocol*>(it->get()) == control) {
            m_ownedControls.erase(it);
            break;
        }
    }
}

QLineEdit* TeamViewController::teamNameTextField()
{
    if (!m_teamNameTextField) {
        m_teamNameTextField = new QLineEdit;
        m_teamNameTextField->setObjectName(QStringLiteral("teamNameTextField"));
        m_teamNameTextField->setAlignment(Qt::AlignCenter);
        QFont font = m_teamNameTextField->font();
        font.setPointSize(20);
        m_teamNameTextField->setFont(font);
        m_teamNameTextField->setFixedHeight(30);
        connect(m_teamNameTextField, &QLineEdit::returnPressed, this, &TeamViewController::setName);
    }
    return m_teamNameTextField;
}

QWidget* TeamViewController::loadView()
{
    auto* root = new TSView;
    root->setColorOne(TSTheme::panelColor());
    root->setColorTwo(TSTheme::panelShadeColor());
    root->setBorderColor(Qt::lightGray);
    root->setBorderTop(true);
    root->setBorderBottom(true);
    root->setBorderLeft(true);
    root->setBorderRight(true);
    root->setBorderWidth(1);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(8, 8, 8, 20);
    column->setSpacing(8);
    column->addWidget(teamNameTextField());
    m_stackView = new QHBoxLayout;
    m_stackView->setSpacing(0);
    column->addLayout(m_stackView);
    return root;
}

void TeamViewController::viewDidLoad() { layoutControls(); }

void TeamViewController::viewWillAppear() { readTeamName(); }

void TeamViewController::layoutControls()
{
    if (!m_stackView)
        return;
    while (QLayoutItem* item = m_stackView->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->setParent(nullptr);
        else if (QLayout* rows = item->layout())
            while (QLayoutItem* inner = rows->takeAt(0)) {
                if (QWidget* w = inner->widget())
                    w->setParent(nullptr);
                delete inner;
            }
        delete item;
    }
    m_stackView->addStretch(1);
    // Up to six controls side by side; more take further rows, so that each
    // keeps the width of its title and buttons.
    constexpr qsizetype perRow = 6;
    if (m_controls.size() <= perRow) {
        for (UpdateControlValueProtocol* control : std::as_const(m_controls))
            m_stackView->addWidget(control->view(), 0, Qt::AlignTop);
    } else {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(12);
        const qsizetype rows = (m_controls.size() + perRow - 1) / perRow;
        const qsizetype columns = (m_controls.size() + rows - 1) / rows;
        for (qsizetype i = 0; i < m_controls.size(); ++i)
            grid->addWidget(m_controls[i]->view(), int(i / columns), int(i % columns), Qt::AlignTop | Qt::AlignHCenter);
        m_stackView->addLayout(grid);
    }
    m_stackView->addStretch(1);
}

void TeamViewController::setTeamName(const std::optional<QString>& name)
{
    m_teamName = name;
    if (m_teamName)
        teamNameTextField()->setText(*m_teamName);
}

void TeamViewController::readTeamName()
{
    if (m_dataSource)
        setTeamName(m_dataSource->teamViewStringValueForKey(this, QStringLiteral("name")));
    else
        m_teamName.reset();
}

void TeamViewController::reloadData()
{
    readTeamName();
    for (UpdateControlValueProtocol* control : std::as_const(m_controls))
        control->updateValue();
}

void TeamViewController::setName()
{
    if (m_dataSource)
        m_dataSource->teamViewSetStringValueForKey(this, teamNameTextField()->text(), QStringLiteral("name"));
}

void TeamViewController::setIntegerValue(qint64 value, const QString& key)
{
    if (m_dataSource)
        m_dataSource->teamViewSetIntValueForKey(this, value, key);
}

qint64 TeamViewController::integerValue(const QString& key)
{
    return m_dataSource ? m_dataSource->teamViewIntegerValueForKey(this, key) : 0;
}

void TeamViewController::setStringValue(const QString& value, const QString& key)
{
    if (m_dataSource)
        m_dataSource->teamViewSetStringValueForKey(this, value, key);
}

qint64 TeamViewController::minimumValue(const QString& key) { return m_dataSource ? m_dataSource->minIntegerForKey(key) : 0; }

qint64 TeamViewController::maximumValue(const QString& key)
{
    return m_dataSource ? m_dataSource->maxIntegerForKey(key) : 1000;
}

QString TeamViewController::displayString(qint64 value, const QString&) { return QString::number(value); }

#include "moc_TeamViewController.cpp"
