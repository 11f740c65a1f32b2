#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "TSSportMode.h"

class LiveDataController;
class TSDisplaySlide;
class TSSportsData;
class TSSportsMacro;
class TSTimer;
class QWidget;

// What the sport settings editor and its clock panes ask of the screen.
class SportsEditorDataSource {
public:
    virtual ~SportsEditorDataSource() = default;
    virtual TSSportMode sportMode() const = 0;
    virtual QString sportsName() const = 0;
    virtual std::shared_ptr<TSSportsData> sportsData() const = 0;
    virtual std::shared_ptr<TSTimer> gameClock() const = 0;
    virtual std::shared_ptr<TSTimer> timeOutClock() const = 0;
    virtual std::shared_ptr<TSTimer> auxClock() const = 0;
    virtual QString adLogFilePath() const = 0;
    virtual std::shared_ptr<TSDisplaySlide> currentSlide() const = 0;
    // The screen's live data link (the settings pane's live data panel edits it).
    virtual std::shared_ptr<LiveDataController> liveDataController() { return nullptr; }
    virtual QList<int> sportDataOptions() const = 0;
    virtual void saveSportsData() = 0;
    virtual void replaceScoreboardTemplate(const QString& path) = 0;
    virtual void setScoreboardTemplatePath(const QString& path) = 0;
    virtual bool clearAdLog() = 0;
    virtual QList<std::shared_ptr<TSDisplaySlide>> overlaySlides() const = 0;
    virtual void setHorn(bool on) = 0;
    virtual void setAutoCalculateTotals(bool on) = 0;
    virtual QImage scoreboardThumbnail() = 0;
    virtual QVariantMap scores() const = 0;
    // The scoreboard bundle folder (may begin with "~").
    virtual QString userDataPath() const { return QString(); }
    // A control of the screen's own for the settings pane's option group
    // (a SportDataOptions value), or none; the pane owns it from then on.
    virtual QWidget* optionControl(int /*option*/) { return nullptr; }
    // The scoreboard-slide selector next to sender.
    virtual void showSlideSelector(QWidget* /*sender*/) {}
};

// What the macro strip asks of the screen.
class SportsMacroControllerDelegate {
public:
    virtual ~SportsMacroControllerDelegate() = default;
    virtual QList<std::shared_ptr<TSSportsMacro>> macros() const = 0;
    virtual void triggerMacro(qint64 index) = 0;
    virtual QImage scoreboardThumbnail() = 0;
};

// The radar speed feed's view of the screen.
class RadarDelegate {
public:
    virtual ~RadarDelegate() = default;
    virtual void setRadarSpeed(const QString& speed) = 0;
    virtual bool shouldHoldRadarSpeed() = 0;
};

// The live data link's view of the screen: its settings go to the record.
class DataSourceSaveDelegate {
public:
    virtual ~DataSourceSaveDelegate() = default;
    virtual void liveDataEnabledChanged(bool enabled) = 0;
    virtual void dataURLChanged(const std::optional<QUrl>& url) = 0;
    virtual void gamePkChanged(const std::optional<QString>& gamePk) = 0;
};
