/*
 * Reads a game from a web address, a local file or a serial football message and reports it
 * through a completion, with null when nothing could be read. Web and file input meet in
 * parseGameData, which runs the XML parser over the whole document; both are held to the same size
 * limit. Files and serial messages complete before the call returns, web requests later from the
 * event loop.
 */
#include "StatCrewController.h"

#include "FootballSerialParser.h"
#include "StatCrewFootball.h"
#include "StatCrewParserDelegate.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstring>

Q_LOGGING_CATEGORY(lcStatCrew, "statcrew.reader")

namespace {

// The path as one log line: control characters are written as escapes so a
// name cannot start a line of its own.
QString loggablePath(const QString& path)
{
    QString text;
    text.reserve(path.size());
    for (const QChar c : path) {
        // A newline, code 0x0A, comes out as the four characters \x0a; 0x7F is tested apart
        // because it lies above the printable ASCII range.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

bool readLocalDocument(const QString& path, QByteArray& document)
{
    const QFileInfo info(path);
    // Only regular files: a FIFO or a device would block the reader.
    if (!info.exists() || !info.isFile() || info.size() > StatCrewController::kMaximumDocumentSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asks for one byte beyond the limit, so a file that grew after the size check shows up as too
    // long instead of being cut off unnoticed.
    document = file.read(StatCrewController::kMaximumDocumentSize + 1);
    return document.size() <= StatCrewController::kMaximumDocumentSize;
}

} // namespace

void StatCrewController::parseGameData(const QByteArray& document, const QString& path,
                                       const GameCompletion& completion)
{
    StatCrewXMLParser parser(document);
    auto root = std::make_shared<StatCrewGameParserDelegate>();
    parser.setDelegate(root.get());
    // A failed parse is logged but does not end the call: completion still receives whatever game
    // the root delegate holds.
    if (!parser.parse())
        qCWarning(lcStatCrew).noquote() << "Could not parse: " + loggablePath(path) << "(" + parser.errorString() + ")";
    completion(root->statCrewGame());
}

void StatCrewController::parseGame(const QUrl& url, GameCompletion completion, QNetworkAccessManager* network)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https")) {
        // A caller's manager must outlive the request, because it owns the reply and deleting it
        // would drop the completion too. One created here is deleted when the reply finishes.
        QNetworkAccessManager* manager = network ? network : new QNetworkAccessManager;
        QNetworkRequest request(url);
        request.setTransferTimeout(kTransferTimeoutMs);
        QNetworkReply* reply = manager->get(request);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            // total is -1 while the length is unknown, so the bytes received are checked as well.
            // Aborting makes the reply finish with an error, which leads to the null completion
            // below.
            if (received > kMaximumDocumentSize || total > kMaximumDocumentSize)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, url, completion = std::move(completion), owned = network ? nullptr : manager]() {
                             // Deferred deletion is needed because this runs inside a signal of
                             // the reply itself.
                             reply->deleteLater();
                             if (owned)
                                 owned->deleteLater();
                             if (reply->error() != QNetworkReply::NoError) {
                                 qCInfo(lcStatCrew).noquote()
                                     << "could not fetch" << loggablePath(url.toDisplayString()) << reply->errorString();
                                 completion(nullptr);
                                 return;
                             }
                             // One byte past the limit again, to tell a document of exactly the
                             // maximum size from a longer one.
                             const QByteArray document = reply->read(kMaximumDocumentSize + 1);
                             if (document.size() > kMaximumDocumentSize) {
                                 completion(nullptr);
                                 return;
                             }
                             parseGameData(document, url.path(), completion);
                         });
        return;
    }

    // Any other scheme leaves path empty and ends in the null completion.
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (scheme.isEmpty())
        path = url.path();
    QByteArray document;
    if (path.isEmpty() || !readLocalDocument(path, document)) {
        completion(nullptr);
        return;
    }
    parseGameData(document, path, completion);
}

void StatCrewController::parseSerialFootballData(const QByteArray& message, const FootballCompletion& completion)
{
    bool prepared = false;
    FootballContentDataStruct copy;
    FootballSerialParser::handleStatCrewSerialMessage(message, [&](const FootballContentDataStruct* block) {
        if (!block)
            return;
        // The block is lent just for the duration of this callback and its buffer is reused by the
        // next message, so the bytes are copied out. Until then copy holds no defined value, which
        // is why prepared is tested before it is used.
        std::memcpy(&copy, block, sizeof(copy));
        prepared = true;
    });
    if (!prepared) {
        completion(nullptr);
        return;
    }
    // Called after the serial parser has returned and released its lock, so the receiver may pass
    // in another message from here.
    completion(StatCrewFootballGame::initWithDataStruct(copy));
}
