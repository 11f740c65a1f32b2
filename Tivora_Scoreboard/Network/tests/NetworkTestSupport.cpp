#include "NetworkTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "TSAPIToken.h"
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

std::optional<TSKeychain::Status> waitStatus(const std::function<void(TSKeychain::Completion)>& call)
{
    std::optional<TSKeychain::Status> result;
    call([&](TSKeychain::Status status) { result = status; });
    TSTestSupport::waitUntil([&] { return result.has_value(); }, 10000);
    return result;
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
    // It prints its environment once it has read the password and made the
    // login keyring; a request before that finds no keyring.
    g_keyring->waitForReadyRead(5000);
    std::atexit(endKeychain);
    // The service appears on the bus shortly.
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto status = waitStatus([](TSKeychain::Completion done) {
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

bool setKeychainToken(const std::optional<QString>& token)
{
    const QString service = TSAPITokenStore::keychainService();
    const QString account = TSAPITokenStore::keychainAccount();
    auto status = waitStatus([&](TSKeychain::Completion done) {
        if (token)
            TSKeychain::writePassword(service, account, *token, nullptr, done);
        else
            TSKeychain::deletePassword(service, account, nullptr, done);
    });
    return status && (*status == TSKeychain::Status::Ok || (!token && *status == TSKeychain::Status::NotFound));
}

QByteArray RawResponse::header(const QByteArray& name) const
{
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

RawResponse rawExchange(quint16 port, const QByteArray& bytes, int timeoutMs, bool tls)
{
    RawResponse response;
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto* ssl = new QSslSocket;
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.reset(ssl);
        ssl->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!TSTestSupport::waitUntil([&] { return ssl->isEncrypted() || ssl->state() == QAbstractSocket::UnconnectedState; }, timeoutMs) || !ssl->isEncrypted())
            return response;
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!TSTestSupport::waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs))
            return response;
    }
    socket->write(bytes);
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    qint64 headerEnd = -1;
    qint64 length = -1;
    while (timer.elapsed() < timeoutMs) {
        TSTestSupport::processEventsFor(5);
        data += socket->readAll();
        if (headerEnd < 0) {
            headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                const QList<QByteArray> lines = data.left(headerEnd).split('\n');
                const QList<QByteArray> status = lines.first().trimmed().split(' ');
                response.status = status.size() > 1 ? status.at(1).toInt() : 0;
                for (int i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines.at(i).indexOf(':');
                    if (colon > 0)
                        response.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
                }
                length = response.header("Content-Length").isEmpty() ? 0 : response.header("Content-Length").toLongLong();
            }
        }
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + length) {
            response.body = data.mid(headerEnd + 4, length);
            break;
        }
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            response.closed = true;
            break;
        }
    }
    if (response.status == 0 && socket->state() == QAbstractSocket::UnconnectedState)
        response.closed = true;
    return response;
}

RawResponse httpGet(quint16 port, const QByteArray& target, const QList<QByteArray>& headerLines,
                    const QByteArray& method, bool tls)
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const QByteArray& line : headerLines)
        request += line + "\r\n";
    request += "\r\n";
    return rawExchange(port, request, 5000, tls);
}
