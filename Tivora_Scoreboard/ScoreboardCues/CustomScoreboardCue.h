#pragma once

#include <QPointer>

#include "CustomMenuDataSource.h"
#include "SportsDocumentCue.h"

// The scoreboard cue of a custom sport (sport modes 0 and 88 of the sport
// chooser). Its menu of data keys comes from the custom screen, through the
// weakly held menu data source: one submenu per team panel keyed by the
// panel's tag, and the game controls once per group.
class CustomScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(CustomScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::CustomSport; }
    QString viewControllerClass() const override { return QStringLiteral("CustomSportViewController"); }

    // The source, or null when none was set or it is gone. Not stored.
    CustomMenuDataSource* customMenuDataSource() const;
    // The source must be a QObject (the screen), so that its end is seen.
    void setCustomMenuDataSource(CustomMenuDataSource* dataSource);

    void updateElementLabelsForMenu(QMenu* menu) override;
    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void addLiveDataMenu(TSSportMode mode, QMenu* menu) override;

private:
    void addGroupMenu(QMenu* menu, const QString& title, qint64 group);

    CustomMenuDataSource* m_dataSource = nullptr;
    QPointer<QObject> m_dataSourceObject;
};
