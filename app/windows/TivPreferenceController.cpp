#include "TivPreferenceController.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "TSAppDelegate.h"
#include "TSAppDialogs.h"
#include "TSLocalizedString.h"
#include "TSUserDefaults.h"

namespace {
QString L(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}
} // namespace

TivPreferenceController::TivPreferenceController(TSAppDialogs* dialogs, TSAPITokenStore* tokenStore, QObject* parent)
    : QObject(parent), m_dialogs(dialogs)
{
    if (!m_dialogs) {
        m_ownedDialogs = std::make_unique<TSAppDialogs>();
        m_dialogs = m_ownedDialogs.get();
    }
    m_panel = new QWidget(nullptr, Qt::Window);
    m_panel->setObjectName(QStringLiteral("preferencesPanel"));
    m_panel->setWindowTitle(L("TS_PREFERENCES", "Preferences"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabView = new QTabWidget(m_panel);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    layout->addWidget(m_tabView);

    // The network tab: its pages stacked from the top.
    auto* networkPage = new QWidget;
    networkPage->setObjectName(networkTabIdentifier());
    auto* stack = new QVBoxLayout(networkPage);
    stack->setContentsMargins(0, 0, 0, 0);
    m_apiPane = new NetworkCommunicationAPIViewController(tokenStore, networkPage);
    if (dialogs) {
        m_apiPane->setAlertRunner([dialogs](const QString& message, const QString& informativeText,
                                            const QStringList& buttons) {
            return dialogs->runAlert(message, informativeText, buttons);
        });
    }
    stack->addWidget(m_apiPane);
    stack->addStretch(1);
    m_tabView->addTab(networkPage, L("TS_NETWORK_TAB", "Network"));

    layout->addWidget(makeResetRevertButtons());
    setHasBackup(QFileInfo::exists(TSAppDelegate::userDefaultBackupPath()));
}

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
    if (answer != 0)
        return;
    // A reset that made no backup leaves nothing to revert to.
    if (m_delegate->resetPrefsToDefaults())
        setHasBackup(true);
}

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

TivPreferenceController::~TivPreferenceController() { delete m_panel.data(); }

void TivPreferenceController::setNetworkController(NetworkController* controller)
{
    m_apiPane->setNetworkController(controller);
}

void TivPreferenceController::openPrefsWindow()
{
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    if (QWidget* focused = m_panel->focusWidget())
        focused->clearFocus();
}

void TivPreferenceController::toolbarSelectTabBarItemByIdentifier(const QString& identifier)
{
    for (int i = 0; i < m_tabView->count(); ++i) {
        if (m_tabView->widget(i)->objectName() == identifier) {
            TSUserDefaults::standardUserDefaults().setObject(identifier, lastSelectionKey());
            m_tabView->setCurrentIndex(i);
            return;
        }
    }
}

QString TivPreferenceController::selectedTabIdentifier() const
{
    const QWidget* page = m_tabView->currentWidget();
    return page ? page->objectName() : QString();
}
