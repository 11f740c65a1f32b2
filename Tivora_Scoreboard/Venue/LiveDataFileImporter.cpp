#include "LiveDataFileImporter.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QXmlStreamReader>

#include <cstdio>

#include "GameData.h"
#include "SportDataClasses.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"
#include "TSDispatchQueue.h"
#include "TSMainThread.h"

Q_LOGGING_CATEGORY(lcLiveDataImport, "venue.livedata")

namespace {

const char* const kStatCrewRoots[] = {"fbgame", "bsgame", "bbgame", "sogame", "lcgame", "vbgame"};

QString statCrewRootFor(SportType type)
{
    switch (type) {
    case SportType::Football:
        return QStringLiteral("fbgame");
    case SportType::Baseball:
        return QStringLiteral("bsgame");
    case SportType::Basketball:
        return QStringLiteral("bbgame");
    case SportType::Soccer:
        return QStringLiteral("sogame");
    case SportType::Lacrosse:
        return QStringLiteral("lcgame");
    case SportType::Volleyball:
        return QStringLiteral("vbgame");
    case SportType::None:
        break;
    }
    return QString();
}

// The sport's game class when one is registered, else the plain game record.
std::shared_ptr<GameData> makeGameDataFor(const StatCrewGame& game)
{
    std::shared_ptr<GameData> made =
        SportDataClasses::makeGameDataForStatCrewGame(statCrewRootFor(game.sportType), game.gameID);
    if (!made) {
        made = std::make_shared<GameData>();
        if (game.gameID)
            made->setDataID(*game.gameID);
    }
    return made;
}

QString displayPath(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

} // namespace

LiveDataFileImporter::LiveDataFileImporter(QObject* parent)
    : QObject(parent),
      m_queue(std::make_unique<TSDispatchQueue>(QStringLiteral("com.tessmoor.liveDataImport"))),
      m_network(new QNetworkAccessManager(this)),
      m_alive(std::make_shared<bool>(true))
{
}

LiveDataFileImporter::~LiveDataFileImporter()
{
    *m_alive = false;
    m_queue->shutdown();
}

SportsDataType LiveDataFileImporter::identify(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    SportsDataType type = SportsDataType::unidentified;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("boxscore")) {
            type = SportsDataType::mlb;
            continue;
        }
        for (const char* root : kStatCrewRoots)
            if (name == QLatin1String(root))
                type = SportsDataType::statCrew;
    }
    // A DTD, an undeclared entity or broken markup all end as an error.
    return reader.hasError() ? SportsDataType::unidentified : type;
}

LiveDataFileImporter::Parsed LiveDataFileImporter::parseDocument(const QByteArray& document, const QString& path)
{
    Parsed parsed;
    parsed.type = identify(document);
    if (parsed.type == SportsDataType::statCrew)
        StatCrewController::parseGameData(document, path, [&parsed](std::shared_ptr<StatCrewGame> game) {
            parsed.game = std::move(game);
        });
    return parsed;
}

void LiveDataFileImporter::deliver(std::optional<Parsed> parsed, ParsedCompletion completion)
{
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive, parsed = std::move(parsed), completion = std::move(completion)] {
        const auto living = alive.lock();
        if (!living || !*living)
            return;
        if (parsed)
            m_dataType = parsed->type;
        completion(parsed);
    });
}

void LiveDataFileImporter::readAndParse(const QUrl& url, ParsedCompletion completion)
{
    const QString path = displayPath(url);
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile() || scheme.isEmpty()) {
        const QString file = url.isLocalFile() ? url.toLocalFile() : url.path();
        m_queue->async([this, file, path, completion = std::move(completion)]() mutable {
            QFile in(file);
            std::optional<QByteArray> document;
            if (QFileInfo(file).isFile() && in.size() <= kMaximumDocumentSize && in.open(QIODevice::ReadOnly))
                document = in.read(kMaximumDocumentSize + 1);
            if (!document || document->size() > kMaximumDocumentSize) {
                qCWarning(lcLiveDataImport) << "could not read" << file;
                deliver(std::nullopt, std::move(completion));
                return;
            }
            deliver(parseDocument(*document, path), std::move(completion));
        });
        return;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qCWarning(lcLiveDataImport) << "not a file or web address:" << path;
        dispatchMain([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    auto run = [this, url, path, completion = std::move(completion)]() mutable {
        QNetworkRequest request(url);
        request.setTransferTimeout(kTransferTimeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = m_network->get(request);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMaximumDocumentSize)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, path, completion = std::move(completion)]() mutable {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
                qCWarning(lcLiveDataImport) << "could not read" << path << reply->errorString();
                completion(std::nullopt);
                return;
            }
            const QByteArray document = reply->read(kMaximumDocumentSize + 1);
            if (document.size() > kMaximumDocumentSize) {
                completion(std::nullopt);
                return;
            }
            m_queue->async([this, document, path, completion = std::move(completion)]() mutable {
                deliver(parseDocument(document, path), std::move(completion));
            });
        });
    };
    // The network access belongs to the main thread.
    QPointer<LiveDataFileImporter> self(this);
    TSMainThread::runOnMain([self, run = std::move(run)]() mutable {
        if (self)
            run();
    });
}

void LiveDataFileImporter::importGameData(const QUrl& url, ImportCompletion completion)
{
    readAndParse(url, [url, completion = std::move(completion)](std::optional<Parsed> parsed) {
        if (!parsed) {
            completion(nullptr);
            return;
        }
        switch (parsed->type) {
        case SportsDataType::unidentified:
            std::printf("No Parser %s: %s\n", qPrintable(url.fileName()), qPrintable(url.toString()));
            std::fflush(stdout);
            completion(nullptr);
            return;
        case SportsDataType::mlb:
            qCWarning(lcLiveDataImport) << "MLB box scores are recognised but not applied:" << url.toString();
            completion(nullptr);
            return;
        case SportsDataType::statCrew:
            break;
        }
        if (!parsed->game || parsed->game->sportType == SportType::None) {
            completion(nullptr);
            return;
        }
        std::shared_ptr<GameData> game = makeGameDataFor(*parsed->game);
        game->updateDataWithStatCrewGame(*parsed->game);
        completion(game);
    });
}

void LiveDataFileImporter::updateGameData(const std::shared_ptr<GameData>& game, const QUrl& url,
                                          UpdateCompletion completion)
{
    readAndParse(url, [game, completion = std::move(completion)](std::optional<Parsed> parsed) {
        if (!parsed || parsed->type == SportsDataType::unidentified) {
            completion(false);
            return;
        }
        if (parsed->type == SportsDataType::statCrew && parsed->game && game)
            game->updateDataWithStatCrewGame(*parsed->game);
        completion(true);
    });
}

void LiveDataFileImporter::parseFootballData(const QByteArray& data, const FootballCompletion& completion)
{
    StatCrewController reader;
    reader.parseSerialFootballData(data, [&completion](std::shared_ptr<StatCrewFootballGame> game) {
        if (completion)
            completion(std::move(game));
    });
}
