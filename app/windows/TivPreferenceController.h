#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "TSNotificationCenter.h"

class NetworkCommunicationAPIViewController;
class NetworkController;
class QPushButton;
class QTabWidget;
class QWidget;
class TSAPITokenStore;
class TSAdvancedPrefsView;
class TSAppDelegate;
class TSAppDialogs;
class TSGeneralPrefsView;
class TSCommunicationsPrefController;
class TSDisplayPrefsView;
class TSEdgeBlendPrefsView;

// The preferences window: eleven tabs, each a page named by its identifier,
// holding the panes the subsystems provide; a tab whose pane is not there
// yet says what it will hold. Made once, on first use, by the application
// delegate; opens on the general tab.
class TivPreferenceController : public QObject {
    Q_OBJECT
public:
    // dialogs: where the pages' alerts run (the application's when null).
    // tokenStore: the API token (the shared store when null).
    explicit TivPreferenceController(TSAppDialogs* dialogs = nullptr, TSAPITokenStore* tokenStore = nullptr,
                                     QObject* parent = nullptr);
    ~TivPreferenceController() override;

    static QString generalTabIdentifier() { return QStringLiteral("GeneralTab"); }
    static QString networkTabIdentifier() { return QStringLiteral("NetworkTab"); }
    static QString communicationsTabIdentifier() { return QStringLiteral("CommunicationsTab"); }
    static QString lastSelectionKey() { return QStringLiteral("TSLastPrefSelection"); }
    // The tabs in toolbar order.
    static QStringList toolbarDefaultItemIdentifiers();

    // Passed on to the HTTP API page.
    void setNetworkController(NetworkController* controller);
    // Where reset, revert and the output-window switch go.
    void setApplicationDelegate(TSAppDelegate* delegate) { m_delegate = delegate; }

    // Brings the window forward; no control takes the focus.
    void openPrefsWindow();
    // Selects the tab with that identifier and remembers it; an identifier
    // that names no tab changes nothing.
    void toolbarSelectTabBarItemByIdentifier(const QString& identifier);
    QString selectedTabIdentifier() const;
    QWidget* pageForIdentifier(const QString& identifier) const;
    bool toolBarContainsToolbarItemWithIdentifier(const QString& identifier) const;
    void removeToolbarItemWithIdentifier(const QString& identifier);

    // The panel takes the chosen page's height, its top edge staying.
    void resizeWithAnimation(bool animate);
    void resizeNetwork() { resizeWithAnimation(true); }

    // Shows a data folder in the file manager: 0 the library, 1 the
    // scoreboard data, 2 the media repository; other tags do nothing.
    void viewInFinder(int tag);
    // A missing path gives an alert naming it.
    void revealInFinder(const QString& path);
    // The display pane's actions.
    void displayColorChange();
    void toggleOutputWindow();
    // Opens the desktop's own display settings, or says there are none.
    void editSystemDisplaySettings();
    // The desktop's display settings program and its arguments; empty when
    // the desktop has none that can be found.
    static QStringList systemDisplaySettingsCommand();

    // Reset and revert of all preferences, each after the operator confirms
    // it; the application delegate does the work. hasBackup starts from the
    // backup file's existence, then follows reset (true) and revert (false);
    // the revert button is enabled only with a backup.
    void resetPrefsToDefaults();
    void revertPreferences();
    bool hasBackup() const { return m_hasBackup; }
    void setHasBackup(bool hasBackup);
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* revertButton() const { return m_revertButton; }

    QWidget* preferencesPanel() const { return m_panel; }
    QTabWidget* tabView() const { return m_tabView; }
    TSGeneralPrefsView* generalPane() const { return m_generalPane; }
    NetworkCommunicationAPIViewController* networkCommunicationAPIViewController() const { return m_apiPane; }
    TSCommunicationsPrefController* communicationsPrefController() const { return m_communicationsPane.get(); }
    TSDisplayPrefsView* displayPane() const { return m_displayPane; }
    TSEdgeBlendPrefsView* edgeBlendPane() const { return m_edgeBlendPane; }
    TSAdvancedPrefsView* advancedPane() const { return m_advancedPane; }
    // Fills a tab's pane from the current settings and devices.
    void refreshPage(const QString& identifier);

private:
    QWidget* makePage(const QString& identifier, QWidget* content);
    QWidget* makeNoSettingsPage(const QString& identifier, const QString& text);
    void selectTabViewItem(int index);
    // The row with the reset and revert buttons.
    QWidget* makeResetRevertButtons();

    TSAppDialogs* m_dialogs = nullptr;
    std::unique_ptr<TSAppDialogs> m_ownedDialogs;
    QPointer<QWidget> m_panel;
    QTabWidget* m_tabView = nullptr;
    TSGeneralPrefsView* m_generalPane = nullptr;
    NetworkCommunicationAPIViewController* m_apiPane = nullptr;
    std::unique_ptr<TSCommunicationsPrefController> m_communicationsPane;
    TSDisplayPrefsView* m_displayPane = nullptr;
    TSEdgeBlendPrefsView* m_edgeBlendPane = nullptr;
    TSAdvancedPrefsView* m_advancedPane = nullptr;
    TSAppDelegate* m_delegate = nullptr;
    bool m_hasBackup = false;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_revertButton = nullptr;
    bool m_selecting = false;
    std::vector<TSNotificationToken> m_tokens;
};
