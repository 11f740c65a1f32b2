#include "LiveDataController.h"

#include <QTimer>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "GameData.h"
#include "GamePack.h"
#include "LiveDataFileImporter.h"
#include "SportDataClasses.h"
#include "SportScreenCollaborators.h"
#include "StatCrewGame.h"
#include "TSMainThread.h"

namespace {

// The time of day in the user's locale, medium style, without a date.
QString mediumTimeString(const QDateTime& when)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, icu::Locale::getDefault()));
    if (!format)
        return when.time().toString(QStringLiteral("HH:mm:ss"));
    icu::UnicodeString text;
    format->format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

LiveDataController::LiveDataController(std::unique_ptr<LiveDataImporter> importer,
                                       std::unique_ptr<LiveFeedImporter> mlbImporter, QObject* parent)
    : QObject(parent),
      m_importer(importer ? std::move(importer) : std::make_unique<LiveDataFileImporter>()),
      m_mlbImporter(std::move(mlbImporter)),
      m_alive(std::make_shared<bool>(true))
{
}

LiveDataController::~LiveDataController()
{
    *m_alive = false;
    stopPolling();
}

void LiveDataController::registerKeys(TSKeyRegistrar<LiveDataController>& keys)
{
    keys.key(QStringLiteral("dataEnabled"), &LiveDataController::dataEnabled, &LiveDataController::setDataEnabled);
    keys.key(QStringLiteral("dataURL"), [](const LiveDataController& c) {
        return c.dataURL() ? QVariant(*c.dataURL()) : QVariant();
    });
    keys.key(QStringLiteral("gamePk"), [](const LiveDataController& c) {
        return c.gamePk() ? QVariant(*c.gamePk()) : QVariant();
    });
    keys.key(QStringLiteral("lastUpdateDateString"), &LiveDataController::lastUpdateDateString,
             &LiveDataController::setLastUpdateDateString);
    keys.key(QStringLiteral("gameData"), &LiveDataController::gameData);
    keys.manualNotification(QStringLiteral("dataEnabled"))
        .manualNotification(QStringLiteral("dataURL"))
        .manualNotification(QStringLiteral("gamePk"))
        .manualNotification(QStringLiteral("lastUpdateDateString"));
}

void LiveDataController::setGameData(const std::shared_ptr<GameData>& game)
{
    ++m_generation;
    m_gameData = game;
}

void LiveDataController::setDataURL(const std::optional<QUrl>& url)
{
    if (m_dataURL) {
        stopPolling();
        m_gameData.reset();
    }
    ++m_generation;
    m_lastErrorText.clear();
    willChangeValueForKey(QStringLiteral("dataURL"));
    m_dataURL = url;
    didChangeValueForKey(QStringLiteral("dataURL"));
}

void LiveDataController::setGamePk(const std::optional<QString>& gamePk)
{
    ++m_generation;
    m_lastErrorText.clear();
    willChangeValueForKey(QStringLiteral("gamePk"));
    m_gamePk = gamePk;
    didChangeValueForKey(QStringLiteral("gamePk"));
    if (gamePk) {
        stopPolling();
        m_gameData.reset();
    }
}

void LiveDataController::setDataEnabled(bool enabled)
{
    willChangeValueForKey(QStringLiteral("dataEnabled"));
    m_dataEnabled = enabled;
    didChangeValueForKey(QStringLiteral("dataEnabled"));
    if (enabled)
        startPolling();
    else
        stopPolling();
}

void LiveDataController::setLastUpdateDateString(const QString& text)
{
    willChangeValueForKey(QStringLiteral("lastUpdateDateString"));
    m_lastUpdateDateString = text;
    didChangeValueForKey(QStringLiteral("lastUpdateDateString"));
}

void LiveDataController::updateDataURL(const std::optional<QUrl>& url)
{
    stopPolling();
    setGamePk(std::nullopt);
    setDataURL(url);
    if (m_saveDelegate)
        m_saveDelegate->dataURLChanged(url);
    if (m_dataEnabled)
        startPolling();
    else
        fetchLiveData();
}

void LiveDataController::updateGamePk(const std::optional<QString>& gamePk)
{
    stopPolling();
    if (gamePk && gamePk->isEmpty()) {
        setGamePk(std::nullopt);
    } else {
        setGamePk(gamePk);
        if (m_dataEnabled)
            startPolling();
        else
            fetchLiveData();
    }
    if (m_saveDelegate)
        m_saveDelegate->gamePkChanged(gamePk);
}

TSObservation LiveDataController::observeLastUpdateDateString(std::function<void()> changed)
{
    return observe(QStringLiteral("lastUpdateDateString"), TSKeyValueObservingOption::New,
                   [changed = std::move(changed)](const TSKeyValueChange&) { changed(); });
}

void LiveDataController::reportDataEnabled(bool enabled)
{
    if (m_saveDelegate)
        m_saveDelegate->liveDataEnabledChanged(enabled);
}

void LiveDataController::startPolling()
{
    stopPolling();
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kPollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &LiveDataController::fetchLiveData);
    m_timer->start();
    // The first poll runs at once.
    fetchLiveData();
}

void LiveDataController::stopPolling()
{
    if (!m_timer)
        return;
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
}

void LiveDataController::fetchLiveData()
{
    // One poll at a time per source: a slow read is not stacked up.
    if (m_fetchingGeneration == m_generation)
        return;
    const quint64 generation = m_generation;
    std::weak_ptr<bool> alive = m_alive;
    auto current = [this, alive, generation] {
        const auto living = alive.lock();
        return living && *living && generation == m_generation;
    };
    auto done = [this, alive, generation] {
        const auto living = alive.lock();
        if (living && *living && m_fetchingGeneration == generation)
            m_fetchingGeneration.reset();
    };

    if (m_gamePk) {
        if (!m_mlbImporter)
            return;
        // A failed poll shows as the error text, with its reason for the players module.
        m_mlbImporter->fetchLiveFeed(
            *m_gamePk,
            [this, current](std::shared_ptr<const MLB::GamePack> pack) {
                if (pack && current())
                    applyLiveFeed(*pack);
            },
            [this, current](const QString& reason) {
                if (!current())
                    return;
                m_lastErrorText = reason;
                publishError();
            });
        return;
    }
    if (!m_dataURL)
        return;
    m_fetchingGeneration = generation;
    if (m_gameData) {
        m_importer->updateGameData(m_gameData, *m_dataURL, [this, current, done](bool updated) {
            done();
            if (!current())
                return;
            if (updated) {
                m_lastUpdated = QDateTime::currentDateTime();
                publishLastUpdate();
            } else {
                publishError();
            }
        });
        return;
    }
    m_importer->importGameData(*m_dataURL, [this, current, done](std::shared_ptr<GameData> game) {
        done();
        if (!current())
            return;
        if (!game) {
            publishError();
            return;
        }
        m_gameData = std::move(game);
        m_lastUpdated = QDateTime::currentDateTime();
        publishLastUpdate();
    });
}

void LiveDataController::applyLiveFeed(const MLB::GamePack& pack)
{
    if (!m_mlbImporter)
        return;
    if (!m_mlbImporter->isBaseballGameData(m_gameData)) {
        std::shared_ptr<GameData> baseball = m_mlbImporter->makeBaseballGameData();
        if (!baseball)
            return;
        baseball->setDataID(QString::number(pack.gamePk));
        m_gameData = std::move(baseball);
    }
    m_mlbImporter->updateWithGamePack(m_gameData, pack);
    m_lastErrorText.clear();
    m_lastUpdated = QDateTime::currentDateTime();
    publishLastUpdate();
}

void LiveDataController::parseFootballData(const QByteArray& frame)
{
    std::shared_ptr<StatCrewGame> parsed;
    m_importer->parseFootballData(frame, [&parsed](std::shared_ptr<StatCrewGame> game) { parsed = std::move(game); });
    if (!parsed)
        return;
    std::weak_ptr<bool> alive = m_alive;
    TSMainThread::runOnMain([this, alive, parsed] {
        const auto living = alive.lock();
        if (living && *living)
            applyFootballGame(parsed);
    });
}

void LiveDataController::applyFootballGame(const std::shared_ptr<StatCrewGame>& game)
{
    if (!game)
        return;
    if (!m_gameData) {
        std::shared_ptr<GameData> football = SportDataClasses::makeGameDataForStatCrewGame(QStringLiteral("fbgame"), game->gameID);
        if (!football) {
            football = std::make_shared<GameData>();
            if (game->gameID)
                football->setDataID(*game->gameID);
        }
        m_gameData = std::move(football);
    }
    m_gameData->updateDataWithStatCrewGame(*game);
    // As after a file poll: the settings show the time, and the players
    // module and the board's bindings learn that the game data changed.
    m_lastUpdated = QDateTime::currentDateTime();
    publishLastUpdate();
}

void LiveDataController::publishLastUpdate()
{
    if (!m_lastUpdated)
        return;
    const QString text = QStringLiteral("Last Update: ") + mediumTimeString(*m_lastUpdated);
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive, text] {
        const auto living = alive.lock();
        if (living && *living)
            setLastUpdateDateString(text);
    });
}

void LiveDataController::publishError()
{
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        const auto living = alive.lock();
        if (living && *living)
            setLastUpdateDateString(kErrorText);
    });
}

#include "moc_LiveDataController.cpp"
