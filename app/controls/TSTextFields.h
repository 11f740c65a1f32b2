#pragma once

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include "TSOutlineView.h"

class TSTextFieldDelegate;

// A label whose text fades out towards its right edge: fully shown up to
// (fadeOutPoint - 0.3) of the width, hidden from fadeOutPoint on.
class TSFadeoutTextField : public QLabel {
    Q_OBJECT
public:
    explicit TSFadeoutTextField(QWidget* parent = nullptr);
    bool shouldFadeOut() const { return m_shouldFadeOut; }
    // Redraws only when the value changes.
    void setShouldFadeOut(bool fade);
    double fadeOutPoint() const { return m_fadeOutPoint; }
    void setFadeOutPoint(double point) { m_fadeOutPoint = point; }
    // The gray mask of the field's size: white where the text shows.
    QImage fadeMask() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as the label draws it: rich text as rich text (the markup
    // is never shown), wrapped where the label wraps.
    void drawLabelText(QPainter& painter) const;

    bool m_shouldFadeOut = false;
    double m_fadeOutPoint = 0.8;
};

// Told when a notifying text field takes the focus.
class TSTextFieldDelegate {
public:
    virtual ~TSTextFieldDelegate() = default;
    virtual void textFieldDidBecomeFirstResponder(QLineEdit* field) = 0;
};

class TSNotifyingTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TSNotifyingTextField(QWidget* parent = nullptr);
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<QObject> m_delegate;
};

// A field whose text is black while enabled and gray while disabled.
class TSTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TSTextField(QWidget* parent = nullptr);
    QColor textColor() const { return palette().color(QPalette::Text); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();
};

// A row of a list that knows whether it is selected (the row views).
class TSTableRowView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; update(); }
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized) { m_emphasized = emphasized; update(); }

private:
    bool m_selected = false;
    bool m_emphasized = false;
};

// Table text in gray 0.15 on a selected row and gray 0.6 elsewhere, with a
// light shadow below, cut at the tail.
class TSTableTextField : public QLabel {
    Q_OBJECT
public:
    explicit TSTableTextField(QWidget* parent = nullptr);
    // The row view two levels up, if that is what holds the field.
    bool isInSelectedRow() const;
    QColor currentTextColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label drawn right aligned and centred vertically, 4 points in from the
// right when there is room.
class MiddleRightAlignedTextFieldCell : public QLabel {
    Q_OBJECT
public:
    explicit MiddleRightAlignedTextFieldCell(const QString& text = QString(), QWidget* parent = nullptr);
    QRectF titleRectForBounds(const QRectF& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows MIDI note numbers by name: 60 is "C3", 69 "A3".
class TSMidiNoteDisplayField : public QLabel {
    Q_OBJECT
public:
    explicit TSMidiNoteDisplayField(QWidget* parent = nullptr);
    static QString stringForMidiNote(qint64 note);
    void takeIntegerValueFrom(qint64 value) { setText(stringForMidiNote(value)); }
};

// What the playlist outline hands to its delegate.
class TSPlaylistOutlineKeyHandler {
public:
    virtual ~TSPlaylistOutlineKeyHandler() = default;
    virtual void outlineViewHandleDownKey(TSOutlineView* outline) = 0;
    virtual void outlineViewHandleUpKey(TSOutlineView* outline) = 0;
};

// The playlist outline: Up and Down go to the delegate (the outline does
// not move its selection), Left and Right become navigation notifications.
class TSPlaylistOutlineView : public TSOutlineView {
    Q_OBJECT
public:
    using TSOutlineView::TSOutlineView;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A scroll view with no behaviour of its own.
class TSDebugScrollView : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
};
