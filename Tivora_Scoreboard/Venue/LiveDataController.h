#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

#include "LiveDataImporter.h"
#include "PlayerLiveDataLink.h"
#include "StatCrewSerialReceiver.h"
#include "TSObject.h"

class DataSourceSaveDelegate;
class QTimer;

// Keeps one game-data object of a sport screen up to date from an outside
// source: an MLB game's live feed (gamePk), a Stat Crew file or web address
// (dataURL), or the Stat Crew football frames of a decoder. While dataEnabled
// is on it polls at once and then every 10 s; the game pk wins over the URL.
//
// Observable keys: "dataEnabled", "dataURL", "gamePk", "lastUpdateDateString"
// (which also tells observers that gameData changed). The controller lives on
// the main thread: its state and game data change there only; documents are
// read off it by the importer. It is also the players module's live data link.
class LiveDataController : public QObject, public TSObject, public StatCrewSerialReceiver, public PlayerLiveDataLink {
    Q_OBJECT
    TS_OBJECT(LiveDataController, TSObject)
public:
    static constexpr int kPollIntervalMs = 10000;
    static inline const QString kNoUpdateText = QStringLiteral("Last Update: N/A");
    static inline const QString kErrorText = QStringLiteral("Erorr Occurred");

    // A null importer gets the file importer; a null feed leaves MLB games
    // unpolled (no MLB stats-service client).
    explicit LiveDataController(std::unique_ptr<LiveDataImporter> importer = {},
                                std::unique_ptr<LiveFeedImporter> mlbImporter = {}, QObject* parent = nullptr);
    ~LiveDataController() override;

    DataSourceSaveDelegate* saveDelegate() const { return m_saveDelegate; }
    void setSaveDelegate(DataSourceSaveDelegate* delegate) { m_saveDelegate = delegate; }

    LiveDataImporter* importer() const { return m_importer.get(); }
    LiveFeedImporter* mlbImporter() const { return m_mlbImporter.get(); }

    std::shared_ptr<GameData> gameData() const override { return m_gameData; }
    // Results of polls started before this call are dropped.
    void setGameData(const std::shared_ptr<GameData>& game);

    std::optional<QUrl> dataURL() const override { return m_dataURL; }
    // Replacing a set URL stops polling and drops the game data first.
    void setDataURL(const std::optional<QUrl>& url);
    std::optional<QString> gamePk() const { return m_gamePk; }
    // A game pk stops polling and drops the game data.
    void setGamePk(const std::optional<QString>& gamePk);
    bool dataEnabled() const override { return m_dataEnabled; }
    // On starts (or restarts) polling; off stops it.
    void setDataEnabled(bool enabled) override;
    std::optional<QDateTime> lastUpdated() const { return m_lastUpdated; }
    QString lastUpdateDateString() const override { return m_lastUpdateDateString; }
    // Why the last MLB poll failed; empty after a good one.
    QString lastErrorText() const override { return m_lastErrorText; }
    void setLastUpdateDateString(const QString& text);

    // A new data source chosen by the user: reported for saving, then polled
    // (or fetched once while live data is off).
    void updateDataURL(const std::optional<QUrl>& url) override;
    // A chosen MLB game; the empty text clears the game and fetches nothing.
    void updateGamePk(const std::optional<QString>& gamePk);
    void updateGamePk(const QString& gamePk) override { updateGamePk(std::optional<QString>(gamePk)); }

    // The players module's view of the link.
    qint64 dataType() const override { return static_cast<qint64>(m_importer->dataType()); }
    TSObservation observeLastUpdateDateString(std::function<void()> changed) override;
    // Tells the save delegate, when there is one.
    void reportDataEnabled(bool enabled) override;

    bool isPolling() const { return m_timer != nullptr; }
    void startPolling() override;
    void stopPolling() override;
    // One poll.
    void fetchLiveData();

    // StatCrewSerialReceiver: any thread; the game data changes on the main thread.
    void parseFootballData(const QByteArray& frame) override;

private:
    static void registerKeys(TSKeyRegistrar<LiveDataController>& keys);
    void applyLiveFeed(const MLB::GamePack& pack);
    void applyFootballGame(const std::shared_ptr<StatCrewGame>& game);
    void publishLastUpdate();
    void publishError();

    DataSourceSaveDelegate* m_saveDelegate = nullptr;
    std::unique_ptr<LiveDataImporter> m_importer;
    std::unique_ptr<LiveFeedImporter> m_mlbImporter;
    std::shared_ptr<GameData> m_gameData;
    std::optional<QUrl> m_dataURL;
    std::optional<QString> m_gamePk;
    bool m_dataEnabled = false;
    std::optional<QDateTime> m_lastUpdated;
    QString m_lastUpdateDateString = kNoUpdateText;
    QString m_lastErrorText;
    QTimer* m_timer = nullptr;
    // Each poll carries the generation it started in; a result of an older
    // generation (a source since replaced) is dropped.
    quint64 m_generation = 0;
    std::optional<quint64> m_fetchingGeneration;
    std::shared_ptr<bool> m_alive;
};
