#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QVBoxLayout;
class TSCommModuleConnectionManager;
class TSCommModuleConnectionWrapper;
class TSCommModuleCue;

// The editor of a communication-module cue: a device with commands and one
// of its commands, whose parameters are edited in the device's parameter
// editor below. Every choice and edit goes into the cue at once. Main thread.
class TSCommModuleCueController : public QWidget {
    Q_OBJECT
public:
    explicit TSCommModuleCueController(std::shared_ptr<TSCommModuleConnectionManager> manager = {},
                                       QWidget* parent = nullptr);
    ~TSCommModuleCueController() override;

    // Makes this editor the cue's input controller.
    static void registerAsCueEditor();

    std::shared_ptr<TSCommModuleCue> commCue() const { return m_commCue; }
    void setCommCue(const std::shared_ptr<TSCommModuleCue>& cue) { m_commCue = cue; }
    std::shared_ptr<TSCommModuleConnectionWrapper> wrapper() const { return m_wrapper; }
    void setWrapper(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper) { m_wrapper = wrapper; }

    QComboBox* devicePopup() const { return m_devicePopup; }
    QComboBox* commandPopup() const { return m_commandPopup; }
    QLabel* devicePopupLabel() const { return m_devicePopupLabel; }
    QLabel* commandPopupLabel() const { return m_commandPopupLabel; }

    // Fills the device menu and selects the cue's device.
    void loadView();
    // Fills the command menu for the device item and selects the cue's command.
    void updateCommandList(int deviceItem);
    // Takes the chosen device and command over into the cue and shows the
    // device's parameter editor.
    void updateWrapperViewLayout();

private:
    std::shared_ptr<TSCommModuleConnectionManager> m_manager;
    std::shared_ptr<TSCommModuleCue> m_commCue;
    std::shared_ptr<TSCommModuleConnectionWrapper> m_wrapper;
    QList<std::weak_ptr<TSCommModuleConnectionWrapper>> m_deviceItems;
    QComboBox* m_devicePopup = nullptr;
    QComboBox* m_commandPopup = nullptr;
    QLabel* m_devicePopupLabel = nullptr;
    QLabel* m_commandPopupLabel = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_wrapperView;
};
