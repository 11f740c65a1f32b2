/*
 * Declares two panels that differ only in what they pass to a common base. The base has a
 * protected constructor, so panels come from the init functions of the subclasses.
 */
#pragma once

#include "GameControlsViewController.h"

// A forward declaration is enough here, because the header uses the type only through pointers.
class NumberDisplayController;

// One number display for "hits" (BaseballHitsViewController) or "errors"
// (BaseballErrorViewController); disabled while a controller drives the game.
class BaseballCountPanel : public GameControlsViewController {
    Q_OBJECT
public:
    NumberDisplayController* numberController() const { return m_number; }
    // True disables the display and its step buttons; false enables them again.
    void setControlled(bool controlled) override;

protected:
    BaseballCountPanel(GameViewControllerDelegate* delegate, GameViewControllerDataSource* dataSource,
                       const QString& title, const QString& key);

private:
    // Refers to the display handed to addControl in the constructor, so it must not be deleted
    // through this pointer.
    NumberDisplayController* m_number = nullptr;
};

class BaseballHitsViewController : public BaseballCountPanel {
    Q_OBJECT
public:
    static std::unique_ptr<BaseballHitsViewController> init(GameViewControllerDelegate* delegate,
                                                            GameViewControllerDataSource* dataSource);

private:
    BaseballHitsViewController(GameViewControllerDelegate* delegate, GameViewControllerDataSource* dataSource);
};

class BaseballErrorViewController : public BaseballCountPanel {
    Q_OBJECT
public:
    static std::unique_ptr<BaseballErrorViewController> init(GameViewControllerDelegate* delegate,
                                                             GameViewControllerDataSource* dataSource);

private:
    BaseballErrorViewController(GameViewControllerDelegate* delegate, GameViewControllerDataSource* dataSource);
};
