/*
 * Runs the cut, copy, paste and delete items of a launched application's Edit menu against
 * whatever has the keyboard focus. The fixture launches the app delegate, finds the menu and lays
 * a page over the window with a recording target, a line edit and a text view. The first test
 * steers the target's answers and checks that enabling, triggering and shortcuts reach it; the
 * second lets the text widgets work on their own contents and the clipboard. Item states are
 * refreshed by events, so a test moves the focus, processes events and then reads them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "TSAppTestSupport.h"
#include "TSEditActions.h"
#include "TSTestSupport.h"
#include "TivWindow.h"

namespace {

// A view that takes the edit actions it is told to, with a button inside.
class Target : public QWidget, public TSEditActionTarget {
public:
    // The inner button can hold the focus without being a target itself, so a lookup that starts
    // there has to climb to this parent.
    explicit Target(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        inner = new QPushButton(QStringLiteral("inner"), this);
        inner->setFocusPolicy(Qt::StrongFocus);
        new QVBoxLayout(this);
        layout()->addWidget(inner);
    }
    // Validation answers from the list a test has set, and performing only records, so a test can
    // tell an action that was refused from one that was never sent.
    bool validateEditAction(TSEditAction action) const override { return enabled.contains(action); }
    void performEditAction(TSEditAction action) override { performed.append(action); }

    QList<TSEditAction> enabled;
    QList<TSEditAction> performed;
    QPushButton* inner = nullptr;
    int deleteKeys = 0;

protected:
    // Counts Delete as a plain key press, which shows that no menu shortcut took it first. Other
    // keys go to the base class, which leaves them unhandled for the parent.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete)
            ++deleteKeys;
        else
            QWidget::keyPressEvent(event);
    }
};

class TSEditMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        window = delegate->window();
        ASSERT_TRUE(window);
        // The menu is recognized by the undo action inside it, so its title may change.
        for (QAction* top : window->menuBar()->actions())
            if (top->menu() && top->menu()->findChild<QAction*>(QStringLiteral("undo")))
                edit = top->menu();
        ASSERT_TRUE(edit);
        page = new QWidget(window);
        auto* layout = new QVBoxLayout(page);
        target = new Target(page);
        field = new QLineEdit(page);
        text = new QPlainTextEdit(page);
        layout->addWidget(target);
        layout->addWidget(field);
        layout->addWidget(text);
        page->setGeometry(0, 60, 400, 300);
        page->show();
        window->show();
        // A widget becomes QApplication::focusWidget() only in an active window, so the window is
        // shown and activated and the events are processed before a test sets the focus.
        window->activateWindow();
        TSTestSupport::processEventsFor(10);
    }

    // Google Test calls this even after a fatal failure in SetUp, hence the check for a delegate.
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    QAction* item(const char* name) const { return edit->findChild<QAction*>(QString::fromLatin1(name)); }
    // Emits aboutToShow by hand, which refreshes the items as opening the menu would but without a
    // popup. The result is in the order cut, copy, paste, delete, and the expected lists below
    // depend on it.
    QList<bool> states()
    {
        emit edit->aboutToShow();
        QList<bool> result;
        for (const char* name : {"cut", "copy", "paste", "delete"})
            result.append(item(name)->isEnabled());
        return result;
    }

    // Declared before the delegate, which holds a pointer to it, so that it is destroyed after the
    // delegate.
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    TivWindow* window = nullptr;
    QMenu* edit = nullptr;
    QWidget* page = nullptr;
    Target* target = nullptr;
    QLineEdit* field = nullptr;
    QPlainTextEdit* text = nullptr;
};

TEST_F(TSEditMenuTest, ItemsFollowTheFocusedTargetAndItsAncestors)
{
    // After Redo, in this order, with the standard keys but none for Delete.
    const QList<QAction*> actions = edit->actions();
    // Walks on from Redo and takes the next four names, skipping separators, so a separator may
    // stand between them without failing the test.
    const int redo = int(actions.indexOf(item("redo")));
    ASSERT_GE(redo, 0);
    QStringList names;
    for (int i = redo + 1; i < actions.size() && names.size() < 4; ++i)
        if (!actions[i]->isSeparator())
            names << actions[i]->objectName();
    EXPECT_EQ(names, (QStringList{"cut", "copy", "paste", "delete"}));
    EXPECT_EQ(item("cut")->shortcut(), QKeySequence(QKeySequence::Cut));
    EXPECT_EQ(item("copy")->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(item("paste")->shortcut(), QKeySequence(QKeySequence::Paste));
    EXPECT_TRUE(item("delete")->shortcut().isEmpty());

    // The focus inside the target: the target answers for it.
    target->enabled = {TSEditAction::Copy, TSEditAction::Delete};
    target->inner->setFocus();
    TSTestSupport::processEventsFor(5);
    ASSERT_EQ(QApplication::focusWidget(), target->inner);
    EXPECT_EQ(window->editActionTargetForFocus(), target);
    EXPECT_EQ(states(), (QList<bool>{false, true, false, true}));

    // Each item, through the menu's action, reaches the target only when enabled.
    const std::pair<const char*, TSEditAction> table[] = {
        {"cut", TSEditAction::Cut}, {"copy", TSEditAction::Copy}, {"paste", TSEditAction::Paste}, {"delete", TSEditAction::Delete}};
    // QAction::trigger() does nothing on a disabled action, so the states have to be refreshed
    // after this change and before the loop.
    target->enabled = {TSEditAction::Cut, TSEditAction::Copy, TSEditAction::Paste, TSEditAction::Delete};
    EXPECT_EQ(states(), (QList<bool>{true, true, true, true}));
    for (const auto& [name, action] : table) {
        target->performed.clear();
        item(name)->trigger();
        EXPECT_EQ(target->performed, QList<TSEditAction>{action}) << name;
    }
    // A target that turns an action down is not asked to perform it.
    target->enabled.clear();
    target->performed.clear();
    // Calls the window directly and so goes round the menu's enabled state: the window itself must
    // ask the target before it performs.
    window->performEditAction(TSEditAction::Cut);
    EXPECT_TRUE(target->performed.isEmpty());

    // The keys: Ctrl+C reaches the target; Delete stays the view's own key.
    target->enabled = {TSEditAction::Copy, TSEditAction::Delete};
    target->setFocus();
    TSTestSupport::processEventsFor(5);
    EXPECT_TRUE(item("copy")->isEnabled()); // moved focus revalidates
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(target->performed, QList<TSEditAction>{TSEditAction::Copy});
    QTest::keyClick(target, Qt::Key_Delete);
    EXPECT_EQ(target->deleteKeys, 1);
    EXPECT_EQ(target->performed.size(), 1);

    // A selection that changes while the focus stays: the next key follows it.
    target->enabled = {TSEditAction::Copy, TSEditAction::Paste};
    // Shift performs nothing but gives the window a key event after which it can recheck the
    // items. Without that, Paste would still be off from the earlier set, and a disabled action's
    // shortcut does not fire.
    QTest::keyClick(target, Qt::Key_Shift);
    TSTestSupport::processEventsFor(5);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target->performed.last(), TSEditAction::Paste);

    // Focus outside any target: all four are off.
    auto* other = new QPushButton(QStringLiteral("other"), page);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(window->editActionTargetForFocus(), nullptr);
    EXPECT_EQ(states(), (QList<bool>{false, false, false, false}));
}

TEST_F(TSEditMenuTest, TextFieldsCutCopyPasteAndDeleteTheirOwnText)
{
    // An empty clipboard keeps Paste off in the first two checks, whatever was copied before the
    // test.
    QApplication::clipboard()->clear();
    field->setText(QStringLiteral("scoreboard"));
    field->setFocus();
    TSTestSupport::processEventsFor(5);
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->deselect();
    EXPECT_EQ(states(), (QList<bool>{false, false, false, false}));

    field->setSelection(0, 5); // "score"
    EXPECT_EQ(states(), (QList<bool>{true, true, false, true}));
    item("copy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("score"));
    EXPECT_EQ(field->text(), QStringLiteral("scoreboard"));
    item("cut")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("board"));
    // Position 5 is the end of "board", so pasting "score" there gives "boardscore".
    field->setCursorPosition(5);
    EXPECT_EQ(states(), (QList<bool>{false, false, true, false}));
    item("paste")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("boardscore"));
    field->setSelection(0, 5);
    // Called only to refresh the items: Delete was off while nothing was selected, and its trigger
    // would be ignored.
    states();
    item("delete")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("score"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("score")); // Delete leaves the clipboard

    // A read-only field only copies; a password field copies nothing.
    field->setReadOnly(true);
    // The clipboard still holds "score", so Paste is off here because of the read-only state and
    // not for want of text.
    field->selectAll();
    EXPECT_EQ(states(), (QList<bool>{false, true, false, false}));
    field->setReadOnly(false);
    field->setEchoMode(QLineEdit::Password);
    field->selectAll();
    // Cut is off along with Copy, as it too would put the password on the clipboard; Paste and
    // Delete reveal nothing and stay on.
    EXPECT_EQ(states(), (QList<bool>{false, false, true, true}));
    field->setEchoMode(QLineEdit::Normal);

    // A text view in focus does its own, even inside no target.
    text->setPlainText(QStringLiteral("home 145"));
    text->setFocus();
    TSTestSupport::processEventsFor(5);
    QTextCursor cursor = text->textCursor();
    // Selects positions 4 to 8, the text " 145" with its space. Deleting it leaves "home" with the
    // cursor at the end, where "score" is then pasted.
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    EXPECT_EQ(states(), (QList<bool>{true, true, true, true}));
    item("delete")->trigger();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("home"));
    item("paste")->trigger();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("homescore"));
    EXPECT_TRUE(target->performed.isEmpty());
}

} // namespace
