/*
 * Builds and runs the chooser for transition type, duration, direction and motion, and keeps it in
 * step with the transitions bound to it. One view, made on demand, moves between a popover
 * anchored at a button and a tool window. Edits go from a control through applyToAll() to the
 * transitions, whose observers call transitionValueChanged(), which updates the stored defaults or
 * the button images and then refills the controls. m_refreshing breaks that circle, and
 * m_detaching tells a hide ordered by the controller from a dismissal. Bound transitions are
 * observed while the chooser is open, the one read from user defaults all the time.
 */
#include "TSTransitionController.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

#include "TSDarkControls.h"
#include "TSImageNamed.h"
#include "TSLocalizedString.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSTransition.h"
#include "TSUserDefaults.h"

namespace {

// Posted by a controller that is about to open; every other controller that is showing closes
// itself in shouldCloseTransitions().
const QString kWillOpen = QStringLiteral("TSTransitionControllerWillOpen");
constexpr int kColumns = 9;

struct Entry {
    const char* key;
    qint64 type;
};

// The order here is the order of the cells. setupUI() takes off one cell when a defaults key is
// bound, which fits as long as the table has exactly one entry of type -1.
const Entry kEntries[] = {
    {"TS_TRANSITION_DEFAULT", -1}, {"TS_TRANSITION_CUT", 10},     {"TS_TRANSITION_DESSOLVE", 0},
    {"TS_TRANSITION_FADE", 7},     {"TS_TRANSITION_FLIP", 2},     {"TS_TRANSITION_SWAP", 4},
    {"TS_TRANSITION_CUBE", 1},     {"TS_TRANSITION_DOOR", 3},     {"TS_TRANSITION_IRIS", 8},
    {"TS_TRANSITION_RIPPLE", 6},   {"TS_TRANSITION_PUSH", 130},   {"TS_TRANSITION_WIPE", 110},
    {"TS_TRANSITION_MOVE", 120},   {"TS_TRANSITION_REVEAL", 140}, {"TS_TRANSITION_CENTER_FLY", 91},
    {"TS_TRANSITION_CENTER", 101},
};

// Directions as cells of the 3 x 3 grid: the edges, the corners, the centre.
const int kEdgeDirections[] = {1, 3, 4, 6};
const int kCornerDirections[] = {0, 2, 5, 7};

// The cells are counted row by row without the middle one: 0, 1, 2 on top, 3 and 4 to the left and
// right, 5, 6, 7 at the bottom. The middle is 8 and falls into the default branch, as does any
// other number.
QString directionName(int direction)
{
    switch (direction) {
    case 0: return QObject::tr("Top Left");
    case 1: return QObject::tr("Top");
    case 2: return QObject::tr("Top Right");
    case 3: return QObject::tr("Left");
    case 4: return QObject::tr("Right");
    case 5: return QObject::tr("Bottom Left");
    case 6: return QObject::tr("Bottom");
    case 7: return QObject::tr("Bottom Right");
    default: return QObject::tr("Centre");
    }
}

// The popover: closes itself when dismissed, and reports it.
class TSTransitionPopover : public QWidget {
public:
    TSTransitionPopover(TSTransitionController* controller) : QWidget(nullptr, Qt::Popup), m_controller(controller)
    {
        setObjectName(QStringLiteral("TSTransitionPopover"));
        // The controller hides the popover and shows it again later, so closing must not destroy
        // it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        setStyleSheet(QStringLiteral("TSTransitionPopover { background: #262626; } QLabel, QCheckBox { color: white; }"));
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (m_controller)
            m_controller->popoverDidClose();
    }

private:
    QPointer<TSTransitionController> m_controller;
};

} // namespace

// Both keys give the same list. bindingObjectSettings is announced by hand from
// transitionValueChanged(), when a value inside a bound transition changes while the list itself
// stays the same.
void TSTransitionController::registerKeys(TSKeyRegistrar<TSTransitionController>& keys)
{
    keys.key(QStringLiteral("bindingObject"), &TSTransitionController::bindingObject)
        .key(QStringLiteral("bindingObjectSettings"), &TSTransitionController::bindingObject)
        .manualNotification(QStringLiteral("bindingObjectSettings"));
}

// Built at the first call and shared by all controllers, so the titles keep the language in force
// at that moment.
const QList<QVariantMap>& TSTransitionController::transitionDictionaryArray()
{
    static const QList<QVariantMap> table = [] {
        QList<QVariantMap> list;
        for (const Entry& entry : kEntries)
            list.append({{QStringLiteral("Title"), TSLocalizedString(QString::fromLatin1(entry.key))},
                         {QStringLiteral("Tag"), entry.type}});
        return list;
    }();
    return table;
}

TSTransitionController::TSTransitionController(bool isForSlide, QObject* parent)
    : QObject(parent), m_isForSlide(isForSlide)
{
    m_willOpenToken = TSNotificationCenter::defaultCenter().addObserverForName(
        kWillOpen, nullptr, [this](const TSNotification& note) { shouldCloseTransitions(note); });
    m_commonTransitionArray = transitionDictionaryArray();
    // The grid and its controls are made when the chooser first shows or
    // is asked for them.
}

// The callbacks hold a bare this, so the notification token and the observations go first, before
// the widgets are torn down. Deleting the popover or the window takes the view along when it is a
// child there.
TSTransitionController::~TSTransitionController()
{
    m_willOpenToken.invalidate();
    m_defaultObservations.clear();
    stopObservingAll();
    m_bindingObject.clear();
    delete m_popover.data();
    delete m_window.data();
    // A chooser never shown in a popover or window still holds its view.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

TSTransitionController* TSTransitionController::mainTransitionController(QObject* parent)
{
    return new TSTransitionController(true, parent);
}

TSTransitionController* TSTransitionController::videoImageBinTransitionController(QObject* parent)
{
    return new TSTransitionController(false, parent);
}

QImage TSTransitionController::imageForType(qint64 type) const
{
    QString name = TSMediaCueTransitionImageTransformer::imageNameForType(qint32(type));
    // For slides a name ending in Green loses those 5 letters before the picture is looked up; the
    // video image bin's controller keeps the name whole.
    if (m_isForSlide && name.endsWith(QLatin1String("Green")))
        name.chop(5);
    return TSImageNamed(name);
}

// Makes the view on demand, even for const callers. makeView() must come first, since setupUI()
// returns at once without a view.
QWidget* TSTransitionController::builtView() const
{
    if (!m_view) {
        auto* self = const_cast<TSTransitionController*>(this);
        self->makeView();
        self->setupUI();
    }
    return m_view;
}

void TSTransitionController::makeView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("TSTransitionController"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(8, 8, 8, 8);
    m_matrix = new QWidget(m_view);
    m_matrix->setObjectName(QStringLiteral("transitionMatrix"));
    m_matrixLayout = new QGridLayout(m_matrix);
    m_matrixLayout->setContentsMargins(0, 0, 0, 0);
    m_matrixLayout->setHorizontalSpacing(10);
    m_matrixLayout->setVerticalSpacing(20);
    m_matrixGroup = new QButtonGroup(this);
    // Not exclusive, because refreshControls() has to uncheck all cells when the bound transitions
    // differ in type; an exclusive group would hold on to one.
    m_matrixGroup->setExclusive(false);
    layout->addWidget(m_matrix);
    layout->addSpacing(15);

    auto slider = [this](const char* name, double maximum) {
        auto* s = new TSSlider(Qt::Horizontal, m_view);
        s->setObjectName(QString::fromLatin1(name));
        // Sliders count in tenths: a maximum of 10.0 gives the range 0 to 100, matching the
        // field's single decimal.
        s->setRange(0, int(maximum * 10));
        return s;
    };
    auto field = [this](const char* name, double maximum) {
        auto* f = new QDoubleSpinBox(m_view);
        f->setObjectName(QString::fromLatin1(name));
        f->setRange(0.0, maximum);
        f->setDecimals(1);
        f->setSingleStep(0.1);
        return f;
    };
    auto row = [&](QLabel* label, QSlider* s, QDoubleSpinBox* f) {
        auto* line = new QHBoxLayout;
        line->addWidget(label);
        line->addWidget(s, 1);
        line->addWidget(f);
        layout->addLayout(line);
    };

    m_durationLabel = new QLabel(TSLocalizedString(QStringLiteral("TS_TRANSITION_DURATION")), m_view);
    m_durationSlider = slider("durationSlider", 10.0);
    m_durationField = field("durationField", 10.0);
    row(m_durationLabel, m_durationSlider, m_durationField);

    auto* directionLine = new QHBoxLayout;
    directionLine->addWidget(new QLabel(TSLocalizedString(QStringLiteral("TS_TRANSITION_DIRECTION")), m_view));
    m_directionPopUp = new QComboBox(m_view);
    m_directionPopUp->setObjectName(QStringLiteral("directionPopUp"));
    directionLine->addWidget(m_directionPopUp, 1);
    layout->addLayout(directionLine);

    m_motionEnabled = new QCheckBox(tr("Motion"), m_view);
    m_motionEnabled->setObjectName(QStringLiteral("motionEnabled"));
    layout->addWidget(m_motionEnabled);
    m_motionDurationSlider = slider("motionDurationSlider", 60.0);
    m_motionDurationField = field("motionDurationField", 60.0);
    row(new QLabel(tr("Motion Duration"), m_view), m_motionDurationSlider, m_motionDurationField);
    m_motionSpeedSlider = slider("motionSpeedSlider", 100.0);
    m_motionSpeedField = field("motionSpeedField", 100.0);
    row(new QLabel(tr("Motion Speed"), m_view), m_motionSpeedSlider, m_motionSpeedField);

    m_closeButton = new QPushButton(tr("Close"), m_view);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(m_closeButton, 0, Qt::AlignRight);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeTransitions(); });

    // Every control edits all bound transitions.
    auto pairUp = [this](QSlider* s, QDoubleSpinBox* f, void (TSTransition::*setter)(double)) {
        // The field is the one that edits the transitions; the slider goes through it. Moved to
        // 37, the slider sets the field to 3.7, whose handler puts the slider in place with its
        // signals blocked, so that the two do not call each other in turn.
        connect(s, &QSlider::valueChanged, this, [f](int value) { f->setValue(value / 10.0); });
        connect(f, &QDoubleSpinBox::valueChanged, this, [this, s, setter](double value) {
            {
                const QSignalBlocker block(s);
                s->setValue(int(std::lround(value * 10)));
            }
            // Tested after the slider is set: while refreshControls() fills the fields, the slider
            // still has to follow, but nothing may be written back.
            if (m_refreshing)
                return;
            applyToAll([setter, value](TSTransition& t) { (t.*setter)(value); });
        });
    };
    pairUp(m_durationSlider, m_durationField, &TSTransition::setTransitionDuration);
    pairUp(m_motionDurationSlider, m_motionDurationField, &TSTransition::setMotionDuration);
    pairUp(m_motionSpeedSlider, m_motionSpeedField, &TSTransition::setMotionSpeed);
    connect(m_motionEnabled, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            applyToAll([on](TSTransition& t) { t.setMotionEnabled(on); });
    });
    // activated comes from the user's choice and not from refilling the list, so no m_refreshing
    // test is needed. The direction is read from the item data, as index and number differ: the
    // third item, index 2, is direction 4.
    connect(m_directionPopUp, &QComboBox::activated, this, [this](int index) {
        const int direction = m_directionPopUp->itemData(index).toInt();
        applyToAll([direction](TSTransition& t) { t.setTransitionDirection(direction); });
    });
    connect(m_matrixGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (id < 0 || id >= m_cells.size())
            return;
        const qint64 type = m_cells[id]->property("tag").toLongLong();
        applyToAll([type](TSTransition& t) { t.setTransitionType(type); });
        // The click toggled just the clicked cell; this sets all check marks again from the
        // transitions' types.
        refreshControls();
    });

    m_view->installEventFilter(this);
}

void TSTransitionController::setupUI()
{
    if (!m_view)
        return;
    const QImage none = TSImageNamed(QStringLiteral("TINone"));
    const QSize cellSize = (none.isNull() ? QSize(32, 32) : none.size()) + QSize(12, 28);
    const int n = int(m_commonTransitionArray.size()) - (m_bindingKey.isEmpty() ? 0 : 1);
    // The full table has 16 entries, which makes (16 + 8) / 9 = 2 rows with 18 cells; with a
    // defaults key it is 15 entries and still 2 rows. Nine or fewer stay in one row.
    const int rows = n <= kColumns ? 1 : (n + kColumns - 1) / kColumns;
    for (TSTransitionButton* cell : std::as_const(m_cells)) {
        m_matrixGroup->removeButton(cell);
        delete cell;
    }
    m_cells.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = new TSTransitionButton(m_matrix);
            cell->setObjectName(QStringLiteral("transitionCell%1").arg(r * kColumns + c));
            cell->setFixedSize(cellSize);
            m_matrixLayout->addWidget(cell, r, c);
            // The id is the cell's index in m_cells, so it is taken before the append; the
            // idClicked handler looks the cell up by it.
            m_matrixGroup->addButton(cell, int(m_cells.size()));
            m_cells.append(cell);
        }
    m_matrix->adjustSize();
    updatematrix();
    m_view->adjustSize();
}

void TSTransitionController::updatematrix()
{
    qsizetype index = 0;
    for (const QVariantMap& entry : std::as_const(m_commonTransitionArray)) {
        const qint64 type = entry.value(QStringLiteral("Tag")).toLongLong();
        // Left out when a stored default is edited. The cell index does not advance, so the next
        // entry closes the gap.
        if (!m_bindingKey.isEmpty() && type == -1)
            continue;
        if (index >= m_cells.size())
            break;
        TSTransitionButton* cell = m_cells[index++];
        cell->cell().setTitle(entry.value(QStringLiteral("Title")).toString());
        cell->setText(entry.value(QStringLiteral("Title")).toString());
        cell->setToolTip(cell->text());
        cell->cell().setImage(imageForType(type));
        cell->setProperty("tag", type);
        cell->setEnabled(true);
    }
    // Cells left over in the last row lose their tag, so that refreshControls() cannot check them.
    for (; index < m_cells.size(); ++index) {
        m_cells[index]->setEnabled(false);
        m_cells[index]->setProperty("tag", QVariant());
    }
    refreshControls();
}

void TSTransitionController::refreshControls()
{
    if (!m_view)
        return;
    // Raised for the whole refill, since setValue() and setChecked() fire the same signals as the
    // user's edits. A return added before the end would leave it raised, and later slider, field
    // and check box edits would have no effect.
    m_refreshing = true;
    const TransitionList& list = m_bindingObject;
    // A control shows a value only when every bound transition has it.
    auto common = [&list](auto getter) -> std::optional<decltype(getter(*list.first()))> {
        // No value comes back when nothing is bound or when one transition differs: durations 1.0
        // and 2.0 give none, 1.0 twice gives 1.0.
        if (list.isEmpty())
            return std::nullopt;
        const auto first = getter(*list.first());
        for (const auto& t : list)
            if (getter(*t) != first)
                return std::nullopt;
        return first;
    };
    const auto type = common([](const TSTransition& t) { return t.transitionType(); });
    for (TSTransitionButton* cell : std::as_const(m_cells)) {
        const QVariant tag = cell->property("tag");
        cell->setChecked(type && tag.isValid() && tag.toLongLong() == *type);
        cell->update();
    }
    const std::shared_ptr<TSTransition> sample = list.isEmpty() ? nullptr : list.first();
    // Types 10 and -1, cut and default in the table, have no duration to set. Without a common
    // type the next line enables the controls all the same, so that one duration can be given to a
    // mixed selection.
    const bool hasDuration = type && *type != 10 && *type != -1;
    m_durationField->setEnabled(hasDuration || !type);
    m_durationSlider->setEnabled(m_durationField->isEnabled());
    if (const auto d = common([](const TSTransition& t) { return t.transitionDuration(); }))
        m_durationField->setValue(*d);

    m_directionPopUp->clear();
    // A set type means that all bound transitions share it, so the first one is asked for the
    // whole list.
    if (sample && type && sample->hasDirection()) {
        QList<int> directions(std::begin(kEdgeDirections), std::end(kEdgeDirections));
        if (sample->cornerDirectionsAvailable())
            directions.append(QList<int>(std::begin(kCornerDirections), std::end(kCornerDirections)));
        if (sample->allDirectionsAvailable())
            directions.append(8);
        for (int d : directions)
            m_directionPopUp->addItem(directionName(d), d);
        if (const auto dir = common([](const TSTransition& t) { return t.transitionDirection(); }))
            m_directionPopUp->setCurrentIndex(m_directionPopUp->findData(*dir));
    }
    m_directionPopUp->setEnabled(m_directionPopUp->count() > 0);

    const bool motion = sample && type && sample->hasMotion();
    m_motionEnabled->setEnabled(motion);
    if (const auto on = common([](const TSTransition& t) { return t.motionEnabled(); }))
        m_motionEnabled->setChecked(*on);
    for (QWidget* w : {static_cast<QWidget*>(m_motionDurationField), static_cast<QWidget*>(m_motionDurationSlider),
                       static_cast<QWidget*>(m_motionSpeedField), static_cast<QWidget*>(m_motionSpeedSlider)})
        w->setEnabled(motion && m_motionEnabled->isChecked());
    if (const auto d = common([](const TSTransition& t) { return t.motionDuration(); }))
        m_motionDurationField->setValue(*d);
    if (const auto s = common([](const TSTransition& t) { return t.motionSpeed(); }))
        m_motionSpeedField->setValue(*s);
    m_refreshing = false;
}

void TSTransitionController::applyToAll(const std::function<void(TSTransition&)>& change)
{
    // A copy is walked, because a change can run observers, and one of them may replace
    // m_bindingObject during the loop.
    const TransitionList list = m_bindingObject;
    for (const auto& t : list)
        if (t)
            change(*t);
}

void TSTransitionController::setUpBindindForPopUpButton(QAbstractButton* button)
{
    if (!button)
        return;
    // updateBindingObject() comes here again for the same buttons. If the old connection stayed, a
    // click would call openTransitions() twice, and the second call would close the popover opened
    // by the first.
    disconnect(button, nullptr, this, nullptr);
    button->removeEventFilter(this);
    button->installEventFilter(this);
    connect(button, &QAbstractButton::clicked, this, [this, button] { openTransitions(button); });
    // A button being destroyed is not touched again: its pointer empties
    // itself, and the other button's image does not depend on it.
    updateButtonImages();
}

void TSTransitionController::setTransitionPopUpButton(QAbstractButton* button)
{
    m_transitionPopUpButton = button;
    setUpBindindForPopUpButton(button);
}

void TSTransitionController::setAlternativeTransitionPopUpButton(QAbstractButton* button)
{
    m_alternativeTransitionPopUpButton = button;
    setUpBindindForPopUpButton(button);
}

void TSTransitionController::setButtonImageForType(qint64 type)
{
    const QIcon icon(QPixmap::fromImage(imageForType(type)));
    for (QAbstractButton* button : {m_transitionPopUpButton.data(), m_alternativeTransitionPopUpButton.data()})
        if (button) {
            button->setIcon(icon);
            button->setProperty("transitionImageName", TSImageName(imageForType(type)));
        }
}

void TSTransitionController::updateButtonImages()
{
    if (m_bindingObject.isEmpty()) {
        setButtonImageForType(-1);
    } else {
        // Mixed types show no transition.
        const qint64 type = m_bindingObject.first()->transitionType();
        bool same = true;
        for (const auto& t : std::as_const(m_bindingObject))
            same = same && t->transitionType() == type;
        setButtonImageForType(same ? type : -1);
    }
    if (m_transitionPopUpButton)
        m_transitionPopUpButton->setEnabled(!m_bindingObject.isEmpty());
}

// Null entries are dropped here, so that the methods reading m_bindingObject can dereference its
// items. While the chooser shows, the observations move from the old list to the new one; while it
// is hidden, they wait for the next opening. An empty list closes the chooser, as nothing is left
// to edit.
void TSTransitionController::setBindingAgent(const TransitionList& transitions)
{
    TransitionList list;
    for (const auto& t : transitions)
        if (t)
            list.append(t);
    const bool visible = isVisible();
    if (visible)
        stopObservingAll();
    m_bindingObject = list;
    if (visible && !list.isEmpty())
        startObservingAll();
    updateButtonImages();
    refreshControls();
    if (list.isEmpty() && visible)
        closeTransitions();
}

void TSTransitionController::bindToUserDefaultsWithKey(const QString& key)
{
    m_bindingKey = key;
    // The key must be set first: it makes setupUI() leave out the -1 entry. Without a view
    // setupUI() does nothing, and builtView() runs it later with the key in place.
    setupUI();
    updateBindingObject();
}

void TSTransitionController::updateBindingObject()
{
    if (m_bindingKey.isEmpty())
        return;
    // Dropped before the transition is replaced; otherwise changes to the former one, if it lives
    // on elsewhere, would still be stored under the key.
    m_defaultObservations.clear();
    if (m_defaultTransition)
        m_observations.erase(m_defaultTransition.get());
    m_defaultTransition = TSTransition::transitionObjectWithDictionary(
        TSUserDefaults::standardUserDefaults().dictionaryForKey(m_bindingKey));
    m_bindingObject = {m_defaultTransition};
    // Observed for the chooser's whole life.
    std::weak_ptr<TSTransition> weak = m_defaultTransition;
    for (const QString& k : TSTransition::keysForValuesToObserve())
        m_defaultObservations.push_back(m_defaultTransition->observe(k, [this, weak, k](const TSKeyValueChange& change) {
            if (auto t = weak.lock())
                transitionValueChanged(t, k, change.newValue);
        }));
    setUpBindindForPopUpButton(m_transitionPopUpButton);
    setUpBindindForPopUpButton(m_alternativeTransitionPopUpButton);
    refreshControls();
}

void TSTransitionController::startObservingTransitionObject(const std::shared_ptr<TSTransition>& transition)
{
    // The default transition has its own observations, and a second set would handle each change
    // twice. The count test lets startObservingAll() be called again while the chooser is open.
    if (!transition || transition == m_defaultTransition || m_observations.count(transition.get()))
        return;
    std::vector<TSObservation>& tokens = m_observations[transition.get()];
    std::weak_ptr<TSTransition> weak = transition;
    for (const QString& key : TSTransition::keysForValuesToObserve())
        tokens.push_back(transition->observe(key, [this, weak, key](const TSKeyValueChange& change) {
            if (auto t = weak.lock())
                transitionValueChanged(t, key, change.newValue);
        }));
}

void TSTransitionController::stopObservingTransitionObject(const std::shared_ptr<TSTransition>& transition)
{
    if (transition)
        m_observations.erase(transition.get());
}

void TSTransitionController::startObservingAll()
{
    for (const auto& t : std::as_const(m_bindingObject))
        startObservingTransitionObject(t);
}

// The observations in m_defaultObservations are left out: the stored default has to follow changes
// with the chooser closed too.
void TSTransitionController::stopObservingAll() { m_observations.clear(); }

void TSTransitionController::transitionValueChanged(const std::shared_ptr<TSTransition>& transition,
                                                    const QString& key, const QVariant& newValue)
{
    // With a key, the whole set of values is written out, the changed one taken from the notice
    // and the others read from the transition, so a new transitionType is stored along with the
    // rest. Without a key nothing is stored, and observers hear of the change through
    // bindingObjectSettings.
    if (!m_bindingKey.isEmpty()) {
        QVariantMap stored;
        for (const QString& k : TSTransition::keysForValuesToObserve())
            stored.insert(k, k == key ? newValue : transition->valueForKey(k));
        TSUserDefaults::standardUserDefaults().setObject(stored, m_bindingKey);
    } else {
        if (key == QLatin1String("transitionType"))
            updateButtonImages();
        // The value has changed already; the pair just tells observers of the key to read it
        // again.
        willChangeValueForKey(QStringLiteral("bindingObjectSettings"));
        didChangeValueForKey(QStringLiteral("bindingObjectSettings"));
    }
    if (key == QLatin1String("transitionType") && !m_bindingKey.isEmpty())
        updateButtonImages();
    if (!m_refreshing)
        refreshControls();
}

bool TSTransitionController::isPopoverShown() const { return m_popover && m_popover->isVisible(); }

bool TSTransitionController::isWindowVisible() const { return m_window && m_window->isVisible(); }

void TSTransitionController::openTransitions(QWidget* sender)
{
    // With a sender the chooser becomes a popover, which needs bound transitions; without one it
    // is the free window, which opens for an empty list too.
    if (sender) {
        openTransitionsForRect(sender, QRectF());
        return;
    }
    builtView();
    startObservingAll();
    TSNotificationCenter::defaultCenter().post(kWillOpen, this);
    updatematrix();
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool);
        m_window->setObjectName(QStringLiteral("TSTransitionWindow"));
        m_window->setWindowTitle(TSLocalizedString(QStringLiteral("TS_TRANSITION_TYPE")));
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_window->installEventFilter(this);
    }
    if (m_popover && m_view->parentWidget() == m_popover) {
        // The popover's hide event would end the observation started above, so it is marked as the
        // controller's own.
        m_detaching = true;
        m_popover->hide();
        m_detaching = false;
    }
    if (m_view->parentWidget() != m_window) {
        m_view->setParent(m_window);
        m_window->layout()->addWidget(m_view);
    }
    // setParent() hides a widget, so the view has to be shown again after it changes hosts.
    m_view->show();
    m_window->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TSTransitionController::makePopover()
{
    if (!m_popover)
        m_popover = new TSTransitionPopover(this);
}

void TSTransitionController::openTransitionsForRect(QWidget* anchorSender, const QRectF& rect)
{
    // The same button opens and closes: a call with the popover up closes it.
    if (isPopoverShown()) {
        closeTransitions();
        return;
    }
    if (m_bindingObject.isEmpty())
        return;
    builtView();
    TSNotificationCenter::defaultCenter().post(kWillOpen, this);
    updatematrix();
    makePopover();
    // Option (Alt) held at the click keeps the popover open.
    const bool staysOpen = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier)
        || (anchorSender && anchorSender->property("transitionClickModifiers").toInt() & Qt::AltModifier);
    // Used up here, so that a later opening without Alt does not stay open by an old value.
    if (anchorSender)
        anchorSender->setProperty("transitionClickModifiers", QVariant());
    QWidget* anchor = m_transitionPopUpButton.data();
    // The main button is the anchor even for another sender; the alternative button anchors its
    // own popover, and without a main button the sender does.
    if (!anchor || (anchorSender && anchorSender == m_alternativeTransitionPopUpButton.data()))
        anchor = anchorSender;
    if (!anchor)
        return;
    // Qt's widget coordinates run top-down already: the rectangle is taken as given.
    const QRect anchorRect = rect.isEmpty() ? anchor->rect() : rect.toAlignedRect();
    showPopover(anchor, anchorRect, staysOpen);
}

void TSTransitionController::showPopover(QWidget* anchor, const QRect& anchorRect, bool staysOpen)
{
    builtView();
    if (m_window && m_view->parentWidget() == m_window)
        m_window->hide();
    // Transient: a Qt popup closes at a click elsewhere. Held open: a tool window.
    m_popover->setWindowFlags(staysOpen ? (Qt::Tool | Qt::FramelessWindowHint) : Qt::Popup);
    if (m_view->parentWidget() != m_popover) {
        m_view->setParent(m_popover);
        m_popover->layout()->addWidget(m_view);
    }
    m_view->show();
    m_popover->adjustSize();
    // Below the anchor, centred on it; above when the screen ends first.
    const QPoint below = anchor->mapToGlobal(QPoint(anchorRect.center().x() - m_popover->width() / 2, anchorRect.bottom() + 1));
    QPoint at = below;
    if (QScreen* screen = anchor->screen()) {
        const QRect avail = screen->availableGeometry();
        // With a popover 200 high and an anchor reaching from y = 700 to 719 on a screen whose
        // usable area ends at 799, below is 720 and 920 is past the end, so the popover goes up to
        // 500.
        if (below.y() + m_popover->height() > avail.bottom())
            at.setY(anchor->mapToGlobal(anchorRect.topLeft()).y() - m_popover->height());
    }
    m_popover->move(at);
    m_popover->setProperty("staysOpen", staysOpen);
    m_popover->show();
    startObservingAll();
}

// Hides whichever host is showing, so callers need not know which one it is. The view stays in its
// host, and the next opening moves it if needed.
void TSTransitionController::closeTransitions()
{
    stopObservingAll();
    if (m_popover) {
        m_detaching = true; // observation already ended
        m_popover->hide();
        m_detaching = false;
    }
    if (m_window)
        m_window->hide();
}

// Goes on when the user dismisses the popup by a click elsewhere. A hide ordered by the controller
// is left to its caller, which decides whether the observation continues.
void TSTransitionController::popoverDidClose()
{
    if (m_detaching)
        return;
    stopObservingAll();
}

QWidget* TSTransitionController::detachableWindowForPopover()
{
    builtView();
    if (m_popover)
        m_popover->setProperty("staysOpen", true);
    // Read before the popover is hidden, so that the window takes its place on the screen; without
    // a popover it goes to (0, 0).
    const QPoint at = m_popover ? m_popover->pos() : QPoint();
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool);
        m_window->setObjectName(QStringLiteral("TSTransitionWindow"));
        m_window->setWindowTitle(TSLocalizedString(QStringLiteral("TS_TRANSITION_TYPE")));
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_window->installEventFilter(this);
    }
    // The observation carries over into the window.
    if (m_popover) {
        m_detaching = true;
        m_popover->hide();
        m_detaching = false;
    }
    m_view->setParent(m_window);
    m_window->layout()->addWidget(m_view);
    m_view->show();
    m_window->adjustSize();
    m_window->move(at);
    m_window->show();
    m_window->raise();
    return m_window;
}

void TSTransitionController::windowDidResignKey() { closeTransitions(); }

void TSTransitionController::shouldCloseTransitions(const TSNotification& notification)
{
    // The controller's own notice comes back to it as well and must not close what is about to
    // open.
    if (notification.object != this && isVisible())
        closeTransitions();
}

bool TSTransitionController::eventFilter(QObject* watched, QEvent* event)
{
    // The clicked signal comes at the release and carries no modifiers, so those of the press are
    // noted on the button for openTransitionsForRect().
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_transitionPopUpButton.data() || watched == m_alternativeTransitionPopUpButton.data()))
        watched->setProperty("transitionClickModifiers", int(static_cast<QMouseEvent*>(event)->modifiers()));
    if (watched == m_window && event->type() == QEvent::WindowDeactivate && m_window->isVisible())
        windowDidResignKey();
    // A drag on the popover's ground detaches it into the window.
    if (watched == m_view && m_popover && m_view->parentWidget() == m_popover) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressPoint = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_pressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
        } else if (event->type() == QEvent::MouseMove && m_pressed) {
            const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if ((p - m_pressPoint).manhattanLength() > QApplication::startDragDistance()) {
                // Cleared so that one press detaches at most once. Detaching moves the view into
                // the window, after which the parent test above no longer matches.
                m_pressed = false;
                detachableWindowForPopover();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TSTransitionController::updateTransition(const TSTransition& transition)
{
    for (const auto& t : std::as_const(m_bindingObject))
        for (const QString& key : TSTransition::keysForValuesToObserve())
            t->setValueForKey(key, transition.valueForKey(key));
    // Set here directly, because without a defaults key the bound transitions are observed just
    // while the chooser is open.
    setButtonImageForType(transition.transitionType());
    refreshControls();
}

#include "moc_TSTransitionController.cpp"
