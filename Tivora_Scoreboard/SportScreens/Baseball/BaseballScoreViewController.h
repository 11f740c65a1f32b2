#pragma once

#include <optional>

#include "BaseballPanelProtocols.h"
#include "GameControlsViewController.h"

class GameClockViewController;
class InningLabelsViewController;
class InningsViewController;
class RadarViewController;

// The baseball line score with the game clock, the radar speed and the
// horn. The header and the two team rows ask this panel, which maps their
// questions onto the sport screen's values (team 0 "home", 1 "visitor").
class BaseballScoreViewController : public GameControlsViewController, public InningsDisplayDataSource {
    Q_OBJECT
public:
    static std::unique_ptr<BaseballScoreViewController> init(GameViewControllerDelegate* delegate,
                                                             GameViewControllerDataSource* dataSource);
    ~BaseballScoreViewController() override;

    InningLabelsViewController* inningsLabelViewController() const { return m_labels; }
    InningsViewController* teamOneInningsViewController() const { return m_teamOne; }
    InningsViewController* teamTwoInningsViewController() const { return m_teamTwo; }
    RadarViewController* radarController() const { return m_radar; }
    GameClockViewController* gameClockControl() const { return m_gameClock; }
    bool isControlled() const { return m_isControlled; }

    void setDataSource(GameViewControllerDataSource* dataSource) override;

    // InningsDisplayDataSource.
    qint64 numberOfInnings() override;
    qint64 currentInning() override;
    bool isAtBat(InningsViewController* row) override;
    void setString(const QString& value, const QString& key, qint64 team) override;
    std::optional<QString> string(const QString& key, qint64 team) override;
    void setRuns(qint64 runs, qint64 inning, qint64 team) override;
    qint64 runs(qint64 inning, qint64 team) override;

    // Marks the side at bat (0 or 1) unless a controller drives the game.
    void setAtBat(qint64 team);
    void reloadInningLabels();
    void updateInningFields();
    void updateTotals();
    void reloadSubpanels();

    void updateControls() override;
    void setControlled(bool controlled) override;
    void viewWillAppear() override;

protected:
    void viewDidLoad() override;

private:
    explicit BaseballScoreViewController(QObject* parent = nullptr);
    void connectChildren();

    InningLabelsViewController* m_labels = nullptr;
    InningsViewController* m_teamOne = nullptr;
    InningsViewController* m_teamTwo = nullptr;
    RadarViewController* m_radar = nullptr;
    GameClockViewController* m_gameClock = nullptr;
    bool m_isControlled = false;
};
