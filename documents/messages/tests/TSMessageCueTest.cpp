/*
 * Checks a message cue against a real announcement module built on a temporary folder. The fixture
 * writes a clock file, makes the clock controller from that folder, then the module on top of it,
 * and gives the module two messages. The tests never hand the module to a cue, yet the cue
 * resolves its message UUID to one of those two messages. They follow a cue through its editor,
 * through XML and copying, and through firing, where its stored values end up in the module's form
 * fields.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "TSAnnouncementController.h"
#include "TSAnnouncementFormElement.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSMessage.h"
#include "TSNotificationCenter.h"
#include "TSMessageCue.h"
#include "TSMessageCueController.h"
#include "TSPresentationDocument.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"

namespace {

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The clock's name has to match the "${Countdown: H:MM:SS}" component of the first message: the
// editor test expects that token to resolve to this very clock.
const QByteArray countdownClock = R"(<?xml version="1.0" encoding="utf-8"?>
<array>
  <TSClock name="Countdown" uuid="C" duration="0:00:03" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/>
</array>
)";

class Host : public TSModuleHost {
public:
    void showModuleInMainWindow(TSModuleViewController*) override {}
    void returnToSavedPreviousViewType() override {}
    void showPresenter() override {}
    QWidget* moduleAttachmentArea() const override { return nullptr; }
};

// Plain text and "${...}" tokens go in as separate components, so the strings passed here decide
// how many value rows a message gives.
std::shared_ptr<TSMessage> message(const QString& title, const QStringList& components)
{
    auto made = std::make_shared<TSMessage>();
    made->setTitle(title);
    made->setComponents(components);
    return made;
}

class MessageCueFixture : public ::testing::Test {
protected:
    // Order matters: the defaults are emptied before the support folder is set, and the clock file
    // is on disk before the clock controller is given its folder. The module comes after the
    // clocks because it is built on them.
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        TSRegisterModelXMLClasses();
        TSUserDefaults::standardUserDefaults().setPersistentDomain({});
        TSUserDefaults::standardUserDefaults().setObject(dir.filePath("Support"), "TivAppSupport");
        QDir().mkpath(dir.filePath("Clocks"));
        TSTestSupport::writeFile(dir.filePath("Clocks/Clocks.xml"), countdownClock);
        clocks = std::make_unique<TSClockController>(dir.filePath("Clocks"));
        module = std::make_unique<TSAnnouncementController>(&host, *clocks);
        first = message("First", {"Hello ", "${Message}", "${Countdown: H:MM:SS}", "${Clock: H:MM}"});
        second = message("Second", {"${Name}"});
        module->setMessages({first, second});
    }
    // Members are destroyed in reverse order of declaration. The module therefore goes before the
    // clocks and the host it was given, and the folder is removed last; keep this order when
    // adding members.
    QTemporaryDir dir;
    Host host;
    std::unique_ptr<TSClockController> clocks;
    std::unique_ptr<TSAnnouncementController> module;
    std::shared_ptr<TSMessage> first, second;
};

} // namespace

TEST_F(MessageCueFixture, ANewCueTakesTheFirstMessageInItsEditor)
{
    auto document = std::make_shared<TSPresentationDocument>();
    auto cue = std::make_shared<TSMessageCue>();
    EXPECT_EQ(cue->displayName(), "Message");
    EXPECT_EQ(cue->messageUUID(), "");
    // The document is attached before the editor opens, so that the choice the editor makes lands
    // in this document's undo manager, checked below.
    cue->setParentDocument(document);
    std::unique_ptr<QWidget> editor(cue->inputController());
    // The pointer is borrowed from the editor, which the unique_ptr owns. A widget of another type
    // would give null and stop the test here.
    auto* controller = qobject_cast<TSMessageCueController*>(editor.get());
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->popUpButton()->count(), 2);
    // Opening the editor is what changed the UUID: it was empty above, and an empty one is
    // replaced by that of the first listed message.
    EXPECT_EQ(cue->messageUUID(), first->uuid());
    EXPECT_EQ(cue->message(), first);
    EXPECT_EQ(document->undoManager()->undoActionName(), "setMessageUUID");

    // "Message" and the clock give rows; "Clock" none.
    ASSERT_EQ(controller->numberOfRows(), 2);
    // Rows keep the order of the components: "Hello " is plain text and gives none, "${Message}"
    // becomes row 0 and "${Countdown: H:MM:SS}" row 1.
    EXPECT_EQ(controller->tokenElements()[0].name, "Message");
    EXPECT_EQ(controller->tokenElements()[1].clock, clocks->clocks().first());
    EXPECT_EQ(controller->cellForRow(1)->objectName(), "TimerCell");
    // Opening stored the empty value; typing stores the text.
    EXPECT_EQ(cue->values(), (QVariantMap{{"Message", ""}}));
    QLineEdit* input = controller->cellForRow(0)->tokenInput();
    QTest::keyClicks(input, "Doors open");
    // A line edit sends this signal by itself on Return or loss of focus. Neither happens here, so
    // the test sends it by hand.
    emit input->editingFinished();
    EXPECT_EQ(cue->values().value("Message").toString(), "Doors open");

    // Setting the index from code is not a user's choice, so the menu's handler is called directly
    // afterwards with the same index.
    controller->popUpButton()->setCurrentIndex(1);
    controller->selectPropFromMenu(1);
    EXPECT_EQ(cue->messageUUID(), second->uuid());
    ASSERT_EQ(controller->numberOfRows(), 1);
    EXPECT_EQ(controller->tokenElements()[0].name, "Name");
    // The earlier token's value stays.
    EXPECT_EQ(cue->values().value("Message").toString(), "Doors open");
}

TEST_F(MessageCueFixture, XMLAndCopiesKeepTheValues)
{
    // The second message has the single token "${Name}", so one entry in the dictionary fills it
    // completely.
    auto cue = TSMessageCue::initWithMessage(second);
    cue->valuesDictionary()->insert("Name", "Ann");
    auto back = TSMessageCue::initWithTSXMLNode(cue->tsXMLElement());
    EXPECT_EQ(back->messageUUID(), second->uuid());
    EXPECT_EQ(back->values(), (QVariantMap{{"Name", "Ann"}}));
    // Shared pointers compare by address: the cue read from XML finds the same message object, not
    // an equal one.
    EXPECT_EQ(back->message(), second);

    // A copy shares the dictionary: a value edited through either shows in both.
    auto copy = std::static_pointer_cast<TSMessageCue>(cue->copy());
    copy->valuesDictionary()->insert("Name", "Bo");
    EXPECT_EQ(cue->values().value("Name").toString(), "Bo");
    EXPECT_EQ(copy->messageUUID(), cue->messageUUID());

    // A UUID that names no listed message is kept.
    auto lost = std::make_shared<TSMessageCue>();
    // Unlike the empty UUID of a new cue, this one is not replaced when the editor opens. With no
    // message behind it there are no tokens, hence zero rows.
    lost->setMessageUUID("gone");
    std::unique_ptr<QWidget> editor(lost->inputController());
    EXPECT_EQ(lost->messageUUID(), "gone");
    EXPECT_EQ(qobject_cast<TSMessageCueController*>(editor.get())->numberOfRows(), 0);
}

TEST_F(MessageCueFixture, FiringShowsTheCuesMessageWithItsValues)
{
    // A counted second now lasts 20 ms, a fiftieth of the usual 1000. This setting and the
    // renderer lookup are static, so they outlast the fixture's module and are put back at the
    // end.
    TSAnnouncementController::setMillisecondsPerSecond(20);
    TSAnnouncementController::setRendererLookup([](const QVariant&) -> TSLayoutRenderer* { return nullptr; });
    // Declared before the observer, whose lambda writes to it by reference. Indexes are stored as
    // text, which is why the wait below looks for "1".
    QStringList shown;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        "TSDidShowMessage", nullptr, [&](const TSNotification& n) { shown << n.userInfo.value("index").toString(); });
    module->view();
    auto cue = TSMessageCue::initWithMessage(second);
    cue->valuesDictionary()->insert("Name", "Ann");
    // Fired as a slide or the cue sheet fires it.
    EXPECT_TRUE(TSMessageCue::fire(cue));
    // The module received the messages as {first, second}, so the second has index 1.
    EXPECT_EQ(module->selectionIndex(), 1);
    // One token gives one form element; the size is asserted because the next line reads element
    // 0.
    ASSERT_EQ(module->formElements().size(), 1);
    EXPECT_EQ(module->formElements()[0]->userInputTextField()->text(), "Ann");
    // The show follows shortly after.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shown.contains("1"); }, 1000));
    TSAnnouncementController::setRendererLookup({});
    TSAnnouncementController::setMillisecondsPerSecond(1000);
}
