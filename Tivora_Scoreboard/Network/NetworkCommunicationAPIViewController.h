#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "TSObject.h"

class NetworkController;
class TSAPITokenStore;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings pane of the HTTP API: on/off, port, HTTPS, whether the bearer
// token is required, the token (hidden until shown), a new token, and the API
// documentation. Edits the user defaults the network controller follows.
class NetworkCommunicationAPIViewController : public QWidget {
    Q_OBJECT
public:
    // tokenStore: the shared store when null.
    explicit NetworkCommunicationAPIViewController(TSAPITokenStore* tokenStore = nullptr, QWidget* parent = nullptr);
    ~NetworkCommunicationAPIViewController() override;

    NetworkController* networkController() const { return m_networkController; }
    void setNetworkController(NetworkController* controller);

    // Modal warning alerts: (message, informative text, buttons) gives the
    // index of the chosen button. Tests put their own in place.
    using AlertRunner = std::function<int(const QString& message, const QString& informativeText,
                                          const QStringList& buttons)>;
    void setAlertRunner(AlertRunner runner) { m_alertRunner = std::move(runner); }

    // Actions of the controls.
    void useAuthenticationButtonAction();
    void useHTTPSConnectionAction();
    void generateNewTokenButtonAction();
    void openAPIDocumentation();
    // Ends editing of the port field: validates and stores the port.
    void portFieldDidEndEditing();

    QLabel* restAPITitle() const { return m_restAPITitle; }
    QCheckBox* enableButton() const { return m_enableButton; }
    QLineEdit* portNumberTextField() const { return m_portNumberTextField; }
    QCheckBox* useHTTPSCheckBox() const { return m_useHTTPSCheckBox; }
    QCheckBox* useAuthenticationCheckBox() const { return m_useAuthenticationCheckBox; }
    QLineEdit* tokenField() const { return m_tokenField; }
    QPushButton* generateTokenButton() const { return m_generateTokenButton; }
    QPushButton* copyTokenButton() const { return m_copyTokenButton; }
    QPushButton* apiDocumentationButton() const { return m_apiDocumentationButton; }
    QLabel* statusLabel() const { return m_statusLabel; }
    // Says that the API moved to another port because its own was taken.
    QLabel* portNoteLabel() const { return m_portNoteLabel; }
    // Says why the API, switched on, does not listen, and what happens next.
    QLabel* startNoteLabel() const { return m_startNoteLabel; }
    QList<QWidget*> controlsFollowingEnable() const;

    // Tries this many times to store and read back a new token.
    static constexpr int tokenAttempts = 3;

private:
    void buildView();
    void bindControls();
    void refreshPortField();
    void refreshEnabledState();
    // Says in the pane that no keychain keeps a token.
    void showKeychainProblem();
    void makeToken(int attemptsLeft);
    void showToken();
    int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons);

    QPointer<NetworkController> m_networkController;
    TSAPITokenStore* m_tokenStore;
    AlertRunner m_alertRunner;

    QLabel* m_restAPITitle = nullptr;
    QFrame* m_separator = nullptr;
    QLabel* m_enableNetworkLabel = nullptr;
    QCheckBox* m_enableButton = nullptr;
    QLabel* m_portNumberLabel = nullptr;
    QLineEdit* m_portNumberTextField = nullptr;
    QLabel* m_useHTTPSLabel = nullptr;
    QCheckBox* m_useHTTPSCheckBox = nullptr;
    QLabel* m_useAuthenticationLabel = nullptr;
    QCheckBox* m_useAuthenticationCheckBox = nullptr;
    QLabel* m_authenticationTokenLabel = nullptr;
    QLineEdit* m_tokenField = nullptr;
    QPushButton* m_copyTokenButton = nullptr;
    QPushButton* m_generateTokenButton = nullptr;
    QPushButton* m_apiDocumentationButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_portNoteLabel = nullptr;
    QLabel* m_startNoteLabel = nullptr;
    std::vector<TSObservation> m_userDefaultObservers;
    bool m_makingToken = false;
};
