#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "HTTPAPI.h"
#include "SportViewController.h"
#include "TSLogOnce.h"
#include "TSObject.h"

class QTimer;
class QWidget;
class TSAPITokenStore;
class TSHTTPServer;

// Runs the HTTP API: the API server (switched on by the operator, HTTP or
// HTTPS, on the chosen or a system-assigned port) and the documentation
// server (always on, plain HTTP, system-assigned port, this computer only).
// Follows the user defaults "networkIsEnabled", "apiShouldUseHTTPSConnection" and
// "userSelectedPortNumber"; writes "configuredPortNumber" when the API
// server starts. Without a chosen port the first system-assigned port stays
// in "configuredPortNumber" and is used again by every later start, also in
// later runs (a new one only when another program has taken it). A start
// that fails leaves the operator's switch on: the reason is told in the
// API pane, and a port that could not be listened on is tried again every
// few seconds until the API listens there. Lives on the main thread.
class NetworkController : public QObject, public TSObject, public HTTPAPIControllerDelegate {
    Q_OBJECT
    TS_OBJECT(NetworkController, TSObject)
public:
    // tokenStore: where the bearer token is read; the shared store when null.
    explicit NetworkController(TSAPITokenStore* tokenStore = nullptr, QObject* parent = nullptr);
    ~NetworkController() override;

    // The port typed as 0: neither the operator's port nor the one kept from
    // before, but a free one the system chooses now (the server restarts on
    // it, or starts when a failed start switched it off).
    void useAnyFreePort();

    SportViewController* workspaceController() const override { return m_workspaceController; }
    // Every assignment, even of the same screen, restarts the API server.
    void setWorkspaceController(SportViewController* controller);

    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    bool shouldUseHTTPS() const { return m_shouldUseHTTPS; }
    void setShouldUseHTTPS(bool useHTTPS);

    std::optional<int> listeningPort() const { return m_listeningPort; }
    std::optional<int> userSelectedPortNumber() const { return m_userSelectedPortNumber; }
    bool webServerIsRestarting() const { return m_webServerIsRestarting; }
    HTTPAPIController* api0Controller() const { return m_api0Controller.get(); }
    TSHTTPServer* webServer() const { return m_webServer; }
    TSHTTPServer* documentationServer() const { return m_documentationServer; }
    TSAPITokenStore* tokenStore() const { return m_tokenStore; }
    // Why the last start failed (for the operator), or empty.
    QString lastStartError() const { return m_lastStartError; }
    // Said to the operator while the API is switched on and cannot start,
    // with what happens next; empty otherwise.
    QString startProblem() const { return m_startProblem; }
    // The API's port is tried again every this many milliseconds while it
    // cannot be listened on.
    static constexpr int kStartRetryMs = 2000;
    bool isRetryingStart() const;
    // Said to the operator while the API listens on another port than the
    // one it had (that one was taken by another program at a start), until
    // a port is typed; empty otherwise.
    QString portNotice() const { return m_portNotice; }

    QString apiDocumentationURL() const;
    // In the browser; a browser that cannot be started is reported in window.
    void openAPIDocumentation(QWidget* window = nullptr);

    // An absent or empty string gives none; otherwise the whole string as a
    // signed decimal integer, else none.
    static std::optional<int> parsePortString(const QString& text);

    // The index page of a server: the template "index.mustache" of
    // templateFolder with the version and build.
    static TSHTTPResponse renderDocumentationIndex(const QString& templateFolder);

signals:
    void startFailed(const QString& reason);
    void startProblemChanged(const QString& problem);
    void portNoticeChanged(const QString& notice);

private:
    static void registerKeys(TSKeyRegistrar<NetworkController>& keys);

    void setUpWebServer();
    bool startServer();
    void stopServer();
    void addDocumentationRoutes(TSHTTPServer* server);
    void setUserSelectedPortNumber(std::optional<int> port);
    void webServerDidClose();
    void setPortNotice(const QString& notice);
    void setStartProblem(const QString& problem);
    void retryStart();
    void stopRetrying();

    TSAPITokenStore* m_tokenStore;
    // Shared with the API server's handler chain, which runs on the server's thread.
    std::shared_ptr<HTTPAPIController> m_api0Controller;
    std::optional<int> m_listeningPort;
    TSHTTPServer* m_documentationServer = nullptr;
    TSHTTPServer* m_webServer = nullptr;
    bool m_webServerIsRestarting = false;
    QPointer<SportViewController> m_workspaceController;
    bool m_isEnabled = false;
    bool m_shouldUseHTTPS = false;
    std::optional<int> m_userSelectedPortNumber;
    std::vector<TSObservation> m_userDefaultObservers;
    QString m_lastStartError;
    QString m_startProblem;
    QString m_portNotice;
    QTimer* m_retryTimer = nullptr;
    // Failed starts since the last one that worked, for a log said once.
    TSLogOnce m_startFailures;
};
