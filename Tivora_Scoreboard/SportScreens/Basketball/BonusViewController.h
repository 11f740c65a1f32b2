#pragma once

#include <QPointer>
#include <QString>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

class QLabel;
class QPushButton;

// Where the bonus panel reads and stores its two flags.
class BonusDisplayDataSource {
public:
    virtual ~BonusDisplayDataSource() = default;
    virtual void setBonus(bool on, const QString& key) = 0;
    virtual bool bonus(const QString& key) = 0;
};

// A title over two on/off buttons, "1" and "2", for the first and second
// bonus light of one side ("bonus1", "bonus2"). Pressing "2" turns "1" on
// too, turning "1" off turns "2" off too; a refresh shows the flags as they
// are. Main thread only.
class BonusViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit BonusViewController(QObject* parent = nullptr);
    ~BonusViewController() override;

    // Not owned; may be absent.
    BonusDisplayDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(BonusDisplayDataSource* dataSource) { m_dataSource = dataSource; }

    bool bonus1() const { return m_bonus1; }
    bool bonus2() const { return m_bonus2; }

    QLabel* titleField();
    QPushButton* button1();
    QPushButton* button2();

    void setTitle(const QString& title) override;

    void bonus1Action(QPushButton* sender);
    void bonus2Action(QPushButton* sender);

    // UpdateControlValueProtocol.
    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    BonusDisplayDataSource* m_dataSource = nullptr;
    bool m_bonus1 = false;
    bool m_bonus2 = false;
    QPointer<QLabel> m_titleField;
    QPointer<QPushButton> m_button1;
    QPointer<QPushButton> m_button2;
};
