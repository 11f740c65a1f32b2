#include "TSAPIIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "TSAtomicFile.h"
#include "TSPaths.h"
#include "TSUserDefaults.h"

namespace TSAPIIdentity {
namespace {

const QString fileKey = QStringLiteral("apiHTTPSIdentityFile");
const QString passphraseKey = QStringLiteral("apiHTTPSIdentityPassphrase");

QString randomPassphrase()
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString text;
    for (int i = 0; i < 32; ++i)
        text.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]));
    return text;
}

bool addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool ok = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

} // namespace

QString installationIdentityPath()
{
    return TSPaths::preferencesFolder() + QStringLiteral("/HTTPAPI/identity.p12");
}

bool makeSelfSignedIdentity(const QString& path, const QString& passphrase, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    EVP_PKEY* key = EVP_RSA_gen(3072);
    if (!key)
        return fail(QStringLiteral("could not make a key"));
    X509* certificate = X509_new();
    bool ok = certificate != nullptr;
    if (ok) {
        X509_set_version(certificate, 2);
        quint64 serial = QRandomGenerator::system()->generate64() >> 1;
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), serial);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 60L * 60 * 24 * 825);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                   -1, 0);
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Tivora Scoreboard installation"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        ok = addExtension(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1") &&
             addExtension(certificate, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(certificate, NID_ext_key_usage, "serverAuth") &&
             X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    QByteArray der;
    if (ok) {
        const QByteArray pass = passphrase.toUtf8();
        PKCS12* bundle = PKCS12_create(pass.constData(), "Tivora Scoreboard API", key, certificate, nullptr, 0, 0, 0,
                                       0, 0);
        ok = bundle != nullptr;
        if (ok) {
            unsigned char* buffer = nullptr;
            const int length = i2d_PKCS12(bundle, &buffer);
            ok = length > 0;
            if (ok)
                der = QByteArray(reinterpret_cast<const char*>(buffer), length);
            OPENSSL_free(buffer);
            PKCS12_free(bundle);
        }
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ok)
        return fail(QStringLiteral("could not make a certificate"));

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("could not make the folder %1").arg(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString reason;
    const bool written = TSAtomicFile::write(path, [&der](QIODevice& device) {
        // Owner-only before the key is in it.
        auto& file = static_cast<QFileDevice&>(device);
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) && file.write(der) == der.size();
    }, &reason);
    if (!written)
        return fail(reason);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QSslConfiguration serverConfiguration(QString* errorText)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    QString path = TSPaths::expandTildeInPath(defaults.stringForKey(fileKey));
    QString passphrase = defaults.stringForKey(passphraseKey);
    if (path.isEmpty()) {
        path = installationIdentityPath();
        if (!QFileInfo::exists(path)) {
            if (passphrase.isEmpty()) {
                passphrase = randomPassphrase();
                defaults.setObject(passphrase, passphraseKey);
            }
            if (!makeSelfSignedIdentity(path, passphrase, errorText))
                return QSslConfiguration();
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("cannot read the identity %1").arg(path);
        return QSslConfiguration();
    }
    QSslKey key;
    QSslCertificate certificate;
    QList<QSslCertificate> chain;
    if (!QSslCertificate::importPkcs12(&file, &key, &certificate, &chain, passphrase.toUtf8()) || key.isNull() ||
        certificate.isNull()) {
        if (errorText)
            *errorText = QStringLiteral("the identity %1 cannot be opened with the configured pass phrase").arg(path);
        return QSslConfiguration();
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setLocalCertificateChain(QList<QSslCertificate>{certificate} + chain);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    return configuration;
}

} // namespace TSAPIIdentity
