#pragma once

#include "TSObject.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class GameData;

// The players module's view of the sport screen's live data link: the game
// data it imports, its address and polling, and its "lastUpdateDateString",
// which changes (on the main thread) after every import.
class PlayerLiveDataLink {
public:
    virtual ~PlayerLiveDataLink() = default;

    virtual std::shared_ptr<GameData> gameData() const = 0;
    virtual std::optional<QUrl> dataURL() const = 0;
    // The importer's data type: 0 none identified, 1 Stat Crew, 2 MLB.
    virtual qint64 dataType() const = 0;
    virtual bool dataEnabled() const = 0;
    // Starts (first fetch at once, then every 10 s) or stops polling.
    virtual void setDataEnabled(bool enabled) = 0;
    virtual QString lastUpdateDateString() const = 0;
    // Why the last fetch failed, empty after a good one; it changes with
    // lastUpdateDateString.
    virtual QString lastErrorText() const { return QString(); }
    // Calls changed after each change of lastUpdateDateString.
    virtual TSObservation observeLastUpdateDateString(std::function<void()> changed) = 0;
    // Cancels and clears the polling timer.
    virtual void stopPolling() = 0;
    virtual void startPolling() = 0;
    virtual void updateDataURL(const std::optional<QUrl>& url) = 0;
    virtual void updateGamePk(const QString& gamePk) = 0;
    // Reports the data-enabled flag to the link's save delegate.
    virtual void reportDataEnabled(bool enabled) = 0;
};
