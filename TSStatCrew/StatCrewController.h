#pragma once

#include "StatCrewGame.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

struct StatCrewFootballGame;
class QNetworkAccessManager;

// The entry of the Stat Crew reader: a game file or data address read into
// a game (an instance of the sport's game class), and a message of the
// football serial feed read into a football game.
class StatCrewController {
public:
    using GameCompletion = std::function<void(std::shared_ptr<StatCrewGame>)>;
    using FootballCompletion = std::function<void(std::shared_ptr<StatCrewFootballGame>)>;

    // The largest file or download that is read.
    static constexpr qint64 kMaximumDocumentSize = 32 * 1024 * 1024;
    // A download that stalls this long is given up.
    static constexpr int kTransferTimeoutMs = 30000;

    StatCrewController() = default;

    // completion is called exactly once. A local file (a file URL or a plain
    // path) is read at once and completion runs before parseGame returns. An
    // http or https address is fetched asynchronously on the calling thread's
    // event loop, through network (a manager of the call's own when null), and
    // completion runs when the reply has been read. A document that cannot be
    // opened gives nothing; one that is malformed gives the game read up to
    // the error, and logs "Could not parse: " with the path.
    void parseGame(const QUrl& url, GameCompletion completion, QNetworkAccessManager* network = nullptr);

    // Reads a document already in memory; path is what a failure logs.
    static void parseGameData(const QByteArray& document, const QString& path, const GameCompletion& completion);

    // One message of the football serial feed; completion runs before the
    // call returns, with nothing when the message is not one framed block.
    void parseSerialFootballData(const QByteArray& message, const FootballCompletion& completion);
};
