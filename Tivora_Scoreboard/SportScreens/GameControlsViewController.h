#pragma once

#include <QBoxLayout>
#include <QList>
#include <QPointer>

#include <memory>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

class QBoxLayout;

// The base of every game panel: one row of game-wide controls (clocks,
// period, possession, horn ...). Number displays ask the panel, the panel
// asks its data source; the horn goes to the delegate.
class GameControlsViewController : public SportsPanelController,
                                   public NumberDisplayDelegate,
                                   public NumberDisplayDataSource,
                                   public ButtonViewControllerProtocol {
    Q_OBJECT
public:
    explicit GameControlsViewController(QObject* parent = nullptr);
    ~GameControlsViewController() override;

    // The panel's controls in display order; the panel owns them.
    QList<SportsPanelController*> controls() const { return m_controls; }
    void addControl(SportsPanelController* control);
    // Puts a control (owned from then on) at index, at the end beyond it.
    void insertControl(SportsPanelController* control, qsizetype index);
    // Takes the control at index off the panel; the caller owns it.
    std::unique_ptr<SportsPanelController> takeControlAt(qsizetype index);
    virtual GameViewControllerDelegate* delegate() const { return m_delegate; }
    virtual void setDelegate(GameViewControllerDelegate* delegate) { m_delegate = delegate; }
    virtual GameViewControllerDataSource* dataSource() const { return m_dataSource; }
    virtual void setDataSource(GameViewControllerDataSource* dataSource) { m_dataSource = dataSource; }
    ButtonViewController* hornController() const { return m_hornController; }
    void setHornController(ButtonViewController* horn);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    virtual void layoutControls();
    virtual void createControls() {}
    virtual void reconfigureControls() {}
    virtual void updateControls();
    virtual void setControlled(bool /*controlled*/) {}
    virtual void updateSubpanels() {}

    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValue(const QString& key) override;
    QString displayString(qint64 value, const QString& key) override;
    qint64 minimumValue(const QString& key) override;
    qint64 maximumValue(const QString& key) override;
    void buttonPressed(ButtonViewController* button) override;

    void viewWillAppear() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // The row the controls' views go into (a subclass's own view).
    void setStackView(QBoxLayout* stackView) { m_stackView = stackView; }

private:
    QList<SportsPanelController*> m_controls;
    GameViewControllerDelegate* m_delegate = nullptr;
    GameViewControllerDataSource* m_dataSource = nullptr;
    ButtonViewController* m_hornController = nullptr;
    qint64 m_tag = -1;
    QPointer<QBoxLayout> m_stackView;
};
