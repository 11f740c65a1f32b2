/*
 * Fills a pop-up from the controller's command list and ties it to one key of the selected macro,
 * in both directions. rebuildMenu() refills the items and ends in updatePopUpButton(), which reads
 * the macro and selects the matching item. updateAction() goes the other way: it writes the choice
 * to the macro, then calls updatePopUpButton(). The header's setters merely store, so after a new
 * macro, key or controller a visible widget needs rebuildMenu() or updatePopUpButton() to show it.
 */
#include "MuscoCommandSelectorViewController.h"

#include <QHBoxLayout>
#include <QShowEvent>

#include "MuscoAction.h"
#include "MuscoController.h"
#include "TSUserDefaults.h"
#include "VenuePopUpButton.h"
#include "VenueText.h"

namespace {

// Null when the value holds no object or one of another class. The pointer is borrowed, so the
// caller keeps the value in a local while using it.
MuscoAction* actionIn(const QVariant& value)
{
    return dynamic_cast<MuscoAction*>(TSObject::objectFromVariant(value).object);
}

} // namespace

MuscoCommandSelectorViewController::MuscoCommandSelectorViewController(QWidget* parent) : QWidget(parent)
{
    popUpButton();
    // Hidden while Musco is disabled.
    m_enabledObservation = TSUserDefaults::standardUserDefaults().observe(
        MuscoController::kEnabledKey,
        [this](const QVariant&, const QVariant&) { setHidden(!TSUserDefaults::standardUserDefaults().boolForKey(MuscoController::kEnabledKey)); },
        true);
}

MuscoCommandSelectorViewController::~MuscoCommandSelectorViewController() = default;

VenuePopUpButton* MuscoCommandSelectorViewController::popUpButton()
{
    if (!m_popUpButton) {
        m_popUpButton = new VenuePopUpButton(this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(20, 0, 20, 8);
        layout->addWidget(m_popUpButton);
        // activated comes from the operator's choice, not from selecting in code, so
        // updatePopUpButton() does not loop back into updateAction().
        QObject::connect(m_popUpButton, &QComboBox::activated, this, &MuscoCommandSelectorViewController::updateAction);
        // m_popUpButton must be set by now: rebuildMenu() calls popUpButton() again and would
        // otherwise recurse.
        rebuildMenu();
    }
    return m_popUpButton;
}

void MuscoCommandSelectorViewController::rebuildMenu()
{
    VenuePopUpButton* button = popUpButton();
    button->clear();
    button->addItemWithTitle(VenueText::localized(QStringLiteral("MuscoCommand")), QVariant(), false);
    button->addSeparatorItem();
    if (m_muscoController) {
        for (const MuscoCommand& command : m_muscoController->commandOptions())
            button->addItemWithTitle(command.timelineName, command.udpString);
    }
    updatePopUpButton();
}

void MuscoCommandSelectorViewController::updatePopUpButton()
{
    const std::shared_ptr<TSObject> macro = selectedMacro();
    VenuePopUpButton* button = popUpButton();
    if (!macro || !m_commandKey || button->count() == 0)
        return;
    const QVariant value = macro->valueForKey(*m_commandKey);
    if (const MuscoAction* action = actionIn(value)) {
        // Looked up by name; the text is compared afterwards. A macro holding "Goal" with "A1",
        // while the list now has "Goal" with "B2", selects "Goal" and gives it the caution image.
        const int selected = button->indexOfItemWithTitle(action->name());
        button->selectItemAtIndex(selected);
        if (selected >= 0) {
            const QVariant represented = button->representedObject(selected);
            const bool matches = represented.typeId() == QMetaType::QString && represented.toString() == action->udpString();
            button->setItemImageName(selected, matches ? QString() : QStringLiteral("NSImageNameCaution"));
        }
        button->setItemEnabled(0, true);
        button->setItemTitle(0, VenueText::localized(QStringLiteral("RemoveCommand")));
    } else {
        button->selectItemAtIndex(0);
        button->setItemEnabled(0, false);
        button->setItemTitle(0, VenueText::localized(QStringLiteral("MuscoCommand")));
    }
}

void MuscoCommandSelectorViewController::updateAction(int index)
{
    const std::shared_ptr<TSObject> macro = selectedMacro();
    if (!macro || !m_commandKey)
        return;
    const QVariant represented = popUpButton()->representedObject(index);
    // Command items carry their UDP text as a string. The first item carries an invalid QVariant,
    // so choosing it takes the else branch and clears the key.
    if (represented.typeId() == QMetaType::QString) {
        auto action = std::make_shared<MuscoAction>(popUpButton()->itemTitle(index), represented.toString());
        macro->setValueForKey(*m_commandKey, QVariant::fromValue(action));
    } else {
        macro->setValueForKey(*m_commandKey, QVariant());
    }
    // Retitles the first item and clears or sets the caution image for the new state.
    updatePopUpButton();
}

void MuscoCommandSelectorViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list may have changed while the widget was hidden, so the items are refilled on each
    // show.
    rebuildMenu();
}

#include "moc_MuscoCommandSelectorViewController.cpp"
