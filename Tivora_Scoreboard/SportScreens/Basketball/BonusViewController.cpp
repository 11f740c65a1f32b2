/*
 * Shows two linked bonus buttons and keeps the data source in step with them. The widgets are made
 * on first use, by loadView or by an earlier refresh. A press stores the new flag and may click
 * the other button, so that one stores its flag by the same path. A refresh runs the other way,
 * from the source to the buttons.
 */
#include "BonusViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BonusViewController::BonusViewController(QObject* parent) : SportsPanelController(parent) {}

BonusViewController::~BonusViewController()
{
    // The buttons belong to the view once it exists.
    if (!isViewLoaded()) {
        // A widget never made leaves its QPointer null, and deleting null does nothing.
        delete m_titleField.data();
        delete m_button1.data();
        delete m_button2.data();
    }
}

QLabel* BonusViewController::titleField()
{
    if (!m_titleField) {
        m_titleField = new QLabel(title());
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setAlignment(Qt::AlignCenter);
        QPalette palette = m_titleField->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleField->setPalette(palette);
    }
    return m_titleField;
}

static QPushButton* makeBonusButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("bonusButton") + text);
    button->setCheckable(true);
    button->setMinimumWidth(45);
    button->setFixedHeight(40);
    return button;
}

QPushButton* BonusViewController::button1()
{
    if (!m_button1) {
        m_button1 = makeBonusButton(QStringLiteral("1"));
        // Qt emits clicked for a press or click() but not for setChecked, so a refresh never
        // writes back to the source.
        connect(m_button1, &QPushButton::clicked, this, [this] { bonus1Action(m_button1); });
    }
    return m_button1;
}

QPushButton* BonusViewController::button2()
{
    if (!m_button2) {
        m_button2 = makeBonusButton(QStringLiteral("2"));
        connect(m_button2, &QPushButton::clicked, this, [this] { bonus2Action(m_button2); });
    }
    return m_button2;
}

void BonusViewController::setTitle(const QString& title)
{
    SportsPanelController::setTitle(title);
    // A label not made yet takes the stored title when titleField creates it.
    if (m_titleField)
        m_titleField->setText(title);
}

QWidget* BonusViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("BonusView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(titleField());
    auto* stack = new QVBoxLayout;
    stack->setSpacing(8);
    stack->addWidget(button1());
    stack->addWidget(button2());
    layout->addLayout(stack);
    layout->addStretch();
    return view;
}

void BonusViewController::viewDidLoad() { updateValue(); }

void BonusViewController::updateValue()
{
    if (!m_dataSource)
        return;
    // These copies change here only; a press goes to the source alone.
    m_bonus1 = m_dataSource->bonus(QStringLiteral("bonus1"));
    m_bonus2 = m_dataSource->bonus(QStringLiteral("bonus2"));
    button1()->setChecked(m_bonus1);
    button2()->setChecked(m_bonus2);
}

void BonusViewController::bonus1Action(QPushButton* sender)
{
    if (!sender)
        return;
    if (!m_dataSource) {
        // Nothing to store: the button keeps its last state.
        sender->setChecked(!sender->isChecked());
        return;
    }
    const bool on = sender->isChecked();
    m_dataSource->setBonus(on, QStringLiteral("bonus1"));
    // The second light never stays on without the first.
    if (!on && button2()->isChecked())
        button2()->click();
}

void BonusViewController::bonus2Action(QPushButton* sender)
{
    if (!sender)
        return;
    if (!m_dataSource) {
        // Nothing to store: the button keeps its last state.
        sender->setChecked(!sender->isChecked());
        return;
    }
    const bool on = sender->isChecked();
    m_dataSource->setBonus(on, QStringLiteral("bonus2"));
    if (on && !button1()->isChecked())
        button1()->click();
}

#include "moc_BonusViewController.cpp"
