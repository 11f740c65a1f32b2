#pragma once

#include "TSUserDefaults.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
class TivWebRemoteDelegate;
namespace TivRemote {
class TSHTTPServer;
}

// The owner of the web remote's server: started and stopped by the user
// default "HTTPServerEnabled", named and numbered by "HTTPName" and
// "HTTPPort", announced over Bonjour as "_tivora6._tcp". It builds the
// address of the open sport's page and opens it in the browser, and gives
// the network preferences its view (switch, name, port, user and password).
//
// With a user name and a password set, every request needs digest
// authentication and the server listens on every interface; without them it
// answers this computer only. The password is kept in the keychain for that user.
// Main thread only; the server answers on its own thread and reaches the
// delegate on the main thread.
class TivNetworkController : public QObject {
    Q_OBJECT
public:
    // A controller of its own (tests); the program uses the shared one.
    explicit TivNetworkController(QObject* parent = nullptr);
    ~TivNetworkController() override;

    static TivNetworkController& sharedNetworkController();
    static bool hasSharedNetworkController();

    static QString bonjourType() { return QStringLiteral("_tivora6._tcp"); }

    // The application's side: the open sport's values and actions.
    void setDelegate(TivWebRemoteDelegate* delegate) { m_delegate = delegate; }
    TivWebRemoteDelegate* delegate() const { return m_delegate; }

    QWidget* generalNetworkPreferencesView();
    // "http://<address>:<port>", or an empty URL while nothing listens: the
    // loopback address while the remote answers this computer only, else
    // an address of this computer that other devices reach.
    QUrl servingURL() const;
    // The open sport's page ("australianfootball"), empty when none is open.
    QString sportPage() const;
    QString webRemotePath() const { return m_webRemotePath; }
    std::optional<QString> sportsName() const { return m_sportsName; }
    void setSportsName(const std::optional<QString>& name);
    void updateWebRemoteURL();
    void openWebRemote(QObject* sender = nullptr);
    // After Reset Preferences…: the remote forgets its user and password
    // (the password leaves the keyring too) and listens as a new
    // installation does. After Revert Preferences…: it takes the restored
    // user (its password is asked of the keyring), name and port.
    void preferencesWereReset();
    void preferencesWereReverted();
    // Shows the warning when the page has no address (tests replace it).
    void setAlertRunner(std::function<void(const QString& message, const QString& informativeText)> runner)
    {
        m_alertRunner = std::move(runner);
    }

    bool servingHTTPUsesSSL() const;
    std::optional<QString> servingHTTPUser() const { return m_user; }
    std::optional<QString> servingHTTPPassword() const { return m_password; }
    void setServingHTTPUser(const std::optional<QString>& user);
    void setServingHTTPPassword(const std::optional<QString>& password);
    // True while requests need digest credentials: a user and a password
    // are set, or a user is set whose password the keychain has not yet answered.
    bool isPasswordProtected() const;

    TivRemote::TSHTTPServer& httpServer() const { return *m_server; }
    bool httpServerIsPublished() const { return m_published; }

    void serverNameFieldAction();
    void serverPortFieldAction();
    void credentialsFieldAction();
    void updateUIForBonjourDidPublish();
    void httpServerBonjourDidNotPublish();

    // A port setting read as a port: outside 1024 to 65535 means any (0).
    static quint16 normalisedPort(qint64 port);

signals:
    void webRemotePathChanged(const QString& path);

private:
    void configureHTTPServer();
    void turnHTTPServerOn();
    void turnHTTPServerOff();
    void handleHTTPServerEnableChanged();
    // Loopback only until a user and a password are set; restarts a
    // running server when that changes.
    void updateListeningScope();
    void storePassword();
    // Why the password cannot be kept or was not read back; shown in the
    // preferences until the keyring takes a password again.
    void setKeychainProblem(const QString& text);
    // Starts the server on port; when the port is taken, says so in the
    // preferences and tries again every few seconds. True when it listens.
    bool listenOn(quint16 port);
    void retryListening();
    // The line under the switch: who the remote answers.
    void showScope(bool loopbackOnly);
    void setListenProblem(const QString& text);
    // Hands the server's thread the credentials its digest check uses.
    void publishCredentials();
    // The password field says whether a password is set (never which).
    void refreshPasswordField();
    void clearPasswordField();
    // The stored user, with the password the keyring holds for it.
    // After a revert, a password the keyring does not hold is the backup's
    // gap, not the keyring's fault, and is told so.
    void loadStoredCredentials(bool afterRevert = false);
    // The pane's note and an alert: the password is not there, and why.
    void tellPasswordUnavailable(bool missing, bool afterRevert);
    // The stored name and port, taken by a running remote.
    void applyStoredAddress();
    // The port the remote listens on, or the one it waits for; empty when off.
    void showPortInField();
    void refreshView();
    TSUserDefaults& defaults() const { return TSUserDefaults::standardUserDefaults(); }

    TivRemote::TSHTTPServer* m_server = nullptr;
    TivWebRemoteDelegate* m_delegate = nullptr;
    std::optional<QString> m_sportsName;
    std::optional<QString> m_user;
    std::optional<QString> m_password;
    bool m_passwordPending = false;
    bool m_published = false;
    QString m_webRemotePath;
    TSObservation m_enabledObservation;
    std::function<void(const QString&, const QString&)> m_alertRunner;
    // What the digest check reads on the server's thread.
    struct Credentials {
        QMutex mutex;
        bool required = false;
        std::optional<QString> user;
        std::optional<QString> password;
    };
    std::shared_ptr<Credentials> m_credentials = std::make_shared<Credentials>();

    QPointer<QWidget> m_view;
    QPointer<QCheckBox> m_enableNetworkButton;
    QPointer<QLabel> m_loopbackNote;
    QPointer<QLabel> m_keychainNote;
    QString m_keychainProblem;
    QPointer<QLabel> m_listenNote;
    QString m_listenProblem; // why the server does not listen, empty while it does
    QTimer* m_retryTimer = nullptr;
    quint16 m_retryPort = 0;
    QPointer<QLineEdit> m_httpServerNameField;
    QPointer<QLineEdit> m_httpServerPortField;
    QPointer<QLineEdit> m_httpServerUserField;
    QPointer<QLineEdit> m_httpServerPasswordField;
};
