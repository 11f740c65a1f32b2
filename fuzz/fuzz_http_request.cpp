// The API server's request handling: the bytes one client sends on a real
// connection on 127.0.0.1 (the request line, header fields, bodies, chunks,
// pipelined requests), read by the server's HTTP/1.1 layer. Every request
// the layer hands on has a path that begins with "/", and the served folder
// never answers with a file from outside it.

#include "TSFuzzSupport.h"
#include "TSHTTPServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/socket.h>

namespace {

const QByteArray kSecret = "the secret beside the served folder";

struct Fixture {
    QTemporaryDir root;
    TSHTTPServer server;
    bool inner = false;
};
Fixture* fixture;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    fixture = new Fixture;
    const QString root = fixture->root.path();
    QDir(root).mkpath(QStringLiteral("www/sub"));
    writeFile(root + QStringLiteral("/secret.txt"), kSecret);
    writeFile(root + QStringLiteral("/www/index.html"), "<p>index</p>");
    writeFile(root + QStringLiteral("/www/sub/a.txt"), "a");

    TSHTTPServer& server = fixture->server;
    TSHTTPServer::Limits limits;
    limits.idleTimeoutMs = 2000;
    limits.stalledTimeoutMs = 2000;
    server.setLimits(limits);
    // The first handler checks what the layer parsed, then answers the
    // request itself through the rest of the chain to look at the answer.
    server.prependHandler([](TSHTTPRequest& request) -> std::optional<TSHTTPResponse> {
        TS_FUZZ_CHECK(request.path.startsWith(QLatin1Char('/')));
        if (fixture->inner)
            return std::nullopt;
        fixture->inner = true;
        TSHTTPResponse response = fixture->server.handle(request);
        fixture->inner = false;
        TS_FUZZ_CHECK(!response.body.contains(kSecret));
        return response;
    });
    server.addRoute("POST", QStringLiteral("/echo"), [](const TSHTTPRequest& request) {
        TSHTTPResponse response;
        response.body = request.body;
        return response;
    });
    server.serveFolder(QStringLiteral("/files/"), root + QStringLiteral("/www"));
    if (!server.listen(QHostAddress::LocalHost, 0))
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, fixture->server.serverPort());
    if (!client.waitForConnected(2000))
        __builtin_trap();
    client.write(reinterpret_cast<const char*>(data), qint64(size));
    while (client.bytesToWrite() > 0 && client.waitForBytesWritten(1000)) {
    }
    // End of the request stream; the server answers what it read and closes.
    ::shutdown(int(client.socketDescriptor()), SHUT_WR);
    QElapsedTimer clock;
    clock.start();
    while ((client.state() != QAbstractSocket::UnconnectedState || fixture->server.connectionCount() > 0)
           && clock.elapsed() < 3000) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        client.readAll();
    }
    client.abort();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
