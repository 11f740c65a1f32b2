/*
 * Shows one whole number with a title and step buttons, and lets an operator change it by button
 * or by typing. The data source is asked by key for the value and its limits, and the delegate, if
 * there is one, turns the number into the text shown. Button clicks and typed text are fitted to
 * the limits or to a fixed set of values, and both end in store(), which shows the result and
 * hands it to the data source. updateValue() goes the other way, from the source to the field, and
 * writes nothing back. The widgets are made at first use without a parent and belong to the view
 * once loadView() has placed them.
 */
#include "NumberDisplayController.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "TSScoreCard.h"
#include "TSScreenPlacement.h"
#include "TSScoreTextFieldView.h"

NumberDisplayController::NumberDisplayController(QObject* parent) : SportsPanelController(parent) {}

// A widget with a parent is deleted by that parent, so deleting it here as well would free it
// twice. Deleting a holder takes its layout and its buttons with it.
NumberDisplayController::~NumberDisplayController()
{
    // Stacks not yet in the view hierarchy are owned here.
    if (m_increaseHolder && !m_increaseHolder->parent())
        delete m_increaseHolder.data();
    if (m_decreaseHolder && !m_decreaseHolder->parent())
        delete m_decreaseHolder.data();
    if (m_titleField && !m_titleField->parent())
        delete m_titleField.data();
    if (m_valueField && !m_valueField->parent())
        delete m_valueField.data();
}

// Sets the parts up without building the view; the first value is fetched when viewDidLoad runs.
std::unique_ptr<NumberDisplayController> NumberDisplayController::initWithDelegate(
    NumberDisplayDelegate* delegate, NumberDisplayDataSource* dataSource, const QString& title, const QString& key,
    const QList<qint64>& buttonValues, int orientation)
{
    auto controller = std::make_unique<NumberDisplayController>();
    controller->setTitle(title);
    controller->setKey(key);
    controller->setDelegate(delegate);
    controller->setDataSource(dataSource);
    controller->setButtonValues(buttonValues);
    controller->setOrientation(orientation);
    return controller;
}

void NumberDisplayController::setTitle(const QString& title)
{
    SportsPanelController::setTitle(title);
    // A null title leaves the label as it is, "title" on a new one, while an empty title clears
    // it. copy() makes the same distinction.
    if (!title.isNull())
        titleField()->setText(title);
}

QLabel* NumberDisplayController::titleField()
{
    if (!m_titleField) {
        m_titleField = new QLabel(QStringLiteral("title"));
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setAlignment(Qt::AlignCenter);
        QPalette palette = m_titleField->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleField->setPalette(palette);
    }
    return m_titleField;
}

TSScoreTextFieldView* NumberDisplayController::representedObjectValueField()
{
    if (!m_valueField) {
        m_valueField = new TSScoreTextFieldView;
        m_valueField->setObjectName(QStringLiteral("representedObjectValueField"));
        m_valueField->setAutoFillBackground(true);
        QPalette palette = m_valueField->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, QColor(255, 165, 0));
        m_valueField->setPalette(palette);
        QFont font = m_valueField->font();
        font.setPointSize(28);
        m_valueField->setFont(font);
        m_valueField->setMinimumWidth(50);
        m_valueField->setFixedHeight(42);
        // Typed text takes the same road as a button click from here on: it is fitted in
        // setStringValue and then stored.
        m_valueField->setAction([this](TSScoreTextFieldView* field) { setStringValue(field->stringValue()); });
    }
    return m_valueField;
}

// The layout needs a widget to live in, and that holder is what loadView places. Calling this is
// therefore also the way to make sure m_increaseHolder exists.
QBoxLayout* NumberDisplayController::increaseStackView()
{
    if (!m_increaseStack) {
        m_increaseHolder = new QWidget;
        m_increaseStack = new QHBoxLayout(m_increaseHolder);
        m_increaseStack->setContentsMargins(0, 0, 0, 0);
        m_increaseStack->setSpacing(2);
    }
    return m_increaseStack;
}

QBoxLayout* NumberDisplayController::decreaseStackView()
{
    if (!m_decreaseStack) {
        m_decreaseHolder = new QWidget;
        m_decreaseStack = new QHBoxLayout(m_decreaseHolder);
        m_decreaseStack->setContentsMargins(0, 0, 0, 0);
        m_decreaseStack->setSpacing(2);
    }
    return m_decreaseStack;
}

// Gives the push buttons in layout order and skips other items. A stack that was never made gives
// an empty list, so asking for the buttons does not create one.
static QList<QPushButton*> buttonsOf(QBoxLayout* stack)
{
    QList<QPushButton*> buttons;
    if (!stack)
        return buttons;
    for (int i = 0; i < stack->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(stack->itemAt(i)->widget()))
            buttons << button;
    return buttons;
}

QList<QPushButton*> NumberDisplayController::increaseButtons() const { return buttonsOf(m_increaseStack); }
QList<QPushButton*> NumberDisplayController::decreaseButtons() const { return buttonsOf(m_decreaseStack); }

void NumberDisplayController::setHideButtons(bool hide)
{
    // Kept as well as applied, because makeButton reads it for buttons that are made later.
    m_hideButtons = hide;
    for (QPushButton* button : increaseButtons() + decreaseButtons())
        button->setHidden(hide);
    // Without its buttons the value is set by typing it: the field shows it is one, blank or not.
    TSScoreTextFieldView* field = representedObjectValueField();
    field->setFrameStyle(hide ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    field->setToolTip(hide ? tr("Click to type the value") : QString());
    if (hide)
        field->setCursor(Qt::IBeamCursor);
}

QWidget* NumberDisplayController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(titleField());
    QBoxLayout* row = m_orientation == 0 ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    row->setSpacing(8);
    // Called for what they create: without these two calls the holders added below could still be
    // null.
    increaseStackView();
    decreaseStackView();
    // Orientation 0 puts minus, value and plus from left to right; any other value stacks them
    // with plus on top.
    if (m_orientation == 0) {
        row->addWidget(m_decreaseHolder);
        row->addWidget(representedObjectValueField());
        row->addWidget(m_increaseHolder);
    } else {
        row->addWidget(m_increaseHolder);
        row->addWidget(representedObjectValueField());
        row->addWidget(m_decreaseHolder);
    }
    column->addLayout(row);
    column->addStretch(1);
    updateButtons();
    return root;
}

void NumberDisplayController::viewDidLoad() { updateValue(); }

QPushButton* NumberDisplayController::makeButton(const QString& title, bool increase, int tag)
{
    auto* button = new QPushButton(title);
    QFont font = button->font();
    font.setPointSize(18);
    button->setFont(font);
    button->setMinimumWidth(45);
    button->setFixedHeight(40);
    // Shown with its panel: shown here, before it has one, it would be made
    // a window of its own first.
    if (m_hideButtons)
        button->hide();
    // The tag is the button's index in m_buttonValues, not the step itself, so a reused button
    // takes the new step when the values change.
    button->setProperty("tag", tag);
    // The controller is the context of the connection, so a button that outlives it no longer
    // calls into it.
    connect(button, &QPushButton::clicked, this, [this, button, increase] {
        const int t = button->property("tag").toInt();
        increase ? increaseValue(t) : decreaseValue(t);
    });
    return button;
}

// Matches the two rows of buttons to m_buttonValues: buttons already there are relabelled, missing
// ones are added in pairs, and surplus ones are removed from the end.
void NumberDisplayController::updateButtons()
{
    QBoxLayout* inc = increaseStackView();
    QBoxLayout* dec = decreaseStackView();
    const int n = int(m_buttonValues.size());
    // Counted before the loop, so that buttons added on the way are not taken for old ones.
    const int k = inc->count();
    for (int p = 0; p < n; ++p) {
        // A single step needs no number and shows "+" and "-"; the steps 1, 2 and 3 show "+1",
        // "+2", "+3" and the same with minus.
        const QString suffix = n == 1 ? QString() : QString::number(m_buttonValues.at(p));
        const QString plus = QStringLiteral("+") + suffix;
        const QString minus = QStringLiteral("-") + suffix;
        auto* incButton = p < k ? qobject_cast<QPushButton*>(inc->itemAt(p)->widget()) : nullptr;
        auto* decButton = p < dec->count() ? qobject_cast<QPushButton*>(dec->itemAt(p)->widget()) : nullptr;
        if (p < k && incButton && decButton) {
            incButton->setText(plus);
            decButton->setText(minus);
        } else {
            inc->addWidget(makeButton(plus, true, p));
            dec->addWidget(makeButton(minus, false, p));
        }
    }
    // Taking from the end keeps each remaining tag equal to its index. Going from three steps to
    // one removes the third pair and then the second.
    while (inc->count() > n && inc->count() > 0 && dec->count() > 0) {
        for (QBoxLayout* stack : {inc, dec}) {
            // takeAt gives the item to the caller and leaves the widget alive, so both are
            // deleted, the widget first because it is reached through the item.
            QLayoutItem* item = stack->takeAt(stack->count() - 1);
            delete item->widget();
            delete item;
        }
    }
    // New buttons follow a state the owner set (other owners enable the
    // buttons themselves).
    if (m_operatorEditableSet)
        applyOperatorEditable();
}

// From the first call on, updateButtons applies this state to new buttons too. The reason is shown
// as tool tip and is dropped when editing is allowed.
void NumberDisplayController::setOperatorEditable(bool editable, const QString& reason)
{
    m_operatorEditableSet = true;
    m_operatorEditable = editable;
    m_notEditableReason = editable ? QString() : reason;
    applyOperatorEditable();
}

void NumberDisplayController::applyOperatorEditable()
{
    for (QPushButton* button : increaseButtons() + decreaseButtons()) {
        button->setEnabled(m_operatorEditable);
        button->setToolTip(m_notEditableReason);
    }
    // A disabled field takes no click; its value keeps its own colours.
    TSScoreTextFieldView* field = representedObjectValueField();
    field->setEnabled(m_operatorEditable);
    if (!m_operatorEditable)
        field->setToolTip(m_notEditableReason);
    else
        field->setToolTip(m_hideButtons ? tr("Click to type the value") : QString());
}

void NumberDisplayController::updateValue()
{
    // Without a data source the control keeps the value and limits it has.
    if (!m_dataSource)
        return;
    // The limits are fetched before the field is updated, because its width is worked out from
    // them.
    m_minIntegerValue = m_dataSource->minimumValue(m_key);
    m_maxIntegerValue = m_dataSource->maximumValue(m_key);
    m_integerValue = m_dataSource->integerValue(m_key);
    updateValueField();
}

void NumberDisplayController::updateValueField()
{
    // A control that is not enabled shows a blank field but keeps its number.
    QString text;
    if (m_isEnabled)
        text = m_delegate ? m_delegate->displayString(m_integerValue, m_key) : QString::number(m_integerValue);
    TSScoreTextFieldView* field = representedObjectValueField();
    field->setText(text);
    // A squeezed panel never cuts the value: room for the widest the
    // control takes (three digits at most, as typed values have, and each
    // text the delegate shows for a value of a short range, "OT"), so that
    // nothing moves when the value changes; and for the one shown.
    const auto digits = [](qint64 value) { return qsizetype(QString::number(value).size()); };
    // An upper limit of 0 or less means no limit and counts as three digits. With limits 0 and 99
    // the room is for "88"; a limit of 1000 has four digits and is cut to three. A minus sign
    // counts as a digit, so -10 needs three.
    const qsizetype widest = std::clamp(std::max(m_maxIntegerValue > 0 ? digits(m_maxIntegerValue) : qsizetype(3),
                                                 digits(m_minIntegerValue)),
                                        qsizetype(1), qsizetype(3));
    const QFontMetrics metrics(field->font());
    int room = std::max(metrics.horizontalAdvance(QString(widest, QLatin1Char('8'))), metrics.horizontalAdvance(text));
    if (m_isEnabled && m_delegate) {
        const auto shown = [&](qint64 value) {
            room = std::max(room, metrics.horizontalAdvance(m_delegate->displayString(value, m_key)));
        };
        // Up to 101 values are each measured as the delegate writes them; with limits 1 and 4 that
        // is four texts. A wider range is sampled instead, as this runs at every change of the
        // value.
        if (m_maxIntegerValue > m_minIntegerValue && m_maxIntegerValue - m_minIntegerValue <= 100) {
            for (qint64 value = m_minIntegerValue; value <= m_maxIntegerValue; ++value)
                shown(value);
        } else {
            // The widest of each length the control takes, as the delegate writes it ("+88").
            for (const qint64 value : {qint64(8), qint64(88), qint64(888)})
                if (value >= m_minIntegerValue && (m_maxIntegerValue <= 0 || value <= m_maxIntegerValue))
                    shown(value);
            shown(m_minIntegerValue);
            if (m_maxIntegerValue > 0)
                shown(m_maxIntegerValue);
        }
    }
    // 50 is the width the field starts with, so it gets no narrower, and 4 is added so that the
    // text does not fill it edge to edge.
    field->setMinimumWidth(std::max(50, room + 4));
}

void NumberDisplayController::store(qint64 value)
{
    // The new value is set and shown before the source is told. If the source calls updateValue()
    // in answer, what it reports replaces this value.
    m_integerValue = value;
    updateValueField();
    if (m_dataSource)
        m_dataSource->setIntegerValue(value, m_key);
}

// Adds without overflow, which for signed numbers is undefined. A sum can only run over in the
// direction of b, so the sign of b tells which end to return: the largest value plus 1 stays the
// largest value.
static qint64 addClamped(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return result;
}

void NumberDisplayController::increaseValue(int tag)
{
    // A tag without a step behind it is ignored.
    if (tag < 0 || tag >= m_buttonValues.size())
        return;
    // A negative value counts from 0, so -5 with a step of 1 gives 1 and not -4.
    qint64 value = addClamped(std::max<qint64>(m_integerValue, 0), m_buttonValues.at(tag));
    if (m_maxIntegerValue > 0)
        value = std::min(value, m_maxIntegerValue);
    // Takes the first allowed value that is not below the sum, so the set has to be in rising
    // order. With 0, 15, 30 and 40, a step of 1 from 15 gives 16 and so 30; from 40 nothing is
    // high enough and the last one, 40, stays.
    if (!m_valueSet.isEmpty()) {
        qint64 chosen = m_valueSet.last();
        for (qint64 v : std::as_const(m_valueSet))
            if (v >= value) {
                chosen = v;
                break;
            }
        value = chosen;
    }
    store(value);
}

void NumberDisplayController::decreaseValue(int tag)
{
    if (tag < 0 || tag >= m_buttonValues.size())
        return;
    // The lower limit holds whatever its value, while the upper one counts only above 0.
    qint64 value = std::max(addClamped(m_integerValue, -m_buttonValues.at(tag)), m_minIntegerValue);
    if (!m_valueSet.isEmpty()) {
        qint64 chosen = m_valueSet.first();
        // The mirror of increaseValue: searched from the top for the first value not above the
        // result. In the same set, a step of 1 down from 30 gives 29 and so 15.
        for (auto it = m_valueSet.crbegin(); it != m_valueSet.crend(); ++it)
            if (*it <= value) {
                chosen = *it;
                break;
            }
        value = chosen;
    }
    store(value);
}

void NumberDisplayController::setStringValue(const QString& text)
{
    // Text that is no whole number counts as 0.
    qint64 value = TSScoreCardText::integerValue(text.trimmed()).value_or(0);
    // With a set, the typed value goes to the nearest member and no limit note is shown. On a tie
    // the earlier member stays, since only a smaller distance replaces it: 35 between 30 and 40
    // gives 30.
    if (!m_valueSet.isEmpty()) {
        qint64 best = m_valueSet.first();
        for (qint64 v : std::as_const(m_valueSet)) {
            // The larger number comes first and the subtraction is unsigned, so the distance is
            // right even between numbers whose signed difference would overflow.
            const auto distance = [value](qint64 x) { return x > value ? quint64(x) - quint64(value) : quint64(value) - quint64(x); };
            if (distance(v) < distance(best))
                best = v;
        }
        value = best;
    } else {
        // A typed value keeps the limits the buttons keep (no negative
        // scores), and says so when it meets one.
        const qint64 typed = value;
        // With limits 0 and 99, typing 120 stores 99 and typing -3 stores 0, each with a note.
        // Text such as "abc" has become 0 by now and gives no note, as 0 is within the limits.
        value = std::max(value, m_minIntegerValue);
        if (m_maxIntegerValue > 0)
            value = std::min(value, m_maxIntegerValue);
        // A value taken as typed removes the note left from an earlier one.
        if (value == typed && m_limitLabel)
            m_limitLabel->hide();
        if (value != typed)
            tellLimit(value > typed ? tr("%1 is the least this takes: %2 was typed.").arg(value).arg(typed)
                                    : tr("%1 is the most this takes: %2 was typed.").arg(value).arg(typed));
    }
    store(value);
}

void NumberDisplayController::tellLimit(const QString& note)
{
    // The text is kept even when the field is not visible and no label is made for it.
    m_limitNote = note;
    TSScoreTextFieldView* field = representedObjectValueField();
    if (!field->isVisible())
        return;
    // Under the field, in a window of its own so that the panel does not
    // move; it stays through the closing of the typing field (a tool tip
    // would not) and goes after a while or with the next value typed.
    if (!m_limitLabel) {
        // As a child of the field the label is deleted with it, while the window flags keep it out
        // of the panel's layout.
        m_limitLabel = new QLabel(field, Qt::ToolTip | Qt::FramelessWindowHint);
        m_limitLabel->setObjectName(QStringLiteral("limitNote"));
        m_limitLabel->setAttribute(Qt::WA_ShowWithoutActivating);
        m_limitLabel->setPalette(QToolTip::palette());
        m_limitLabel->setForegroundRole(QPalette::ToolTipText);
        m_limitLabel->setBackgroundRole(QPalette::ToolTipBase);
        m_limitLabel->setAutoFillBackground(true);
        m_limitLabel->setMargin(4);
        m_limitLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* timer = new QTimer(m_limitLabel);
        timer->setObjectName(QStringLiteral("limitNoteTimer"));
        timer->setSingleShot(true);
        timer->setInterval(limitNoteMs);
        connect(timer, &QTimer::timeout, m_limitLabel, &QWidget::hide);
    }
    m_limitLabel->setText(note);
    // The size has to fit the new text before the position is worked out from it.
    m_limitLabel->adjustSize();
    // Under the field, moved along so that the whole note is on the screen
    // (a field near the screen's right edge).
    m_limitLabel->move(TSScreenPlacement::popoverOrigin(field, m_limitLabel->size(), QPoint(0, field->height() + 2)));
    m_limitLabel->show();
    m_limitLabel->raise();
    TSScreenPlacement::keepShownOnScreen(m_limitLabel, field);
    // Starting a timer that is already running begins its time again, so a second note stays up
    // for its full time.
    m_limitLabel->findChild<QTimer*>(QStringLiteral("limitNoteTimer"))->start();
}

// The copy gets delegate, source, title, key and steps, and is laid out upright whatever this
// one's orientation is. The value set and the hidden buttons are not carried over. If delegate,
// source or title is lacking, the result is a bare controller with none of them.
std::unique_ptr<NumberDisplayController> NumberDisplayController::copy() const
{
    if (m_delegate && m_dataSource && !title().isNull())
        return initWithDelegate(m_delegate, m_dataSource, title(), m_key, m_buttonValues, 1);
    return std::make_unique<NumberDisplayController>();
}

#include "moc_NumberDisplayController.cpp"
