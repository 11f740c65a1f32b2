// A slide's label typed on an X server into the inspector's Slide page
// (Settings > Scoreboard Template > Edit): Return or Tab applies it, with one
// undo step; a label of the slide labels brings its highlight colour; the
// tile, the saved file and the sport screen's slide selector show it.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>

#include "SportViewController.h"
#include "TSDisplaySlide.h"
#include "TSEditorLayoutView.h"
#include "TSPresentationDocument.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLConversions.h"
#include "inspector/TSInspectorController.h"

// Runs one slide template through the pointer-driven editor: labels are typed, undone and redone
// through the Edit menu, then looked for in the file on disk and in the sport screen's selector.
// The test is one chain in which later checks need what earlier steps left behind. Each redo puts
// back the label that the saved file and the selector are then expected to hold. The first slide
// takes a label with no entry in the defaults and the second takes one that has an entry, so the
// two cover both outcomes for the highlight colour.
class TSSlideLabelEndToEnd : public TSPointerAppTest {
protected:
    // The defaults object is shared by the whole process, so the entry has to go or later tests
    // would start with it. GoogleTest calls this even when SetUp skipped the test; the base class
    // then closes the documents.
    void TearDown() override
    {
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("slideLabels"));
        TSPointerAppTest::TearDown();
    }
    // The slide's tile in the editor's column as drawn now.
    static QImage tile(TSEditorController* editor, qint64 item)
    {
        // The item's rectangle has fractional edges; toAlignedRect rounds outward, so no edge
        // pixel of the tile is cut off.
        TSEditorLayoutView* column = editor->layoutView();
        return column->grab(column->rectForItemAtIndexPath(TSIndexPath{0, item}).toAlignedRect()).toImage();
    }
    // Clicks the Label field, selects its text and types label, then the key.
    void typeLabel(QComboBox* field, const QString& label, const char* key)
    {
        // The line edit is a child of the combo box, so its geometry is already in the field's
        // coordinates. Its centre is in the text part, away from the drop-down arrow.
        ASSERT_TRUE(TSXPointer::click(field->mapToGlobal(field->lineEdit()->geometry().center())));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->lineEdit()->hasFocus(); }));
        // With everything selected, the typed text replaces the old label instead of being
        // inserted into it.
        ASSERT_TRUE(TSXPointer::key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(TSXPointer::type(label));
        // Waiting for the full text before the committing key separates lost letters from a commit
        // that did not apply.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->currentText() == label; }))
            << field->currentText().toStdString();
        ASSERT_TRUE(TSXPointer::key(QString::fromLatin1(key)));
        TSTestSupport::processEventsFor(50);
    }
    void clickMenu(TSAppDelegate& delegate, const char* item)
    {
        QString why;
        // The reason stays empty when a pointer click itself failed; it is filled in when the menu
        // is not found, does not open or has the item disabled.
        ASSERT_TRUE(clickEditMenuItem(delegate, QString::fromLatin1(item), &why)) << why.toStdString();
        TSTestSupport::processEventsFor(50);
    }
};

TEST_F(TSSlideLabelEndToEnd, ATypedLabelIsAppliedShownAndSaved)
{
    const QColor timeoutColour = QColor::fromRgbF(1.0, 0.5, 0.0, 1.0);
    // Stored before the launch, so the entry is there whenever the program reads its defaults.
    TSUserDefaults::standardUserDefaults().setObject(
        QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Timeout")},
                                 {QStringLiteral("color"), TSXMLStringFromColor(timeoutColour)}}},
        QStringLiteral("slideLabels"));
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    SportViewController* screen = delegate.sportViewController();

    // Settings > Scoreboard Template > Edit, with two slides at least.
    ASSERT_TRUE(TSXPointer::click(screen->editSettingsButton()->mapToGlobal(screen->editSettingsButton()->rect().center())));
    TSTestSupport::processEventsFor(50);
    QPushButton* edit = nullptr;
    // More than one button can carry this object name, so the visible one is taken.
    for (auto* button : delegate.window()->findChildren<QPushButton*>(QStringLiteral("editDocumentButton")))
        if (button->isVisible())
            edit = button;
    ASSERT_TRUE(edit) << "the settings pane's Edit button";
    ASSERT_TRUE(TSXPointer::click(edit->mapToGlobal(edit->rect().center())));
    TSEditorController* editor = nullptr;
    // The lambda assigns the outer pointer, so the editor is ready for use once the wait succeeds.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        editor = delegate.editorController();
        return editor && editor->editedDocument() && editor->layoutView()->isVisible();
    }));
    const auto document = editor->editedDocument();
    const QString path = document->fileURL();
    ASSERT_FALSE(path.isEmpty());
    // Each click must add its slide before the next one is made: a template with one slide gets
    // one click, one with two gets none.
    while (editor->currentDocSlides().size() < 2) {
        const auto before = editor->currentDocSlides().size();
        ASSERT_TRUE(TSXPointer::click(editor->addSlideButton()->mapToGlobal(editor->addSlideButton()->rect().center())));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->currentDocSlides().size() > before; }));
    }
    TSTestSupport::processEventsFor(50);
    const auto slides = editor->currentDocSlides();
    TSUndoManager* undo = document->undoManager();

    ASSERT_TRUE(TSXPointer::click(slidePoint(editor, 0)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->editingSlide() == slides.at(0); }));
    TSInspectorController* inspector = editor->inspectorController();
    QAbstractButton* page = inspector->pageSelectorCell(TSInspectorController::SlidePage);
    ASSERT_TRUE(TSXPointer::click(page->mapToGlobal(QPoint(4, 4))));
    auto* field = inspector->view()->findChild<QComboBox*>(QStringLiteral("slideLabelField"));
    ASSERT_TRUE(field && field->isVisible() && field->lineEdit());

    // A typed label and Return: applied, one step, and on the tile.
    slides.at(0)->setLabel(QString());
    // Clears the steps left by adding slides and emptying the label, so the count of 1 below can
    // only be the typed label.
    undo->removeAllActions();
    TSTestSupport::processEventsFor(50);
    // Taken with the label empty and pending events handled, as the picture the labelled tile must
    // differ from.
    const QImage unlabelled = tile(editor, 0);
    const QColor firstColour = slides.at(0)->highlightColor();
    // A fatal assertion returns only from the helper it is in; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(typeLabel(field, QStringLiteral("Halftime"), "Return"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return slides.at(0)->label() == QLatin1String("Halftime"); }))
        << "label: \"" << slides.at(0)->label().toStdString() << "\"";
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Set Label"));
    EXPECT_EQ(undo->undoCount(), 1);
    EXPECT_EQ(slides.at(0)->highlightColor(), firstColour) << "no slide label of that name";
    EXPECT_EQ(editor->layoutView()->dataSource()->labelAtIndexPath(TSIndexPath{0, 0}), QStringLiteral("Halftime"));
    EXPECT_NE(tile(editor, 0), unlabelled) << "the tile shows the label";

    // Edit > Undo and Redo, clicked.
    clickMenu(delegate, "undo");
    // QString compares null and empty as equal, so either form of an empty label passes.
    EXPECT_EQ(slides.at(0)->label(), QString());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return field->currentText().isEmpty(); })) << "the field follows the slide";
    clickMenu(delegate, "redo");
    EXPECT_EQ(slides.at(0)->label(), QStringLiteral("Halftime"));

    // The second slide: a label of the slide labels, typed and Tab. The
    // label and its colour are one step.
    ASSERT_TRUE(TSXPointer::click(slidePoint(editor, 1)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->editingSlide() == slides.at(1); }));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->isVisible(); }));
    // The second slide may come from the template or from the Add button, so its label and colour
    // are remembered, not assumed.
    const QString oldLabel = slides.at(1)->label();
    const QColor oldColour = slides.at(1)->highlightColor();
    ASSERT_NO_FATAL_FAILURE(typeLabel(field, QStringLiteral("Timeout"), "Tab"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return slides.at(1)->label() == QLatin1String("Timeout"); }))
        << "label: \"" << slides.at(1)->label().toStdString() << "\"";
    EXPECT_EQ(slides.at(1)->highlightColor(), timeoutColour);
    EXPECT_FALSE(field->lineEdit()->hasFocus()) << "Tab moves on";
    // A single undo must bring back both values; were they two steps, one of the next two checks
    // would fail.
    clickMenu(delegate, "undo");
    EXPECT_EQ(slides.at(1)->label(), oldLabel);
    EXPECT_EQ(slides.at(1)->highlightColor(), oldColour);
    EXPECT_EQ(slides.at(0)->label(), QStringLiteral("Halftime"));
    clickMenu(delegate, "redo");
    EXPECT_EQ(slides.at(1)->label(), QStringLiteral("Timeout"));
    EXPECT_EQ(slides.at(1)->highlightColor(), timeoutColour);

    // Leaving the editor saves the template; the file holds the labels.
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(100);
    // A fresh document read from disk, so the labels checked come from the file and not from the
    // editor's memory.
    TSPresentationDocument saved;
    TSError error;
    ASSERT_TRUE(saved.readFromURL(path, TSPresentationDocumentType, &error)) << qPrintable(error.localizedDescription());
    QStringList labels;
    for (const auto& slide : saved.allSlides())
        labels << slide->label();
    // value() gives an empty string past the end, so a short file fails the check without a crash;
    // at() below needs the size assertion first.
    EXPECT_EQ(labels.value(0), QStringLiteral("Halftime")) << labels.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(labels.value(1), QStringLiteral("Timeout"));
    ASSERT_GE(saved.allSlides().size(), 2);
    EXPECT_EQ(saved.allSlides().at(1)->highlightColor().rgb(), timeoutColour.rgb());

    // The sport screen's slide selector lists the slides by their labels.
    auto* selector = delegate.window()->findChild<QToolButton*>(QStringLiteral("slideSelectorButton"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selector && selector->isVisible(); }));
    ASSERT_TRUE(TSXPointer::click(selector->mapToGlobal(selector->rect().center())));
    QWidget* popover = nullptr;
    // The popover is asked for again on each pass, since it may not exist until the click has been
    // handled.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        popover = screen->slideSelectorPopover();
        return popover && popover->isVisible();
    }));
    QStringList titles;
    // Every tool button in the popover is collected, so the checks look for the two labels and not
    // for an exact list.
    for (QToolButton* button : popover->findChildren<QToolButton*>())
        titles << button->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Halftime"))) << titles.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Timeout"))) << titles.join(QLatin1Char(',')).toStdString();
    popover->close();
    delegate.applicationWillTerminate();
}
