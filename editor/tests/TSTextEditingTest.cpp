/*
 * Checks a text element while it is edited on a slide and when commands change it as a whole.
 * Tests that need an editing view set the text first, call begin(), send key or input method
 * events to the view, and then compare the element's stored text and attributes with what they
 * expect. Undo steps are read from the document's undo manager. A step may stay open until the
 * event loop runs, so processEvents() is called where one has to end before the next action or
 * count.
 */
#include <gtest/gtest.h>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"

#include <QTest>

#include <functional>

namespace {

namespace TA = TSTextAttributeName;

// A slide with one text element and an offscreen parent for its editing view. The element keeps
// its initial text here, and tests that edit give it their own before begin().
struct EditedText {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    std::shared_ptr<TSTextElement> text = std::make_shared<TSTextElement>();
    QWidget canvas;

    EditedText()
    {
        TSColorwellFriendlyTextView::install();
        slide->setDocument(document);
        text->setBounds(QRectF(20, 20, 400, 80));
        slide->addElement(text);
        canvas.resize(800, 450);
        canvas.setAttribute(Qt::WA_DontShowOnScreen);
        canvas.show();
    }
    TSUndoManager* undo() const { return document->undoManager(); }
    // Opens the editing view as a child of canvas, which deletes it in the end if nothing else
    // has. Null means that the element gave no view or one of another class.
    TSColorwellFriendlyTextView* begin()
    {
        QWidget* view = text->newEditingViewWithSuperviewBounds(QRectF(0, 0, 800, 450));
        if (!view)
            return nullptr;
        view->setParent(&canvas);
        view->show();
        view->setFocus();
        return dynamic_cast<TSColorwellFriendlyTextView*>(view);
    }
};

// The default font in another size, so that tests can tell runs apart by size alone.
QFont sized(double size)
{
    QFont font = TSTextAttributes::defaultFont();
    font.setPointSizeF(size);
    return font;
}

} // namespace

TEST(TSTextEditing, PlaceholderEditsAsASpaceAndComesBack)
{
    EditedText e;
    e.text->replaceTextContentsWithAttributedString(
        TSAttributedString(TSTextElement::placeholderText, {{TA::font, sized(24)}}));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(e.text->text(), QStringLiteral(" "));
    // The space is selected, so the first typed character replaces it. The typing test below
    // relies on this when it expects "Home 21" without a space in front.
    EXPECT_EQ(view->selectedRanges(), (QList<TSTextRange>{{0, 1}}));
    EXPECT_EQ(e.text->editingView(), view);
    e.text->finalizeEditingView(view);
    // A text that still holds only the space counts as untouched when the edit ends, so the
    // placeholder returns.
    EXPECT_EQ(e.text->text(), TSTextElement::placeholderText);
    EXPECT_EQ(e.text->editingView(), nullptr);
}

TEST(TSTextEditing, TypingWithRealKeysUndoesThroughTheDocument)
{
    EditedText e;
    e.text->replaceTextContentsWithAttributedString(TSAttributedString(TSTextElement::placeholderText, {{TA::font, sized(24)}}));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view, QStringLiteral("Home 21"));
    EXPECT_EQ(e.text->text(), QStringLiteral("Home 21"));
    // Index 3 is the e of "Home". Its 24 points can only come from the placeholder's run, handed
    // on through the space.
    EXPECT_EQ(TSTextAttributes::fontOf(e.text->textStorage().attributesAtIndex(3)).pointSizeF(), 24.0)
        << "typing keeps the text's attributes";
    // Backspace turns "Home 21" into "Home 2", and Shift with Left selects the 2, so the 9 typed
    // next replaces it.
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QCoreApplication::processEvents(); // the event loop closes the typing's undo step, as between real keystrokes
    QTest::keyClicks(view, QStringLiteral("9"));
    EXPECT_EQ(e.text->text(), QStringLiteral("Home 9"));
    // The key goes to the view, but the step lies in the document's undo manager. Only the 9 is
    // taken back and the 2 it replaced returns; the earlier typing is a step of its own.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text->text(), QStringLiteral("Home 2"));
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    e.text->changeFontColor(QColor(255, 0, 0, 100));
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(e.text->textStorage().attributesAtIndex(0)), QColor(255, 0, 0))
        << "the colour well's colour, opaque, on the selection";
    e.text->finalizeEditingView(view);
    EXPECT_EQ(e.text->text(), QStringLiteral("Home 2"));
}

TEST(TSTextEditing, CommandsOnTheWholeText)
{
    EditedText e;
    // No editing view is opened in this test, so commands apply to the whole text: "Home" at
    // indexes 0 to 3 with 24 points and " 21" at 4 to 6 with 18.
    TSAttributedString mixed(QStringLiteral("Home"), {{TA::font, sized(24)}});
    mixed.appendString(QStringLiteral(" 21"), {{TA::font, sized(18)}});
    e.text->replaceTextContentsWithAttributedString(mixed);
    // Forgets the steps of the setup, so canUndo() below speaks only for the command.
    e.undo()->removeAllActions();

    // Only the 18-point run changes, in one step.
    e.undo()->beginUndoGrouping();
    e.text->changeFontSize(24);
    // Closed by hand, because undo follows at once and the event loop gets no turn in between.
    e.undo()->endUndoGrouping();
    EXPECT_TRUE(e.undo()->canUndo());
    EXPECT_EQ(TSTextAttributes::fontOf(e.text->textStorage().attributesAtIndex(5)).pointSizeF(), 24.0);
    e.undo()->undo();
    EXPECT_EQ(TSTextAttributes::fontOf(e.text->textStorage().attributesAtIndex(5)).pointSizeF(), 18.0);
    e.undo()->redo();
    // After the redo all of the text has 24 points. With the stack emptied, canUndo() then shows
    // whether a change that alters nothing still leaves a step.
    e.undo()->removeAllActions();
    e.text->changeFontSize(24);
    EXPECT_FALSE(e.undo()->canUndo()) << "all 24 already: no step";

    e.text->changeTextStrokeWidth(2);
    // The width goes in as 2 and is stored as -2, so code that reads this attribute has to allow
    // for the sign.
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeWidth, 0).toDouble(), -2.0);
    e.text->changeOutline({{QStringLiteral("outlineEnabled"), true},
                           {QStringLiteral("outlineColor"), QColor(0, 0, 255, 50)},
                           {QStringLiteral("outlineWidth"), 3.0f}});
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeWidth, 0).toDouble(), -3.0);
    // The alpha of 50 is dropped and the colour is stored opaque.
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeColor, 0).value<QColor>(), QColor(0, 0, 255));
    // The flag alone is enough to switch the outline off: colour and width may be missing, and the
    // stored width becomes 0.
    e.text->changeOutline({{QStringLiteral("outlineEnabled"), false}});
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeWidth, 0).toDouble(), 0.0);

    e.text->underline();
    // Index 6 is the last character, in the second run, so the toggle is seen to reach past the
    // first one.
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::underlineStyle, 6).toInt(), 1);
    e.text->underline();
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::underlineStyle, 6).toInt(), 0);

    e.text->changeLeading(6);
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(e.text->textStorage().attributesAtIndex(0)).lineSpacing, 6.0);
    // Alignment and line spacing share one paragraph style attribute. The command has to start
    // from the style already there, since a new one would lose the spacing of 6.
    e.text->alignCenter();
    const TSParagraphStyle style = TSTextAttributes::paragraphStyleOf(e.text->textStorage().attributesAtIndex(0));
    EXPECT_EQ(style.alignment, TSTextAlignment::Center);
    EXPECT_EQ(style.lineSpacing, 6.0) << "other paragraph settings kept";
}

TEST(TSTextEditing, CaretIsTheOppositeOfTheBackground)
{
    EditedText e;
    e.slide->setDrawingBackgroundColor(true);
    e.slide->setBackgroundColor(Qt::white);
    EXPECT_EQ(e.text->insertionPointColor(), QColor(Qt::black));
    e.text->setDrawingFill(true);
    e.text->setFillColor(QColor(0, 255, 0, 51));
    // Once the text has a fill of its own, the slide's white no longer decides: the caret turns
    // from black to white, even though the fill's alpha is only 51 of 255.
    EXPECT_EQ(e.text->insertionPointColor(), QColor(Qt::white));
}

namespace {
// Red pixels of the wavy line in the columns [x0, x1) of the view's picture.
int redPixels(const QImage& picture, int x0, int x1)
{
    int count = 0;
    // The columns are cut to the picture, so bounds outside it do no harm, and an empty range
    // counts 0.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width(), x1); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Limits in place of an exact red let in the blended edges of a smoothed line. White
            // text stays out, since its greys have equal parts: 200 is enough red but far too much
            // green and blue.
            if (c.alpha() > 100 && c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    return count;
}
} // namespace

TEST(TSTextEditorSpelling, AMisspeltWordIsMarkedWhileEditing)
{
    EditedText e;
    const QFont font = sized(24);
    // White letters keep the text itself out of the count of red pixels.
    e.text->replaceTextContentsWithAttributedString(
        TSAttributedString(TSTextElement::placeholderText, {{TA::font, font}, {TA::foregroundColor, QColor(Qt::white)}}));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isContinuousSpellCheckingEnabled());
    // The columns of each word are worked out from text widths, taking the text to begin at the
    // left edge of the view.
    const QFontMetricsF metrics(font);
    const int tehEnd = int(metrics.horizontalAdvance(QStringLiteral("Teh")));
    // int() cuts off the fraction, so 1 is added to start inside "quick" and not in the space
    // before it.
    const int quickStart = int(metrics.horizontalAdvance(QStringLiteral("Teh "))) + 1;
    const int quickEnd = int(metrics.horizontalAdvance(QStringLiteral("Teh quick")));

    // While the word is typed it is not marked; once the caret leaves it, it is.
    QTest::keyClicks(view, QStringLiteral("Teh"));
    EXPECT_TRUE(view->markedMisspellings().isEmpty());
    EXPECT_EQ(redPixels(view->grab().toImage(), 0, tehEnd), 0);
    QTest::keyClicks(view, QStringLiteral(" quick "));
    EXPECT_EQ(e.text->text(), QStringLiteral("Teh quick "));
    EXPECT_EQ(view->markedMisspellings(), (QList<TSTextRange>{{0, 3}}));
    QImage picture = view->grab().toImage();
    EXPECT_GT(redPixels(picture, 0, tehEnd), 6) << "a red wavy line under \"Teh\"";
    EXPECT_EQ(redPixels(picture, quickStart, quickEnd), 0) << "none under \"quick\"";

    // Mended, the mark goes.
    QTest::keyClick(view, Qt::Key_Home);
    // From the start, Right passes the T, Delete removes the e and leaves "Th quick ", Right
    // passes the h, and the typed e gives "The quick ".
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClicks(view, QStringLiteral("e"));
    // The caret has to leave the word first. A word still being typed is not marked anyway, so the
    // check would pass even for a wrong one.
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(e.text->text(), QStringLiteral("The quick "));
    EXPECT_TRUE(view->markedMisspellings().isEmpty());
    EXPECT_EQ(redPixels(view->grab().toImage(), 0, quickEnd), 0);

    // Switched off, nothing is marked.
    QTest::keyClicks(view, QStringLiteral("fxo "));
    // One mark must exist before the switch, or its absence afterwards would prove nothing.
    EXPECT_EQ(view->markedMisspellings().size(), 1);
    view->setContinuousSpellCheckingEnabled(false);
    EXPECT_TRUE(view->markedMisspellings().isEmpty());
    EXPECT_EQ(redPixels(view->grab().toImage(), 0, view->width()), 0);
    e.text->finalizeEditingView(view);
}

TEST(TSTextEditorSpelling, TheInputMethodsCompositionShowsInPlaceUntilCommitted)
{
    EditedText e;
    e.text->replaceTextContentsWithAttributedString(
        TSAttributedString(QStringLiteral("ab"), {{TA::font, sized(24)}, {TA::foregroundColor, QColor(Qt::white)}}));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_NE(view, nullptr);
    view->setSelectedRange(TSTextRange{1, 0});
    EXPECT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled));
    // The input method works with a widget only if it has the attribute and also answers this
    // query with true.
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());
    const QRect caretBefore = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QImage before = view->grab().toImage();

    // The composition is drawn at the caret, not stored, and moves the caret on.
    QInputMethodEvent compose(QStringLiteral("\u3042\u3044"), {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    // The cursor attribute puts the caret at position 2, after both composed characters, and its
    // length of 1 makes it visible.
    QCoreApplication::sendEvent(view, &compose);
    EXPECT_EQ(view->preeditString(), QStringLiteral("\u3042\u3044"));
    EXPECT_EQ(e.text->text(), QStringLiteral("ab"));
    EXPECT_NE(view->grab().toImage(), before);
    EXPECT_GT(view->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), caretBefore.x());
    // Surrounding text and cursor position describe the stored text without the composition. The
    // position therefore stays at 1 although the caret is drawn further right.
    EXPECT_EQ(view->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);

    // Committed, it is text at the caret, and the composition is gone.
    QInputMethodEvent commit;
    // The event's composition string is empty, which ends the composition, while the commit string
    // goes in at the stored caret.
    commit.setCommitString(QStringLiteral("\u4e9c"));
    QCoreApplication::sendEvent(view, &commit);
    EXPECT_TRUE(view->preeditString().isEmpty());
    EXPECT_EQ(e.text->text(), QStringLiteral("a\u4e9cb"));
    // The committed character took index 1, so the caret now stands at 2, between it and the b.
    EXPECT_EQ(view->selectedRanges(), (QList<TSTextRange>{{2, 0}}));
    // Cancelled, nothing is left.
    QInputMethodEvent again(QStringLiteral("x"), {});
    QCoreApplication::sendEvent(view, &again);
    // With neither a composition nor a commit string, the event only takes away what was being
    // composed.
    QInputMethodEvent cancel;
    QCoreApplication::sendEvent(view, &cancel);
    EXPECT_TRUE(view->preeditString().isEmpty());
    EXPECT_EQ(e.text->text(), QStringLiteral("a\u4e9cb"));
    e.text->finalizeEditingView(view);
}

// A run of typing is one undo step, as is a run of Backspace or Delete; a
// caret move, another kind of key, an undo or a change from elsewhere
// starts the next step.
TEST(TSTextEditing, ARunOfTypingIsOneUndoStep)
{
    using Keys = std::function<void(TSColorwellFriendlyTextView*, EditedText&)>;
    // With 0 further steps the row's keys joined the first run, so one undo empties the text. With
    // 1 or more, one undo takes back the last step alone and leaves "Home".
    struct Row {
        const char* name;
        Keys keys;           // typed after "Home" was typed as one run, caret at its end
        int steps;           // undo steps after "Home"'s own
        const char* afterOneUndo;
    } rows[] = {
        {"more letters", [](auto* v, auto&) { QTest::keyClicks(v, QStringLiteral(" team")); }, 0, ""},
        {"a line break in the run", [](auto* v, auto&) { QTest::keyClick(v, Qt::Key_Return); QTest::keyClicks(v, QStringLiteral("26")); }, 0, ""},
        {"Backspaces", [](auto* v, auto&) { for (int i = 0; i < 2; ++i) QTest::keyClick(v, Qt::Key_Backspace); }, 1, "Home"},
        {"a caret move", [](auto* v, auto&) {
             // Left and Right bring the caret back to where it was, so a check that only compared
             // positions would miss the break in the run.
             QTest::keyClick(v, Qt::Key_Left);
             QTest::keyClick(v, Qt::Key_Right);
             QTest::keyClicks(v, QStringLiteral("s"));
         }, 1, "Home"},
        {"an undo and a redo", [](auto* v, auto& e) {
             // The undo and redo leave "Home" as a single step again, and the s must not be added
             // to it.
             e.undo()->undo();
             e.undo()->redo();
             QTest::keyClicks(v, QStringLiteral("s"));
         }, 1, "Home"},
        {"a change from elsewhere", [](auto* v, auto& e) {
             // The colour is one step and the s another, which makes 2. One undo removes only the
             // s.
             e.text->setAttributes({{TA::foregroundColor, QColor(Qt::red)}});
             QCoreApplication::processEvents(); // its step closes with the event
             QTest::keyClicks(v, QStringLiteral("s"));
         }, 2, "Home"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new document for each row keeps one row's undo steps out of the next row's count.
        EditedText e;
        e.text->replaceTextContentsWithAttributedString(TSAttributedString(QStringLiteral(""), {{TA::font, sized(24)}}));
        TSColorwellFriendlyTextView* view = e.begin();
        ASSERT_NE(view, nullptr);
        // Lets any step opened by the setup close before the stack is emptied, so that the count
        // after "Home" is exactly 1.
        QCoreApplication::processEvents();
        e.undo()->removeAllActions();
        QTest::keyClicks(view, QStringLiteral("Home"));
        ASSERT_EQ(e.undo()->undoCount(), 1);
        EXPECT_EQ(e.undo()->undoActionName(), QStringLiteral("Typing"));
        row.keys(view, e);
        // Gives the last step its chance to close before the steps are counted and undone.
        QCoreApplication::processEvents();
        EXPECT_EQ(e.undo()->undoCount(), 1 + row.steps);
        e.undo()->undo();
        EXPECT_EQ(e.text->text(), QString::fromUtf8(row.afterOneUndo));
        e.text->finalizeEditingView(view);
    }
}
