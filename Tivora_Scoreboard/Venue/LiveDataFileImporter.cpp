#include "LiveDataFileImporter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QMessageBox>
#include <QPointer>

#include "BaseballData.h"
#include "GameData.h"
#include "LiveDataKind.h"
#include "MLBBoxScore.h"
#include "MLBData.h"
#include "MLBParserController.h"
#include "SportDataClasses.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"
#include "TSDispatchQueue.h"
#include "TSDocument.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSUndoManager.h"

Q_LOGGING_CATEGORY(lcLiveDataImport, "venue.livedata")

namespace {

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

// Keeps an import out of the undo history of the game data's document.
class UndoSuspension {
public:
    explicit UndoSuspension(const std::shared_ptr<GameData>& game) : m_game(game)
    {
        if (const std::shared_ptr<TSDocument> document = game ? game->document() : nullptr)
            if (TSUndoManager* undo = document->undoManager()) {
                undo->disableUndoRegistration();
                m_suspended = true;
            }
    }
    ~UndoSuspension()
    {
        if (!m_suspended)
            return;
        // Looked up again: the document may have let go meanwhile.
        if (const std::shared_ptr<TSDocument> document = m_game ? m_game->document() : nullptr)
            if (TSUndoManager* undo = document->undoManager())
                undo->enableUndoRegistration();
    }
    UndoSuspension(const UndoSuspension&) = delete;
    UndoSuspension& operator=(const UndoSuspension&) = delete;

private:
    std::shared_ptr<GameData> m_game;
    bool m_suspended = false;
};

} // namespace

LiveDataFileImporter::LiveDataFileImporter(QObject* parent)
    : QObject(parent),
      m_queue(std::make_unique<TSDispatchQueue>(QStringLiteral("com.tessmoor.liveDataImport"))),
      m_network(new QNetworkAccessManager(this)),
      m_alive(std::make_shared<bool>(true))
{
    noParserAlert = &LiveDataFileImporter::showNoParserAlert;
}

void LiveDataFileImporter::showNoParserAlert(const QString& message, const QString& informative)
{
    // Window-modal and not waited for: the polling goes on underneath.
    auto* box = new QMessageBox(QMessageBox::NoIcon, message, message, QMessageBox::Ok, QApplication::activeWindow());
    box->setInformativeText(informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void LiveDataFileImporter::alertNoParser(const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    if (m_alerted.contains(address))
        return;
    m_alerted.insert(address);
    if (noParserAlert)
        noParserAlert(TSLocalizedString(QStringLiteral("TS_NO_PARSER"), QString(), QStringLiteral("No Parser"))
                          + QLatin1Char(' ') + url.fileName(),
                      address);
}

LiveDataFileImporter::~LiveDataFileImporter()
{
    *m_alive = false;
    m_queue->shutdown();
}

SportsDataType LiveDataFileImporter::identify(const QByteArray& document) { return liveDataKindOfDocument(document); }

LiveDataFileImporter::Parsed LiveDataFileImporter::parseDocument(const QByteArray& document, const QString& path,
                                                                 bool identifyOnly)
{
    Parsed parsed;
    parsed.type = identify(document);
    if (identifyOnly)
        return parsed;
    if (parsed.type == SportsDataType::mlb)
        MLBParserController().importData(document, path, [&parsed](const std::shared_ptr<MLBData>& data) {
            parsed.boxScore = data;
        });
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

void LiveDataFileImporter::readAndParse(const QUrl& url, ParsedCompletion completion, bool identifyOnly)
{
    const QString path = displayPath(url);
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile() || scheme.isEmpty()) {
        const QString file = url.isLocalFile() ? url.toLocalFile() : url.path();
        m_queue->async([this, file, path, identifyOnly, completion = std::move(completion)]() mutable {
            QFile in(file);
            std::optional<QByteArray> document;
            if (QFileInfo(file).isFile() && in.size() <= kMaximumDocumentSize && in.open(QIODevice::ReadOnly))
                document = in.read(kMaximumDocumentSize + 1);
            if (!document || document->size() > kMaximumDocumentSize) {
                qCWarning(lcLiveDataImport) << "could not read" << file;
                deliver(std::nullopt, std::move(completion));
                return;
            }
            deliver(parseDocument(*document, path, identifyOnly), std::move(completion));
        });
        return;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qCWarning(lcLiveDataImport) << "not a file or web address:" << path;
        dispatchMain([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    auto run = [this, url, path, identifyOnly, completion = std::move(completion)]() mutable {
        QNetworkRequest request(url);
        request.setTransferTimeout(kTransferTimeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = m_network->get(request);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMaximumDocumentSize)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, path, identifyOnly, completion = std::move(completion)]() mutable {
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
            m_queue->async([this, document, path, identifyOnly, completion = std::move(completion)]() mutable {
                deliver(parseDocument(document, path, identifyOnly), std::move(completion));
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
    readAndParse(url, [this, url, completion = std::move(completion)](std::optional<Parsed> parsed) {
        if (!parsed) {
            completion(nullptr);
            return;
        }
        switch (parsed->type) {
        case SportsDataType::unidentified:
            alertNoParser(url);
            completion(nullptr);
            return;
        case SportsDataType::mlb: {
            if (!parsed->boxScore) {
                completion(nullptr);
                return;
            }
            auto game = std::make_shared<BaseballGameData>();
            if (const std::shared_ptr<MLBBoxScore> header = parsed->boxScore->boxscore())
                if (const auto gameID = header->game_id())
                    game->setDataID(*gameID);
            game->updateTeamsWithMLBGame(*parsed->boxScore);
            completion(game);
            return;
        }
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
        {
            const UndoSuspension suspended(game);
            if (parsed->type == SportsDataType::statCrew && parsed->game && game)
                game->updateDataWithStatCrewGame(*parsed->game);
            // A box score applies to baseball game data only.
            if (parsed->type == SportsDataType::mlb && parsed->boxScore)
                if (auto baseball = std::dynamic_pointer_cast<BaseballGameData>(game))
                    baseball->updateTeamsWithMLBGame(*parsed->boxScore);
        }
        completion(true);
    });
}

void LiveDataFileImporter::identify(const QUrl& url, std::function<void(int)> completion)
{
    readAndParse(
        url,
        [completion = std::move(completion)](std::optional<Parsed> parsed) {
            if (completion)
                completion(parsed ? int(parsed->type) : int(SportsDataType::unidentified));
        },
        true);
}

void LiveDataFileImporter::parseFootballData(const QByteArray& data, const FootballCompletion& completion)
{
    StatCrewController reader;
    reader.parseSerialFootballData(data, [&completion](std::shared_ptr<StatCrewFootballGame> game) {
        if (completion)
            completion(std::move(game));
    });
}

#include "moc_LiveDataFileImporter.cpp"
