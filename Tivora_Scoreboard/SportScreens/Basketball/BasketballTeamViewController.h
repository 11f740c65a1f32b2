#pragma once

#include <memory>
#include <vector>

#include "BonusViewController.h"
#include "TeamViewController.h"

// One side of the basketball screen: score, fouls, the two bonus lights and
// the time-outs left. Values go through the data source (the screen).
class BasketballTeamViewController : public TeamViewController, public BonusDisplayDataSource {
    Q_OBJECT
public:
    explicit BasketballTeamViewController(QObject* parent = nullptr);
    ~BasketballTeamViewController() override;

    void buildControls() override;
    BonusViewController* bonusViewController() const { return m_bonus; }

    // BonusDisplayDataSource: the flags of this panel's side.
    void setBonus(bool on, const QString& key) override;
    bool bonus(const QString& key) override;

private:
    std::vector<std::unique_ptr<SportsPanelController>> m_ownedControls;
    BonusViewController* m_bonus = nullptr;
};
