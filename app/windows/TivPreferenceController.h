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
class QTabWidget;
class QWidget;
class TSAPITokenStore;
class TSAppDialogs;
class TSGeneralPrefsView;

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
    static QString lastSelectionKey() { return QStringLiteral("TSLastPrefSelection"); }
    // The tabs in toolbar order.
    static QStringList toolbarDefaultItemIdentifiers();

    // Passed on to the HTTP API page.
    void setNetworkController(NetworkController* controller);
    // Where the output-window switch goes.
    void setOutputWindowToggle(std::function<void()> toggle) { m_toggleOutput = std::move(toggle); }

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

    QWidget* preferencesPanel() const { return m_panel; }
    QTabWidget* tabView() const { return m_tabView; }
    TSGeneralPrefsView* generalPane() const { return m_generalPane; }
    NetworkCommunicationAPIViewController* networkCommunicationAPIViewController() const { return m_apiPane; }

private:
    QWidget* makePage(const QString& identifier, QWidget* content);
    QWidget* makePlaceholderPage(const QString& identifier, const QString& text);
    void selectTabViewItem(int index);

    TSAppDialogs* m_dialogs = nullptr;
    std::unique_ptr<TSAppDialogs> m_ownedDialogs;
    QPointer<QWidget> m_panel;
    QTabWidget* m_tabView = nullptr;
    TSGeneralPrefsView* m_generalPane = nullptr;
    NetworkCommunicationAPIViewController* m_apiPane = nullptr;
    std::function<void()> m_toggleOutput;
    bool m_selecting = false;
    std::vector<TSNotificationToken> m_tokens;
};
