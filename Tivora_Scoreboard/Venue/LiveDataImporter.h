#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class GameData;
namespace MLB {
struct GamePack;
}
struct StatCrewGame;

// The kind of game-statistics document an importer last read.
enum class SportsDataType : int { unidentified = 0, statCrew = 1, mlb = 2 };

// What the live data link asks of the game-data file importer. The URL
// operations are asynchronous: the document is read off the main thread (or
// by the main thread's network access), and the completion runs exactly once
// on the main thread, where the game data is made and changed.
class LiveDataImporter {
public:
    using ImportCompletion = std::function<void(std::shared_ptr<GameData> game)>;
    using UpdateCompletion = std::function<void(bool recognised)>;
    using FootballCompletion = std::function<void(std::shared_ptr<StatCrewGame> game)>;

    virtual ~LiveDataImporter() = default;

    // The kind of the last document read.
    virtual SportsDataType dataType() const = 0;
    // New game data from the document at url, or null.
    virtual void importGameData(const QUrl& url, ImportCompletion completion) = 0;
    // The document at url applied to game; false when it could not be used.
    virtual void updateGameData(const std::shared_ptr<GameData>& game, const QUrl& url,
                                UpdateCompletion completion) = 0;
    // One Stat Crew football serial message; completion runs before the call
    // returns, on the calling thread, with null when nothing was read.
    virtual void parseFootballData(const QByteArray& data, const FootballCompletion& completion) = 0;
};

// What the live data link asks of the MLB stats-service client.
class LiveFeedImporter {
public:
    using FeedCompletion = std::function<void(std::shared_ptr<const MLB::GamePack> pack)>;
    using FeedFailure = std::function<void(const QString& reason)>;

    virtual ~LiveFeedImporter() = default;

    // The live feed of one game; completion runs on the main thread only when
    // a feed arrived and decoded, failure (on the main thread) with the
    // reason when the request failed or the answer did not decode.
    virtual void fetchLiveFeed(const QString& gamePk, FeedCompletion completion, FeedFailure failure) = 0;
    // Whether game is the baseball game data a game pack applies to.
    virtual bool isBaseballGameData(const std::shared_ptr<GameData>& game) const = 0;
    // New, empty baseball game data.
    virtual std::shared_ptr<GameData> makeBaseballGameData() const = 0;
    // Applies the pack to baseball game data in place.
    virtual void updateWithGamePack(const std::shared_ptr<GameData>& game, const MLB::GamePack& pack) = 0;
};
