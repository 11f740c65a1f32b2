// The HTTP API's requests: the bytes one client sends on a real connection
// on 127.0.0.1 (request targets with their paths and query strings, bearer
// fields, pipelined requests), read by the HTTP/1.1 layer and handed to the
// API's controller with the token required. A request reaches the API
// version only under its prefix and with the token (in the Authorization
// field, or as a path part, which is then gone from the path it gets).

#include "HTTPAPI.h"
#include "TSAPIToken.h"
#include "TSFuzzSupport.h"
#include "TSHTTPServer.h"
#include "TSUserDefaults.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace {

const QString kToken = QStringLiteral("Fuzz0Token1Of23Letters9");

// A version object that checks what the controller hands it.
class CheckingAPI : public HTTPAPI {
public:
    QString uriPrefix() const override { return QStringLiteral("/api/0"); }
    HTTPAPIController* apiController() const override { return m_controller; }
    void setApiController(HTTPAPIController* controller) override { m_controller = controller; }
    TSHTTPResponse handleRequest(const TSHTTPRequest& request) override
    {
        TS_FUZZ_CHECK(request.path == QLatin1String("/api/0") || request.path.startsWith(QLatin1String("/api/0/")));
        const auto field = request.header("Authorization");
        if (!field || *field != "Bearer " + kToken.toUtf8())
            TS_FUZZ_CHECK(!HTTPAPIController::pathComponents(request.path).contains(kToken));
        HTTPAPIController::pathComponents(request.path);
        return TSHTTPResponse::withStatus(204);
    }

private:
    HTTPAPIController* m_controller = nullptr;
};

struct Fixture {
    TSHTTPServer server;
    TSAPITokenStore store;
    std::shared_ptr<HTTPAPIController> api;
};
Fixture* fixture;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    // Registered, not stored: the run writes no settings.
    TSUserDefaults::standardUserDefaults().registerDefaults({{QStringLiteral("apiRequiresAuthentication"), true}});
    fixture = new Fixture;
    fixture->store.setTokenForTesting(kToken);
    fixture->api = std::make_shared<HTTPAPIController>(std::make_unique<CheckingAPI>(), nullptr, &fixture->store);
    TSHTTPServer& server = fixture->server;
    TSHTTPServer::Limits limits;
    limits.idleTimeoutMs = 2000;
    limits.stalledTimeoutMs = 2000;
    server.setLimits(limits);
    server.setAnswersThisComputerOnly(true);
    std::shared_ptr<HTTPAPIController> api = fixture->api;
    server.prependHandler([api](TSHTTPRequest& request) -> std::optional<TSHTTPResponse> {
        const bool claimed = request.path == QLatin1String("/api/0") || request.path.startsWith(QLatin1String("/api/0/"));
        const auto response = api->handleRequest(request);
        TS_FUZZ_CHECK(response.has_value() == claimed);
        return response;
    });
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
    while ((client.state() != QAbstractSocket::UnconnectedState || fixture->server.connectionCount() > 0) &&
           clock.elapsed() < 3000) {
        QCoreApplication::processEvents();
        client.waitForReadyRead(5);
        client.readAll();
    }
    client.abort();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
