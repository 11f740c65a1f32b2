/*
 * Loads a box-score document under a size limit, parses it and hands the records to a callback. A
 * file or web address is first read into memory as Contents, then importData() runs the parser
 * with a root MLBParserDelegate and collects its data. Failed reads end in completion(nullptr),
 * while a failed parse still passes on what the delegate gathered. The steps run on the calling
 * thread, and an empty completion is allowed.
 */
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

// A document's contents, or why there are none.
struct Contents {
    std::optional<QByteArray> data;
    // Set when the limit was the reason; importDataFile() logs this case and stays silent for
    // other failures.
    bool tooLarge = false;
};

Contents readLocalFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read one byte past the limit to tell a full document from a cut one;
    // works for files whose size is not known in advance.
    QByteArray data = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {};
    // With a limit of 100, up to 101 bytes are read: 100 pass, 101 mean too large.
    if (data.size() > limit)
        return {std::nullopt, true};
    return {std::move(data)};
}

Contents fetch(const QUrl& url, qint64 limit, int timeout)
{
    if (!QCoreApplication::instance())
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeout);
    QNetworkReply* reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        // While the length is unknown, total is -1 and the check rests on received. abort()
        // finishes the reply, which ends the wait below.
        if (received > limit || total > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, so waiting for it would not end.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Contents contents;
    contents.tooLarge = tooLarge;
    // A reply without a status gives 0, which the range below rejects.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        contents.data = reply->readAll();
        if (contents.data->size() > limit) {
            contents.data.reset();
            contents.tooLarge = true;
        }
    }
    delete reply;
    return contents;
}

Contents readDocument(const QUrl& url, qint64 limit, int timeout)
{
    if (url.isLocalFile())
        return readLocalFile(url.toLocalFile(), limit);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return fetch(url, limit, timeout);
    return {};
}

} // namespace

void MLBParserController::importDataFile(const QUrl& url, const Completion& completion) const
{
    const Contents contents = readDocument(url, m_maximumDocumentSize, m_transferTimeout);
    if (!contents.data) {
        if (contents.tooLarge)
            qCWarning(lcMLBBoxScore).noquote() << QStringLiteral("Not read: larger than %1 bytes: %2")
                                                      .arg(m_maximumDocumentSize)
                                                      .arg(url.toDisplayString());
        if (completion)
            completion(nullptr);
        return;
    }
    importData(*contents.data, url.toDisplayString(), completion);
}

void MLBParserController::importData(const QByteArray& document, const QString& shownName,
                                     const Completion& completion) const
{
    // Repeated here because callers may pass a document that did not come through
    // importDataFile().
    if (document.size() > m_maximumDocumentSize) {
        qCWarning(lcMLBBoxScore).noquote()
            << QStringLiteral("Not read: larger than %1 bytes: %2").arg(m_maximumDocumentSize).arg(shownName);
        if (completion)
            completion(nullptr);
        return;
    }
    TSXMLParser parser(document);
    auto delegate = std::make_shared<MLBParserDelegate>();
    parser.setDelegate(delegate.get());
    if (!parser.parse()) {
        const QString error = parser.parserError();
        qCWarning(lcMLBBoxScore).noquote()
            << QStringLiteral("Error: ") + (error.isEmpty() ? QStringLiteral("nil") : error)
                   + QStringLiteral(" Could not parse: ") + shownName;
    }
    // Null when no element was started, since the delegate creates its data at the first one.
    const std::shared_ptr<MLBData> result = delegate->data();
    // The parser was given a raw pointer, so it is detached before the delegate is released.
    parser.setDelegate(nullptr);
    delegate.reset();
    if (completion)
        completion(result);
}
