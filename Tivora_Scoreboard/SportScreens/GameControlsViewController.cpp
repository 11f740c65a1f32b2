/*
 * Builds the shaded row of a game panel and owns the controllers whose views stand in it. Controls
 * come in through addControl, insertControl or setHornController, and layoutControls rebuilds the
 * row from that list, so one added after the view has loaded joins the row at the next
 * layoutControls. Number displays read and write through the key methods here, which pass on to
 * the data source and fall back to fixed values without one.
 */
#include "GameControlsViewController.h"

#include <QHBoxLayout>

#include <algorithm>

#include "ButtonViewController.h"
#include "TSSportsData.h"
#include "TSTheme.h"
#include "TSView.h"

GameControlsViewController::GameControlsViewController(QObject* parent) : SportsPanelController(parent) {}

// Adding a control clears its QObject parent, so no parent deletes it and the list has to.
GameControlsViewController::~GameControlsViewController() { qDeleteAll(m_controls); }

void GameControlsViewController::addControl(SportsPanelController* control)
{
    if (!control)
        return;
    control->setParent(nullptr);
    m_controls.append(control);
}

void GameControlsViewController::insertControl(SportsPanelController* control, qsizetype index)
{
    if (!control)
        return;
    control->setParent(nullptr);
    // With three controls an index of 9 becomes 3 and one of -2 becomes 0.
    m_controls.insert(std::clamp<qsizetype>(index, 0, m_controls.size()), control);
}

std::unique_ptr<SportsPanelController> GameControlsViewController::takeControlAt(qsizetype index)
{
    if (index < 0 || index >= m_controls.size())
        return nullptr;
    SportsPanelController* control = m_controls.takeAt(index);
    // The horn is held by a second, bare pointer, which viewWillAppear would go on using after the
    // caller has deleted the control.
    if (control == m_hornController)
        m_hornController = nullptr;
    // isViewLoaded is asked first so that view() is not called for a control that has no view yet.
    if (m_stackView && control->isViewLoaded() && m_stackView->indexOf(control->view()) >= 0) {
        m_stackView->removeWidget(control->view());
        control->view()->setParent(nullptr);
    }
    return std::unique_ptr<SportsPanelController>(control);
}

void GameControlsViewController::setHornController(ButtonViewController* horn)
{
    m_hornController = horn;
    // A horn already in the row is not added again, as a second entry would be deleted twice.
    if (horn && !m_controls.contains(horn))
        addControl(horn);
}

QWidget* GameControlsViewController::loadView()
{
    auto* root = new TSView;
    root->setColorOne(TSTheme::panelShadeColor());
    root->setColorTwo(TSTheme::panelShadeColor().darker(120));
    root->setBorderColor(Qt::lightGray);
    root->setBorderTop(true);
    root->setBorderBottom(true);
    root->setBorderLeft(true);
    root->setBorderRight(true);
    root->setBorderWidth(1);
    return root;
}

void GameControlsViewController::viewDidLoad()
{
    auto* layout = new QHBoxLayout(view());
    layout->setContentsMargins(0, 8, 0, 20);
    layout->setSpacing(8);
    m_stackView = layout;
    layoutControls();
}

void GameControlsViewController::layoutControls()
{
    if (!m_stackView)
        return;
    // Deleting a layout item leaves its widget alive, so the views are only detached here and can
    // go back into the row below.
    while (QLayoutItem* item = m_stackView->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->setParent(nullptr);
        delete item;
    }
    // The equal stretches at both ends keep the controls centred.
    m_stackView->addStretch(1);
    for (SportsPanelController* control : std::as_const(m_controls))
        m_stackView->addWidget(control->view(), 0, Qt::AlignTop);
    m_stackView->addStretch(1);
}

void GameControlsViewController::updateControls()
{
    for (SportsPanelController* control : std::as_const(m_controls))
        if (auto* updatable = dynamic_cast<UpdateControlValueProtocol*>(control))
            updatable->updateValue();
}

void GameControlsViewController::viewWillAppear()
{
    if (!m_delegate || !m_hornController)
        return;
    if (const auto settings = m_delegate->sportsData())
        m_hornController->view()->setHidden(!settings->showHorn());
}

void GameControlsViewController::setIntegerValue(qint64 value, const QString& key)
{
    if (m_dataSource)
        m_dataSource->setIntegerValue(value, key);
}

qint64 GameControlsViewController::integerValue(const QString& key)
{
    return m_dataSource ? m_dataSource->integerValueForKey(key) : 0;
}

QString GameControlsViewController::displayString(qint64 value, const QString& key)
{
    // Without a data source the maximum is 4, so period 3 shows as "3" and 4 or more as "OT".
    if (key == QLatin1String("period") && value >= maximumValue(key))
        return QStringLiteral("OT");
    return QString::number(value);
}

qint64 GameControlsViewController::minimumValue(const QString& key)
{
    return m_dataSource ? m_dataSource->minIntegerForKey(key) : 0;
}

qint64 GameControlsViewController::maximumValue(const QString& key)
{
    return m_dataSource ? m_dataSource->maxIntegerForKey(key) : 4;
}

void GameControlsViewController::buttonPressed(ButtonViewController*)
{
    if (m_delegate)
        m_delegate->setHorn(true);
}

#include "moc_GameControlsViewController.cpp"
