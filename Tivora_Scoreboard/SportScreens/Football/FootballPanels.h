#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "NumberDisplayController.h"
#include "PossessionPeriodClockGameViewController.h"
#include "TeamViewController.h"

class FootballLocationViewController;

// A football side: Score (steps 1, 3 and 6) and T.O.L.
class FootballTeamViewController : public TeamViewController {
    Q_OBJECT
public:
    explicit FootballTeamViewController(QObject* parent = nullptr) : TeamViewController(parent) {}
    void buildControls() override;
};

// The football game panel: the possession, period and clocks row with the
// period titled "Quarter" and shown as "OT" from the fifth on.
class FootballGameControlsViewController : public PossessionPeriodClockGameViewController {
    Q_OBJECT
public:
    explicit FootballGameControlsViewController(QObject* parent = nullptr)
        : PossessionPeriodClockGameViewController(parent)
    {
    }
    QString displayString(qint64 value, const QString& key) override;
    qint64 maximumValue(const QString& key) override;

protected:
    void viewDidLoad() override;
};

// The small popover of the location panel: down, to go and ball on typed at
// once; Enter in any field applies all three and closes it.
class FootballLocationPopupViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit FootballLocationPopupViewController(QObject* parent = nullptr) : SportsPanelController(parent) {}

    FootballLocationViewController* delegate() const { return m_delegate; }
    void setDelegate(FootballLocationViewController* delegate) { m_delegate = delegate; }
    QLineEdit* downTextField();
    QLineEdit* toGoTextField();
    QLineEdit* ballOnTextField();

    // The fields take the panel's current values.
    void viewWillAppear() override;
    // Enter in a field.
    void updateDownToGoBallOn();
    // A first down typed: ten to go.
    void controlTextDidEndEditing(QLineEdit* field);

protected:
    QWidget* loadView() override;

private:
    QLineEdit* makeField(QPointer<QLineEdit>& field, const QString& name);

    FootballLocationViewController* m_delegate = nullptr;
    QPointer<QLineEdit> m_downTextField;
    QPointer<QLineEdit> m_toGoTextField;
    QPointer<QLineEdit> m_ballOnTextField;
};

// Between the team panels: down, to go and ball on, and the Edit button
// that opens the popover.
class FootballLocationViewController : public TeamViewController {
    Q_OBJECT
public:
    explicit FootballLocationViewController(QObject* parent = nullptr);
    ~FootballLocationViewController() override;

    NumberDisplayController* downController() const { return m_downController; }
    NumberDisplayController* toGoController() const { return m_toGoController; }
    NumberDisplayController* ballOnController() const { return m_ballOnController; }
    FootballLocationPopupViewController* popoverViewController() const { return m_popoverViewController.get(); }
    QPushButton* editButton() const { return m_editButton; }
    // The popover, made on first use; null until then.
    QWidget* editLocationPopUpController() const { return m_popover; }

    void buildControls() override;
    qint64 minimumValue(const QString& key) override;
    qint64 maximumValue(const QString& key) override;
    // The Edit button's action: the popover below the button.
    void editDownToGoBallOn();
    // The popover's typed values into the three displays, then it closes.
    void applyPopupValues();

protected:
    QWidget* loadView() override;

private:
    QPointer<NumberDisplayController> m_downController;
    QPointer<NumberDisplayController> m_toGoController;
    QPointer<NumberDisplayController> m_ballOnController;
    std::unique_ptr<FootballLocationPopupViewController> m_popoverViewController;
    QPointer<QWidget> m_popover;
    QPointer<QPushButton> m_editButton;
};
