#pragma once

#include <QList>
#include <QPointer>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class TSScoreTextFieldView;

// One integer game value under a title, with "+" and "-" buttons that step
// it and a value field that takes a typed value. The value is known only by
// its key; it is read from and written to the data source.
class NumberDisplayController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit NumberDisplayController(QObject* parent = nullptr);
    ~NumberDisplayController() override;

    static std::unique_ptr<NumberDisplayController> initWithDelegate(NumberDisplayDelegate* delegate,
                                                                     NumberDisplayDataSource* dataSource,
                                                                     const QString& title, const QString& key,
                                                                     const QList<qint64>& buttonValues,
                                                                     int orientation);

    NumberDisplayDelegate* delegate() const { return m_delegate; }
    void setDelegate(NumberDisplayDelegate* delegate) { m_delegate = delegate; }
    NumberDisplayDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(NumberDisplayDataSource* dataSource) { m_dataSource = dataSource; }
    QString key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    // 0 horizontal, 1 vertical.
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    bool hideButtons() const { return m_hideButtons; }
    void setHideButtons(bool hide);
    // Whether the operator changes the value here: a value the screen
    // computes shows dimmed steps and a field that takes no click, with the
    // reason as their tool tip.
    bool isOperatorEditable() const { return m_operatorEditable; }
    void setOperatorEditable(bool editable, const QString& reason = QString());
    qint64 maxIntegerValue() const { return m_maxIntegerValue; }
    void setMaxIntegerValue(qint64 value) { m_maxIntegerValue = value; }
    qint64 minIntegerValue() const { return m_minIntegerValue; }
    void setMinIntegerValue(qint64 value) { m_minIntegerValue = value; }
    qint64 integerValue() const { return m_integerValue; }
    void setIntegerValue(qint64 value) { m_integerValue = value; }
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    QList<qint64> buttonValues() const { return m_buttonValues; }
    void setButtonValues(const QList<qint64>& values) { m_buttonValues = values; }
    QList<qint64> valueSet() const { return m_valueSet; }
    void setValueSet(const QList<qint64>& values) { m_valueSet = values; }

    void setTitle(const QString& title) override;
    QLabel* titleField();
    TSScoreTextFieldView* representedObjectValueField();
    QBoxLayout* increaseStackView();
    QBoxLayout* decreaseStackView();
    // The step buttons of each stack, in order.
    QList<QPushButton*> increaseButtons() const;
    QList<QPushButton*> decreaseButtons() const;

    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }
    void updateValueField();
    void updateButtons();
    // The actions of the step buttons (tag: the position in buttonValues)
    // and of the value field.
    void increaseValue(int tag);
    void decreaseValue(int tag);
    void setStringValue(const QString& text);
    // The last note that a typed value met a limit ("1000 is the most this
    // takes: 1234 was typed."), shown under the field for limitNoteMs.
    QString limitNote() const { return m_limitNote; }
    QLabel* limitNoteLabel() const { return m_limitLabel; }
    static constexpr int limitNoteMs = 6000;

    // A controller with the same delegate, data source, title, key and
    // steps, vertical; limits, value, value set and hiding are not copied.
    std::unique_ptr<NumberDisplayController> copy() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void store(qint64 value);
    QPushButton* makeButton(const QString& title, bool increase, int tag);
    void applyOperatorEditable();
    void tellLimit(const QString& note);

    NumberDisplayDelegate* m_delegate = nullptr;
    NumberDisplayDataSource* m_dataSource = nullptr;
    QString m_key = QStringLiteral("none");
    int m_orientation = 1;
    bool m_hideButtons = false;
    bool m_operatorEditable = true;
    bool m_operatorEditableSet = false;
    QString m_notEditableReason;
    qint64 m_maxIntegerValue = 0;
    qint64 m_minIntegerValue = 0;
    qint64 m_integerValue = 0;
    bool m_isEnabled = true;
    QList<qint64> m_buttonValues{1};
    QList<qint64> m_valueSet;
    QString m_limitNote;
    QPointer<QLabel> m_limitLabel;
    QPointer<QLabel> m_titleField;
    QPointer<TSScoreTextFieldView> m_valueField;
    QBoxLayout* m_increaseStack = nullptr;
    QBoxLayout* m_decreaseStack = nullptr;
    QPointer<QWidget> m_increaseHolder;
    QPointer<QWidget> m_decreaseHolder;
};
