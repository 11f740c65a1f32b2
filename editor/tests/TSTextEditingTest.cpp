#include <gtest/gtest.h>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"

#include <QTest>

namespace {

namespace TA = TSTextAttributeName;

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
    EXPECT_EQ(view->selectedRanges(), (QList<TSTextRange>{{0, 1}}));
    EXPECT_EQ(e.text->editingView(), view);
    e.text->finalizeEditingView(view);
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
    EXPECT_EQ(TSTextAttributes::fontOf(e.text->textStorage().attributesAtIndex(3)).pointSizeF(), 24.0)
        << "typing keeps the text's attributes";
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QCoreApplication::processEvents(); // the event loop closes the typing's undo step, as between real keystrokes
    QTest::keyClicks(view, QStringLiteral("9"));
    EXPECT_EQ(e.text->text(), QStringLiteral("Home 9"));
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
    TSAttributedString mixed(QStringLiteral("Home"), {{TA::font, sized(24)}});
    mixed.appendString(QStringLiteral(" 21"), {{TA::font, sized(18)}});
    e.text->replaceTextContentsWithAttributedString(mixed);
    e.undo()->removeAllActions();

    // Only the 18-point run changes, in one step.
    e.undo()->beginUndoGrouping();
    e.text->changeFontSize(24);
    e.undo()->endUndoGrouping();
    EXPECT_TRUE(e.undo()->canUndo());
    EXPECT_EQ(TSTextAttributes::fontOf(e.text->textStorage().attributesAtIndex(5)).pointSizeF(), 24.0);
    e.undo()->undo();
    EXPECT_EQ(TSTextAttributes::fontOf(e.text->textStorage().attributesAtIndex(5)).pointSizeF(), 18.0);
    e.undo()->redo();
    e.undo()->removeAllActions();
    e.text->changeFontSize(24);
    EXPECT_FALSE(e.undo()->canUndo()) << "all 24 already: no step";

    e.text->changeTextStrokeWidth(2);
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeWidth, 0).toDouble(), -2.0);
    e.text->changeOutline({{QStringLiteral("outlineEnabled"), true},
                           {QStringLiteral("outlineColor"), QColor(0, 0, 255, 50)},
                           {QStringLiteral("outlineWidth"), 3.0f}});
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeWidth, 0).toDouble(), -3.0);
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeColor, 0).value<QColor>(), QColor(0, 0, 255));
    e.text->changeOutline({{QStringLiteral("outlineEnabled"), false}});
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::strokeWidth, 0).toDouble(), 0.0);

    e.text->underline();
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::underlineStyle, 6).toInt(), 1);
    e.text->underline();
    EXPECT_EQ(e.text->textStorage().attributeAtIndex(TA::underlineStyle, 6).toInt(), 0);

    e.text->changeLeading(6);
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(e.text->textStorage().attributesAtIndex(0)).lineSpacing, 6.0);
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
    EXPECT_EQ(e.text->insertionPointColor(), QColor(Qt::white));
}
