#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "TSCommModuleParserConfig.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QWidget;
class TSCommModuleConnectionManager;
class TSCommModuleConnectionWrapper;

// The Communications pane of the preferences: the "Add Device" pull-down of
// the available protocols, the device list with connect, configure and remove,
// and the short-names check box. Main thread only.
class TSCommunicationsPrefController : public QObject {
    Q_OBJECT
public:
    explicit TSCommunicationsPrefController(std::shared_ptr<TSCommModuleConnectionManager> manager = {},
                                            QObject* parent = nullptr);
    ~TSCommunicationsPrefController() override;

    QWidget* prefsView() const { return m_prefsView; }
    QPushButton* addPopupButton() const { return m_addPopupButton; }
    QMenu* addMenu() const { return m_addMenu; }
    QTreeWidget* deviceList() const { return m_deviceList; }
    QPushButton* connectButton() const { return m_connectButton; }
    QPushButton* configureButton() const { return m_configureButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QCheckBox* use8CharFilenamesCheckbox() const { return m_use8CharFilenamesCheckbox; }
    QPushButton* stringMappingButton() const { return m_stringMappingButton; }
    QPushButton* dmxSetupButton() const { return m_dmxSetupButton; }
    QPushButton* midiSetupButton() const { return m_midiSetupButton; }
    // The open configuration sheet, if any.
    TSCommModuleParserConfig* configurationSheet() const { return m_sheet; }

    void reloadLoadedModules();
    // Opens the selected device's configuration sheet on the pane.
    void configureSelected();
    void toggleConnectSelected();
    void removeSelected();
    // Opens the string-mapping table as a sheet on the pane's window.
    void stringMappingAction();
    // Opens the DMX channel layout as a sheet on the pane's window.
    void dmxPrefsAction();
    QDialog* dmxSheet() const { return m_dmxSheet; }
    // Opens the MIDI note page as a sheet on the pane's window.
    void midiPrefsAction();
    QDialog* midiSheet() const { return m_midiSheet; }
    // Makes the MIDI note page; without one the button is disabled.
    static void setMidiPrefViewFactory(std::function<QWidget*()> factory);

private:
    static std::function<QWidget*()>& midiPrefViewFactory();
    void reloadDeviceList();
    void updateButtons();
    // A device just added and cancelled is removed again.
    void openSheet(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper, bool added = false);
    std::shared_ptr<TSCommModuleConnectionWrapper> selectedWrapper() const;

    std::shared_ptr<TSCommModuleConnectionManager> m_manager;
    QPointer<QWidget> m_prefsView;
    QPushButton* m_addPopupButton = nullptr;
    QMenu* m_addMenu = nullptr;
    QTreeWidget* m_deviceList = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_configureButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QCheckBox* m_use8CharFilenamesCheckbox = nullptr;
    TSObservation m_use8CharNamesObservation; // shows what is stored, also after a reset
    QPushButton* m_stringMappingButton = nullptr;
    QPushButton* m_dmxSetupButton = nullptr;
    QPushButton* m_midiSetupButton = nullptr;
    QPointer<TSCommModuleParserConfig> m_sheet;
    QPointer<QDialog> m_dmxSheet;
    QPointer<QDialog> m_midiSheet;
    QList<QMetaObject::Connection> m_wrapperConnections;
    TSNotificationToken m_modulesToken;
};
