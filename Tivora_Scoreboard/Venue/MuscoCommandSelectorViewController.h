#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "TSObject.h"

class MuscoController;
class VenuePopUpButton;

// The macro editor's chooser of a lighting command for one property of the
// selected macro ("muscoCommand" or "muscoCommandEndBehavior"): a pop-up of
// the controller's commands under a first item that reads "MuscoCommand"
// (nothing chosen) or "RemoveCommand" (choosing it removes the command). The
// macro gets a copy of the chosen command (a MuscoAction); the shown item
// carries a caution image when the stored text no longer matches the command
// of that name. Hidden while Musco is disabled.
class MuscoCommandSelectorViewController : public QWidget {
    Q_OBJECT
public:
    explicit MuscoCommandSelectorViewController(QWidget* parent = nullptr);
    ~MuscoCommandSelectorViewController() override;

    MuscoController* muscoController() const { return m_muscoController; }
    void setMuscoController(MuscoController* controller) { m_muscoController = controller; }
    // The macro being edited: any object with the command key (held weakly).
    std::shared_ptr<TSObject> selectedMacro() const { return m_selectedMacro.lock(); }
    void setSelectedMacro(const std::shared_ptr<TSObject>& macro) { m_selectedMacro = macro; }
    std::optional<QString> commandKey() const { return m_commandKey; }
    void setCommandKey(const std::optional<QString>& key) { m_commandKey = key; }

    VenuePopUpButton* popUpButton();

    // Shows what the macro holds under the command key.
    void updatePopUpButton();
    // The operator chose the item at index.
    void updateAction(int index);
    // Refills the pop-up from the command list, then updatePopUpButton().
    void rebuildMenu();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<MuscoController> m_muscoController;
    std::weak_ptr<TSObject> m_selectedMacro;
    std::optional<QString> m_commandKey;
    VenuePopUpButton* m_popUpButton = nullptr;
    TSObservation m_enabledObservation;
};
