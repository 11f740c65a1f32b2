#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <QLoggingCategory>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "HelperConnection.h"
#include "HelperError.h"
#include "HelperManagerError.h"
#include "PrivilegedHelperProtocol.h"
#include "TSError.h"

Q_DECLARE_LOGGING_CATEGORY(lcHelperApp)

enum class HelperState {
    startup,
    installed,
    incorrectVersion,
    notIntstalled,
    installationFailed,
};

QString description(HelperState state);

// The application's client of the privileged helper tool: installs or
// updates the tool on first need (polkit's pkexec running the installer),
// keeps one connection to its socket, and offers each request of the tool in
// a blocking form and a completion form.
class HelperManager : public PrivilegedHelperAppProtocol {
public:
    using Completion = std::function<void(const TSError& error)>;

    struct Configuration {
        QString socketPath;
        // The application's own copy of the tool, asked for its version.
        QString bundledHelperPath;
        // The installer pkexec runs.
        QString installerPath;
        // How long a version check waits for the tool's answer.
        int versionTimeoutMs = 5000;
    };

    // The installed layout, found from the running program's folder.
    static Configuration defaultConfiguration();
    static HelperManager& shared();

    explicit HelperManager(Configuration configuration = defaultConfiguration());
    ~HelperManager() override;
    HelperManager(const HelperManager&) = delete;
    HelperManager& operator=(const HelperManager&) = delete;

    virtual HelperState state() const;
    virtual void setState(HelperState state);

    // Makes sure a tool of the application's version is installed and
    // answering; false with a HelperManagerError otherwise.
    virtual bool installHelperIfNeeded(TSError* error);

    // The current connection, made and resumed first when there is none.
    virtual std::shared_ptr<HelperConnection> connection();

    void logWithMessage(const QString& message) override;
    void logWithError(const QString& message) override;

    // The requests. The blocking form returns when the request has ended;
    // the completion form returns once the request is sent and calls its
    // handler exactly once (on the connection's thread, or on the caller's
    // for a failure before anything was sent).
    virtual void removeItemAt(const QUrl& url, Completion completion);
    virtual bool removeItemAt(const QUrl& url, TSError* error);
    virtual void copyItemAt(const QUrl& source, const QUrl& destination, Completion completion);
    virtual bool copyItemAt(const QUrl& source, const QUrl& destination, TSError* error);
    virtual void moveItemAt(const QUrl& source, const QUrl& destination, Completion completion);
    virtual bool moveItemAt(const QUrl& source, const QUrl& destination, TSError* error);
    virtual void createDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                                   Completion completion);
    virtual bool createDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                                   TSError* error);
    virtual void setAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion);
    virtual bool setAttributes(const QVariantMap& attributes, const QUrl& url, TSError* error);

    // The version of the application's own copy of the tool, or "unknown".
    QString bundledHelperVersion() const;

    const Configuration& configuration() const { return m_configuration; }

private:
    using Call = std::function<void(PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion completion)>;
    HelperState checkState(bool afterInstallation);
    bool obtainAuthorization(QString* program, TSError* error);
    bool blessHelper(const QString& program, TSError* error);
    bool perform(const Call& call, TSError* error);
    void performAsync(const Call& call, Completion completion);

    Configuration m_configuration;
    mutable std::mutex m_stateLock;
    HelperState m_state = HelperState::startup;
    std::recursive_mutex m_connectionLock;
    std::shared_ptr<HelperConnection> m_currentConnection;
    std::mutex m_installLock;
};
