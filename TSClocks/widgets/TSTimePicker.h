#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class TSGCDTimer;
class TSTimeFormatter;
class TSTimePicker;
class TSTimePickerField;

enum class TSTimerAMPMFormat : int { am = 0, pm = 1, twentyFourHour = 2 };

// Told of every change the operator makes in a picker.
class TSTimePickerDelegate {
public:
    virtual ~TSTimePickerDelegate() = default;
    // After each change of a component, with the picker's time in seconds.
    virtual void timePickerDidChangeTime(TSTimePicker* picker, double time) = 0;
    // After each change between AM, PM and 24-hour display.
    virtual void timePickerDidChange24HourTime(TSTimePicker*, bool) {}
};

// What a field hands its picker.
class TSTimePickerFieldDelegate {
public:
    virtual ~TSTimePickerFieldDelegate() = default;
    virtual void timePickerFieldKeyDown(TSTimePickerField* field, QKeyEvent* event) = 0;
};

// One field of a picker: a number (or AM/PM) that takes keys but never opens
// a text editor. Digits typed within one second of the first build a value.
class TSTimePickerField : public QLabel {
    Q_OBJECT
public:
    explicit TSTimePickerField(QWidget* parent = nullptr);
    ~TSTimePickerField() override;

    TSTimePickerFieldDelegate* textEntryDelegate() const { return m_textEntryDelegate; }
    void setTextEntryDelegate(TSTimePickerFieldDelegate* delegate) { m_textEntryDelegate = delegate; }
    qint64 typedCharacterCount() const { return m_typedCharacterCount; }
    void setTypedCharacterCount(qint64 count) { m_typedCharacterCount = count; }
    bool isTyping() const { return m_isTyping; }
    bool mouseInsideView() const { return m_mouseInsideView; }

    static constexpr qint64 typingWindowSeconds = 1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void endTyping();

    TSTimePickerFieldDelegate* m_textEntryDelegate = nullptr;
    bool m_mouseInsideView = false;
    qint64 m_typedCharacterCount = 0;
    bool m_isTyping = false;
    std::shared_ptr<TSGCDTimer> m_editingTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A row of fields for hours, minutes, seconds and hundredths of a second
// (and AM/PM for a time of day), chosen by a time formatter. Digits, arrow
// keys, Tab, ":" and "." edit it; every change goes to the delegate as
// seconds. Main thread only.
class TSTimePicker : public QWidget, public TSTimePickerFieldDelegate {
    Q_OBJECT
public:
    explicit TSTimePicker(QWidget* parent = nullptr);
    ~TSTimePicker() override;

    // Seconds: hours x 3600 + minutes x 60 + seconds + hundredths / 100.
    double time() const;
    // Split by the formatter; tells the delegate nothing.
    void setTime(double seconds);

    // Shared with the caller; setting it rebuilds the fields.
    std::shared_ptr<TSTimeFormatter> timeFormat() const { return m_timeFormat; }
    void setTimeFormat(const std::shared_ptr<TSTimeFormatter>& format);

    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color) { m_strokeColor = color; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    TSTimePickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSTimePickerDelegate* delegate) { m_delegate = delegate; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }

    TSTimerAMPMFormat ampmFormat() const { return m_ampmFormat; }
    qint64 hours() const { return m_hours; }
    qint64 minutes() const { return m_minutes; }
    qint64 seconds() const { return m_seconds; }
    // The fraction field's value, in hundredths of a second.
    qint64 milliseconds() const { return m_milliseconds; }

    // The fields and separators, made on first use.
    TSTimePickerField* hoursField();
    TSTimePickerField* minutesField();
    TSTimePickerField* secondsField();
    TSTimePickerField* millisecondsField();
    TSTimePickerField* ampmField();
    // The views the row shows, in order.
    QList<QWidget*> shownViews() const;

    void rebuildFields();
    void timePickerFieldKeyDown(TSTimePickerField* field, QKeyEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSTimePickerField* makeField();
    QLabel* makeSeparator(const QString& text);
    QLabel* separator(QPointer<QLabel>& label, const QString& text);
    bool isShown(QWidget* view) const;
    bool isTimeOfDay() const;
    void setHours(qint64 hours);
    void setMinutes(qint64 minutes);
    void setSeconds(qint64 seconds);
    void setMilliseconds(qint64 hundredths);
    void setAmpmFormat(TSTimerAMPMFormat format);
    void refreshHours();
    void refreshMinutes();
    void refreshSeconds();
    void refreshMilliseconds();
    void refreshAmpm();
    void notifyTime();
    void moveFocus(TSTimePickerField* from, bool forward);
    void digitEntry(TSTimePickerField* field, qint64 digit);
    void step(TSTimePickerField* field, bool up);

    QColor m_strokeColor = Qt::black;
    QColor m_fillColor = Qt::white;
    TSTimePickerDelegate* m_delegate = nullptr;
    double m_fontSize = 14;
    std::shared_ptr<TSTimeFormatter> m_timeFormat;
    QHBoxLayout* m_fieldsStack = nullptr;
    QPointer<TSTimePickerField> m_hoursField;
    QPointer<TSTimePickerField> m_minutesField;
    QPointer<TSTimePickerField> m_secondsField;
    QPointer<TSTimePickerField> m_millisecondsField;
    QPointer<TSTimePickerField> m_ampmField;
    QPointer<QLabel> m_hmSeparatorView;
    QPointer<QLabel> m_msSeparatorView;
    QPointer<QLabel> m_smsSeparatorView;
    QList<QWidget*> m_shown;
    bool m_blockDelegateNotification = false;
    TSTimerAMPMFormat m_ampmFormat = TSTimerAMPMFormat::am;
    qint64 m_hours = 0;
    qint64 m_minutes = 0;
    qint64 m_seconds = 0;
    qint64 m_milliseconds = 0;
};
