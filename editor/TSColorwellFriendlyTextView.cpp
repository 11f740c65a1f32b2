/*
 * Edits the text of a TSTextElement in place: the widget draws the laid-out text with selection,
 * caret, composition and spelling marks, and turns keys, mouse, input methods, clipboard and menu
 * choices into changes. The text stays in the element, so handlers ask whether it is alive before
 * touching it. Typing, deletion and spelling changes meet in replaceRange, which edits, records
 * undo and notifies; paste and attribute changes do the same steps themselves. Anchor and position
 * are indexes into the stored text, while the layout also counts the composition, so shownIndex
 * translates between them. Frames and layouts are unscaled, and magnification comes in at widget
 * geometry, painting and mouse input.
 */
#include "TSColorwellFriendlyTextView.h"

#include "TSAttributeConverter.h"
#include "TSLayoutManager.h"
#include "TSModelUndo.h"
#include "TSTextAttributes.h"
#include "TSNotificationCenter.h"
#include "TSRTF.h"
#include "TSSpellChecker.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace {
// Height given to the layout container, large enough that in practice text wraps by the frame's
// width and is not limited by its height.
constexpr double unlimitedHeight = 1.0e7;
}

TSColorwellFriendlyTextView::TSColorwellFriendlyTextView(TSTextElement* element, const QRectF& frame, QWidget* parent)
    : QWidget(parent), m_element(element), m_elementToken(element ? element->lifetimeToken() : std::weak_ptr<void>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setFrame(frame);
    refreshTypingAttributes();
    // The text can change without this view's doing, as when undo brings back a shorter one; the
    // selection must not point past its end.
    if (element)
        m_textObservation = element->observe(QStringLiteral("text"), TSKeyValueObservingOption::None,
                                             [this](const TSKeyValueChange&) { clampSelectionToText(); });
    // Undo and redo end the typing run, whichever way they were asked for.
    for (const QString& name : {TSUndoManagerWillUndoChangeNotification, TSUndoManagerWillRedoChangeNotification})
        m_notificationTokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const TSNotification&) { m_typingRun = TypingRun(); }));
}

TSColorwellFriendlyTextView::~TSColorwellFriendlyTextView() = default;

void TSColorwellFriendlyTextView::install()
{
    // Views made here have no parent; release() is what disposes of them.
    TSTextEditingView::setFactory([](TSTextElement* element, const QRectF& frame) -> TSTextEditingView* {
        return new TSColorwellFriendlyTextView(element, frame);
    });
}

void TSColorwellFriendlyTextView::release()
{
    // The observation ends before the pointer is cleared, so no text change reaches a view without
    // an element. deleteLater keeps the object valid until control is back in the event loop, so
    // release may be called from one of the view's own handlers.
    m_textObservation = TSObservation();
    m_element = nullptr;
    m_elementToken.reset();
    hide();
    deleteLater();
}

void TSColorwellFriendlyTextView::setFrame(const QRectF& frame)
{
    // The unscaled frame is kept, so a later magnification starts from exact values and rounding
    // does not add up.
    m_frame = frame;
    const QRectF scaled(frame.x() * m_magnification, frame.y() * m_magnification, frame.width() * m_magnification,
                        frame.height() * m_magnification);
    // Rounds outward so that no part of the frame is cut off: x 10.2 and width 50.3 at
    // magnification 1.5 give 15.3 to 90.75, and the widget covers 15 to 91.
    setGeometry(scaled.toAlignedRect());
    update();
}

void TSColorwellFriendlyTextView::setMagnification(double magnification)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // mouse input divides by this number.
    if (!(magnification > 0) || magnification == m_magnification)
        return;
    m_magnification = magnification;
    // Limits go first, because Qt holds setGeometry to the current minimum and maximum size;
    // limits of the old scale could cut the new geometry.
    setMinMaxSize(m_minimumSize, m_maximumSize);
    setFrame(m_frame);
}

void TSColorwellFriendlyTextView::setMinMaxSize(const QSizeF& minimum, const QSizeF& maximum)
{
    m_minimumSize = minimum;
    m_maximumSize = maximum;
    setMinimumSize((minimum * m_magnification).toSize());
    // An empty maximum sets no new limit, and the widget keeps the one it has.
    if (!maximum.isEmpty())
        setMaximumSize((maximum * m_magnification).toSize());
}

TSAttributedString TSColorwellFriendlyTextView::shownText() const
{
    // The composition is put into the returned text alone, underlined so that it can be told from
    // real text. It reaches the element's storage when the input method commits it.
    TSAttributedString text = m_element->textStorage();
    if (!m_preedit.isEmpty()) {
        QVariantMap attributes = m_typingAttributes;
        attributes.insert(TSTextAttributeName::underlineStyle, 1);
        text.replaceCharacters(TSTextRange{std::min(m_position, text.length()), 0}, TSAttributedString(m_preedit, attributes));
    }
    return text;
}

qsizetype TSColorwellFriendlyTextView::shownIndex(qsizetype index) const
{
    // An index at the caret moves behind the composition. With the caret at 5 and three composed
    // characters, 4 stays 4, while 5 becomes 8.
    return m_preedit.isEmpty() || index < m_position ? index : index + m_preedit.size();
}

std::unique_ptr<TSTextLayout> TSColorwellFriendlyTextView::layout() const
{
    // Lays out the shown text afresh on each call, so indexes passed to the result must count the
    // composition.
    TSLayoutManager& manager = TSLayoutManager::sharedLayoutManager();
    manager.setContainerSize(QSizeF(m_frame.width(), unlimitedHeight));
    // The layout manager is shared, so the element's caps setting is borrowed for this one layout
    // and the former value put back.
    const bool caps = manager.useAllCaps();
    manager.setUseAllCaps(m_element->useAllCaps());
    auto result = manager.layout(shownText());
    manager.setUseAllCaps(caps);
    return result;
}

QRectF TSColorwellFriendlyTextView::caretRect(const TSTextLayout& l) const
{
    // While composing, the caret stands where the input method put its cursor inside the
    // composition. The result is in unscaled units, and a text without lines gets the default
    // height of 16 at the origin.
    const qsizetype index = m_preedit.isEmpty() ? m_position : m_position + m_preeditCursor;
    double x = 0, top = 0, height = 16;
    const auto& lines = l.lines();
    if (!lines.empty()) {
        // Fragment ranges exclude their end, so the index after the last character lies in none of
        // them and falls to the last line. With ranges 0 to 6 and 6 to 11, index 6 picks the
        // second line by the search and 11 by this default.
        const TSTextLineFragment* line = &lines.back();
        for (const auto& fragment : lines)
            if (index >= fragment.range.location && index < fragment.range.end()) {
                line = &fragment;
                break;
            }
        x = l.xForIndex(index);
        top = line->fragmentRect.top();
        height = line->fragmentRect.height();
    }
    return QRectF(x, top, 1.5, height);
}

// ---- spelling and composition ----

void TSColorwellFriendlyTextView::setContinuousSpellCheckingEnabled(bool enabled)
{
    m_spellChecking = enabled;
    update();
}

QList<TSTextRange> TSColorwellFriendlyTextView::markedMisspellings() const
{
    // The ranges returned are indexes into the stored text; paintEvent shifts them past a
    // composition.
    if (!m_spellChecking || !elementAlive())
        return {};
    QList<TSTextRange> marked = TSSpellChecker::sharedSpellChecker().misspelledRanges(m_element->textStorage().string());
    // Not the word still being typed.
    if (m_typingWord && selection().length == 0)
        marked.removeIf([this](const TSTextRange& r) { return r.end() == m_position; });
    return marked;
}

std::optional<TSTextRange> TSColorwellFriendlyTextView::misspellingAtIndex(qsizetype index) const
{
    if (!m_spellChecking || !elementAlive())
        return std::nullopt;
    // Both ends count, so a caret just behind the last letter still finds the word: one at 4 with
    // length 3 answers to 4 through 7. The word being typed is not left out here, unlike in
    // markedMisspellings.
    for (const TSTextRange& word : TSSpellChecker::sharedSpellChecker().misspelledRanges(m_element->textStorage().string()))
        if (index >= word.location && index <= word.end())
            return word;
    return std::nullopt;
}

void TSColorwellFriendlyTextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!elementAlive()) {
        event->ignore();
        return;
    }
    // One event can carry a commit and a new composition. The commit is applied first, so the
    // composition then sits at the caret it leaves. A replacement length with an empty commit
    // string is a plain deletion.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0) {
            // The input method replaces text beside the caret (a reconversion).
            const qsizetype length = m_element->textStorage().length();
            // The start is relative to the caret: at 5, a start of -3 and a length of 3 select 2
            // to 5. Clamping keeps a range that reaches beyond the text inside it.
            const qsizetype from = std::clamp<qsizetype>(m_position + event->replacementStart(), 0, length);
            const qsizetype to = std::clamp<qsizetype>(from + event->replacementLength(), 0, length);
            m_anchor = from;
            m_position = to;
        }
        // A reconversion gets its own undo step, while an ordinary commit may join the typing run
        // just as keys do.
        replaceSelection(event->commitString(), event->replacementLength() > 0 ? TypingKind::None : TypingKind::Insertion);
        m_typingWord = !event->commitString().isEmpty() && event->commitString().back().isLetterOrNumber();
    }
    m_preedit = event->preeditString();
    // The cursor goes to the end of the composition unless the event names another place.
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            m_preeditCursor = std::clamp(attribute.start, 0, int(m_preedit.size()));
    update();
    // Makes the input method ask for the caret rectangle again, so that its candidate window can
    // follow the text.
    updateMicroFocus();
    event->accept();
}

QVariant TSColorwellFriendlyTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!elementAlive())
        return QWidget::inputMethodQuery(query);
    const QString& text = m_element->textStorage().string();
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle: {
        // The caret comes in unscaled units, but Qt expects widget coordinates here.
        const QRectF r = caretRect(*layout());
        return QRectF(r.x() * m_magnification, r.y() * m_magnification, r.width() * m_magnification,
                      r.height() * m_magnification).toAlignedRect();
    }
    case Qt::ImFont: return TSTextAttributes::fontOf(m_typingAttributes);
    case Qt::ImCursorPosition: return int(m_position);
    case Qt::ImAnchorPosition: return int(m_anchor);
    case Qt::ImSurroundingText: return text;
    case Qt::ImCurrentSelection: return text.mid(selection().location, selection().length);
    case Qt::ImMaximumTextLength: return QVariant();
    default: return QWidget::inputMethodQuery(query);
    }
}

// ---- selection ----

TSTextRange TSColorwellFriendlyTextView::selection() const
{
    // The anchor is where the selection began and the position is its moving end, so either may be
    // the larger. Anchor 8 and position 3 give location 3 and length 5.
    const qsizetype start = std::min(m_anchor, m_position), end = std::max(m_anchor, m_position);
    return TSTextRange{start, end - start};
}

QList<TSTextRange> TSColorwellFriendlyTextView::selectedRanges() const
{
    return {selection()};
}

void TSColorwellFriendlyTextView::setSelection(qsizetype anchor, qsizetype position)
{
    // Sets both ends, clamped to the text, or to 0 without an element. Moving the selection this
    // way also ends the typing run and takes new typing attributes; replaceRange sets the ends
    // itself because it has to keep both.
    const qsizetype length = elementAlive() ? m_element->textStorage().length() : 0;
    m_anchor = std::clamp<qsizetype>(anchor, 0, length);
    m_position = std::clamp<qsizetype>(position, 0, length);
    m_typingRun = TypingRun();
    refreshTypingAttributes();
    if (elementAlive())
        m_element->textViewDidChangeSelection();
    update();
}

void TSColorwellFriendlyTextView::setSelectedRange(TSTextRange range)
{
    setSelection(range.location, range.end());
}

void TSColorwellFriendlyTextView::selectAll()
{
    setSelection(0, elementAlive() ? m_element->textStorage().length() : 0);
}

void TSColorwellFriendlyTextView::refreshTypingAttributes()
{
    if (!elementAlive())
        return;
    const TSAttributedString& text = m_element->textStorage();
    // An empty text has nothing to take attributes from, so the last ones stay and typing goes on
    // in the same style.
    if (text.isEmpty())
        return;
    const TSTextRange s = selection();
    // A selection gives the attributes of its first character, a bare caret those of the character
    // before it: caret 5 reads index 4, and caret 0 reads index 0.
    const qsizetype index = s.length > 0 ? s.location : std::max<qsizetype>(0, m_position - 1);
    m_typingAttributes = text.attributesAtIndex(std::min(index, text.length() - 1));
}

void TSColorwellFriendlyTextView::clampSelectionToText()
{
    if (!elementAlive())
        return;
    // Runs during text changes, so it does no more than pull the ends back and repaint. After an
    // edit of its own, replaceRange sets the caret afterwards.
    const qsizetype length = m_element->textStorage().length();
    m_anchor = std::min(m_anchor, length);
    m_position = std::min(m_position, length);
    update();
}

void TSColorwellFriendlyTextView::setTypingAttributes(const QVariantMap& attributes)
{
    m_typingAttributes = attributes;
    if (elementAlive())
        m_element->textViewDidChangeTypingAttributes();
}

void TSColorwellFriendlyTextView::setInsertionPointColor(const QColor& color)
{
    m_insertionPointColor = color;
    update();
}

// ---- editing ----

void TSColorwellFriendlyTextView::changeAttributes(const TSAttributeConverter& converter)
{
    if (!elementAlive())
        return;
    const TSTextRange s = selection();
    // With nothing selected the change applies to what is typed next; the text is untouched and no
    // undo step is recorded.
    if (s.length == 0) {
        setTypingAttributes(converter.convertAttributes(m_typingAttributes));
        return;
    }
    const TSAttributedString old = m_element->textStorage();
    TSUndoManager* undo = m_element->undoManagerForTextView();
    if (undo)
        undo->beginUndoGrouping();
    // Goes through the selection run by run, converting each run's own attributes, so that
    // differences the converter does not touch survive. The effective range is limited to the
    // selection, which keeps text outside it unchanged.
    m_element->editTextStorage([&](TSAttributedString& storage) {
        qsizetype index = s.location;
        while (index < s.end()) {
            TSTextRange run;
            const QVariantMap attributes = storage.attributesAtIndexLongestEffectiveRange(index, &run, s);
            // An empty run would leave the index where it is and the loop would not end.
            if (run.length <= 0)
                break;
            storage.setAttributes(converter.convertAttributes(attributes), run);
            index = run.end();
        }
    });
    m_element->recordUndoWithText(old, TSModelUndo::localizedActionName("TS_FONT_ATTRIBUTES"));
    if (undo)
        undo->endUndoGrouping();
    refreshTypingAttributes();
    update();
}

bool TSColorwellFriendlyTextView::continuesTypingRun(TypingKind kind, TSUndoManager* undo) const
{
    // The run's step is still the last one, and nothing changed since.
    return kind != TypingKind::None && m_typingRun.kind == kind && undo && m_typingRun.undo == undo
           && undo->groupingLevel() == 0 && !undo->isUndoing() && !undo->isRedoing() && undo->redoCount() == 0
           && undo->undoCount() == m_typingRun.undoCount && undo->undoActionName() == QLatin1String("Typing")
           && selection().length == 0 && m_position == m_typingRun.caret
           && m_element->textStorage().string() == m_typingRun.text;
}

// Replaces the selection, or inserts at the caret, with the current typing attributes. Whether
// this continues a typing run is asked before the edit, because the answer compares text and caret
// with what the last step left.
void TSColorwellFriendlyTextView::replaceSelection(const QString& text, TypingKind kind)
{
    if (!elementAlive())
        return;
    const TSTextRange s = selection();
    // Nothing to remove and nothing to insert, so no empty undo step is made.
    if (s.length == 0 && text.isEmpty())
        return;
    const bool continues = continuesTypingRun(kind, m_element->undoManagerForTextView());
    replaceRange(s, TSAttributedString(text, m_typingAttributes), QStringLiteral("Typing"), kind, continues);
}

void TSColorwellFriendlyTextView::replaceRange(TSTextRange range, const TSAttributedString& replacement,
                                               const QString& actionName, TypingKind kind, bool continuesRun)
{
    // The whole old text is what undo brings back. The first key of a run records it, and further
    // keys of that run only edit: typing a, b and c after x leaves one step, holding x.
    const TSAttributedString old = m_element->textStorage();
    // Set aside because callbacks during the edit can change the typing attributes; they are put
    // back below, so a deletion does not alter the style of what follows.
    const QVariantMap attributes = m_typingAttributes;
    TSUndoManager* undo = m_element->undoManagerForTextView();
    if (undo && !continuesRun)
        undo->beginUndoGrouping();
    m_element->editTextStorage([&](TSAttributedString& storage) { storage.replaceCharacters(range, replacement); });
    if (continuesRun) {
        // The run's step already holds the text from before the run.
        m_element->postFontChangeNotifications();
    } else {
        m_element->recordUndoWithText(old, actionName);
        if (undo)
            undo->endUndoGrouping();
    }
    // Behind the inserted text: replacing three characters at 2 with five puts the caret at 7, and
    // a deletion at 2 leaves it at 2.
    const qsizetype caret = range.location + replacement.length();
    m_anchor = m_position = caret;
    m_typingAttributes = attributes;
    m_element->textViewDidChangeText();
    m_element->textViewDidChangeSelection();
    // Noted after the notifications, since a listener that sets the selection would clear the run.
    // The undo count is read once the group is closed, so it includes this step and matches at the
    // next key.
    m_typingRun = TypingRun();
    if (kind != TypingKind::None && undo)
        m_typingRun = TypingRun{kind, undo, undo->undoCount(), caret, m_element->textStorage().string()};
    update();
}

void TSColorwellFriendlyTextView::replaceWord(TSTextRange range, const QString& word, const QString& name)
{
    if (!elementAlive())
        return;
    const TSAttributedString& text = m_element->textStorage();
    // The range may have been found some time ago, so one that no longer fits the text is ignored.
    if (range.location < 0 || range.length <= 0 || range.end() > text.length())
        return;
    // The new word takes the look of the old word's first character. As no typing kind is given,
    // the change is an undo step of its own that later typing does not join.
    replaceRange(range, TSAttributedString(word, text.attributesAtIndex(range.location)), name, TypingKind::None, false);
    refreshTypingAttributes();
}

void TSColorwellFriendlyTextView::deleteBackward(bool forward)
{
    if (!elementAlive())
        return;
    // Forward and backward deletions are different kinds, so switching between them starts a new
    // undo step.
    const TypingKind kind = forward ? TypingKind::DeletionForward : TypingKind::DeletionBackward;
    TSTextRange s = selection();
    // Removing a selection opens a new step, but it still starts a run that later single deletions
    // in the same direction can join.
    const bool continues = s.length == 0 && continuesTypingRun(kind, m_element->undoManagerForTextView());
    const qsizetype length = m_element->textStorage().length();
    if (s.length == 0) {
        // With the caret at 4, forward takes the character at 4 and backward the one at 3. At the
        // end or start of the text there is nothing to take, and no step is recorded.
        if (forward && m_position < length)
            s = TSTextRange{m_position, 1};
        else if (!forward && m_position > 0)
            s = TSTextRange{m_position - 1, 1};
        else
            return;
    }
    replaceRange(s, TSAttributedString(QString(), m_typingAttributes), QStringLiteral("Typing"), kind, continues);
}

void TSColorwellFriendlyTextView::moveCaret(qsizetype to, bool extend)
{
    // Extending leaves the anchor in place and moves one end; otherwise both ends meet at the new
    // index.
    setSelection(extend ? m_anchor : to, to);
}

void TSColorwellFriendlyTextView::keyPressEvent(QKeyEvent* event)
{
    if (!elementAlive()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const qsizetype length = m_element->textStorage().length();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QString typed = event->text();
    // Holds back the misspelling mark while a word is being written. Letters, digits and Backspace
    // set it; another key, such as a space or an arrow, clears it and lets the mark appear.
    m_typingWord = event->key() == Qt::Key_Backspace
                   || (typed.size() == 1 && typed.at(0).isLetterOrNumber() && !(event->modifiers() & Qt::ControlModifier));
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Undo)) {
        if (TSUndoManager* undo = m_element->undoManagerForTextView(); undo && undo->canUndo())
            undo->undo();
        // The ends are passed back as they are for the side effects: they are clamped to the
        // restored text, the typing attributes are read again and the element hears of the
        // selection.
        setSelection(m_anchor, m_position);
    } else if (event->matches(QKeySequence::Redo)) {
        if (TSUndoManager* undo = m_element->undoManagerForTextView(); undo && undo->canRedo())
            undo->redo();
        setSelection(m_anchor, m_position);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
               && (event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
        // Flow text and soft return belong to the editor.
        const bool option = event->modifiers() & Qt::AltModifier;
        // The view inserts nothing itself and leaves the key to whoever observes the notification.
        // With Alt and Shift both held, the option one is sent.
        TSNotificationCenter::defaultCenter().post(option ? optionReturnNotification : shiftReturnNotification, this,
                                                   {{QStringLiteral("event"), int(event->modifiers())}});
    } else {
        switch (event->key()) {
        case Qt::Key_Backspace:
            deleteBackward(false);
            break;
        case Qt::Key_Delete:
            deleteBackward(true);
            break;
        case Qt::Key_Left:
            // Without Shift an arrow first collapses the selection to the edge on its side: for 3
            // to 8, Left goes to 3 and Right to 8.
            if (!shift && selection().length > 0)
                moveCaret(selection().location, false);
            else
                moveCaret(std::max<qsizetype>(0, m_position - 1), shift);
            break;
        case Qt::Key_Right:
            if (!shift && selection().length > 0)
                moveCaret(selection().end(), false);
            else
                moveCaret(std::min(length, m_position + 1), shift);
            break;
        // Home and End go to the ends of the whole text, not of the caret's line.
        case Qt::Key_Home:
            moveCaret(0, shift);
            break;
        case Qt::Key_End:
            moveCaret(length, shift);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            replaceSelection(QStringLiteral("\n"), TypingKind::Insertion);
            break;
        case Qt::Key_Escape:
            // QWidget ignores the key by default, which lets the parent widget have it. Returning
            // here skips the accept below, which would keep the key in this view.
            QWidget::keyPressEvent(event);
            return;
        default: {
            const QString text = event->text();
            // Control combinations and text that does not begin with a printable character go on
            // to QWidget, so shortcuts do not end up in the text.
            if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
                replaceSelection(text, TypingKind::Insertion);
            } else {
                QWidget::keyPressEvent(event);
                return;
            }
        }
        }
    }
    event->accept();
}

qsizetype TSColorwellFriendlyTextView::indexAtPoint(const QPointF& point) const
{
    if (!elementAlive())
        return 0;
    // Takes a point in unscaled units and returns an index into the stored text. The search itself
    // counts the composition, which is taken out afterwards: with the caret at 5 and three
    // composed characters, 7 becomes 5 and 10 becomes 7.
    const auto l = layout();
    const auto& lines = l->lines();
    if (lines.empty())
        return 0;
    // The first line whose bottom is below the point wins, so a point above the text gives the
    // first line and one below it the last.
    const TSTextLineFragment* line = &lines.back();
    for (const auto& fragment : lines)
        if (point.y() < fragment.fragmentRect.bottom()) {
            line = &fragment;
            break;
        }
    qsizetype best = line->range.location;
    double bestDistance = std::numeric_limits<double>::max();
    // Compares the gaps between characters, including the one after the last, so a click right of
    // the line gives its end. At equal distance the earlier index stays.
    for (qsizetype i = line->range.location; i <= line->range.end(); ++i) {
        const double d = std::fabs(l->xForIndex(i) - point.x());
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // A point in the composition is the caret's.
    if (!m_preedit.isEmpty() && best >= m_position)
        best = best <= m_position + m_preedit.size() ? m_position : best - m_preedit.size();
    // The line's closing line break belongs to the next line.
    const QString& text = m_element->textStorage().string();
    // In ab, line break, cd, a click far right on the first line finds 3, which is where cd
    // starts. Stepping back to 2 keeps the caret behind ab.
    if (best > line->range.location && best == line->range.end() && best > 0 && best <= text.size()
        && text.at(best - 1) == QLatin1Char('\n'))
        --best;
    return best;
}

void TSColorwellFriendlyTextView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    m_typingWord = false;
    // Mouse positions are in widget pixels; dividing by the magnification gives the layout's
    // units.
    const qsizetype index = indexAtPoint(event->position() / m_magnification);
    if (event->button() != Qt::LeftButton) {
        // The context menu acts on the selection it was opened over.
        const TSTextRange s = selection();
        // A click inside the selection, both edges included, keeps it for the menu's commands.
        // Elsewhere the caret moves to the click.
        if (s.length == 0 || index < s.location || index > s.end())
            setSelection(index, index);
        event->accept();
        return;
    }
    // Shift keeps the old anchor, so the click extends the selection instead of starting anew.
    setSelection((event->modifiers() & Qt::ShiftModifier) ? m_anchor : index, index);
    event->accept();
}

void TSColorwellFriendlyTextView::mouseMoveEvent(QMouseEvent* event)
{
    // Move events carry the held buttons in buttons(); button() is not set for them.
    if (event->buttons() & Qt::LeftButton)
        setSelection(m_anchor, indexAtPoint(event->position() / m_magnification));
    event->accept();
}

void TSColorwellFriendlyTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!elementAlive())
        return;
    const TSTextRange word = m_element->textStorage().doubleClickAtIndex(indexAtPoint(event->position() / m_magnification));
    setSelectedRange(word);
    event->accept();
}

// ---- drawing ----

void TSColorwellFriendlyTextView::paintEvent(QPaintEvent*)
{
    if (!elementAlive())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on everything is drawn in unscaled units.
    painter.scale(m_magnification, m_magnification);
    const auto l = layout();
    const TSTextRange s = selection();
    const auto& lines = l->lines();
    if (s.length > 0) {
        const QColor highlight = palette().color(QPalette::Highlight);
        for (const auto& line : lines) {
            // Selection and line are both in shown indexes here, and their overlap is what gets
            // filled. A line outside the selection has no overlap and is skipped.
            const qsizetype from = std::max(shownIndex(s.location), line.range.location);
            const qsizetype to = std::min(shownIndex(s.end()), line.range.end());
            if (from >= to)
                continue;
            const double x0 = l->xForIndex(from), x1 = l->xForIndex(to);
            // The minimum width keeps a selected line break visible where it takes up no room. The
            // fill is half transparent and painted before the text, so the letters stay on top.
            painter.fillRect(QRectF(x0, line.fragmentRect.top(), std::max(2.0, x1 - x0), line.fragmentRect.height()),
                             QColor(highlight.red(), highlight.green(), highlight.blue(), 110));
        }
    }
    l->draw(&painter, QPointF(0, 0));
    // Misspelt words: a red wavy line under each, line by line.
    const QList<TSTextRange> misspelt = markedMisspellings();
    if (!misspelt.isEmpty()) {
        // Part of the width is constant on screen and part grows with the text: at magnification 1
        // the line is 1.5 pixels wide, at 2 it is 1 unit, or 2 pixels.
        QPen wave(QColor(255, 0, 0), 1.0 / m_magnification + 0.5);
        painter.setPen(wave);
        painter.setBrush(Qt::NoBrush);
        for (const TSTextRange& word : misspelt) {
            const qsizetype start = shownIndex(word.location), end = shownIndex(word.end());
            for (const auto& line : lines) {
                const qsizetype from = std::max(start, line.range.location);
                const qsizetype to = std::min(end, line.range.end());
                if (from >= to)
                    continue;
                const double x0 = l->xForIndex(from), x1 = l->xForIndex(to);
                // Just under the baseline, but no lower than 1.5 above the line's bottom, so the
                // wave's downward points stay within the line.
                const double y = std::min(line.baseline + 2.5, line.fragmentRect.bottom() - 1.5);
                QPainterPath path(QPointF(x0, y));
                constexpr double step = 2.0, amplitude = 1.5;
                int n = 0;
                // Points alternate above and below y, and the last is cut to the word's end. From
                // 10 to 15 they fall at 12, 14 and 15.
                for (double x = x0 + step; x < x1 + step; x += step, ++n)
                    path.lineTo(std::min(x, x1), y + ((n % 2) ? amplitude : -amplitude));
                painter.drawPath(path);
            }
        }
    }
    // During composition the caret is drawn even if there is a selection, because it shows the
    // input method's cursor.
    if ((s.length == 0 || !m_preedit.isEmpty()) && hasFocus()) {
        // Follows the element's fill as it changes while editing; two screen
        // pixels wide at any magnification, edged in the opposite lightness
        // so that it shows on any ground (a see-through slide's checks too).
        const double pixel = 1.0 / std::max(m_magnification, 0.01);
        QRectF caret = caretRect(*l);
        // At magnification 0.5 a pixel is 2 units, so the caret widens to 4; at 2 its own 1.5
        // units are already wider than two pixels and stay.
        caret.setWidth(std::max(caret.width(), 2 * pixel));
        const QColor ink = m_element->insertionPointColor();
        painter.fillRect(caret.adjusted(-pixel, 0, pixel, 0), qGray(ink.rgb()) > 127 ? QColor(Qt::black) : QColor(Qt::white));
        painter.fillRect(caret, ink);
    }
}

// ---------------------------------------------------------------- pasteboard

void TSColorwellFriendlyTextView::removeFixedTailIndents(TSAttributedString& text)
{
    if (text.isEmpty())
        return;
    // Changes are gathered first and applied after the enumeration, so the runs are not altered
    // while they are being walked.
    QList<std::pair<TSTextRange, QVariantMap>> changes;
    text.enumerateAttributes(text.fullRange(), [&](const QVariantMap& attributes, TSTextRange range, bool&) {
        const QVariant style = attributes.value(TSTextAttributeName::paragraphStyle);
        if (!style.isValid())
            return;
        TSParagraphStyle paragraph = TSTextAttributes::paragraphStyleOf(attributes);
        // Zero and negative tail indents are kept. A positive one is set to 0, so 300 becomes 0
        // and the line may use the full width again.
        if (paragraph.tailIndent <= 0)
            return;
        paragraph.tailIndent = std::min(paragraph.tailIndent, 0.0);
        QVariantMap changed = attributes;
        changed.insert(TSTextAttributeName::paragraphStyle, QVariant::fromValue(paragraph));
        changes.append({range, changed});
    });
    for (const auto& [range, attributes] : changes)
        text.setAttributes(attributes, range);
}

void TSColorwellFriendlyTextView::copy()
{
    if (!elementAlive())
        return;
    const TSTextRange s = selection();
    if (s.length == 0)
        return;
    const TSAttributedString part = m_element->textStorage().attributedSubstring(s);
    auto* data = new QMimeData;
    // Offered in two forms: programs that read RTF get the attributes, others the bare characters.
    data->setText(part.string());
    data->setData(QStringLiteral("text/rtf"), TSRTF::write(part));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void TSColorwellFriendlyTextView::cut()
{
    if (selection().length == 0)
        return;
    // Copied first, because the replacement removes the selected text.
    copy();
    replaceSelection(QString());
}

void TSColorwellFriendlyTextView::deleteSelection()
{
    if (selection().length > 0)
        replaceSelection(QString());
}

void TSColorwellFriendlyTextView::pasteAsPlainText()
{
    // Goes through replaceSelection, so the text takes the typing attributes and counts as typing
    // for undo, whereas paste brings its own attributes and records a Paste step.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasText())
        replaceSelection(data->text());
}

void TSColorwellFriendlyTextView::paste()
{
    if (!elementAlive())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    TSAttributedString pasted;
    bool rich = false;
    // The second type is tried if the first is absent or cannot be read. If neither yields text,
    // the plain text below is used with the typing attributes.
    for (const QString& type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")})
        if (!rich && data->hasFormat(type))
            rich = TSRTF::read(data->data(type), &pasted);
    if (!rich) {
        if (!data->hasText())
            return;
        pasted = TSAttributedString(data->text(), m_typingAttributes);
    }
    const TSTextRange s = selection();
    const TSAttributedString old = m_element->textStorage();
    TSUndoManager* undo = m_element->undoManagerForTextView();
    if (undo)
        undo->beginUndoGrouping();
    // Inserting and clearing the indents happen in one edit, so a single undo takes back both.
    m_element->editTextStorage([&](TSAttributedString& storage) {
        storage.replaceCharacters(s, pasted);
        // Over the whole text, as pasting may bring fixed right margins.
        removeFixedTailIndents(storage);
    });
    m_element->recordUndoWithText(old, QStringLiteral("Paste"));
    if (undo)
        undo->endUndoGrouping();
    m_anchor = m_position = s.location + pasted.length();
    m_element->textViewDidChangeText();
    m_element->textViewDidChangeSelection();
    update();
}

bool TSColorwellFriendlyTextView::validateEditAction(TSEditAction action) const
{
    if (!elementAlive())
        return false;
    // Cut, Copy and Delete need a selection; Paste depends on what the clipboard holds at this
    // moment.
    switch (action) {
    case TSEditAction::Cut:
    case TSEditAction::Copy:
    case TSEditAction::Delete: return selection().length > 0;
    case TSEditAction::Paste: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && (data->hasText() || data->hasFormat(QStringLiteral("text/rtf")));
    }
    }
    return false;
}

void TSColorwellFriendlyTextView::performEditAction(TSEditAction action)
{
    switch (action) {
    case TSEditAction::Cut: cut(); break;
    case TSEditAction::Copy: copy(); break;
    case TSEditAction::Paste: paste(); break;
    case TSEditAction::Delete: deleteSelection(); break;
    }
}

void TSColorwellFriendlyTextView::insertPasteAndMatchStyleItem(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    // Finds Paste by object name, because the title is translated.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() != QLatin1String("paste"))
            continue;
        // The item is already there, so calling this again on the same menu adds no second one.
        if (i + 1 < items.size() && items[i + 1]->objectName() == QLatin1String("pasteAsPlainText"))
            return;
        auto* item = new QAction(QObject::tr("Paste and Match Style"), menu);
        item->setObjectName(QStringLiteral("pasteAsPlainText"));
        // Placed directly behind Paste; with a null action Qt appends, which covers Paste being
        // the last item.
        menu->insertAction(i + 1 < items.size() ? items[i + 1] : nullptr, item);
        return;
    }
}

QMenu* TSColorwellFriendlyTextView::defaultMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("textViewMenu"));
    const std::pair<const char*, TSEditAction> items[] = {
        {"cut", TSEditAction::Cut}, {"copy", TSEditAction::Copy}, {"paste", TSEditAction::Paste}};
    const QString titles[] = {tr("Cut"), tr("Copy"), tr("Paste")};
    for (int i = 0; i < 3; ++i) {
        const TSEditAction action = items[i].second;
        QAction* item = menu->addAction(titles[i]);
        item->setObjectName(QString::fromLatin1(items[i].first));
        // Decided when the menu is built; a later change of selection or clipboard does not alter
        // it.
        item->setEnabled(validateEditAction(action));
        connect(item, &QAction::triggered, this, [this, action] { performEditAction(action); });
    }
    insertPasteAndMatchStyleItem(menu);
    // Enabled and connected here because the helper above accepts any menu and adds just the bare
    // item.
    if (QAction* plain = menu->findChild<QAction*>(QStringLiteral("pasteAsPlainText"))) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        plain->setEnabled(data && data->hasText());
        connect(plain, &QAction::triggered, this, &TSColorwellFriendlyTextView::pasteAsPlainText);
    }
    return menu;
}

QMenu* TSColorwellFriendlyTextView::menuForIndex(qsizetype index)
{
    QMenu* menu = defaultMenu();
    const std::optional<TSTextRange> word = misspellingAtIndex(index);
    // Away from a misspelt word, or with spell checking off, the menu stays the default one.
    if (!word)
        return menu;
    const QString misspelt = m_element->textStorage().string().mid(word->location, word->length);
    TSSpellChecker& checker = TSSpellChecker::sharedSpellChecker();
    QList<QAction*> items;
    const QStringList guesses = checker.suggestions(misspelt);
    for (const QString& guess : guesses) {
        auto* item = new QAction(guess, menu);
        item->setObjectName(QStringLiteral("spellingGuess"));
        // The action may run after the text has changed under the open menu, so range, word and
        // guess are captured by value and compared with the text again.
        connect(item, &QAction::triggered, this, [this, range = *word, misspelt, guess] {
            // Only while the word is still there as it was.
            if (elementAlive() && m_element->textStorage().string().mid(range.location, range.length) == misspelt)
                replaceWord(range, guess, tr("Spelling Change"));
        });
        items.append(item);
    }
    if (guesses.isEmpty()) {
        auto* none = new QAction(tr("No Guesses Found"), menu);
        none->setObjectName(QStringLiteral("noSpellingGuess"));
        // Disabled, as it only tells that there is nothing to choose.
        none->setEnabled(false);
        items.append(none);
    }
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    items.append(separator);
    auto* ignore = new QAction(tr("Ignore Spelling"), menu);
    ignore->setObjectName(QStringLiteral("ignoreSpelling"));
    connect(ignore, &QAction::triggered, this, [this, misspelt] {
        TSSpellChecker::sharedSpellChecker().ignoreWord(misspelt);
        // The ignored word may be marked at the moment, so the view is painted again.
        update();
    });
    items.append(ignore);
    auto* learn = new QAction(tr("Learn Spelling"), menu);
    learn->setObjectName(QStringLiteral("learnSpelling"));
    connect(learn, &QAction::triggered, this, [this, misspelt] {
        // A word list that cannot be written is named with the other failed saves.
        QString error;
        if (!TSSpellChecker::sharedSpellChecker().learnWord(misspelt, &error))
            qWarning("Learned word not saved: %s", qPrintable(error));
        update();
    });
    items.append(learn);
    auto* last = new QAction(menu);
    last->setSeparator(true);
    items.append(last);
    // Put before the first default item in list order: guesses, separator, Ignore, Learn,
    // separator, then Cut and the rest.
    menu->insertActions(menu->actions().value(0), items);
    return menu;
}

void TSColorwellFriendlyTextView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for by keyboard has no useful mouse position, so it refers to the word at the
    // caret.
    const qsizetype index = event->reason() == QContextMenuEvent::Mouse && elementAlive()
                                ? indexAtPoint(QPointF(event->pos()) / m_magnification)
                                : m_position;
    QMenu* menu = menuForIndex(index);
    // popup returns at once, so the menu cannot be deleted here and removes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

#include "moc_TSColorwellFriendlyTextView.cpp"
