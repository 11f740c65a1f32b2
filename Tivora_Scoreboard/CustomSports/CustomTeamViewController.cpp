/*
 * Keeps a team panel's number controls in step with the team controls of the controls document,
 * pairing control and description by position. The document is looked up through the data source
 * at each call; without one, building, reconfiguring and resetting do nothing and the bounds are
 * 0. Building and reconfiguring both set a control up from its description, and reconfiguring then
 * has it show the stored value. Resetting goes the other way and writes the initial values to the
 * store.
 */
#include "CustomTeamViewController.h"

#include "CustomControlDescription.h"
#include "CustomControlsDataSource.h"
#include "CustomControlsDocument.h"
#include "NumberDisplayController.h"

namespace {

// Gives an empty list for a null source or a source without a document, so callers can loop over
// it unchecked.
CustomControlDescriptionList teamDescriptions(CustomControlsDataSource* source)
{
    const auto document = source ? source->document() : nullptr;
    return document ? document->teamControls() : CustomControlDescriptionList();
}

} // namespace

CustomTeamViewController::CustomTeamViewController(QObject* parent) : TeamViewController(parent) {}

CustomTeamViewController::~CustomTeamViewController() = default;

CustomControlsDataSource* CustomTeamViewController::controlsDataSource() const
{
    // The screen inherits its panel side and CustomControlsDataSource as separate bases, so this
    // casts across them at run time; a null or different data source gives null.
    return dynamic_cast<CustomControlsDataSource*>(dataSource());
}

void CustomTeamViewController::applyDescription(NumberDisplayController* control, const CustomControlDescription& description) const
{
    control->setTitle(description.title().value_or(QString()));
    control->setKey(description.key());
    control->setOrientation(int(description.orientation()));
    control->setButtonValues(CustomControlDescription::panelSteps(description.values()));
    control->setMinIntegerValue(description.min());
    control->setMaxIntegerValue(description.max());
    control->setIntegerValue(description.initial());
    const CustomControlsDataSource* source = controlsDataSource();
    // A reason that is not empty means the screen works this key out itself, as the Australian
    // football screen does for "score" with automatic totals on. The control is then closed to the
    // operator and is given the reason.
    const QString computed = source ? source->computedTeamKeyReason(description.key()) : QString();
    control->setOperatorEditable(computed.isEmpty(), computed);
}

std::unique_ptr<NumberDisplayController> CustomTeamViewController::makeNumberControl(const CustomControlDescription& description)
{
    auto control = NumberDisplayController::initWithDelegate(nullptr, this, description.title().value_or(QString()),
                                                             description.key(),
                                                             CustomControlDescription::panelSteps(description.values()),
                                                             int(description.orientation()));
    // Adds what the initializer above is not given: the bounds, the initial value and whether the
    // operator may edit.
    applyDescription(control.get(), description);
    control->updateValueField();
    return control;
}

void CustomTeamViewController::buildControls()
{
    if (!controlsDataSource())
        return;
    const auto document = controlsDataSource()->document();
    if (!document)
        return;
    // Document order becomes control order, which reconfigureControls() and resetToInitialValues()
    // rely on when they pair by index.
    for (const auto& description : document->teamControls())
        if (description)
            addOwnedControl(makeNumberControl(*description));
}

void CustomTeamViewController::reconfigureControls()
{
    CustomControlsDataSource* source = controlsDataSource();
    if (!source || !source->document())
        return;
    const CustomControlDescriptionList descriptions = teamDescriptions(source);
    // A row of buttons cannot turn once shown: a changed orientation makes
    // the controls again (their values live in the score card).
    bool turned = false;
    const QList<UpdateControlValueProtocol*> current = controls();
    for (qsizetype i = 0; i < descriptions.size() && i < current.size(); ++i) {
        auto* control = dynamic_cast<NumberDisplayController*>(current[i]);
        if (control && descriptions[i] && control->isViewLoaded() && control->orientation() != descriptions[i]->orientation())
            turned = true;
    }
    // One turned control clears the whole list, so the loop below makes them all again in document
    // order and the pairing by index holds.
    if (turned)
        while (!controls().isEmpty())
            removeControl(controls().last());
    bool added = false;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        if (!descriptions[i])
            continue;
        // Fetched again on each pass because the list grows: with 2 controls and 3 descriptions,
        // indexes 0 and 1 are reused and index 2 is added.
        const QList<UpdateControlValueProtocol*> list = controls();
        if (auto* control = i < list.size() ? dynamic_cast<NumberDisplayController*>(list[i]) : nullptr) {
            applyDescription(control, *descriptions[i]);
            control->updateValueField();
            control->updateButtons();
            // Must follow applyDescription(), which has just put the initial value in the control.
            control->updateValue();
        } else {
            addOwnedControl(makeNumberControl(*descriptions[i]))->updateValue();
            added = true;
        }
    }
    // Surplus controls go from the end: with 4 controls and 2 descriptions, the first two stay,
    // already set up above.
    while (controls().size() > descriptions.size())
        removeControl(controls().last());
    if (added)
        layoutControls();
}

void CustomTeamViewController::resetToInitialValues()
{
    CustomControlsDataSource* source = controlsDataSource();
    if (!source || !source->document())
        return;
    const CustomControlDescriptionList descriptions = teamDescriptions(source);
    const QList<UpdateControlValueProtocol*> list = controls();
    for (qsizetype i = 0; i < descriptions.size() && i < list.size(); ++i) {
        auto* control = dynamic_cast<NumberDisplayController*>(list[i]);
        if (!control || !descriptions[i])
            continue;
        control->setIntegerValue(descriptions[i]->initial());
        control->updateValueField();
        // Stores the value read back from the control, so that store and panel agree. A control
        // without a data source is reset on the panel only.
        if (control->dataSource())
            control->dataSource()->setIntegerValue(control->integerValue(), control->key());
    }
}

qint64 CustomTeamViewController::minimumValue(const QString& key)
{
    const CustomControlDescriptionList descriptions = teamDescriptions(controlsDataSource());
    // Searches from the end, so of two descriptions with the same key the later one counts:
    // minimums 0 and then 5 give 5.
    for (auto it = descriptions.crbegin(); it != descriptions.crend(); ++it)
        if (*it && (*it)->key() == key)
            return (*it)->min();
    return 0;
}

qint64 CustomTeamViewController::maximumValue(const QString& key)
{
    // Searches in the same order as minimumValue(), so both bounds come from the same description.
    // An unknown key gets 0 for both.
    const CustomControlDescriptionList descriptions = teamDescriptions(controlsDataSource());
    for (auto it = descriptions.crbegin(); it != descriptions.crend(); ++it)
        if (*it && (*it)->key() == key)
            return (*it)->max();
    return 0;
}

#include "moc_CustomTeamViewController.cpp"
