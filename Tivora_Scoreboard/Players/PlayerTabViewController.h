#pragma once

#include "PlayerData.h"
#include "PlayerImageView.h"
#include "PlayerObjectController.h"
#include "PlayerStatisticsSections.h"
#include "SportsPanelController.h"
#include "TSSportMode.h"

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

// The Player tab of the players inspector: the shown player's photo, names,
// number, position and read-only id, and below them the player's statistics
// for the sport in titled sections. Every field is bound to the player
// through one object controller. While a player is shown, every change of
// one of its keys or of its statistics record's keys is registered with the
// players document's undo manager.
class PlayerTabViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit PlayerTabViewController(QObject* parent = nullptr);
    ~PlayerTabViewController() override;

    // The sport whose statistics sections are shown; read when the view is built.
    TSSportMode sportMode() const { return m_sportMode; }
    void setSportMode(TSSportMode mode) { m_sportMode = mode; }

    // The shown player (held weakly).
    std::shared_ptr<PlayerData> player() const { return m_player.lock(); }
    void setPlayer(const std::shared_ptr<PlayerData>& player) { m_player = player; }

    PlayerObjectController* objectController() const { return m_objectController; }

    // Whoever changes the shown player: stopObserving(old), setPlayer(new),
    // objectController()->setContent(new), startObserving(new).
    void startObserving(const std::shared_ptr<PlayerData>& player);
    void stopObserving(const std::shared_ptr<PlayerData>& player);

    QWidget* gridView();
    QScrollArea* statsScrollView();
    PlayerImageView* photoWell() const { return m_photoWell; }

    // The photo row, the field rows and the statistics view.
    void buildPlayerGrid();
    // A row "<label>:" and a field bound to "content.<key>"; a width above 0
    // fixes the field's width. Answers the field.
    QLineEdit* addFieldRow(QWidget* grid, const QString& key, bool editable, int width);
    // The action of the photo well: a dropped path becomes the player's photo.
    void imageViewDropAction(PlayerImageView* sender);

    // The statistics of a sport: a new view with its sections, laid out.
    QWidget* statisticsView(TSSportMode mode);
    struct StatisticsSectionViews {
        QFrame* separator = nullptr;
        QLabel* title = nullptr;
        QWidget* grid = nullptr;
    };
    StatisticsSectionViews addStatisticsSection(const QString& title, const QStringList& keys, QWidget* container);
    void layoutStatisticsSections(const std::vector<StatisticsSectionViews>& sections, QWidget* container);

    // The row label of a key: "stats." dropped, words capitalised, ":" appended
    // ("first_name" gives "First Name:", "stats.average" "Batting Average:").
    static QString labelForKey(const QString& key);

protected:
    QWidget* loadView() override;

private:
    void observedChange(const std::weak_ptr<RootData>& record, const QString& key, const TSKeyValueChange& change);

    TSSportMode m_sportMode = TSSportMode::None;
    std::weak_ptr<PlayerData> m_player;
    PlayerObjectController* m_objectController = nullptr;
    QPointer<QWidget> m_gridView;
    QPointer<QScrollArea> m_statsScrollView;
    QPointer<PlayerImageView> m_photoWell;
    // The observations made by startObserving, by the player they were made for.
    std::map<const PlayerData*, std::vector<TSObservation>> m_observations;
};
