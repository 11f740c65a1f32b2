/*
 * Drives a window, its toolbar logo, the shortcut controller and the hot key fields with simulated
 * keys, and checks what they show, store and post. Key presses reach the window as Qt events or
 * through typeKey; their effects are read from the key input object or from notification
 * observers. The document controller, notification center and keyboard controller are shared by
 * the whole process, so the tests clear the current document and reset the keyboard controller
 * themselves. Work finished later on the event loop is awaited before its result is checked.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TSAppTestSupport.h"
#include "TSKeyInputObject.h"
#include "TSKeyboardInputController.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSPresentationDocument.h"
#include "TSUndoManager.h"
#include "TivDocumentController.h"
#include "TivWindow.h"
#include "TivWindowController.h"

TEST(TivWindowController, LogoButtonShowsAPreviewOfTheLogoFile)
{
    TivWindow window;
    TivWindowController controller(&window);
    QAction* logo = controller.addToolbarItem(QStringLiteral("TSGoToLogo"), QStringLiteral("Logo"));
    QList<QImage> images;
    QObject::connect(&controller, &TivWindowController::logoImageChanged, [&](const QImage& i) { images.append(i); });
    controller.refreshLogoImage(QString());
    ASSERT_EQ(images.size(), 1); // the application icon, at once
    EXPECT_FALSE(logo->icon().isNull());

    QTemporaryDir dir;
    QImage picture(640, 240, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(path));
    controller.refreshLogoImage(path);
    EXPECT_EQ(images.size(), 1); // made off the main thread, set later
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return images.size() == 2; }));
    // Scaled in proportion, 640 by 240 would come to 32 by 12, the width being the tighter limit.
    // The checks accept a smaller picture too.
    EXPECT_LE(images[1].width(), 32);
    EXPECT_LE(images[1].height(), 24);
    // PNG is lossless, so the red can be compared exactly.
    EXPECT_EQ(images[1].pixelColor(0, 0), QColor(Qt::red));
}

TEST(TivWindow, TypedKeysNavigationKeysAndTheCloseBox)
{
    TivWindow window;
    TivWindowController controller(&window);
    window.resize(400, 300);
    window.show();
    // The close is refused: the window must still be visible afterwards.
    window.close();
    EXPECT_TRUE(window.isVisible());
    // With no current document, undo falls back to the shared manager. Setting a document switches
    // it and clearing the document switches it back.
    EXPECT_EQ(controller.undoManager(), &TivWindowController::sharedUndoManager());
    auto document = std::make_shared<TSPresentationDocument>();
    TivDocumentController::sharedDocumentController().setCurrentDocument(document);
    EXPECT_EQ(controller.undoManager(), document->undoManager());
    TivDocumentController::sharedDocumentController().setCurrentDocument(nullptr);
    EXPECT_EQ(controller.undoManager(), &TivWindowController::sharedUndoManager());

    // Digits typed within the timer's interval build one number, "1" then "2" giving "12".
    window.typeKey(QStringLiteral("1"));
    window.typeKey(QStringLiteral("2"));
    ASSERT_TRUE(window.keyInputObject());
    EXPECT_EQ(window.keyInputObject()->inputKeyCode(), QStringLiteral("12"));
    EXPECT_EQ(window.keyInputObject()->backing()->backgroundColor(), QColor(Qt::magenta));
    EXPECT_EQ(window.numberTimer()->interval(), 1000);
    // A letter drops the pending "12" and starts a new entry in upper case, with its own colour
    // and a shorter interval.
    window.typeKey(QStringLiteral("b"));
    EXPECT_EQ(window.keyInputObject()->inputKeyCode(), QStringLiteral("B"));
    EXPECT_EQ(window.keyInputObject()->backing()->backgroundColor(), QColor(255, 128, 0));
    EXPECT_EQ(window.numberTimer()->interval(), 500);
    // A digit after a letter is appended, so the entry becomes "B3".
    window.typeKey(QStringLiteral("3"));
    EXPECT_EQ(window.keyInputObject()->inputKeyCode(), QStringLiteral("B3"));
    // The entry ends when its timer fires.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return window.keyInputObject() == nullptr; }, 2000));

    // Keys typed into a focused text field stay text; a space nobody takes is
    // a navigation key.
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    int navigation = 0;
    int lastCode = -1;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSNavKeyDownNotification"), nullptr, [&](const TSNotification& n) {
            ++navigation;
            // The code is copied out during the callback, so the later checks do not depend on how
            // long the event lives. The cast relies on the sender passing a TSKeyEvent as the
            // object.
            lastCode = static_cast<const TSKeyEvent*>(n.object)->keyCode;
        });
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_EQ(navigation, 0);
    // Sent to the window itself, so the text field has no chance to take it.
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(navigation, 1);
    // The observer gets 49 for the space, not Qt's own value of 32.
    EXPECT_EQ(lastCode, 49);
    QTest::keyClick(&window, Qt::Key_Home);
    EXPECT_EQ(navigation, 1);

    // Option alone, then released.
    QList<bool> option;
    auto optionToken = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSOptionKeyNotifiation"), nullptr,
        [&](const TSNotification& n) { option.append(n.userInfo.value(QStringLiteral("value")).toBool()); });
    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&window, Qt::Key_Alt, Qt::AltModifier);
    // Comparing whole lists checks the order and also that nothing was posted twice.
    EXPECT_EQ(option, (QList<bool>{false, true}));
}

namespace {
// Keeps its own key table, which the controller rewrites through setKeyCode, and logs the
// arguments of performed actions. Tests switch focus by hand.
class Listener : public TSKeyboardInput {
public:
    Listener(QString id, QList<TSKeyCodeEntry> codes) : m_id(std::move(id)), codes(std::move(codes)) {}
    QString identifier() const override { return m_id; }
    QList<TSKeyCodeEntry> keyCodes() const override { return codes; }
    void setKeyCode(const QString& key, qint64 index) override
    {
        // Entries are matched by their index field, not by position in the list; an unknown index
        // changes nothing.
        for (auto& entry : codes)
            if (entry.index == index)
                entry.key = key;
    }
    bool hasFocus() const override { return focus; }
    bool respondsToAction(const QString& action) const override { return action == QLatin1String("triggerSlide"); }
    void performAction(const QString&, const QVariant& argument) override { performed.append(argument); }
    QString m_id;
    QList<TSKeyCodeEntry> codes;
    bool focus = true;
    QVariantList performed;
};
} // namespace

TEST(TSKeyboardInputController, LearnsAndExecutesShortcuts)
{
    auto& keys = TSKeyboardInputController::sharedKeyboardController();
    keys.reset();
    qint64 clock = 1000;
    // Time moves only when the test adds to clock, so the gaps between keys are exact.
    keys.setClock([&] { return clock; });
    Listener grid(QStringLiteral("grid"), {{QString(), 0, {}, QStringLiteral("triggerSlide")},
                                           {QString(), 1, {}, QStringLiteral("triggerSlide")}});
    Listener other(QStringLiteral("other"), {{QStringLiteral("g"), 0, {}, QStringLiteral("triggerSlide")}});
    keys.addListener(&grid);
    keys.addListener(&other);
    keys.updateKeyCodeDictionaryForListener(&grid);
    keys.updateKeyCodeDictionaryForListener(&other);

    // Both grid entries share one action, so the index 1 picks the entry to record into.
    keys.prepareToRecordAction(QStringLiteral("triggerSlide"), &grid, 1);
    clock += 1000;
    keys.assignKeyCode(QStringLiteral("g"));
    EXPECT_EQ(grid.codes[1].key, QStringLiteral("g"));
    EXPECT_EQ(other.codes[0].key, QString()); // taken off the other entry
    // After 300 the "h" joins the "g". The longer key frees "g", which is why the other listener
    // gets it back.
    clock += 300;
    keys.assignKeyCode(QStringLiteral("h"));
    EXPECT_EQ(grid.codes[1].key, QStringLiteral("gh"));
    EXPECT_EQ(other.codes[0].key, QStringLiteral("g")); // given back
    // A digit is not taken as a shortcut, and the recorded "gh" stays.
    keys.assignKeyCode(QStringLiteral("7"));
    EXPECT_EQ(grid.codes[1].key, QStringLiteral("gh"));
    // After a gap of 600 the next letter starts afresh, so "k" replaces "gh" instead of making
    // "ghk".
    clock += 600;
    keys.assignKeyCode(QStringLiteral("k"));
    EXPECT_EQ(grid.codes[1].key, QStringLiteral("k"));
    clock += 600;
    keys.assignKeyCode(QStringLiteral("gh"));

    int cue = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSTriggerCueFromKeyCode"), nullptr,
        [&](const TSNotification& n) { cue = n.userInfo.value(QStringLiteral("number")).toInt(); });
    // Upper case finds the entry stored as "gh", and the action receives that entry's index, 1.
    keys.executeKeyCode(QStringLiteral("GH"));
    EXPECT_TRUE(grid.performed.isEmpty()); // later, on the main queue
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(grid.performed, QVariantList{qint64(1)});
    other.focus = true;
    grid.focus = false;
    // The grid owns "gh" but has no focus now, so its log stays at one entry.
    keys.executeKeyCode(QStringLiteral("gh"));
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(grid.performed.size(), 1);
    // A number goes out as a cue notification, counted from zero: "12" arrives as 11. It is posted
    // before the call returns, so no wait is needed.
    keys.executeKeyCode(QStringLiteral("12"));
    EXPECT_EQ(cue, 11);
    // The controller outlives this test but the listeners are locals, so the reset comes before
    // they are destroyed.
    keys.reset();
}

TEST(TSKeyboardInputController, HotKeyFieldsHoldOneLetter)
{
    TSHotKeyFomatter upper;
    struct Row { const char* in; const char* out; };
    // Only the first character counts: "ab" becomes "A", while "7x" becomes empty because the "x"
    // is not moved up to replace the digit.
    for (const Row& row : {Row{"b", "B"}, Row{"7x", ""}, Row{"", ""}, Row{"ab", "A"}}) {
        QString s = QString::fromLatin1(row.in);
        int pos = 0;
        // The result is read from s, which validate edits in place.
        upper.validate(s, pos);
        EXPECT_EQ(s, QString::fromLatin1(row.out)) << row.in;
    }
    TSHotKeyTextField field;
    QTest::keyClicks(&field, QStringLiteral("Q"));
    EXPECT_EQ(field.text(), QStringLiteral("Q"));
    // The second letter is not added, but typing it turns the held "Q" into "q".
    QTest::keyClicks(&field, QStringLiteral("w"));
    EXPECT_EQ(field.text(), QStringLiteral("q"));
}

