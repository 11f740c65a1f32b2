/*
 * Builds the preferences panel, a tab widget above a row with the reset and revert buttons, and
 * fits its height to the chosen page. The table kTabs drives the construction; every page carries
 * its identifier as object name, and lookup, refresh and the stored selection go by that name. A
 * click on a tab arrives through currentChanged, a choice made by code through selectTabViewItem,
 * which sets m_selecting so that the signal is ignored. Alerts run through m_dialogs; reset,
 * revert and the output window go to m_delegate and do nothing while it is null.
 */
#include "TivPreferenceController.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "TivNetworkController.h"
#include "TSAppDelegate.h"
#include "TSAdvancedPrefsView.h"
#include "TSAppDialogs.h"
#include "TSCGBackground.h"
#include "TSCommunicationsPrefController.h"
#include "TSDisplaySettingsController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSHDSDIController.h"
#include "TSLiveVideoController.h"
#include "TSOutputPrefsPanes.h"
#include "TSFileUtilities.h"
#include "TSGeneralDataController.h"
#include "TSGeneralPrefsView.h"
#include "TSGeneralSettings.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSRendererHelper.h"
#include "TSTheme.h"
#include "TSUserDefaults.h"
#include "TSWindowPlacement.h"

namespace {

using TSLocalized::L;

// One row per tab. The last two fields are read only for a tab that no branch of the constructor
// claims, so the other rows leave them null.
struct Tab {
    // Compared with literals in the constructor and in refreshPage, and stored as the last
    // selection, so a changed identifier has to change there too.
    const char* identifier;
    const char* titleKey;
    const char* title;
    const char* noSettingsKey; // a tab without settings says so
    const char* noSettings;
};

// The order is that of the tab bar. The general tab has to stay first, as the constructor opens
// the panel on index 0.
const Tab kTabs[] = {
    {"GeneralTab", "TS_GENERAL_TAB", "General", nullptr, nullptr},
    {"DisplayTab", "TS_DISPLAY_TAB", "Display", nullptr, nullptr},
    {"LabelTab", "TS_LABEL_TAB", "Labels", "TS_NO_LABEL_SETTINGS", "There are no label settings."},
    {"LiveVideoTab", "TS_LIVE_VIDEO_TAB", "Live Video", nullptr, nullptr},
    {"NetworkTab", "TS_NETWORK_TAB", "Network", nullptr, nullptr},
    {"AdvancedTab", "TS_ADVANCED_TAB", "Advanced", nullptr, nullptr},
    {"ModulesTab", "TS_MODULES_TAB", "Modules", "TS_NO_MODULE_SETTINGS",
     "There are no module settings. Each module remembers for itself whether it opens in its own window "
     "(the button in its title bar)."},
    {"MultiScreenTab", "TS_MULTI_SCREEN_TAB", "Multi-Screen", "TS_NO_MULTI_SCREEN_SETTINGS",
     "There are no multi-screen settings. The output screen is chosen on the Display page, overlapping "
     "projectors on the Edge Blend page."},
    {"SDITab", "TS_SDI_TAB", "SDI", nullptr, nullptr},
    {"EdgeBlendTab", "TS_EDGE_BLEND_TAB", "Edge Blend", nullptr, nullptr},
    {"CommunicationsTab", "TS_COMMUNICATIONS_TAB", "Communications", nullptr, nullptr},
};

// The display settings program of each desktop (XDG_CURRENT_DESKTOP names).
struct DisplaySettingsProgram {
    // Matched against one entry of the variable at a time, ignoring case.
    const char* desktop;
    const char* program;
    // Null when the program is started without an argument.
    const char* argument;
};

const DisplaySettingsProgram kDisplaySettingsPrograms[] = {
    {"GNOME", "gnome-control-center", "display"},   {"Unity", "gnome-control-center", "display"},
    {"Budgie", "gnome-control-center", "display"},  {"KDE", "systemsettings", "kcm_kscreen"},
    {"XFCE", "xfce4-display-settings", nullptr},    {"MATE", "mate-display-properties", nullptr},
    {"X-Cinnamon", "cinnamon-settings", "display"}, {"Cinnamon", "cinnamon-settings", "display"},
    {"LXQt", "lxqt-config-monitor", nullptr},       {"LXDE", "lxrandr", nullptr},
};

} // namespace

// Read from the table, not from the tab widget, so a tab taken out by
// removeToolbarItemWithIdentifier is still listed.
QStringList TivPreferenceController::toolbarDefaultItemIdentifiers()
{
    QStringList identifiers;
    for (const Tab& tab : kTabs)
        identifiers << QString::fromLatin1(tab.identifier);
    return identifiers;
}

TivPreferenceController::TivPreferenceController(TSAppDialogs* dialogs, TSAPITokenStore* tokenStore, QObject* parent)
    : QObject(parent), m_dialogs(dialogs)
{
    // m_dialogs is used for the alerts in either case; m_ownedDialogs is filled only when the
    // caller passes none. Dialogs passed in stay the caller's and have to live as long as alerts
    // can be run from here.
    if (!m_dialogs) {
        m_ownedDialogs = std::make_unique<TSAppDialogs>();
        m_dialogs = m_ownedDialogs.get();
    }
    // A dialog of the main window: kept in front of it.
    m_panel = new QWidget(nullptr, Qt::Dialog);
    m_panel->setObjectName(QStringLiteral("preferencesPanel"));
    m_panel->setWindowTitle(L("TS_PREFERENCES", "Preferences"));
    TSWindowPlacement::closeOnEscape(m_panel);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* background = new TSCGBackground(m_panel);
    background->setObjectName(QStringLiteral("background"));
    background->setFillColor(TSTheme::windowColor());
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives all spare height to the tabs; the button row added next keeps its own
    // height.
    layout->addWidget(background, 1);
    layout->addWidget(makeResetRevertButtons());
    // Has to follow makeResetRevertButtons, which creates the button this enables or disables. A
    // backup file that already exists at start makes the revert available at once.
    setHasBackup(QFileInfo::exists(TSAppDelegate::userDefaultBackupPath()));
    m_tabView = new QTabWidget(background);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setDocumentMode(true);
    // Every tab stays in sight, as in a toolbar: the panel is as wide as the bar.
    m_tabView->tabBar()->setUsesScrollButtons(false);
    backgroundLayout->addWidget(m_tabView);

    for (const Tab& tab : kTabs) {
        const QString identifier = QString::fromLatin1(tab.identifier);
        QWidget* page = nullptr;
        if (identifier == generalTabIdentifier()) {
            m_generalPane = new TSGeneralPrefsView([this](int tag) { viewInFinder(tag); });
            page = makePage(identifier, m_generalPane);
        } else if (identifier == networkTabIdentifier()) {
            // The web remote's view above the HTTP API page.
            m_apiPane = new NetworkCommunicationAPIViewController(tokenStore);
            m_apiPane->setAlertRunner([this](const QString& message, const QString& informativeText,
                                             const QStringList& buttons) {
                return m_dialogs->runAlert(message, informativeText, buttons);
            });
            auto* network = new QWidget;
            network->setObjectName(QStringLiteral("networkPanes"));
            auto* stack = new QVBoxLayout(network);
            stack->setContentsMargins(0, 0, 0, 0);
            if (QWidget* remote = TivNetworkController::sharedNetworkController().generalNetworkPreferencesView())
                stack->addWidget(remote);
            // Added with or without the view above it, so the page still has its API part when the
            // remote's view is null.
            stack->addWidget(m_apiPane);
            page = makePage(identifier, network);
        } else if (identifier == QLatin1String("DisplayTab")) {
            m_displayPane = new TSDisplayPrefsView;
            m_displayPane->setColorChangeHandler([this] { displayColorChange(); });
            m_displayPane->setToggleOutputHandler([this] { toggleOutputWindow(); });
            page = makePage(identifier, m_displayPane);
            // The screens themselves are arranged in the desktop's settings.
            auto* desktop = new QPushButton(L("TS_SYSTEM_DISPLAY_SETTINGS", "Desktop Display Settings\u2026"), page);
            desktop->setObjectName(QStringLiteral("editSystemDisplaySettings"));
            connect(desktop, &QPushButton::clicked, this, [this] { editSystemDisplaySettings(); });
            // Relies on makePage giving the page a QVBoxLayout with the content at index 0 and a
            // stretch at 1. Inserting at 1 puts the button directly below the content and pushes
            // the stretch down to 2.
            static_cast<QVBoxLayout*>(page->layout())->insertWidget(1, desktop, 0, Qt::AlignLeft);
        } else if (identifier == QLatin1String("AdvancedTab")) {
            m_advancedPane = new TSAdvancedPrefsView;
            page = makePage(identifier, m_advancedPane);
        } else if (identifier == QLatin1String("LiveVideoTab")) {
            page = makePage(identifier, TSLiveVideoController::sharedController().liveVideoSelector());
        } else if (identifier == QLatin1String("SDITab")) {
            page = makePage(identifier, TSHDSDIController::defaultController().makePane());
        } else if (identifier == QLatin1String("EdgeBlendTab")) {
            m_edgeBlendPane = new TSEdgeBlendPrefsView;
            page = makePage(identifier, m_edgeBlendPane);
        } else if (identifier == communicationsTabIdentifier()) {
            // This is a controller and not a widget: the unique pointer owns it, while its view is
            // placed in the tab.
            m_communicationsPane = std::make_unique<TSCommunicationsPrefController>();
            page = makePage(identifier, m_communicationsPane->prefsView());
        } else {
            // Reached by the identifiers that no branch above claims. A new row in kTabs therefore
            // needs either a branch here or both of its no-settings texts.
            page = makeNoSettingsPage(identifier, L(tab.noSettingsKey, tab.noSettings));
        }
        // The first page added becomes the current one, and QTabWidget signals that. The handler
        // is connected only after the loop, so building the panel does not overwrite the
        // remembered selection.
        m_tabView->addTab(page, L(tab.titleKey, tab.title));
    }
    // A tab chosen in the tab bar is remembered; the panel takes its height.
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        // Without the first test a selection made by code would be stored and fitted twice.
        // QTabWidget sends -1 when no tab is left, and widget(-1) would be null on the next line.
        if (m_selecting || index < 0)
            return;
        TSUserDefaults::standardUserDefaults().setObject(m_tabView->widget(index)->objectName(), lastSelectionKey());
        refreshPage(m_tabView->widget(index)->objectName());
        resizeWithAnimation(false);
    });
    // The callback uses this object, so its token is kept in m_tokens, which the destructor
    // empties first.
    m_tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("NetworkNeedsSized"), nullptr, [this](const TSNotification&) { resizeNetwork(); }));

    // Opens on the general tab, whatever was chosen last.
    selectTabViewItem(0);
    // The width is 640 or the panel's minimum, whichever is larger: a minimum of 910 gives 910 by
    // 560. The 560 replaces the height that selectTabViewItem has just fitted and holds until
    // resizeWithAnimation runs again.
    m_panel->resize(std::max(640, m_panel->minimumSizeHint().width()), 560);
    TSWindowPlacement::centerOverScreen(m_panel, m_panel->screen());
}

// The order matters: first the observers, whose callback would reach into the panel, then the
// communications controller while its view still exists in a tab, and last the panel with its
// pages. The panel was made without a parent, so it has to be deleted here.
TivPreferenceController::~TivPreferenceController()
{
    m_tokens.clear();
    m_communicationsPane.reset();
    delete m_panel.data();
}

// Wraps the content in a page named after its tab; that name is what the lookups compare. The
// stretch below the content takes any surplus height, so the content stays at the top. The page
// has no parent until addTab takes it.
QWidget* TivPreferenceController::makePage(const QString& identifier, QWidget* content)
{
    auto* page = new QWidget;
    page->setObjectName(identifier);
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->addWidget(content);
    stack->addStretch(1);
    return page;
}

QWidget* TivPreferenceController::makeNoSettingsPage(const QString& identifier, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("noSettings"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMaximumWidth(480);
    // The panel's height follows the layout's size hint, so without this minimum a one-line text
    // would shrink the panel to little more than the tab bar and the buttons.
    label->setMinimumHeight(160);
    auto* page = new QWidget;
    page->setObjectName(identifier);
    auto* stack = new QVBoxLayout(page);
    stack->addWidget(label, 1, Qt::AlignCenter);
    return page;
}

void TivPreferenceController::setNetworkController(NetworkController* controller)
{
    m_apiPane->setNetworkController(controller);
}

// Called when a tab is clicked, when one is chosen by identifier and when the panel opens. An
// identifier without a branch here, such as that of the general tab, is left as it is.
void TivPreferenceController::refreshPage(const QString& identifier)
{
    // The device lists are read afresh each time their tab is shown.
    if (identifier == QLatin1String("SDITab"))
        TSHDSDIController::defaultController().updateUI();
    else if (identifier == QLatin1String("LiveVideoTab"))
        TSLiveVideoController::sharedController().liveVideoSelector()->updateUI();
    else if (identifier == QLatin1String("EdgeBlendTab") && m_edgeBlendPane)
        m_edgeBlendPane->updateFromSettings();
    else if (identifier == networkTabIdentifier())
        TivNetworkController::sharedNetworkController().generalNetworkPreferencesView();
    else if (identifier == QLatin1String("DisplayTab") && m_displayPane)
        m_displayPane->updateFromSettings();
}

// Can be called while the panel is already open; it then comes to the front. Only the visible page
// is refreshed, since the others are refreshed when their tab is chosen.
void TivPreferenceController::openPrefsWindow()
{
    refreshPage(selectedTabIdentifier());
    // In front of the main window, or of the output window covering it.
    TSWindowPlacement::keepInFrontOfOwner(m_panel);
    m_panel->show();
    m_panel->raise();
    // The focus is cleared after this, so the panel opens with no field holding the keyboard.
    m_panel->activateWindow();
    if (QWidget* focused = m_panel->focusWidget())
        focused->clearFocus();
}

// Stores the selection and refreshes the page itself, because the handler that does so for a click
// is silenced during selectTabViewItem. An unknown identifier changes nothing, not even the stored
// selection.
void TivPreferenceController::toolbarSelectTabBarItemByIdentifier(const QString& identifier)
{
    for (int i = 0; i < m_tabView->count(); ++i) {
        if (m_tabView->widget(i)->objectName() == identifier) {
            TSUserDefaults::standardUserDefaults().setObject(identifier, lastSelectionKey());
            selectTabViewItem(i);
            refreshPage(identifier);
            return;
        }
    }
}

void TivPreferenceController::selectTabViewItem(int index)
{
    // setCurrentIndex emits currentChanged before it returns, so the flag needs to be up only
    // around that call. The resize below then stands in for the handler's, and it also runs when
    // the index was already the current one, where no signal comes.
    m_selecting = true;
    m_tabView->setCurrentIndex(index);
    m_selecting = false;
    resizeWithAnimation(false);
}

// Empty when no tab is left; refreshPage then matches nothing.
QString TivPreferenceController::selectedTabIdentifier() const
{
    const QWidget* page = m_tabView->currentWidget();
    return page ? page->objectName() : QString();
}

// Null when no page has that name, for instance after its tab was removed.
QWidget* TivPreferenceController::pageForIdentifier(const QString& identifier) const
{
    for (int i = 0; i < m_tabView->count(); ++i)
        if (m_tabView->widget(i)->objectName() == identifier)
            return m_tabView->widget(i);
    return nullptr;
}

bool TivPreferenceController::toolBarContainsToolbarItemWithIdentifier(const QString& identifier) const
{
    return pageForIdentifier(identifier) != nullptr;
}

void TivPreferenceController::removeToolbarItemWithIdentifier(const QString& identifier)
{
    if (QWidget* page = pageForIdentifier(identifier)) {
        // removeTab takes the page out of the bar but does not delete it, hence the deletion after
        // it. That one is deferred to the event loop, so a control on the page can still finish
        // handling the event that led here. Removing the current tab makes QTabWidget choose
        // another, which is stored, refreshed and fitted like a clicked one.
        m_tabView->removeTab(m_tabView->indexOf(page));
        page->deleteLater();
    }
}

// Changes the panel's height by the difference between the page's present and wanted height; the
// width stays.
void TivPreferenceController::resizeWithAnimation(bool animate)
{
    QWidget* page = m_tabView->currentWidget();
    if (!page || !m_panel)
        return;
    // Only the chosen page counts for the panel's size.
    for (int i = 0; i < m_tabView->count(); ++i) {
        // QStackedLayout, which QTabWidget uses inside, takes the largest hint of all its pages
        // but counts an ignored one as zero. Without this the tallest page would set the minimum
        // height for every tab.
        QWidget* each = m_tabView->widget(i);
        each->setSizePolicy(each == page ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                         : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    }
    // The changed policies take effect only once the cached hints are dropped and the layouts run.
    // Doing so now makes the page height and the hint read below current; otherwise they could
    // still be those of the previous tab.
    m_panel->layout()->invalidate();
    m_panel->layout()->activate();
    page->layout()->activate();
    const int pageHeight = page->layout()->sizeHint().height();
    const QRect frame = m_panel->geometry();
    // What is not page, the tab bar and the button row, keeps its height. With a panel of 560, a
    // page of 440 and a hint of 300, the rest is 120 and the new height 420.
    const int height = frame.height() - page->height() + pageHeight;
    // Only the size of this rectangle counts; its origin of 0, 0 does not move the panel.
    TSWindowPlacement::resizeWindowTopAlignedWithRect(m_panel, QRect(0, 0, frame.width(), height), animate);
}

void TivPreferenceController::viewInFinder(int tag)
{
    // Fetched at each click, so a path changed since the panel was built is the one shown.
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    // The tags come from the general page's buttons and have to agree with it; any other number
    // does nothing.
    switch (tag) {
    case 0: revealInFinder(settings->selectedLibraryPath()); break;
    case 1: revealInFinder(settings->userDataPath()); break;
    case 2: revealInFinder(settings->mediaRepositoryPath()); break;
    default: break;
    }
}

void TivPreferenceController::revealInFinder(const QString& rawPath)
{
    // cleanPath also drops a trailing slash, which the alert below needs: the file name of
    // "/shows/" is empty, that of "/shows" is "shows".
    const QString path = rawPath.isEmpty() ? QString() : QDir::cleanPath(TSPaths::expandTildeInPath(rawPath));
    // A missing item gets this window's alert, not the shared one.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        RevealFileInFinder(path, m_panel);
        return;
    }
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    QString message = L("TS_FILE_NOT_LOCATED_GENERIC", "The file \u201c%@\u201d could not be located.");
    // The placeholder is replaced after translation, so a translated text has to keep it. With an
    // empty path the quotes in the message stay empty.
    message.replace(QLatin1String("%@"), name);
    m_dialogs->runAlert(message, path, {L("TS_OK", "OK")});
}

void TivPreferenceController::displayColorChange()
{
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDocumentNeedsCache"));
    // When no screen colour is set, the renderer gets black.
    const auto color = TSDisplaySettingsController::sharedController().screenColor();
    TSRendererHelper::instance()->setScreenColor(color.value_or(QColor(Qt::black)));
}

// Returns the program's full path, followed by its argument if it has one. With "ubuntu:GNOME" the
// first entry matches no row, and the second gives gnome-control-center with "display". The list
// is empty when the variable is unset or no matching program is installed.
QStringList TivPreferenceController::systemDisplaySettingsCommand()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops)
        for (const DisplaySettingsProgram& entry : kDisplaySettingsPrograms) {
            if (desktop.compare(QLatin1String(entry.desktop), Qt::CaseInsensitive) != 0)
                continue;
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(entry.program));
            // A matching desktop whose program is not installed does not end the search; later
            // rows and later entries of the variable are still tried.
            if (program.isEmpty())
                continue;
            QStringList command{program};
            if (entry.argument)
                command << QString::fromLatin1(entry.argument);
            return command;
        }
    return {};
}

// Ends in the same alert whether no program was found or the one found could not be started.
void TivPreferenceController::editSystemDisplaySettings()
{
    const QStringList command = systemDisplaySettingsCommand();
    // Started on its own, without a shell.
    if (!command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1)))
        return;
    m_dialogs->runAlert(L("TS_NO_SYSTEM_DISPLAY_SETTINGS", "This desktop has no display settings to open."),
                        L("TS_NO_SYSTEM_DISPLAY_SETTINGS_INFO",
                          "Arrange the screens with the desktop's own tools; the output screen is chosen here."),
                        {L("TS_OK", "OK")});
}

void TivPreferenceController::toggleOutputWindow()
{
    if (m_delegate)
        m_delegate->toggleOutputWindow();
}

// Also sets m_resetButton and m_revertButton. The row is made without a parent; the panel's layout
// takes it over.
QWidget* TivPreferenceController::makeResetRevertButtons()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("resetRevertButtons"));
    auto* buttons = new QHBoxLayout(row);
    m_resetButton = new QPushButton(L("TS_RESET_PREFERENCES", "Reset Preferences\u2026"), row);
    m_resetButton->setObjectName(QStringLiteral("resetPrefsToDefaults"));
    m_revertButton = new QPushButton(L("TS_REVERT_PREFERENCES", "Revert Preferences\u2026"), row);
    m_revertButton->setObjectName(QStringLiteral("revertPreferences"));
    m_revertButton->setToolTip(L("TS_REVERT_PREFERENCES_TIP", "Available after a reset of the preferences."));
    connect(m_resetButton, &QPushButton::clicked, this, [this] { resetPrefsToDefaults(); });
    connect(m_revertButton, &QPushButton::clicked, this, [this] { revertPreferences(); });
    buttons->addWidget(m_resetButton);
    buttons->addWidget(m_revertButton);
    buttons->addStretch(1);
    return row;
}

// Keeps the flag and the button in step, so both should change only through here.
void TivPreferenceController::setHasBackup(bool hasBackup)
{
    m_hasBackup = hasBackup;
    if (m_revertButton)
        m_revertButton->setEnabled(hasBackup);
}

void TivPreferenceController::resetPrefsToDefaults()
{
    if (!m_delegate)
        return;
    const int answer = m_dialogs->runAlert(L("TS_PREFERENCE_RESET_CONFIRMATION", "Reset all preferences to their defaults?"),
                                           L("TS_RESET_EXPLANATION", ""),
                                           {L("TS_OK", "OK"), L("TS_CANCEL", "Cancel")});
    // The answer is the position in the list of buttons: 0 is OK, and anything else leaves the
    // preferences alone.
    if (answer != 0)
        return;
    // A reset that made no backup leaves nothing to revert to.
    if (m_delegate->resetPrefsToDefaults())
        setHasBackup(true);
}

// Afterwards the button is disabled until the next reset that makes a backup. A panel built later
// decides again by looking for the backup file.
void TivPreferenceController::revertPreferences()
{
    if (!m_delegate)
        return;
    const int answer = m_dialogs->runAlert(L("TS_PREFERENCE_REVERT_CONFIRMATION", "Revert the preferences?"),
                                           L("TS_REVERT_EXPLANATION", ""),
                                           {L("TS_OK", "OK"), L("TS_CANCEL", "Cancel")});
    if (answer != 0)
        return;
    m_delegate->revertPreferences();
    setHasBackup(false);
}

#include "moc_TivPreferenceController.cpp"
