/*
 * Checks text editing on a slide and the source dialog of the text crawler by driving the widgets
 * with keys, edit actions, menu items and button clicks. The text tests build a SlideEditedText,
 * call begin() for the editing view, act on that view and read the result from the element, so
 * they also prove that edits reach the model. Pasting goes through the application's one
 * clipboard, so each test that pastes puts its own data there first. The crawler test takes one
 * element through several edits in a row, where each starts from what the one before left.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSNotificationCenter.h"
#include "TSRTF.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElement.h"
#include "TSTextCrawlerElementSourceEditorObject.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"

namespace {

namespace TA = TSTextAttributeName;

// One text element on a slide whose document supplies the undo manager, with an offscreen parent
// for the editing view.
struct SlideEditedText {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    std::shared_ptr<TSTextElement> text = std::make_shared<TSTextElement>();
    // As the last member it is destroyed first and takes the editing view with it, while the text,
    // slide and document still exist.
    QWidget canvas;

    explicit SlideEditedText(const QString& string)
    {
        TSColorwellFriendlyTextView::install();
        slide->setDocument(document);
        text->setBounds(QRectF(20, 20, 600, 80));
        // The run has a font but no paragraph style, so a style found later in a test must have
        // come from a paste.
        text->replaceTextContentsWithAttributedString(TSAttributedString(string, {{TA::font, TSTextAttributes::defaultFont()}}));
        slide->addElement(text);
        canvas.resize(800, 450);
        canvas.setAttribute(Qt::WA_DontShowOnScreen);
        canvas.show();
    }
    // Starts the edit and hands back the view, which belongs to canvas from then on. The result is
    // null if the element gives no view or one of another class, so callers assert on it before
    // using it.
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

// Attributes that differ from the plain ones only by a paragraph style with this tail indent. In
// these tests a positive value is a fixed right margin.
QVariantMap withTailIndent(double indent)
{
    TSParagraphStyle style;
    style.tailIndent = indent;
    return {{TA::font, TSTextAttributes::defaultFont()}, {TA::paragraphStyle, QVariant::fromValue(style)}};
}

} // namespace

TEST(TSSlideTextView, ReturnWithOptionOrShiftPostsInsteadOfTyping)
{
    SlideEditedText e(QStringLiteral("abcdef"));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_TRUE(view);
    QStringList posted;
    QList<const void*> objects;
    // Declared after posted and objects, so the tokens are destroyed before the lists that the
    // observers write to.
    std::vector<TSNotificationToken> tokens;
    // The observers name no particular sender, so the sender is collected in objects and compared
    // with the view further down.
    for (const QString& name : {TSColorwellFriendlyTextView::optionReturnNotification, TSColorwellFriendlyTextView::shiftReturnNotification})
        tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(name, nullptr, [&](const TSNotification& n) {
            posted << n.name;
            objects << n.object;
            EXPECT_TRUE(n.userInfo.contains(QStringLiteral("event")));
        }));
    const QString before = e.text->text();
    // With both modifiers held, Option decides which notification is posted.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QString expected;
    } cases[] = {
        {Qt::AltModifier | Qt::ShiftModifier, TSColorwellFriendlyTextView::optionReturnNotification},
        {Qt::ShiftModifier, TSColorwellFriendlyTextView::shiftReturnNotification},
        {Qt::AltModifier, TSColorwellFriendlyTextView::optionReturnNotification},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so comparing the whole list fails on a missing post, a wrong one
        // or a second one.
        posted.clear();
        QTest::keyClick(view, Qt::Key_Return, c.modifiers);
        EXPECT_EQ(posted, QStringList{c.expected}) << int(c.modifiers);
        EXPECT_EQ(e.text->text(), before);
    }
    EXPECT_EQ(objects.last(), static_cast<const void*>(view));
    // Return alone is a line break in the text.
    posted.clear();
    // The caret stands between c and d with nothing selected. The break therefore replaces
    // nothing, and the text grows from 6 characters to 7.
    view->setSelectedRange(TSTextRange{3, 0});
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(e.text->text().size(), before.size() + 1);
}

TEST(TSSlideTextView, PastedTextLosesFixedRightMargins)
{
    // A table of tail indents: positive ones go, negative ones and none stay.
    const struct {
        double indent;
        double expected;
    } cases[] = {{200, 0}, {-20, -20}, {0, 0}};
    for (const auto& c : cases) {
        TSAttributedString text(QStringLiteral("home "), withTailIndent(c.indent));
        // "home " fills indexes 0 to 4 and "145" 5 to 7. The second run has no paragraph style, so
        // the check at index 6 shows that the clean-up adds none where there was none.
        text.appendString(QStringLiteral("145"), {{TA::font, TSTextAttributes::defaultFont()}});
        TSColorwellFriendlyTextView::removeFixedTailIndents(text);
        EXPECT_EQ(TSTextAttributes::paragraphStyleOf(text.attributesAtIndex(0)).tailIndent, c.expected) << c.indent;
        EXPECT_FALSE(text.attributesAtIndex(6).contains(TA::paragraphStyle)) << c.indent;
        EXPECT_EQ(text.string(), QStringLiteral("home 145"));
    }
    TSAttributedString empty;
    TSColorwellFriendlyTextView::removeFixedTailIndents(empty);
    EXPECT_TRUE(empty.isEmpty());

    // Through the clipboard: an RTF run with a tail indent of 200 lands with 0,
    // as one undo step.
    SlideEditedText e(QStringLiteral("score"));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_TRUE(view);
    view->setSelectedRange(TSTextRange{5, 0});
    auto* data = new QMimeData;
    // The RTF form carries the indent. Plain text alone would land without one, and the test would
    // prove nothing about its removal.
    data->setData(QStringLiteral("text/rtf"), TSRTF::write(TSAttributedString(QStringLiteral(" 145"), withTailIndent(200))));
    data->setText(QStringLiteral(" 145"));
    // The clipboard takes ownership of data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(view->validateEditAction(TSEditAction::Paste));
    view->performEditAction(TSEditAction::Paste);
    EXPECT_EQ(e.text->text(), QStringLiteral("score 145"));
    // The pasted run starts at index 5, so index 7 is the 4 of "145", well inside it.
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(e.text->textStorage().attributesAtIndex(7)).tailIndent, 0);
    ASSERT_TRUE(e.document->undoManager()->canUndo());
    // If the margin were removed in an undo step of its own, this single undo would leave the
    // pasted text behind.
    e.document->undoManager()->undo();
    EXPECT_EQ(e.text->text(), QStringLiteral("score"));

    // Copy and cut put the selection on the clipboard; delete leaves it.
    e.document->undoManager()->redo();
    // A range is a start and a length. Redo has brought back "score 145", so {0, 5} is the word
    // without the space, and that space is what the delete below removes.
    view->setSelectedRange(TSTextRange{0, 5});
    view->performEditAction(TSEditAction::Cut);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("score"));
    EXPECT_EQ(e.text->text(), QStringLiteral(" 145"));
    view->setSelectedRange(TSTextRange{0, 1});
    view->performEditAction(TSEditAction::Delete);
    EXPECT_EQ(e.text->text(), QStringLiteral("145"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("score"));
}

TEST(TSSlideTextView, ContextMenuHasOnePasteAndMatchStyleAfterPaste)
{
    SlideEditedText e(QStringLiteral("text"));
    TSColorwellFriendlyTextView* view = e.begin();
    ASSERT_TRUE(view);
    // Text with a fixed margin on the clipboard when the menu opens.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), TSRTF::write(TSAttributedString(QStringLiteral("X"), withTailIndent(50))));
    data->setText(QStringLiteral("X"));
    // The clipboard is filled before the menu is built, since the test later expects the paste
    // item to be enabled.
    QApplication::clipboard()->setMimeData(data);
    std::unique_ptr<QMenu> menu(view->defaultMenu());
    // The default menu already has the item, so this call has to notice it and add nothing. A
    // second copy would show up as a fifth name in the list below.
    TSColorwellFriendlyTextView::insertPasteAndMatchStyleItem(menu.get()); // asked for twice
    QStringList names;
    for (QAction* a : menu->actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList{"cut", "copy", "paste", "pasteAsPlainText"}));
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Paste and Match Style"));
    // A menu without Paste stays as it is.
    QMenu other;
    other.addAction(QStringLiteral("Copy"))->setObjectName(QStringLiteral("copy"));
    TSColorwellFriendlyTextView::insertPasteAndMatchStyleItem(&other);
    EXPECT_EQ(other.actions().size(), 1);

    // Paste and Match Style takes the typing attributes, not the RTF runs.
    ASSERT_TRUE(menu->actions()[3]->isEnabled());
    view->setSelectedRange(TSTextRange{4, 0});
    menu->actions()[3]->trigger();
    EXPECT_EQ(e.text->text(), QStringLiteral("textX"));
    // The X lands at index 4. Its RTF run had a tail indent of 50 and the text around it no
    // paragraph style, so finding no style shows that the run's own attributes were dropped.
    EXPECT_FALSE(e.text->textStorage().attributesAtIndex(4).contains(TA::paragraphStyle));
}

TEST(TSTextCrawlerSource, TypedTextWebAddressAndFile)
{
    EXPECT_EQ(TSTextCrawlerElementSourceEditorObject::crawlerTextFromTypedText(QStringLiteral("Home\nAway")),
              QStringLiteral("Home Away"));
    // The carriage return and the line feed each become a space, so a line end of two characters
    // leaves two spaces.
    EXPECT_EQ(TSTextCrawlerElementSourceEditorObject::crawlerTextFromTypedText(QStringLiteral("a\r\nb")), QStringLiteral("a  b"));
    // Without any typed text the crawler gets the placeholder, not an empty string.
    EXPECT_EQ(TSTextCrawlerElementSourceEditorObject::crawlerTextFromTypedText(QString()), TSTextElement::placeholderText);

    QWidget main;
    main.resize(800, 600);
    main.setAttribute(Qt::WA_DontShowOnScreen);
    main.show();
    TSTextCrawlerElementSourceEditorObject editor;
    editor.setMainWindowForModal(&main);
    // Counts announcements over the whole test: 0 after the cancel, 1 once the new element is
    // confirmed, and still 1 after an existing element is edited.
    int created = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSNewTextCrawlerElementCreated"), nullptr, [&](const TSNotification&) { ++created; });

    // A new element with the placeholder: the text view starts empty; a
    // cancel changes nothing and announces nothing.
    auto crawler = std::make_shared<TSTextCrawlerElement>();
    crawler->replaceTextContentsWithString(TSTextElement::placeholderText);
    editor.setIsNew(true);
    // The call returns while the window is still open, which lets the test fill in the controls
    // and click the buttons itself.
    editor.editSourceForElement(crawler);
    ASSERT_TRUE(editor.inEdit());
    ASSERT_TRUE(editor.sourceChooserWindow()->isVisible());
    EXPECT_EQ(editor.textView()->toPlainText(), QString());
    editor.editSourceForElement(std::make_shared<TSTextCrawlerElement>()); // ignored while open
    EXPECT_EQ(editor.representedObject(), crawler);
    editor.textView()->setPlainText(QStringLiteral("ignored"));
    // Clicking the button by its object name also tests its connection to the editor, which a
    // direct call to the handler would not.
    editor.sourceChooserWindow()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_FALSE(editor.inEdit());
    EXPECT_FALSE(editor.sourceChooserWindow()->isVisible());
    EXPECT_EQ(created, 0);
    EXPECT_EQ(crawler->text(), TSTextElement::placeholderText);
    // The editor lets go of the element when the edit ends, so the next edit can start with the
    // same one or another.
    EXPECT_FALSE(editor.representedObject());

    // Typed text of two lines, confirmed for a new element: one line, announced once.
    editor.setIsNew(true);
    editor.editSourceForElement(crawler);
    editor.textView()->setPlainText(QStringLiteral("Home 145\nAway 98"));
    editor.sourceChooserWindow()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    EXPECT_EQ(crawler->text(), QStringLiteral("Home 145 Away 98"));
    EXPECT_EQ(created, 1);

    // An existing element: a web address; an address that is no URL is a file path.
    editor.editSourceForElement(crawler);
    EXPECT_EQ(editor.textView()->toPlainText(), QStringLiteral("Home 145 Away 98"));
    editor.typeOfSource()->button(TSTextCrawlerElementSourceEditorObject::WebAddress)->setChecked(true);
    // The address points to the local machine, so the test depends on no outside server.
    editor.urlTextField()->setText(QStringLiteral("http://127.0.0.1:9/feed.rss"));
    // Called directly with 1, the handler acts as a confirmation, like the ok button.
    editor.handleSourceInputChooser(1);
    EXPECT_EQ(crawler->source(), QUrl(QStringLiteral("http://127.0.0.1:9/feed.rss")));
    EXPECT_EQ(crawler->textCrawlerType(), 1) << "a web source is a web feed";
    // The test never cleared the flag for a new element, so an unchanged count shows that the
    // editor drops it once an edit is over.
    EXPECT_EQ(created, 1);

    // A text file chosen in the panel; its folder is remembered.
    QTemporaryDir dir;
    // The temporary folder and the file in it are deleted when dir goes out of scope at the end of
    // the test.
    const QString path = dir.filePath(QStringLiteral("ticker.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Final score");
    file.close();
    QString askedIn;
    // Takes the place of the file panel, which would wait for a user. It notes the folder it is
    // asked to start in and answers with the ticker file. It refers to local variables, so it is
    // of use only within this test.
    editor.setFileChooser([&](const QString& directory) {
        askedIn = directory;
        return path;
    });
    editor.editSourceForElement(crawler);
    // The dialog opens on the kind of source the element already has, here the web address from
    // the edit before.
    EXPECT_EQ(editor.typeOfSource()->checkedId(), TSTextCrawlerElementSourceEditorObject::WebAddress);
    editor.typeOfSource()->button(TSTextCrawlerElementSourceEditorObject::TextFile)->setChecked(true);
    editor.chooseFilePath();
    // The user's documents, or home where there is no such folder: never
    // a folder that is not there.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt names the documents folder without promising that it exists, so the test makes the same
    // choice between it and home that it expects of the editor.
    EXPECT_EQ(askedIn, QFileInfo(documents).isDir() ? documents : QDir::homePath());
    EXPECT_EQ(editor.filePathTextField()->text(), path);
    editor.handleSourceInputChooser(1);
    // The field holds a plain path without a scheme; the element stores it as a file URL.
    EXPECT_EQ(crawler->source(), QUrl::fromLocalFile(path));
    EXPECT_EQ(crawler->textCrawlerType(), 2) << "a file source is a text file";
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastTextFileDirectory")), dir.path());

    // Typed text again: type 0 and no source.
    editor.editSourceForElement(crawler);
    editor.typeOfSource()->button(TSTextCrawlerElementSourceEditorObject::TypedText)->setChecked(true);
    editor.textView()->setPlainText(QStringLiteral("Typed"));
    editor.sourceChooserWindow()->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    EXPECT_EQ(crawler->text(), QStringLiteral("Typed"));
    // The file from the edit before has to be cleared, not left in place beside the new text.
    EXPECT_EQ(crawler->source(), QUrl());
    EXPECT_EQ(crawler->textCrawlerType(), 0);
}
