#include "MLBParserController.h"

#include "MLBParserDelegate.h"
#include "TSXMLParser.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <optional>

Q_LOGGING_CATEGORY(lcMLBBoxScore, "mlb.boxscore")

namespace {

std::optional<QByteArray> readLocalFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit to tell a full document from a cut one;
    // works for files whose size is not known in advance.
    QByteArray data = file.read(limit + 1);
    if (data.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> fetch(const QUrl& url, qint64 limit, int timeout)
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout);
    QNetworkReply* reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > limit || total > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::optional<QByteArray> data;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        data = reply->readAll();
        if (data->size() > limit)
            data.reset();
    }
    delete reply;
    return data;
}

std::optional<QByteArray> readDocument(const QUrl& url, qint64 limit, int timeout)
{
    if (url.isLocalFile())
        return readLocalFile(url.toLocalFile(), limit);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return fetch(url, limit, timeout);
    return std::nullopt;
}

} // namespace

void MLBParserController::importDataFile(const QUrl& url, const Completion& completion) const
{
    const std::optional<QByteArray> contents = readDocument(url, m_maximumDocumentSize, m_transferTimeout);
    if (!contents) {
        if (completion)
            completion(nullptr);
        return;
    }
    TSXMLParser parser(*contents);
    auto delegate = std::make_shared<MLBParserDelegate>();
    parser.setDelegate(delegate.get());
    if (!parser.parse()) {
        const QString error = parser.parserError();
        qCWarning(lcMLBBoxScore).noquote()
            << QStringLiteral("Error: ") + (error.isEmpty() ? QStringLiteral("nil") : error)
                   + QStringLiteral(" Could not parse: ") + url.toDisplayString();
    }
    const std::shared_ptr<MLBData> result = delegate->data();
    parser.setDelegate(nullptr);
    delegate.reset();
    if (completion)
        completion(result);
}
