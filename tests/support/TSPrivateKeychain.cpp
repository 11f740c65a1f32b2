#include "TSPrivateKeychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <optional>

#include "TSKeychain.h"
#include "TSTestSupport.h"

namespace {
QProcess* g_bus = nullptr;
QProcess* g_keyring = nullptr;
QTemporaryDir* g_keyringHome = nullptr;

void endKeychain()
{
    for (QProcess* process : {g_keyring, g_bus}) {
        if (process) {
            process->kill();
            process->waitForFinished(2000);
            delete process;
        }
    }
    g_keyring = g_bus = nullptr;
    delete g_keyringHome;
    g_keyringHome = nullptr;
}

} // namespace

bool startPrivateKeychain()
{
    static std::optional<bool> started;
    if (started)
        return *started;
    started = false;
    g_bus = new QProcess;
    g_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                  QStringLiteral("--print-address=1")});
    if (!g_bus->waitForStarted(3000) || !g_bus->waitForReadyRead(3000))
        return false;
    const QByteArray address = g_bus->readLine().trimmed();
    if (address.isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    g_keyring = new QProcess;
    g_keyring->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The keyring files live apart from the data folder the tests reset.
    g_keyringHome = new QTemporaryDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), g_keyringHome->path());
    // Its own runtime folder too: a keyring daemon that finds another one's
    // control socket there (tests run side by side) hands over and exits.
    const QString runtime = g_keyringHome->path() + QStringLiteral("/runtime");
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    g_keyring->setProcessEnvironment(environment);
    g_keyring->start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!g_keyring->waitForStarted(3000))
        return false;
    // The password of the new login keyring, read up to the end of input.
    g_keyring->write("tivora-test");
    g_keyring->closeWriteChannel();
    // A request before the daemon holds the service's name on the bus makes
    // the bus start a second daemon without the login keyring, and one before
    // it has made the login keyring finds none: wait for both (in the
    // foreground it prints nothing to wait for).
    const QString loginKeyring = g_keyringHome->path() + QStringLiteral("/keyrings/login.keyring");
    TSTestSupport::waitUntil([&] {
        return QFileInfo::exists(loginKeyring)
            && QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    }, 10000);
    std::atexit(endKeychain);
    // The service appears on the bus shortly.
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto status = waitForKeychain([](TSKeychain::Completion done) {
            TSKeychain::writePassword(QStringLiteral("tivora-test"), QStringLiteral("probe"), QStringLiteral("x"),
                                      nullptr, done);
        });
        if (status && *status == TSKeychain::Status::Ok) {
            started = true;
            return true;
        }
        TSTestSupport::processEventsFor(100);
    }
    return false;
}

std::optional<TSKeychain::Status> waitForKeychain(const std::function<void(TSKeychain::Completion)>& call)
{
    std::optional<TSKeychain::Status> result;
    call([&](TSKeychain::Status status) { result = status; });
    TSTestSupport::waitUntil([&] { return result.has_value(); }, 10000);
    return result;
}
