/*
 * Declares a panel that also acts as the data source of its own children. It therefore joins two
 * bases and routes the integer calls of one to the implementation in the other.
 */
#pragma once

#include "GameControlsViewController.h"

class AtBatViewController;
class NumberDisplayController;

// The inning panel: the current inning (up to 50) and the at-bat selector.
class BaseballInningViewController : public GameControlsViewController, public StringAndNumberDisplayDataSource {
    Q_OBJECT
public:
    // The panel does not take ownership of either argument; the caller owns the returned panel.
    static std::unique_ptr<BaseballInningViewController> init(GameViewControllerDelegate* delegate,
                                                              GameViewControllerDataSource* dataSource);

    AtBatViewController* atBatViewController() const { return m_atBatViewController; }
    NumberDisplayController* inningController() const { return m_inningController; }

    void setStringValue(const QString& value, const QString& key) override;
    QString stringValue(const QString& key) override;
    qint64 maximumValue(const QString& key) override;
    // A controller driving the game disables the at-bat selector only.
    void setControlled(bool controlled) override;

    // A function inherited from one base does not override a virtual of the same name in the
    // other, so this and integerValue connect the two by hand. The at-bat selector stores its side
    // through here.
    void setIntegerValue(qint64 value, const QString& key) override { GameControlsViewController::setIntegerValue(value, key); }
    qint64 integerValue(const QString& key) override { return GameControlsViewController::integerValue(key); }

private:
    explicit BaseballInningViewController(QObject* parent = nullptr) : GameControlsViewController(parent) {}

    // Both are set in init and point to controls handed to addControl; they are null before that.
    AtBatViewController* m_atBatViewController = nullptr;
    NumberDisplayController* m_inningController = nullptr;
};
