#include "HelperManager.h"

#include <condition_variable>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "HelperService.h"

Q_LOGGING_CATEGORY(lcHelperApp, "com.tessmoor.PrivilegedHelper.App")

namespace {

// The installer's file name, beside the application's copy of the tool.
const QString kInstallerName = QStringLiteral("install-com.tessmoor.Helper");

// pkexec's statuses for a dismissed dialog and a refused authorization.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString description(HelperState state)
{
    switch (state) {
    case HelperState::startup:
        return QStringLiteral("Startup state -- hasn't been checked yetc");
    case HelperState::installed:
        return QStringLiteral("Installed");
    case HelperState::incorrectVersion:
        return QStringLiteral("Incorrect Version");
    case HelperState::notIntstalled:
        return QStringLiteral("Not Installed");
    case HelperState::installationFailed:
        return QStringLiteral("Failed Installation");
    }
    return QString();
}

HelperManager::Configuration HelperManager::defaultConfiguration()
{
    Configuration configuration;
    configuration.socketPath = HelperService::socketPath;
    const QString folder = programFolder();
    // The build tree keeps the tool beside the application; the installed
    // layout keeps it in libexec.
    QString tools = folder;
    if (!QFileInfo::exists(folder + QLatin1Char('/') + HelperService::label))
        tools = QFileInfo(folder + QStringLiteral("/../libexec/tivora-scoreboard")).absoluteFilePath();
    configuration.bundledHelperPath = tools + QLatin1Char('/') + HelperService::label;
    configuration.installerPath = tools + QLatin1Char('/') + kInstallerName;
    return configuration;
}

HelperManager& HelperManager::shared()
{
    static HelperManager manager(defaultConfiguration());
    return manager;
}

HelperManager::HelperManager(Configuration configuration) : m_configuration(std::move(configuration)) {}

HelperManager::~HelperManager()
{
    std::shared_ptr<HelperConnection> connection;
    {
        std::lock_guard<std::recursive_mutex> guard(m_connectionLock);
        connection.swap(m_currentConnection);
    }
    if (connection) {
        connection->setInvalidationHandler(nullptr);
        connection->invalidate();
    }
}

HelperState HelperManager::state() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_state;
}

void HelperManager::setState(HelperState state)
{
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_state = state;
    }
    qCInfo(lcHelperApp, "Installed status update: %s", qPrintable(description(state)));
}

void HelperManager::logWithMessage(const QString& message)
{
    qCInfo(lcHelperApp, "%s", qPrintable(message));
}

void HelperManager::logWithError(const QString& message)
{
    qCWarning(lcHelperApp, "%s", qPrintable(message));
}

std::shared_ptr<HelperConnection> HelperManager::connection()
{
    std::lock_guard<std::recursive_mutex> guard(m_connectionLock);
    if (m_currentConnection && m_currentConnection->isValid())
        return m_currentConnection;
    auto connection = std::make_shared<HelperConnection>(m_configuration.socketPath, this);
    std::weak_ptr<HelperConnection> weak = connection;
    connection->setInvalidationHandler([this, weak] {
        std::shared_ptr<HelperConnection> invalidated = weak.lock();
        std::lock_guard<std::recursive_mutex> guard(m_connectionLock);
        if (invalidated && invalidated == m_currentConnection) {
            invalidated->setInvalidationHandler(nullptr);
            m_currentConnection.reset();
        }
    });
    m_currentConnection = connection;
    // A connection that fails at once clears itself through its handler;
    // the caller's requests on it then fail with its error.
    connection->resume();
    return connection;
}

QString HelperManager::bundledHelperVersion() const
{
    const QString unknown = QStringLiteral("unknown");
    if (!QFileInfo(m_configuration.bundledHelperPath).isExecutable())
        return unknown;
    QProcess process;
    process.start(m_configuration.bundledHelperPath, {QStringLiteral("--version")});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return unknown;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return unknown;
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 2 || words[0] != HelperService::label.toUtf8() || words[1].isEmpty())
        return unknown;
    return QString::fromUtf8(words[1]);
}

HelperState HelperManager::checkState(bool afterInstallation)
{
    struct Result {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool closed = false;
        HelperState state;
    };
    auto result = std::make_shared<Result>();
    result->state = afterInstallation ? HelperState::installationFailed : HelperState::notIntstalled;
    auto finish = [result](std::function<void()> change) {
        std::lock_guard<std::mutex> guard(result->lock);
        if (result->closed || result->finished)
            return;
        change();
        result->finished = true;
        result->done.notify_all();
    };
    const QString expected = bundledHelperVersion();

    auto proxy = connection()->remoteObjectProxyWithErrorHandler([finish](const HelperError& error) {
        qCWarning(lcHelperApp, "Connection Error: %s", qPrintable(error.localizedDescription()));
        qCInfo(lcHelperApp, "Helper state check error. %s",
               qPrintable(HelperManagerError::make(HelperManagerError::connectionError, error.localizedDescription())
                              .localizedDescription()));
        finish([] {});
    });
    proxy->getVersionWithCompletion([finish, result, expected](const QString& version) {
        finish([&] { result->state = version == expected ? HelperState::installed : HelperState::incorrectVersion; });
    });

    std::unique_lock<std::mutex> guard(result->lock);
    if (!result->done.wait_for(guard, std::chrono::milliseconds(m_configuration.versionTimeoutMs),
                               [&] { return result->finished; }))
        qCInfo(lcHelperApp, "Helper state check timeout -- assuming not installed");
    result->closed = true;
    return result->state;
}

bool HelperManager::obtainAuthorization(QString* program, TSError* error)
{
    *program = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (program->isEmpty()) {
        *error = HelperManagerError::make(HelperManagerError::authorizationFailed,
                                          QStringLiteral("polkit is not available: pkexec was not found."));
        return false;
    }
    return true;
}

bool HelperManager::blessHelper(const QString& program, TSError* error)
{
    if (!QFileInfo(m_configuration.installerPath).isExecutable()) {
        *error = HelperManagerError::make(HelperManagerError::blessingFailed,
                                          QStringLiteral("The helper installer %1 is missing.").arg(m_configuration.installerPath));
        return false;
    }
    QProcess process;
    process.start(program, {m_configuration.installerPath});
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        *error = HelperManagerError::make(HelperManagerError::blessingFailed,
                                          QStringLiteral("The helper installer did not finish."));
        return false;
    }
    const int status = process.exitCode();
    if (status == kPkexecDismissed || status == kPkexecNotAuthorized) {
        *error = HelperManagerError::make(HelperManagerError::authorizationFailed,
                                          QStringLiteral("The administrator authorization was cancelled or refused."));
        return false;
    }
    if (status != 0) {
        const QByteArray output = process.readAllStandardError().trimmed();
        const QString reason = output.isEmpty() ? QStringLiteral("The helper installer ended with status %1.").arg(status)
                                                : QString::fromLocal8Bit(output.split('\n').last());
        *error = HelperManagerError::make(HelperManagerError::blessingFailed, reason);
        return false;
    }
    return true;
}

bool HelperManager::installHelperIfNeeded(TSError* error)
{
    std::lock_guard<std::mutex> guard(m_installLock);
    if (state() == HelperState::startup)
        setState(checkState(false));
    if (state() == HelperState::installed)
        return true;

    QString program;
    TSError failure;
    if (!obtainAuthorization(&program, &failure) || !blessHelper(program, &failure)) {
        qCWarning(lcHelperApp, "%s %s", qPrintable(failure.localizedDescription()),
                  qPrintable(failure.localizedFailureReason()));
        TSSetError(error, failure);
        return false;
    }

    // The next connection reaches the newly installed tool.
    std::shared_ptr<HelperConnection> old;
    {
        std::lock_guard<std::recursive_mutex> connectionGuard(m_connectionLock);
        old.swap(m_currentConnection);
    }
    if (old) {
        old->setInvalidationHandler(nullptr);
        old->invalidate();
    }

    setState(checkState(true));
    switch (state()) {
    case HelperState::installed:
        return true;
    case HelperState::incorrectVersion:
        TSSetError(error, HelperManagerError::make(HelperManagerError::incorrectVersion));
        return false;
    case HelperState::notIntstalled:
        TSSetError(error, HelperManagerError::make(HelperManagerError::helperNotInstalled));
        return false;
    case HelperState::installationFailed:
        TSSetError(error, HelperManagerError::make(HelperManagerError::installationFailed));
        return false;
    case HelperState::startup:
        break;
    }
    TSSetError(error, HelperManagerError::make(HelperManagerError::unknown));
    return false;
}

bool HelperManager::perform(const Call& call, TSError* error)
{
    TSError outcome = HelperManagerError::make(HelperManagerError::unknown);
    TSError installError;
    if (!installHelperIfNeeded(&installError)) {
        outcome = installError.domain() == HelperManagerError::domain
                      ? installError
                      : HelperManagerError::make(HelperManagerError::unknownInstallError, installError.localizedDescription());
    } else {
        auto proxy = connection()->synchronousRemoteObjectProxyWithErrorHandler([&outcome](const HelperError& failure) {
            qCWarning(lcHelperApp, "Connection Error: %s", qPrintable(failure.localizedDescription()));
            outcome = HelperManagerError::make(HelperManagerError::connectionError, failure.localizedDescription());
        });
        call(*proxy, [&outcome](const HelperError& reply) { outcome = HelperManagerError::fromHelperError(reply); });
    }
    if (outcome.isNull())
        return true;
    TSSetError(error, outcome);
    return false;
}

void HelperManager::performAsync(const Call& call, Completion completion)
{
    TSError installError;
    if (!installHelperIfNeeded(&installError)) {
        completion(installError.domain() == HelperManagerError::domain
                       ? installError
                       : HelperManagerError::make(HelperManagerError::unknownInstallError, installError.localizedDescription()));
        return;
    }
    auto proxy = connection()->remoteObjectProxyWithErrorHandler([completion](const HelperError& failure) {
        qCWarning(lcHelperApp, "Connection Error: %s", qPrintable(failure.localizedDescription()));
        completion(HelperManagerError::make(HelperManagerError::connectionError, failure.localizedDescription()));
    });
    call(*proxy, [completion](const HelperError& reply) { completion(HelperManagerError::fromHelperError(reply)); });
}

void HelperManager::removeItemAt(const QUrl& url, Completion completion)
{
    performAsync([url](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.removeItemAt(url, done); },
                 std::move(completion));
}

bool HelperManager::removeItemAt(const QUrl& url, TSError* error)
{
    return perform([url](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.removeItemAt(url, done); }, error);
}

void HelperManager::copyItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    performAsync([=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.copyItemAt(source, destination, done); },
                 std::move(completion));
}

bool HelperManager::copyItemAt(const QUrl& source, const QUrl& destination, TSError* error)
{
    return perform([=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.copyItemAt(source, destination, done); },
                   error);
}

void HelperManager::moveItemAt(const QUrl& source, const QUrl& destination, Completion completion)
{
    performAsync([=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.moveItemAt(source, destination, done); },
                 std::move(completion));
}

bool HelperManager::moveItemAt(const QUrl& source, const QUrl& destination, TSError* error)
{
    return perform([=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.moveItemAt(source, destination, done); },
                   error);
}

void HelperManager::createDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                                      Completion completion)
{
    performAsync(
        [=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) {
            proxy.createDirectoryAt(url, withIntermediateDirectories, attributes, done);
        },
        std::move(completion));
}

bool HelperManager::createDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                                      TSError* error)
{
    return perform(
        [=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) {
            proxy.createDirectoryAt(url, withIntermediateDirectories, attributes, done);
        },
        error);
}

void HelperManager::setAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion)
{
    performAsync([=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.setAttributes(attributes, url, done); },
                 std::move(completion));
}

bool HelperManager::setAttributes(const QVariantMap& attributes, const QUrl& url, TSError* error)
{
    return perform([=](PrivilegedHelperProtocol& proxy, PrivilegedHelperProtocol::Completion done) { proxy.setAttributes(attributes, url, done); },
                   error);
}
