#include "PrivateKeychain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

#include "TSKeychain.h"
#include "TSTestSupport.h"

namespace {

QProcess* g_bus = nullptr;
QProcess* g_keyring = nullptr;
QTemporaryDir* g_home = nullptr;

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
    delete g_home;
    g_home = nullptr;
}

} // namespace

bool startPrivateKeychain()
{
    static std::optional<bool> started;
    if (started)
        return *started;
    started = false;
    g_bus = new QProcess;
    g_bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!g_bus->waitForStarted(3000) || !g_bus->waitForReadyRead(5000))
        return false;
    const QByteArray address = g_bus->readLine().trimmed();
    if (address.isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    g_home = new QTemporaryDir;
    const QString runtime = g_home->path() + QStringLiteral("/runtime");
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), g_home->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    g_keyring = new QProcess;
    g_keyring->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    g_keyring->setProcessEnvironment(environment);
    g_keyring->start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!g_keyring->waitForStarted(3000))
        return false;
    g_keyring->write("tivora-test"); // the new login keyring's password
    g_keyring->closeWriteChannel();
    g_keyring->waitForReadyRead(10000);
    std::atexit(endKeychain);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::optional<TSKeychain::Status> status;
        TSKeychain::writePassword(QStringLiteral("tivora-test"), QStringLiteral("probe"), QStringLiteral("x"), nullptr,
                                  [&](TSKeychain::Status result) { status = result; });
        TSTestSupport::waitUntil([&] { return status.has_value(); }, 10000);
        if (status == TSKeychain::Status::Ok) {
            started = true;
            return true;
        }
        TSTestSupport::processEventsFor(100);
    }
    return false;
}
