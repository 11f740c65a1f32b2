/*
 * Answers HTTPS requests from a table of canned replies, so that code under test can use real
 * network calls without leaving the machine. A CA and a server certificate are made in memory
 * once, and trust() and start() both draw on that pair. For each request the target is recorded,
 * looked up in the answer table and answered after that answer's delay. start() has to come before
 * pointHostsHere(), because the port is known only once the server listens. Answers can be
 * replaced at any time and take effect with the next request.
 */
#include "FakeStatsService.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include "TSTestPaths.h"
#include "TSUserDefaults.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// Kept as PEM text: no TLS objects outlive the application object.
struct Identity {
    QByteArray ca;
    QByteArray certificate;
    QByteArray key;
};

QByteArray pem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The pointer leads into the BIO's own memory, so the bytes are copied before the BIO is
    // freed.
    QByteArray out(data, int(size));
    BIO_free(bio);
    return out;
}

QByteArray pem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase are given, so the key is written unencrypted and QSslKey can
    // read it without a password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray out(data, int(size));
    BIO_free(bio);
    return out;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names the issuer and the certificate the extension is meant for. X509_add_ext
    // below stores a copy, which is why the extension is freed here.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

// Without an issuer the result is a self-signed CA, and issuerKey must then be the certificate's
// own key. With an issuer it is a server certificate signed by that CA. The caller frees the
// result.
X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial)
{
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that has extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Valid from an hour ago until 30 days from now, so a small clock difference does not make it
    // appear not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 60L * 60 * 24 * 30);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // The subject name has to be filled in by now, because a CA copies it as its own issuer.
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : certificate;
    if (!issuer) {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    X509_sign(certificate, issuerKey, EVP_sha256());
    return certificate;
}

// One test CA and one server certificate for the whole test run.
const Identity& identity()
{
    // A function-local static is built on first use and only once, so the CA that clients trust is
    // the one that signed the server's certificate.
    static const Identity made = [] {
        Identity out;
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        EVP_PKEY* serverKey = EVP_EC_gen("P-256");
        X509* ca = makeCertificate(caKey, "Tivora test CA", nullptr, caKey, 1);
        X509* server = makeCertificate(serverKey, "127.0.0.1", ca, caKey, 2);
        out.ca = pem(ca);
        out.certificate = pem(server);
        out.key = pem(serverKey);
        X509_free(server);
        X509_free(ca);
        EVP_PKEY_free(serverKey);
        EVP_PKEY_free(caKey);
        return out;
    }();
    return made;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

FakeStatsService::FakeStatsService() = default;

QByteArray FakeStatsService::importFixture(const QString& name)
{
    QFile file(QStringLiteral(MLB_FIXTURES_DIR "/import/") + name);
    // qFatal ends the whole run here, unlike the test helper for plain fixtures, which only marks
    // one test as failed.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

void FakeStatsService::serveImportFixtures()
{
    setAnswer(QStringLiteral("/api/v1/sports"), importFixture(QStringLiteral("sports.json")));
    setAnswer(QStringLiteral("/api/v1/teams?sportId=1"), importFixture(QStringLiteral("teams.json")));
    setAnswer(QStringLiteral("/api/v1/schedule?sportId=1&startDate=04/07/2019&endDate=04/07/2019&hydrate=team"),
              importFixture(QStringLiteral("schedule.json")));
    // This key has no query, so it is found by path. A request for the same path with
    // ?hydrate=team has no entry for its whole target and falls back to this one. The teams and
    // schedule keys above include their query and match only that exact target.
    setAnswer(QStringLiteral("/api/v1.1/game/565997/feed/live"), importFixture(QStringLiteral("feed_first.json")));
    QFile box(QStringLiteral(MLBDATA_FIXTURES_DIR "/boxscore_extra_innings.xml"));
    if (!box.open(QIODevice::ReadOnly))
        qFatal("missing box score fixture");
    setAnswer(kBoxScorePath, Answer{200, box.readAll(), "application/xml"});
}

void FakeStatsService::switchToSecondFeed()
{
    // Uses the same key as the first feed, so the new body replaces the old one.
    setAnswer(QStringLiteral("/api/v1.1/game/565997/feed/live"), importFixture(QStringLiteral("feed_second.json")));
}

void FakeStatsService::pointHostsHere() const
{
    // The authority contains the port, which is 0 before start().
    TSUserDefaults::standardUserDefaults().setObject(authority(), QStringLiteral("MLBStatsServiceHost"));
    TSUserDefaults::standardUserDefaults().setObject(authority(), QStringLiteral("MLBBoxScoreHost"));
}
FakeStatsService::~FakeStatsService() = default;

void FakeStatsService::trust()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QSslCertificate ca(identity().ca);
    // The default configuration is a copy, so it has to be set back after the change. The check
    // keeps repeated calls from adding the CA again.
    if (!configuration.caCertificates().contains(ca)) {
        configuration.addCaCertificate(ca);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
}

void FakeStatsService::stop()
{
    if (m_server)
        m_server->close();
}

bool FakeStatsService::start()
{
    m_server = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(identity().certificate));
    configuration.setPrivateKey(QSslKey(identity().key, QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificates
    m_server->setSslConfiguration(configuration);
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (m_server->hasPendingConnections())
            serve(static_cast<QSslSocket*>(m_server->nextPendingConnection()));
    });
    // Port 0 lets the system choose a free port, so parallel runs do not collide.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeStatsService::port() const { return m_server ? m_server->serverPort() : 0; }
QString FakeStatsService::authority() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

void FakeStatsService::serve(QSslSocket* socket)
{
    // A request may arrive in several pieces. The buffer is shared with the handler and lives as
    // long as the connection does.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // Without the blank line the request head is incomplete, so the handler waits for more
        // data.
        if (end < 0)
            return;
        // A first line such as "GET /api/v1/sports HTTP/1.1" splits into three parts, the second
        // being the target. A line with fewer than two parts gives an empty target.
        const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        const QString target = line.size() >= 2 ? QString::fromLatin1(line[1]) : QString();
        m_requests.append(target);
        const QString path = QUrl(target).path(QUrl::FullyEncoded);
        const Answer answer = m_answers.contains(target) ? m_answers.value(target)
                                                         : m_answers.value(path, Answer{404, "not here", "text/plain"});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n"
                           + "Content-Type: " + answer.contentType + "\r\nContent-Length: "
                           + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        // The client may hang up during the delay, and the socket is then deleted. The guard turns
        // null in that case and the reply is dropped.
        QPointer<QSslSocket> guarded(socket);
        QTimer::singleShot(answer.delayMs, this, [guarded, reply] {
            if (!guarded)
                return;
            guarded->write(reply);
            // Closes only after the written reply has gone out, which matches the "Connection:
            // close" header.
            guarded->disconnectFromHost();
        });
    });
}

#include "moc_FakeStatsService.cpp"
