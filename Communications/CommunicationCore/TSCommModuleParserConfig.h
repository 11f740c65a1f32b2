#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;
class TSCommModuleConnectionWrapper;

// A device's configuration sheet: its hardware and behaviour pop-ups, the
// chosen communicator's settings view and Save, which writes the device
// list. Escape and the close box cancel: the device is left as it was.
class TSCommModuleParserConfig : public QDialog {
    Q_OBJECT
public:
    TSCommModuleParserConfig(std::shared_ptr<TSCommModuleConnectionWrapper> wrapper, QWidget* parent);

    QComboBox* hardwarePopup() const { return m_hardwarePopup; }
    QComboBox* behaviorPopup() const { return m_behaviorPopup; }
    QCheckBox* reconnectButton() const { return m_reconnectButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QWidget* installedConfigView() const { return m_installedConfigView; }

    void saveAction();

protected:
    void reject() override;

private:
    void updateHardwareMenu();
    void updateBehaviorMenu();
    void chooseHardwareOrBehavior(bool byUser);
    void loadConfigView();

    std::shared_ptr<TSCommModuleConnectionWrapper> m_wrapper;
    QComboBox* m_hardwarePopup = nullptr;
    QComboBox* m_behaviorPopup = nullptr;
    QCheckBox* m_reconnectButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QVBoxLayout* m_configView = nullptr;
    QWidget* m_installedConfigView = nullptr;
    std::weak_ptr<const void> m_installedFor;
};
