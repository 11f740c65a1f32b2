/*
 * Builds the controls for one clock's row once and then switches between a collapsed and an
 * expanded arrangement by showing and hiding them. The constructor makes two lines, the upper with
 * the name, time and buttons and the lower with the settings, and finishes by laying the cell out
 * collapsed. From then on layoutSubviewsDetailed decides what is visible from the expanded flag
 * and the clock type, and calls fadeIn for controls that newly appear. The cell neither reads nor
 * changes a clock; its owner fills the controls and connects to their signals.
 */
#include "TSClockTableCellView.h"

#include "TSClock.h"
#include "TSColorWell.h"
#include "TSTextFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int fadeMs = 150;

// Right-aligned, so that the text sits against the field that follows it in the detail line.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

// Every control is created here whatever the type, so the accessors never return null and the
// owner can connect to a control that is still hidden.
TSClockTableCellView::TSClockTableCellView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimerCell"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 8, 2);
    column->setSpacing(2);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_detailToggleButton = new QToolButton(this);
    m_detailToggleButton->setObjectName(QStringLiteral("detailToggleButton"));
    m_detailToggleButton->setCheckable(true);
    m_detailToggleButton->setAutoRaise(true);
    m_detailToggleButton->setArrowType(Qt::RightArrow);
    m_detailToggleButton->setToolTip(tr("Show or hide the clock's settings"));
    // Turns the arrow at a user's click. layoutSubviewsDetailed blocks this signal and therefore
    // sets the arrow itself.
    connect(m_detailToggleButton, &QToolButton::toggled, this,
            [this](bool on) { m_detailToggleButton->setArrowType(on ? Qt::DownArrow : Qt::RightArrow); });
    m_textField = new QLabel(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    QFont nameFont = m_textField->font();
    nameFont.setPointSizeF(14);
    m_textField->setFont(nameFont);
    m_nameEditingField = new QLineEdit(this);
    m_nameEditingField->setObjectName(QStringLiteral("nameEditingField"));
    m_nameEditingField->setMinimumWidth(110);
    m_typePopUpButton = new QComboBox(this);
    m_typePopUpButton->setObjectName(QStringLiteral("typePopUpButton"));
    // In the order of the clock types.
    m_typePopUpButton->addItems({tr("Countdown"), tr("Countdown to Time"), tr("Elapsed")});
    m_liveOutputField = new QLabel(QStringLiteral("0:00:00"), this);
    m_liveOutputField->setObjectName(QStringLiteral("liveOutputField"));
    // A fixed-width font keeps the digits in place as the time runs; with a proportional one the
    // text would shift at each change.
    QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    timeFont.setPointSizeF(18);
    m_liveOutputField->setFont(timeFont);
    m_liveOutputField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_liveOutputField->setMinimumWidth(100);
    m_resetButton = new QPushButton(QStringLiteral("\u21BB"), this);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setToolTip(tr("Reset"));
    m_resetButton->setFixedWidth(30);
    m_startStopButton = new QPushButton(this);
    m_startStopButton->setObjectName(QStringLiteral("startStopButton"));
    m_startStopButton->setMinimumWidth(60);
    line->addWidget(m_detailToggleButton);
    // The label and the editor for the name have the same stretch and are never shown together, so
    // one takes over the other's space when the row opens.
    line->addWidget(m_textField, 1);
    line->addWidget(m_nameEditingField, 1);
    line->addWidget(m_typePopUpButton);
    line->addWidget(m_liveOutputField);
    line->addWidget(m_resetButton);
    line->addWidget(m_startStopButton);
    column->addLayout(line);

    // The settings have a widget of their own, so hiding it takes the whole second line out of the
    // column layout, its spacing included.
    m_detailRow = new QWidget(this);
    auto* detail = new QHBoxLayout(m_detailRow);
    detail->setContentsMargins(28, 0, 0, 0);
    detail->setSpacing(6);
    // Starting text only; layoutSubviewsDetailed words this label and the one for the end by the
    // clock type.
    m_durationDescriptionField = label(QStringLiteral("Duration"), m_detailRow);
    m_durationDescriptionField->setObjectName(QStringLiteral("durationDescriptionField"));
    m_durationField = new TSNotifyingTextField(m_detailRow);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    m_durationField->setFixedWidth(80);
    m_endTimeDescriptionField = label(QStringLiteral("End"), m_detailRow);
    m_endTimeDescriptionField->setObjectName(QStringLiteral("endTimeDescriptionField"));
    m_endTimeField = new TSNotifyingTextField(m_detailRow);
    m_endTimeField->setObjectName(QStringLiteral("endTimeField"));
    m_endTimeField->setFixedWidth(80);
    m_formatPopUpButton = new QComboBox(m_detailRow);
    m_formatPopUpButton->setObjectName(QStringLiteral("formatPopUpButton"));
    // The order matters to the owner, which selects by index: 0 is AM and 1 is PM.
    m_formatPopUpButton->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    m_overrunToggleButton = new QCheckBox(m_detailRow);
    m_overrunToggleButton->setObjectName(QStringLiteral("overrunToggleButton"));
    m_overrunDescriptionField = new QLabel(QStringLiteral("Overrun"), m_detailRow);
    m_overrunDescriptionField->setObjectName(QStringLiteral("overrunDescriptionField"));
    m_overrunColorWell = new TSColorWell(m_detailRow);
    m_overrunColorWell->setObjectName(QStringLiteral("overrunColorWell"));
    m_overrunColorWell->setFixedSize(28, 18);
    m_overrunColorWell->setToolTip(tr("The clock's colour once it runs over"));
    m_overrunColorWell->setColor(QColor::fromRgbF(0.84, 0.2, 0.2));
    detail->addWidget(m_durationDescriptionField);
    detail->addWidget(m_durationField);
    detail->addSpacing(10);
    detail->addWidget(m_endTimeDescriptionField);
    detail->addWidget(m_endTimeField);
    detail->addWidget(m_formatPopUpButton);
    detail->addStretch(1);
    // The overrun box keeps its place 22 points right of the duration field's column.
    detail->addWidget(m_overrunToggleButton);
    detail->addWidget(m_overrunDescriptionField);
    detail->addWidget(m_overrunColorWell);
    column->addWidget(m_detailRow);
    // Hides the settings before the cell is first shown, so a new cell does not appear expanded
    // for a moment. No fade is wanted here.
    layoutSubviewsDetailed(false, 0, false);
}

void TSClockTableCellView::fadeIn(QWidget* widget)
{
    // The widget is already visible when this is called, but it has not been painted yet, so
    // starting at zero opacity avoids a flash at full strength.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    // The widget takes ownership of the effect and deletes one it had before. If a fade is still
    // running, its animation goes with that old effect and cannot later remove the new one.
    widget->setGraphicsEffect(effect);
    // The animation is a child of the effect, so the two are deleted together and no pointer to
    // either has to be kept.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(fadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Done: the widget draws without an effect again.
    connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start();
}

void TSClockTableCellView::layoutSubviewsDetailed(bool expanded, quint64 type, bool animated)
{
    // Kept from before the update, because the loop at the end has to know whether the row is
    // opening or closing or only being laid out again.
    const bool wasExpanded = m_expanded;
    m_expanded = expanded;
    m_clockType = type;
    {
        // Without the block, setting the button from code would emit toggled, and the owner would
        // take it for a click and lay the row out again.
        const QSignalBlocker block(m_detailToggleButton);
        m_detailToggleButton->setChecked(expanded);
        m_detailToggleButton->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    }
    // A countdown to a time reads "Time" and "Format", with the AM/PM popup in place of the end
    // field. An elapsed clock reads "Start" and "End", with the end field. In the remaining case
    // the end label keeps its old text, as it is hidden.
    if (type == TSTimerTypeCountDownToTime) {
        m_durationDescriptionField->setText(QStringLiteral("Time"));
        m_endTimeDescriptionField->setText(QStringLiteral("Format"));
    } else if (type == TSTimerTypeElapsedTime) {
        m_durationDescriptionField->setText(QStringLiteral("Start"));
        m_endTimeDescriptionField->setText(QStringLiteral("End"));
    } else {
        m_durationDescriptionField->setText(QStringLiteral("Duration"));
    }
    // What each control shows in the row's state.
    const std::pair<QWidget*, bool> shown[] = {
        {m_textField, !expanded},
        {m_nameEditingField, expanded},
        {m_typePopUpButton, expanded},
        {m_detailRow, expanded},
        {m_durationField, expanded},
        {m_durationDescriptionField, expanded},
        {m_overrunToggleButton, expanded},
        {m_overrunDescriptionField, expanded},
        {m_overrunColorWell, expanded},
        {m_endTimeDescriptionField, expanded && (type == TSTimerTypeCountDownToTime || type == TSTimerTypeElapsedTime)},
        {m_endTimeField, expanded && type == TSTimerTypeElapsedTime},
        {m_formatPopUpButton, expanded && type == TSTimerTypeCountDownToTime},
    };
    for (const auto& [widget, visible] : shown) {
        // isHidden reports the widget's own state. isVisible would also be false whenever a parent
        // is not on screen, and would make controls count as new when they are not. It has to be
        // read before setVisible changes it.
        const bool appears = visible && widget->isHidden();
        widget->setVisible(visible);
        // Fades only when the row really opens or closes. If just the type changes in an open row,
        // the controls that come in, such as the AM/PM popup, appear at once. On closing it is the
        // name label that fades in.
        if (animated && appears && expanded != wasExpanded)
            fadeIn(widget);
    }
}

#include "moc_TSClockTableCellView.cpp"
