/*
 * Shows which side bats as two radio cells and stores the user's choice through the data source.
 * The widgets are built by loadView, and the accessors call view() first so that they can be used
 * before the panel is shown. updateValue carries the stored side and the team names into the
 * cells, while a click travels the other way through atBatAction. When the selector is disabled
 * the checked cell is cleared, but m_atBat keeps the last side so that it can be shown again.
 */
#include "AtBatViewController.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

// A team's at-bat cell: its column is as wide as a name of fifteen capitals
// wherever there is room, whatever the name, so that nothing beside it moves
// when a name changes; a name longer than the column is shown elided, whole
// in its tool tip.
class AtBatTeamRadioButton : public QRadioButton {
public:
    void setTeamName(const QString& name)
    {
        // The whole name is kept apart from text(), which may hold a shortened form and could not
        // be widened again.
        m_name = name;
        elide();
        updateGeometry();
    }
    QSize sizeHint() const override { return withText(QString(15, QLatin1Char('W'))); }
    // The short minimum lets a layout squeeze the cell below its preferred width; elide() then
    // fits the name.
    QSize minimumSizeHint() const override { return withText(QStringLiteral("Wi\u2026")); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QRadioButton::resizeEvent(event);
        elide();
    }

private:
    int indicatorWidth() const
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this)
               + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    }
    QSize withText(const QString& text) const
    {
        // Only the height is taken from the base hint, since its width follows the current text
        // and would make the column move with the name.
        const QSize base = QRadioButton::sizeHint();
        return QSize(indicatorWidth() + fontMetrics().horizontalAdvance(text) + 4, base.height());
    }
    void elide()
    {
        const int indicator = indicatorWidth();
        // The 2 pixels held back are fewer than the 4 that withText adds, so a text measured by
        // withText fits at that width. The lower bound of 0 covers a cell narrower than its
        // indicator.
        const QString shown = fontMetrics().elidedText(m_name, Qt::ElideRight, std::max(0, width() - indicator - 2));
        // Setting the text asks for a new layout, so an unchanged text is left alone during
        // resizing.
        if (shown != text())
            setText(shown);
        setToolTip(shown == m_name ? QString() : m_name);
    }
    QString m_name;
};

} // namespace

AtBatViewController::AtBatViewController(QObject* parent) : SportsPanelController(parent) {}

std::unique_ptr<AtBatViewController> AtBatViewController::init(StringAndNumberDisplayDataSource* delegate,
                                                               StringAndNumberDisplayDataSource* dataSource,
                                                               const QString& title, const QString& key)
{
    std::unique_ptr<AtBatViewController> controller(new AtBatViewController);
    controller->setTitle(title);
    controller->m_key = key;
    controller->m_delegate = delegate;
    controller->m_dataSource = dataSource;
    return controller;
}

QLabel* AtBatViewController::titleField()
{
    view();
    return m_titleField;
}

QRadioButton* AtBatViewController::cell(int tag)
{
    view();
    // Other tags give null, which updateValue and updateEnabledState rely on when the stored side
    // is neither 0 nor 1.
    return tag == 0 || tag == 1 ? m_cells[tag].data() : nullptr;
}

QWidget* AtBatViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("AtBatViewController"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_titleField = new QLabel(title());
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setAlignment(Qt::AlignCenter);
    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleField->setPalette(palette);
    column->addWidget(m_titleField);
    // The group belongs to the root widget and goes away with it; m_matrix is a QPointer and then
    // turns null.
    m_matrix = new QButtonGroup(root);
    m_matrix->setExclusive(true);
    for (int tag = 0; tag < 2; ++tag) {
        auto* button = new AtBatTeamRadioButton;
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setObjectName(tag == 0 ? QStringLiteral("homeAtBatCell") : QStringLiteral("visitorAtBatCell"));
        QPalette p = button->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        button->setPalette(p);
        m_cells[tag] = button;
        // The button id equals the tag, so idClicked passes 0 or 1 straight to atBatAction.
        m_matrix->addButton(button, tag);
        column->addWidget(button);
    }
    m_cells[0]->setChecked(true);
    // idClicked is emitted for user clicks and not for setChecked, so loading a value does not
    // write it back to the data source.
    connect(m_matrix, &QButtonGroup::idClicked, this, [this](int tag) { atBatAction(tag); });
    column->addStretch(1);
    return root;
}

void AtBatViewController::viewWillAppear()
{
    updateValue();
    titleField()->setText(title());
}

void AtBatViewController::updateValue()
{
    if (!m_dataSource)
        return;
    view();
    // While disabled, neither m_atBat nor the checked cell is touched, but the names below are
    // still refreshed.
    if (m_isEnabled) {
        m_atBat = m_dataSource->integerValue(m_key);
        if (QRadioButton* selected = cell(int(m_atBat)))
            selected->setChecked(true);
    }
    // The cast holds because loadView puts nothing but AtBatTeamRadioButton objects into m_cells.
    if (m_cells[0])
        static_cast<AtBatTeamRadioButton*>(m_cells[0].data())->setTeamName(m_dataSource->stringValue(QStringLiteral("homeTeamName")));
    if (m_cells[1])
        static_cast<AtBatTeamRadioButton*>(m_cells[1].data())->setTeamName(m_dataSource->stringValue(QStringLiteral("visitorTeamName")));
}

void AtBatViewController::updateEnabledState()
{
    view();
    for (QRadioButton* c : {m_cells[0].data(), m_cells[1].data()})
        if (c)
            c->setEnabled(m_isEnabled);
    if (m_isEnabled) {
        // Exclusivity returns before a cell is checked, so that checking one side clears the
        // other.
        m_matrix->setExclusive(true);
        if (QRadioButton* selected = cell(int(m_atBat)))
            selected->setChecked(true);
    } else {
        // No side shows as batting while a controller drives the game.
        m_matrix->setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, so this loop works only after
        // setExclusive(false).
        for (QRadioButton* c : {m_cells[0].data(), m_cells[1].data()})
            if (c)
                c->setChecked(false);
    }
    // Run last, this replaces the remembered side with the stored one if the selector is enabled,
    // and refreshes the names either way.
    updateValue();
}

void AtBatViewController::atBatAction(int tag)
{
    if (!m_dataSource)
        return;
    m_atBat = tag;
    m_dataSource->setIntegerValue(m_atBat, m_key);
}

#include "moc_AtBatViewController.cpp"
