#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class NetworkCommunicationAPIViewController;
class NetworkController;
class QPushButton;
class QTabWidget;
class QWidget;
class TSAPITokenStore;
class TSAppDelegate;
class TSAppDialogs;

// The preferences window: one page per tab, each tab named by an identifier.
// Holds the pages the other subsystems provide; today the network tab with
// the HTTP API page. Made once, on first use, by the application delegate.
class TivPreferenceController : public QObject {
    Q_OBJECT
public:
    // dialogs: where the pages' alerts run (the application's when null).
    // tokenStore: the API token (the shared store when null).
    explicit TivPreferenceController(TSAppDialogs* dialogs = nullptr, TSAPITokenStore* tokenStore = nullptr,
                                     QObject* parent = nullptr);
    ~TivPreferenceController() override;

    static QString networkTabIdentifier() { return QStringLiteral("NetworkTab"); }
    static QString lastSelectionKey() { return QStringLiteral("TSLastPrefSelection"); }

    // Passed on to the HTTP API page.
    void setNetworkController(NetworkController* controller);

    // Brings the window forward; no control takes the focus.
    void openPrefsWindow();
    // Selects the tab with that identifier and remembers it; an identifier
    // that names no tab changes nothing.
    void toolbarSelectTabBarItemByIdentifier(const QString& identifier);
    QString selectedTabIdentifier() const;

    // Reset and revert of all preferences, each after the operator confirms
    // it; the application delegate does the work. hasBackup starts from the
    // backup file's existence, then follows reset (true) and revert (false);
    // the revert button is enabled only with a backup.
    void setApplicationDelegate(TSAppDelegate* delegate) { m_delegate = delegate; }
    void resetPrefsToDefaults();
    void revertPreferences();
    bool hasBackup() const { return m_hasBackup; }
    void setHasBackup(bool hasBackup);
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* revertButton() const { return m_revertButton; }

    QWidget* preferencesPanel() const { return m_panel; }
    NetworkCommunicationAPIViewController* networkCommunicationAPIViewController() const { return m_apiPane; }

private:
    // The row with the reset and revert buttons.
    QWidget* makeResetRevertButtons();

    TSAppDialogs* m_dialogs = nullptr;
    std::unique_ptr<TSAppDialogs> m_ownedDialogs;
    TSAppDelegate* m_delegate = nullptr;
    bool m_hasBackup = false;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_revertButton = nullptr;
    QPointer<QWidget> m_panel;
    QTabWidget* m_tabView = nullptr;
    NetworkCommunicationAPIViewController* m_apiPane = nullptr;
};
