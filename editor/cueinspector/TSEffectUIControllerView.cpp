/*
 * Builds and runs the controls for one effect, asking the delegate which effect that is. setupUI
 * adds the mode pop-up, then the chosen mode's variables, then the effect's own, and
 * layoutVariables turns each variable into a Row that ties its widgets to an observation. An edit
 * goes from widget to variable, and the observation brings the value back through showValue, so
 * slider and field agree. m_height is a running total that the layout steps add to, so their order
 * matters. The delegate is a plain pointer that must outlive the view or be unset first.
 */
#include "TSEffectUIControllerView.h"

#include "TSDarkControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>

#include <cfenv>
#include <cmath>

#include "TSColorWell.h"
#include "TSEffect.h"
#include "TSUIColor.h"

namespace {
constexpr int kOffset = 10;
// A 20 pixel control plus kOffset. layoutVariables uses both this constant and the sum 20 +
// kOffset to place rows, so the two must stay equal.
constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 48;
constexpr int kIndicatorWidth = 42;
// QSlider works in whole numbers, so a variable's range is mapped onto 0 to 1000. For a range of 0
// to 2 one step is 0.002.
constexpr int kSliderSteps = 1000;

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setFixedHeight(20);
    return label;
}

// With a range of 0 to 2, the value 0.5 gives 250. A value outside the range gives a position
// outside 0 to 1000, which QSlider limits when it is set.
int sliderPosition(const TSEffectFloatVariable& v, double value)
{
    const double span = double(v.max()) - double(v.min());
    // Written as a negation so that a NaN span is caught along with an empty or reversed range,
    // before the division.
    if (!(span > 0))
        return 0;
    return int(std::lround((value - v.min()) / span * kSliderSteps));
}

// Out of the view at once, deleted once its signals have returned.
void discard(QWidget* w)
{
    w->hide();
    // Unparenting matters as much as hiding: setupUI shows every direct child, so a widget still
    // waiting for deletion would reappear.
    w->setParent(nullptr);
    w->deleteLater();
}

double sliderValue(const TSEffectFloatVariable& v, int position)
{
    // The inverse of sliderPosition: 250 in a range of 0 to 2 gives 0.5. The product is a double
    // before the division, so no fraction is lost.
    return v.min() + (double(v.max()) - double(v.min())) * position / kSliderSteps;
}
} // namespace

TSEffectUIControllerView::TSEffectUIControllerView(QWidget* parent) : TSCGBackground(parent)
{
    resize(180, 30);
}

// The Row structs go before the QWidget base deletes the child widgets, so their plain pointers
// never outlast their targets.
TSEffectUIControllerView::~TSEffectUIControllerView() = default;

TSEffectUIControllerView* TSEffectUIControllerView::controllerViewForEffect(const std::shared_ptr<TSEffect>& effect,
                                                                           TSEffectsUIController* delegate)
{
    (void)effect; // the delegate answers which effect is shown
    // Made without a parent, so the caller has to give it one or delete it.
    auto* view = new TSEffectUIControllerView;
    view->setGeometry(0, 0, 180, 30);
    // Must come before setupUI, which finds the effect through the delegate and would otherwise
    // leave an empty view of height 0.
    view->setDelegate(delegate);
    view->setupUI();
    return view;
}

std::shared_ptr<TSEffect> TSEffectUIControllerView::effect() const
{
    if (!m_delegate)
        return nullptr;
    if (auto represented = m_delegate->representedObject())
        return represented;
    return m_delegate->prototype();
}

QString TSEffectUIControllerView::formattedValue(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const int previous = std::fegetround();
    // nearbyint follows the thread's current rounding mode, so it is set for this one step and
    // then put back. 0.125 becomes 12.5, then 12, and shows as 0.12, while 0.375 becomes 37.5,
    // then 38, and shows as 0.38.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * 100.0) / 100.0;
    std::fesetround(previous);
    QString text = QLocale::c().toString(rounded, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        // Turns "1.50" into "1.5" and "2.00" into "2." and then "2". The test for a point keeps
        // the zeros of a whole number such as "100".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative such as -0.001 rounds to minus zero, whose sign is dropped here.
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

void TSEffectUIControllerView::setHeightConstant(int height)
{
    m_height = std::max(0, height);
    // On a visible view this can send a resize event at once and so run layoutRows. Rows and
    // widget pointers must therefore be in a usable state whenever the height is set.
    setFixedHeight(m_height);
}

void TSEffectUIControllerView::setupUI()
{
    // layoutVariables adds to m_height, so a rebuild has to start again from zero. Without an
    // effect the view stays at this height.
    setHeightConstant(0);
    const auto fx = effect();
    if (!fx)
        return;
    int height = 0;
    QLabel* last = nullptr;
    const auto modes = fx->effectModes();
    if (!modes.isEmpty()) {
        height += kRowHeight;
        m_modeLabel = whiteLabel(tr("Mode:"), this);
        m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
        m_modeLabel->setGeometry(kOffset, kOffset, kLabelWidth, 20);
        m_modePopUp = new QComboBox(this);
        m_modePopUp->setObjectName(QStringLiteral("modePopUp"));
        m_modePopUp->setFixedHeight(20);
        std::shared_ptr<TSEffectMode> chosen;
        const auto selected = fx->selectedMode();
        for (int i = 0; i < modes.size(); ++i) {
            // A null mode still gets an item, with an empty name, so the pop-up's index stays
            // equal to the index in modes.
            m_modePopUp->addItem(modes.at(i) ? modes.at(i)->name() : QString(), i);
            // Modes are matched by name, not by pointer, and the first of several equal names
            // wins.
            if (!chosen && selected && modes.at(i) && modes.at(i)->name() == selected->name())
                chosen = modes.at(i);
        }
        // When no name matches, the pop-up shows no choice, yet the rows below are built from the
        // first mode.
        m_modePopUp->setCurrentIndex(chosen ? int(modes.indexOf(chosen)) : -1);
        if (!chosen)
            chosen = modes.first();
        // activated fires only for the user's choice, not for setCurrentIndex. The captured copy
        // of the list keeps the modes alive and the indexes valid. Only the delegate is told here;
        // the rows change when updateVariablesForMode or updateBindings is called.
        connect(m_modePopUp, &QComboBox::activated, this, [this, modes](int index) {
            if (m_delegate && index >= 0 && index < modes.size())
                m_delegate->selectMode(modes.at(index));
        });
        // Counts the mode row before layoutVariables adds its own rows. A mode with two variables
        // then brings the total from 30 to 90, which is read back below.
        setHeightConstant(height);
        last = layoutVariables(chosen ? chosen->variableObjects() : QList<std::shared_ptr<TSEffectVariable>>{}, m_modeLabel);
        height = m_height;
    }
    const auto own = fx->effectVariables();
    if (!own.isEmpty()) {
        m_layingOutOwnVariables = true;
        // last is null when the mode has no variables, and the rows then start below the mode
        // label. Without modes both are null and they start at the top.
        layoutVariables(own, last ? last : m_modeLabel);
        m_layingOutOwnVariables = false;
        height = m_height;
    }
    // A reset button appears if there are modes or an own variable that is not a colour. One
    // colour variable alone gives 30 + 10 = 40 and no button; a mode with two variables plus one
    // own variable gives 30 + 60 + 30 + 40 = 160.
    bool needsReset = !modes.isEmpty();
    for (const auto& v : own)
        if (v && v->type() != 2)
            needsReset = true;
    if (needsReset) {
        height += 40;
        m_resetButton = new QPushButton(tr("Reset"), this);
        m_resetButton->setObjectName(QStringLiteral("resetButton"));
        m_resetButton->setFixedHeight(20);
        m_resetButton->setMinimumWidth(80);
        connect(m_resetButton, &QPushButton::clicked, this, [this] {
            if (m_delegate)
                m_delegate->setDefaults();
        });
    } else if (!own.isEmpty()) {
        height += 10;
    }
    setHeightConstant(height);
    layoutRows();
    // Children added to a parent that is already visible stay hidden until shown.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
}

QLabel* TSEffectUIControllerView::layoutVariables(const QList<std::shared_ptr<TSEffectVariable>>& variables, QLabel* below)
{
    QLabel* previous = below;
    int y = kOffset;
    // Continues 30 below the given label, so after a row at 70 the next is at 100. A label found
    // neither here nor as the mode label leaves the start at the top.
    if (previous)
        for (const auto& row : m_rows)
            if (row->label == previous)
                y = row->y + 20 + kOffset;
    if (previous && previous == m_modeLabel)
        y = kOffset + 20 + kOffset;
    for (const auto& variable : variables) {
        if (!variable)
            continue;
        setHeightConstant(m_height + kRowHeight);
        auto row = std::make_unique<Row>();
        row->variable = variable;
        row->ownVariable = m_layingOutOwnVariables;
        row->y = y;
        row->label = whiteLabel(QStringLiteral("%1:").arg(variable->name()), this);
        row->label->setObjectName(QStringLiteral("variableLabel"));
        row->label->setToolTip(variable->variableDescription());
        // The Row lives on the heap, so this address stays valid when the unique_ptr moves into
        // m_rows and when that vector grows.
        Row* r = row.get();
        if (variable->type() == 2) {
            auto* well = new TSColorWell(this);
            well->setObjectName(QStringLiteral("variableColorWell"));
            well->setFixedHeight(20);
            // Captures the shared pointer by value, so the variable outlives the Row if the widget
            // is still awaiting deletion.
            connect(well, &TSColorWell::colorChanged, this, [variable](const QColor& color) {
                variable->setValueForKey(QStringLiteral("value"), QVariant(color));
            });
            row->value = well;
        } else if (variable->type() == 1) {
            auto* slider = new TSSlider(Qt::Horizontal, this);
            slider->setObjectName(QStringLiteral("variableSlider"));
            slider->setRange(0, kSliderSteps);
            slider->setFixedHeight(20);
            auto* field = new QLineEdit(this);
            field->setObjectName(QStringLiteral("variableValueField"));
            field->setAlignment(Qt::AlignCenter);
            QFont font = field->font();
            font.setPointSizeF(9);
            field->setFont(font);
            field->setFixedHeight(14);
            field->setFrame(true);
            QPalette palette = field->palette();
            palette.setColor(QPalette::Text, QColor(200, 200, 200));
            palette.setColor(QPalette::Base, Qt::transparent);
            field->setPalette(palette);
            connect(slider, &QSlider::valueChanged, this, [variable](int position) {
                if (auto* f = dynamic_cast<TSEffectFloatVariable*>(variable.get()))
                    f->setValueForKey(QStringLiteral("value"), QVariant(float(sliderValue(*f, position))));
            });
            connect(field, &QLineEdit::editingFinished, this, [variable, field] {
                bool ok = false;
                const float value = QLocale::c().toFloat(field->text(), &ok);
                // Text that is not a number leaves the variable alone. The C locale matches
                // formattedValue, so the decimal sign is a point whatever the user's settings.
                if (ok)
                    variable->setValueForKey(QStringLiteral("value"), QVariant(value));
            });
            row->value = slider;
            row->indicator = field;
        } else {
            auto* field = new QLineEdit(this);
            field->setObjectName(QStringLiteral("variableNumberField"));
            field->setFixedHeight(20);
            QPalette palette = field->palette();
            palette.setColor(QPalette::Text, Qt::white);
            palette.setColor(QPalette::Base, TSUIColor::tsDarkGrayColor());
            field->setPalette(palette);
            connect(field, &QLineEdit::editingFinished, this, [variable, field] {
                bool ok = false;
                const float value = QLocale::c().toFloat(field->text(), &ok);
                if (ok)
                    variable->setValueForKey(QStringLiteral("value"), QVariant(value));
            });
            row->value = field;
        }
        // The controls follow the variable, whoever changes it.
        row->observation = variable->observe(QStringLiteral("value"), TSKeyValueObservingOption::None,
                                             [this, r](const TSKeyValueChange&) { showValue(*r); });
        showValue(*r);
        previous = row->label;
        y += kRowHeight;
        // Added only when complete, because layoutRows uses label and value without testing them
        // and may run on any height change.
        m_rows.push_back(std::move(row));
    }
    layoutRows();
    for (const auto& row : m_rows)
        for (QWidget* w : {static_cast<QWidget*>(row->label), row->value, row->indicator})
            if (w)
                w->show();
    // Null for an empty list tells the callers to fall back to the mode label.
    return variables.isEmpty() ? nullptr : previous;
}

void TSEffectUIControllerView::showValue(Row& row)
{
    if (auto* well = qobject_cast<TSColorWell*>(row.value)) {
        // Without the blocker, showing a value would write it back to the variable.
        QSignalBlocker block(well);
        if (auto* c = dynamic_cast<TSEffectColorVariable*>(row.variable.get()))
            well->setColor(c->value());
        return;
    }
    auto* f = dynamic_cast<TSEffectFloatVariable*>(row.variable.get());
    const double value = f ? f->value() : 0.0;
    if (auto* slider = qobject_cast<QSlider*>(row.value)) {
        // Blocking also protects precision: a typed value between two slider steps would otherwise
        // be replaced by the nearest step.
        QSignalBlocker block(slider);
        if (f)
            slider->setValue(sliderPosition(*f, value));
    } else if (auto* field = qobject_cast<QLineEdit*>(row.value)) {
        field->setText(formattedValue(value));
    }
    if (auto* field = qobject_cast<QLineEdit*>(row.indicator))
        field->setText(formattedValue(value));
}

void TSEffectUIControllerView::layoutRows()
{
    const int w = std::max(width(), 180);
    if (m_modePopUp)
        m_modePopUp->setGeometry(kOffset + kLabelWidth + kOffset, kOffset, std::max(100, w - kLabelWidth - 3 * kOffset), 20);
    for (const auto& row : m_rows) {
        row->label->setGeometry(kOffset, row->y, kLabelWidth, 20);
        const int x = kOffset + kLabelWidth + kOffset;
        if (row->indicator) {
            // At a width of 300 the slider runs from 68 to 238 and the value field from 248 to
            // 290. The field is 14 high, so 3 pixels centre it in the row.
            row->value->setGeometry(x, row->y, std::max(100, w - x - 2 * kOffset - kIndicatorWidth), 20);
            row->indicator->setGeometry(w - kOffset - kIndicatorWidth, row->y + 3, kIndicatorWidth, 14);
        } else {
            row->value->setGeometry(x, row->y, kLabelWidth, 20);
        }
    }
    if (m_resetButton) {
        const int bw = std::max(80, m_resetButton->sizeHint().width());
        m_resetButton->setGeometry((w - bw) / 2, m_height - kOffset - 20, bw, 20);
    }
}

void TSEffectUIControllerView::resizeEvent(QResizeEvent* event)
{
    TSCGBackground::resizeEvent(event);
    // Sets only the children's geometry, never the view's own size, so it cannot trigger itself.
    layoutRows();
}

QList<QLabel*> TSEffectUIControllerView::rowLabels() const
{
    QList<QLabel*> labels;
    for (const auto& row : m_rows)
        labels.append(row->label);
    return labels;
}

QWidget* TSEffectUIControllerView::valueControlOfRow(int row) const
{
    // Rows count the mode's variables first, then the effect's own, leaving out null ones. The
    // sign is tested before the cast, which would turn -1 into a huge index.
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)]->value : nullptr;
}

QWidget* TSEffectUIControllerView::valueIndicatorOfRow(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)]->indicator : nullptr;
}

void TSEffectUIControllerView::clearRows()
{
    for (auto& row : m_rows) {
        // Ended first, because the callback holds a plain pointer to this Row and writes to its
        // widgets.
        row->observation.invalidate();
        for (QWidget* w : {static_cast<QWidget*>(row->label), row->value, row->indicator})
            if (w)
                discard(w);
    }
    m_rows.clear();
}

void TSEffectUIControllerView::updateBindings()
{
    clearRows();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        discard(child);
    // Cleared before setupUI, which sets them only when needed and whose height changes can make
    // layoutRows use them.
    m_modeLabel = nullptr;
    m_modePopUp = nullptr;
    m_resetButton = nullptr;
    setupUI();
}

void TSEffectUIControllerView::updateVariablesForMode(const std::shared_ptr<TSEffectMode>& mode)
{
    // The effect's own rows sit below the mode's: both go, and both come
    // back with the new mode's rows in front.
    if (!m_rows.empty()) {
        // Has to precede clearRows, which empties the list being counted. With three rows, 160
        // drops to 70, the share of the mode row and reset button; one new mode row and one own
        // row bring it to 130.
        setHeightConstant(m_height - kRowHeight * int(m_rows.size()));
        clearRows();
    }
    QLabel* last = layoutVariables(mode ? mode->variableObjects() : QList<std::shared_ptr<TSEffectVariable>>{}, m_modeLabel);
    if (const auto fx = effect(); fx && !fx->effectVariables().isEmpty()) {
        m_layingOutOwnVariables = true;
        layoutVariables(fx->effectVariables(), last ? last : m_modeLabel);
        m_layingOutOwnVariables = false;
    }
    // Moves the reset button, which is placed from the bottom, to suit the new height.
    layoutRows();
}

#include "moc_TSEffectUIControllerView.cpp"
