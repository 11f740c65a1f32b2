#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class TSScoreTextFieldView;

// The popover of the score field: one editable text field. Return (and the
// other commands that are no editing keys) copies its text into the field;
// closing the popover sends the field's action. It belongs to the field's
// window and closes when the focus leaves it, on Escape, and when another
// window comes up.
class TSSportsScorePopoverViewController : public QWidget {
    Q_OBJECT
public:
    explicit TSSportsScorePopoverViewController(TSScoreTextFieldView* representedObject);

    QLineEdit* textField() const { return m_textField; }
    TSScoreTextFieldView* representedObject() const { return m_representedObject; }
    // The field is going: its editing ends without a word to it.
    void forgetField() { m_representedObject = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void commit();

    QPointer<TSScoreTextFieldView> m_representedObject;
    QLineEdit* m_textField = nullptr;
};

// The large value field of the number displays: not editable in place; a
// click opens a small popover to type a value.
class TSScoreTextFieldView : public QLabel {
    Q_OBJECT
public:
    explicit TSScoreTextFieldView(QWidget* parent = nullptr);
    ~TSScoreTextFieldView() override;

    QString stringValue() const { return text(); }
    // Sets the text, then closes the popover.
    void setStringValue(const QString& value);
    // The owner's action, sent when the popover's editing ends.
    void setAction(std::function<void(TSScoreTextFieldView*)> action) { m_action = std::move(action); }
    void performClick();
    TSSportsScorePopoverViewController* popOver() const { return m_popOver; }
    void openPopover();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(TSScoreTextFieldView*)> m_action;
    QPointer<TSSportsScorePopoverViewController> m_popOver;
};
