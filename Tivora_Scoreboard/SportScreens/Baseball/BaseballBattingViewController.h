#pragma once

#include "GameControlsViewController.h"

class NumberDisplayController;

// The batter's count: New Batter, balls, strikes and outs, and the runs of
// the side at bat. A controller driving the game locks the runs only.
class BaseballBattingViewController : public GameControlsViewController {
    Q_OBJECT
public:
    // The delegate is the screen as BaseballGameViewControllerDelegate too.
    static std::unique_ptr<BaseballBattingViewController> init(GameViewControllerDelegate* delegate,
                                                               GameViewControllerDataSource* dataSource);

    NumberDisplayController* runsController() const { return m_runsController; }
    ButtonViewController* newBatterController() const { return m_newBatterController; }

    QString displayString(qint64 value, const QString& key) override;
    void setControlled(bool controlled) override;
    void buttonPressed(ButtonViewController* button) override;

private:
    explicit BaseballBattingViewController(QObject* parent = nullptr) : GameControlsViewController(parent) {}

    NumberDisplayController* m_runsController = nullptr;
    ButtonViewController* m_newBatterController = nullptr;
};

// Disables (or enables) a number display with its step buttons and reloads it.
void TSSetNumberDisplayEnabled(NumberDisplayController* display, bool enabled);
