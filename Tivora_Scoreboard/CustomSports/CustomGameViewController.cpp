/*
 * Turns the control descriptions of a controls document into live controls on a panel, and keeps
 * the two lists matched by position when the document changes. The descriptions come through a
 * virtual method, so the auxiliary panel reuses the building, matching and resetting code with a
 * list of its own. Values travel by key: a control asks this panel as its source, and the panel
 * passes the request on to the custom sport screen behind its own data source. Without a document
 * the controls stay as they are, and without a screen values read as 0.
 */
#include "CustomGameViewController.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "CustomControlsDataSource.h"
#include "CustomControlsDocument.h"
#include "CustomSportViewController.h"
#include "GamePossessionViewController.h"
#include "NumberDisplayController.h"
#include "TSTheme.h"
#include "TSTimer.h"
#include "TSView.h"

namespace {

// The kind a control is made for, or nothing for another class.
std::optional<CustomControlType> kindOf(const SportsPanelController* control)
{
    // qobject_cast gives null for a null pointer, so a null control ends at nullopt, which is
    // unequal to every description kind.
    if (qobject_cast<const NumberDisplayController*>(control))
        return CustomControlType::number;
    if (qobject_cast<const GamePossessionViewController*>(control))
        return CustomControlType::possession;
    if (qobject_cast<const ClockViewController*>(control))
        return CustomControlType::clock;
    if (qobject_cast<const ButtonViewController*>(control))
        return CustomControlType::horn;
    return std::nullopt;
}

} // namespace

CustomGameViewController::CustomGameViewController(QObject* parent) : GameControlsViewController(parent) {}

CustomGameViewController::~CustomGameViewController() = default;

CustomControlsDataSource* CustomGameViewController::controlsDataSource() const
{
    return dynamic_cast<CustomControlsDataSource*>(GameControlsViewController::dataSource());
}

std::optional<CustomControlDescriptionList> CustomGameViewController::controlDescriptions() const
{
    CustomControlsDataSource* source = controlsDataSource();
    const auto document = source ? source->document() : nullptr;
    // nullopt and an empty list differ: nullopt makes reconfigureControls() return at once, while
    // an empty list makes it take all controls away.
    if (!document)
        return std::nullopt;
    return document->gameControls();
}

std::optional<CustomControlDescriptionList> CustomAuxViewController::controlDescriptions() const
{
    CustomControlsDataSource* source = controlsDataSource();
    const auto document = source ? source->document() : nullptr;
    if (!document)
        return std::nullopt;
    return document->auxilaryControls();
}

std::unique_ptr<SportsPanelController> CustomGameViewController::makeControl(const CustomControlDescription& description)
{
    const QString title = description.title().value_or(QString());
    // A type outside the four cases leaves the switch and returns null, and the callers then add
    // nothing for that description.
    switch (description.controlType()) {
    case CustomControlType::number: {
        auto control = NumberDisplayController::initWithDelegate(nullptr, this, title, description.key(),
                                                                 CustomControlDescription::panelSteps(description.values()),
                                                                 int(description.orientation()));
        control->setMinIntegerValue(description.min());
        control->setMaxIntegerValue(description.max());
        control->setIntegerValue(description.initial());
        control->updateValueField();
        return control;
    }
    case CustomControlType::possession: {
        auto control = std::make_unique<GamePossessionViewController>();
        control->setTitle(title);
        control->setKey(description.key());
        control->setDataSource(this);
        return control;
    }
    case CustomControlType::clock: {
        // The clock gets no timer here. CustomSportViewController::setUpClocks() finds or makes
        // one by the clock's title, so the title has to be set before that runs.
        auto control = std::make_unique<ClockViewController>();
        control->setTitle(title);
        return control;
    }
    case CustomControlType::horn: {
        auto control = ButtonViewController::initWithTitle(title, this);
        return control;
    }
    }
    return nullptr;
}

void CustomGameViewController::createControls()
{
    const auto descriptions = controlDescriptions();
    if (!descriptions)
        return;
    // release() gives up ownership, so addControl() has to take the pointer over. Null
    // descriptions are skipped.
    for (const auto& description : *descriptions)
        if (description)
            if (auto control = makeControl(*description))
                addControl(control.release());
}

bool CustomGameViewController::updateControl(SportsPanelController* control, const CustomControlDescription& description)
{
    // This check makes the static_casts below valid. An unknown control compares as nullopt and is
    // refused as well.
    if (kindOf(control) != description.controlType())
        return false;
    const QString title = description.title().value_or(QString());
    switch (description.controlType()) {
    case CustomControlType::number: {
        auto* number = static_cast<NumberDisplayController*>(control);
        // Returning false sends a control of the right kind down the replace path in
        // reconfigureControls(), before anything on it has been changed.
        if (number->isViewLoaded() && number->orientation() != int(description.orientation()))
            return false; // a shown row of buttons cannot turn
        number->setTitle(title);
        number->setKey(description.key());
        number->setButtonValues(CustomControlDescription::panelSteps(description.values()));
        number->updateButtons();
        number->setOrientation(int(description.orientation()));
        number->setMinIntegerValue(description.min());
        number->setMaxIntegerValue(description.max());
        // The stored game value stays: a settings change never resets a game.
        number->updateValue();
        break;
    }
    case CustomControlType::possession: {
        auto* possession = static_cast<GamePossessionViewController*>(control);
        possession->setTitle(title);
        possession->setKey(description.key());
        break;
    }
    // Only the title is applied to the control. Format, duration and horn setting belong to the
    // timer and are set by CustomSportViewController::applyClockSettings().
    case CustomControlType::clock: static_cast<ClockViewController*>(control)->setTitle(title); break;
    case CustomControlType::horn: break;
    }
    return true;
}

void CustomGameViewController::reconfigureControls()
{
    const auto descriptions = controlDescriptions();
    if (!descriptions)
        return;
    bool changed = false;
    // With descriptions number, clock, horn and controls number, possession: index 0 is updated in
    // place, index 1 is taken out and a clock inserted there, index 2 is appended.
    for (qsizetype i = 0; i < descriptions->size(); ++i) {
        const auto& description = descriptions->at(i);
        if (!description)
            continue;
        if (i < controls().size()) {
            if (updateControl(controls().at(i), *description))
                continue;
            // Another kind: the control is replaced in its place.
            takeControlAt(i);
            if (auto control = makeControl(*description))
                insertControl(control.release(), i);
        } else if (auto control = makeControl(*description)) {
            addControl(control.release());
        }
        changed = true;
    }
    // Surplus controls go from the end, so the positions matched above stay valid. Five controls
    // for three descriptions lose index 4, then index 3.
    while (controls().size() > descriptions->size()) {
        takeControlAt(controls().size() - 1);
        changed = true;
    }
    // A new layout is needed only when the set of controls changed; the shown values are refreshed
    // either way.
    if (changed)
        layoutControls();
    updateControls();
}

void CustomGameViewController::resetToInitialValues()
{
    const auto descriptions = controlDescriptions();
    if (!descriptions)
        return;
    const QList<SportsPanelController*> list = controls();
    for (qsizetype i = 0; i < descriptions->size() && i < list.size(); ++i) {
        const auto& description = descriptions->at(i);
        // Position alone does not prove the class: the kind is checked again because the casts
        // below rely on it.
        if (!description || kindOf(list[i]) != description->controlType())
            continue;
        switch (description->controlType()) {
        case CustomControlType::number: {
            auto* number = static_cast<NumberDisplayController*>(list[i]);
            number->setIntegerValue(description->initial());
            number->updateValueField();
            // The value the control now holds is what gets stored, so the display and the stored
            // value agree after a reset.
            if (number->dataSource())
                number->dataSource()->setIntegerValue(number->integerValue(), number->key());
            break;
        }
        case CustomControlType::possession: {
            auto* possession = static_cast<GamePossessionViewController*>(list[i]);
            possession->setFirstSelected(true);
            // A stored 0 stands for the first team, matching the selection made on the line above.
            if (possession->dataSource())
                possession->dataSource()->setIntegerValue(0, possession->key());
            break;
        }
        case CustomControlType::clock: static_cast<ClockViewController*>(list[i])->resetClock(nullptr); break;
        case CustomControlType::horn: break;
        }
    }
}

void CustomGameViewController::setIntegerValue(qint64 value, const QString& key)
{
    // The screen finds the group by comparing this pointer with its game panels. An auxiliary
    // panel is not among them, so its writes store nothing and its reads give 0.
    if (auto* screen = dynamic_cast<CustomSportViewController*>(GameControlsViewController::dataSource()))
        screen->gameViewSetIntValueForKey(this, value, key);
}

qint64 CustomGameViewController::integerValue(const QString& key)
{
    auto* screen = dynamic_cast<CustomSportViewController*>(GameControlsViewController::dataSource());
    return screen ? screen->gameViewIntegerValueForKey(this, key) : 0;
}

qint64 CustomGameViewController::minimumValue(const QString& key)
{
    const auto descriptions = controlDescriptions().value_or(CustomControlDescriptionList());
    // Searching from the end means the last description wins when several share a key. With
    // minimums 0 and 5 under one key the answer is 5.
    for (auto it = descriptions.crbegin(); it != descriptions.crend(); ++it)
        if (*it && (*it)->key() == key)
            return (*it)->min();
    return 0;
}

qint64 CustomGameViewController::maximumValue(const QString& key)
{
    const auto descriptions = controlDescriptions().value_or(CustomControlDescriptionList());
    // Same search order as for the minimum, so both limits come from the same description.
    for (auto it = descriptions.crbegin(); it != descriptions.crend(); ++it)
        if (*it && (*it)->key() == key)
            return (*it)->max();
    return 0;
}

QWidget* CustomAuxViewController::loadView()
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
    return root;
}

void CustomAuxViewController::viewDidLoad()
{
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 20);
    // The stretch takes the free height and pushes the row of controls to the bottom.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    // The row has to be registered before layoutControls() runs, so that the controls have a place
    // to go.
    setStackView(row);
    layoutControls();
}

#include "moc_CustomGameViewController.cpp"
