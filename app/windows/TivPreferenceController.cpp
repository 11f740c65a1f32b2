#include "TivPreferenceController.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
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
    : QObject(parent)
{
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
