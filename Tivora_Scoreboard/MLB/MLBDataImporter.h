#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "GamePack.h"
#include "Schedule.h"
#include "Sports.h"
#include "TSObject.h"
#include "Teams.h"

class QNetworkAccessManager;
class QNetworkReply;

// The client of the MLB stats web service (JSON over HTTPS): the sports, the
// clubs of a sport, one day's schedule narrowed to a club, and a game's live
// feed. Answers are decoded into the stats-service records and kept here; the
// levels hang together (new sports clear the clubs, schedule and games; new
// clubs the schedule and games).
//
// Requests run on the main thread's network access and every completion runs
// on the main thread (a fetch from another thread is moved there). The host
// is the user default MLBServiceHosts::kStatsServiceHostKey. Of several
// requests of one kind only the latest answer is applied. Observable key:
// "processWorking", true while any request is under way.
class MLBDataImporter : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(MLBDataImporter, TSObject)
public:
    // The HTTP statuses the answer handler knows, with their "Request" keys.
    enum class RequestStatus { Normal = 0, Accepted = 1, CredentialsInvalid = 2, NotLoggedIn = 3,
                               MethodNotAllowed = 4, InternalError = 5, CloudUnreachable = 6, UnknownError = 7 };

    using Completion = std::function<void()>;
    using FeedCompletion = std::function<void(std::shared_ptr<const MLB::GamePack> pack)>;

    static constexpr int kTransferTimeoutMs = 60000;
    // Answers larger than this are refused.
    static constexpr qint64 kMaximumAnswerSize = 16 * 1024 * 1024;
    // Logged answer bodies are cut to this many characters.
    static constexpr qsizetype kMaximumLoggedText = 1000;

    explicit MLBDataImporter(QObject* parent = nullptr);
    ~MLBDataImporter() override;

    const std::optional<QList<MLB::Sports::Sport>>& sports() const { return m_sports; }
    // Ordered by name.
    const std::optional<QList<MLB::Teams::Team>>& teams() const { return m_teams; }
    const std::optional<MLB::Schedule>& schedule() const { return m_schedule; }
    // The games of the last schedule that involve the requested club.
    const std::optional<QList<MLB::Schedule::GameDate::Game>>& games() const { return m_games; }
    std::shared_ptr<const MLB::GamePack> gamePack() const { return m_gamePack; }

    bool processWorking() const { return m_outstanding > 0; }
    // Why the last request that failed did ("Host ... not found").
    QString lastErrorText() const { return m_lastErrorText; }

    // Each returns at once; completion runs once the answer has been applied
    // or reported (none when no URL can be formed).
    void fetchSports(Completion completion);
    void fetchTeams(const QString& sportId, Completion completion);
    void fetchSchedule(const QString& sportId, const QString& teamId, const QString& date, Completion completion);
    // completion runs only for a decoded feed, failure (when given) with the
    // reason otherwise; gamePk must be a decimal number.
    void fetchLiveFeed(const QString& gamePk, FeedCompletion completion,
                       std::function<void(const QString& reason)> failure = {});
    void resetImportedData();

    // The status of an HTTP code, when the handler knows it.
    static std::optional<RequestStatus> requestStatus(int httpStatus);
    static QString requestStatusKey(RequestStatus status);
    // The "Request" strings table's text, or "**<key>**" without one.
    static QString requestStatusDescription(RequestStatus status);

    // The URL of a request to the service; none when none can be formed.
    static std::optional<QUrl> requestURL(const QString& path, const QList<std::pair<QString, QString>>& query);
    // A base-10 integer with an optional sign and nothing else.
    static std::optional<qint64> strictInteger(const QString& text);
    // Sorted by name (Unicode scalar values after NFC), stably.
    static QList<MLB::Teams::Team> sortedByName(QList<MLB::Teams::Team> teams);
    // The games of the schedule's dates that involve teamId (the last date's choice).
    static std::optional<QList<MLB::Schedule::GameDate::Game>> gamesOfTeam(const MLB::Schedule& schedule,
                                                                          const QString& teamId);

    // Each console line; logs to "mlb.import" unless replaced.
    std::function<void(const QString& line)> consoleLine;

private:
    enum class Kind { Sports, Teams, Schedule, LiveFeed, Count };
    using Step = std::function<void(bool ok, const QByteArray& body, const QString& text)>;
    static void registerKeys(TSKeyRegistrar<MLBDataImporter>& keys);

    void send(Kind kind, const std::optional<QUrl>& url, Step step);
    void handle(QNetworkReply* reply, Kind kind, quint64 sequence, const Step& step);
    void finishRequest();
    void reportError(const QString& text);
    void setSports(std::optional<QList<MLB::Sports::Sport>> sports);
    void setTeams(std::optional<QList<MLB::Teams::Team>> teams);
    void setSchedule(std::optional<MLB::Schedule> schedule);

    std::optional<QList<MLB::Sports::Sport>> m_sports;
    std::optional<QList<MLB::Teams::Team>> m_teams;
    std::optional<MLB::Schedule> m_schedule;
    std::optional<QList<MLB::Schedule::GameDate::Game>> m_games;
    std::shared_ptr<const MLB::GamePack> m_gamePack;
    int m_outstanding = 0;
    QString m_lastErrorText;
    quint64 m_latest[int(Kind::Count)] = {};
    QNetworkAccessManager* m_network = nullptr;
    std::shared_ptr<bool> m_alive;
};
