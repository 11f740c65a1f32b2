#pragma once

#include <QPointer>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

#include <QLabel>
#include <QPushButton>

#include "TSScoreTextFieldView.h"

// The last radar speed under a title, with a button that clears it. The
// value lives in the sport screen under "radar"; 0 shows as an empty field.
class RadarViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit RadarViewController(QObject* parent = nullptr);
    ~RadarViewController() override;

    NumberDisplayDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(NumberDisplayDataSource* dataSource) { m_dataSource = dataSource; }
    qint64 radar() const { return m_radar; }

    QLabel* titleField();
    TSScoreTextFieldView* representedObjectValueField();
    QPushButton* clearButton();

    // The value field's action: its number becomes the radar value.
    virtual void setStringValue(const QString& text);
    void clearRadar();
    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override { updateValue(); }

private:
    void display();
    void store(qint64 value);

    NumberDisplayDataSource* m_dataSource = nullptr;
    qint64 m_radar = 0;
    QPointer<QLabel> m_titleField;
    QPointer<TSScoreTextFieldView> m_valueField;
    QPointer<QPushButton> m_clearButton;
};
