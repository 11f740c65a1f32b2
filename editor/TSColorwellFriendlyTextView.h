#pragma once

#include "TSEditActions.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSTextEditingView.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QMimeData;
class TSAttributedString;
class TSTextLayout;
class TSUndoManager;

// The text view a text element is edited in on the slide editor's canvas. It
// draws and edits the element's own text storage (laid out as the element
// lays it out), with a caret in the element's insertion-point colour, a
// selection, typing attributes and undo through the element's document.
// Colour wells and the font panel change the selection through
// changeAttributes() without taking the view's focus.
//
// Option-return and shift-return insert nothing: they post
// "TSColorwellFriendlyTextViewOptionReturnNotification" (option, with or
// without shift) or "TSColorwellFriendlyTextViewShiftReturnNotification"
// with the view as object and the key's modifiers under "event".
//
// A run of typing is one undo step, as is a run of Backspace or of Delete: it
// ends when the caret is moved, when anything else changes the text or the
// document's undo steps, and at undo and redo.
class TSColorwellFriendlyTextView : public QWidget, public TSTextEditingView, public TSEditActionTarget {
    Q_OBJECT
public:
    static inline const QString optionReturnNotification = QStringLiteral("TSColorwellFriendlyTextViewOptionReturnNotification");
    static inline const QString shiftReturnNotification = QStringLiteral("TSColorwellFriendlyTextViewShiftReturnNotification");

    TSColorwellFriendlyTextView(TSTextElement* element, const QRectF& frame, QWidget* parent = nullptr);
    ~TSColorwellFriendlyTextView() override;

    // Makes the text elements edit in this view.
    static void install();

    QWidget* widget() override { return this; }
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame) override;
    void setMinMaxSize(const QSizeF& minimum, const QSizeF& maximum) override;
    QList<TSTextRange> selectedRanges() const override;
    void setSelectedRange(TSTextRange range) override;
    void selectAll() override;
    QVariantMap typingAttributes() const override { return m_typingAttributes; }
    void setTypingAttributes(const QVariantMap& attributes) override;
    void changeAttributes(const TSAttributeConverter& converter) override;
    void setInsertionPointColor(const QColor& color) override;
    QColor insertionPointColor() const override { return m_insertionPointColor; }
    void setNeedsDisplay() override { update(); }
    void release() override;

    // The canvas's zoom: the frame stays in slide pixels, the view is drawn
    // and hit at the magnification.
    double magnification() const { return m_magnification; }
    void setMagnification(double magnification);

    // The text index nearest a point of the view (slide pixels from its origin).
    qsizetype indexAtPoint(const QPointF& point) const;
    qsizetype insertionIndex() const { return m_position; }

    // Pasteboard: the selection as plain text and RTF; pasting takes RTF
    // when offered (keeping its runs, without fixed right indents), else
    // plain text in the typing attributes.
    void copy();
    void cut();
    void paste();
    void pasteAsPlainText();
    void deleteSelection();
    bool validateEditAction(TSEditAction action) const override;
    void performEditAction(TSEditAction action) override;
    // A positive tail indent (a right margin measured from the left) becomes
    // 0; a negative one (from the right) stays. Runs without a paragraph
    // style keep none.
    static void removeFixedTailIndents(TSAttributedString& text);
    // The context menu: Cut, Copy, Paste, then one "Paste and Match Style".
    QMenu* defaultMenu();
    // The context menu at a text index: over a misspelt word, the
    // dictionary's guesses (choosing one replaces the word, one undo step),
    // "Ignore Spelling" and "Learn Spelling" come first.
    QMenu* menuForIndex(qsizetype index);
    static void insertPasteAndMatchStyleItem(QMenu* menu);

    // Continuous spell checking: the misspelt words of the text, drawn with a
    // red wavy underline. The word being typed at the caret is marked once
    // the caret leaves it.
    bool isContinuousSpellCheckingEnabled() const { return m_spellChecking; }
    void setContinuousSpellCheckingEnabled(bool enabled);
    QList<TSTextRange> markedMisspellings() const;
    // The marked word that holds or ends at the index, if any.
    std::optional<TSTextRange> misspellingAtIndex(qsizetype index) const;
    // Replaces a range of the text with a word in the range's own attributes,
    // as one undo step named name.
    void replaceWord(TSTextRange range, const QString& word, const QString& name);
    // The input method's composition, shown underlined at the caret and not
    // yet part of the text.
    QString preeditString() const { return m_preedit; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The text as shown: the storage with the composition at the caret.
    TSAttributedString shownText() const;
    qsizetype shownIndex(qsizetype index) const;
    std::unique_ptr<TSTextLayout> layout() const;
    QRectF caretRect(const TSTextLayout& layout) const;
    bool elementAlive() const { return m_element && !m_elementToken.expired(); }
    TSTextRange selection() const;
    enum class TypingKind { None, Insertion, DeletionBackward, DeletionForward };
    void setSelection(qsizetype anchor, qsizetype position);
    void replaceSelection(const QString& text, TypingKind kind = TypingKind::None);
    void replaceRange(TSTextRange range, const TSAttributedString& replacement, const QString& actionName,
                      TypingKind kind, bool continuesRun);
    bool continuesTypingRun(TypingKind kind, TSUndoManager* undo) const;
    void deleteBackward(bool forward);
    void moveCaret(qsizetype to, bool extend);
    void refreshTypingAttributes();
    // The text changed under the view (an undo): the caret stays inside it.
    void clampSelectionToText();

    TSTextElement* m_element;
    std::weak_ptr<void> m_elementToken;
    QRectF m_frame;
    QSizeF m_minimumSize;
    QSizeF m_maximumSize;
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    QVariantMap m_typingAttributes;
    QColor m_insertionPointColor = Qt::white;
    double m_magnification = 1.0;
    bool m_spellChecking = true;
    bool m_typingWord = false; // the last key typed a character at the caret
    // The typing run whose undo step is the document's last one.
    struct TypingRun {
        TypingKind kind = TypingKind::None;
        const TSUndoManager* undo = nullptr;
        int undoCount = -1;
        qsizetype caret = -1;
        QString text;
    };
    TypingRun m_typingRun;
    std::vector<TSNotificationToken> m_notificationTokens;
    TSObservation m_textObservation;
    QString m_preedit;
    int m_preeditCursor = 0;
};
