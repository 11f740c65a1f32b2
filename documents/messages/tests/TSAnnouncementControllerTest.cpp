/*
 * Drives the message module through its buttons, fields and requests, and checks what reaches a
 * recording renderer, the notifications and the saved file. Each test gets a fresh fixture with
 * its own temporary folder, a template and a small clock module, and builds the controller on top
 * of them. User defaults, the notification center, the renderer lookup and the length of a second
 * are shared by the whole process, so SetUp puts them in a known state before any controller
 * exists. Delayed work runs on the event loop, so tests wait or process events before checking its
 * result.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "TSAnnouncementController.h"
#include "TSAnnouncementFormElement.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSMessage.h"
#include "TSMessagesTableCellView.h"
#include "TSNotificationCenter.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSToken.h"
#include "TSToolView.h"
#include "TSTemplateDocument.h"
#include "TSDisplaySettingsController.h"
#include "TSXMLClassRegistry.h"
#include "TivDocumentController.h"
#include "TSUndoManager.h"
#include "TSRect3D.h"
#include "TSUserDefaults.h"

// The test library finds PrintTo through the namespace of its argument, so it stands in the global
// one beside QString and outside the unnamed namespace below. Failed comparisons then print
// readable text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// What the module sends to the output, recorded.
class RecordingRenderer : public TSLayoutRenderer {
public:
    // One call to the renderer. The layer stays -1 for a call that has none, and the rectangle is
    // empty when none was passed.
    struct Call {
        QString what;
        std::shared_ptr<TSDisplaySlide> slide;
        int layer = -1;
        QRectF rect; // empty: the output's
    };
    using TSLayoutRenderer::renderDataObject;
    // Both forms of rendering are recorded as "render", so tests compare the order of calls
    // without caring which form was used.
    void renderDataObject(const QVariant& object, int layer) override { calls.push_back({"render", slideOf(object), layer, {}}); }
    // A slide at its template's own size comes with that size's rectangle.
    void renderDataObject(const QVariant& object, int layer, const QRectF& rect, int*, int) override
    {
        calls.push_back({"render", slideOf(object), layer, rect});
    }
    void removeSlide(const QVariant& object, int layer) override { calls.push_back({"remove", slideOf(object), layer, {}}); }
    void removeObservingObject(const QVariant& object) override { calls.push_back({"unobserve", slideOf(object), -1, {}}); }
    static std::shared_ptr<TSDisplaySlide> slideOf(const QVariant& object)
    {
        // Gives null when the variant holds something other than a slide, so tests check the slide
        // before using it.
        return object.value<std::shared_ptr<TSDisplaySlide>>();
    }
    // The names of the calls in order, for comparing a whole sequence at once.
    QStringList whats() const
    {
        QStringList list;
        for (const Call& c : calls)
            list.append(c.what);
        return list;
    }
    // Grows over the whole test unless cleared, so later expectations include earlier calls.
    std::vector<Call> calls;
};

// Stands in for the main window: it puts a module's view into a plain widget and marks the module
// open. Requests for other views do nothing.
class Host : public TSModuleHost {
public:
    explicit Host(QWidget* area) : m_area(area) {}
    void showModuleInMainWindow(TSModuleViewController* module) override
    {
        module->view()->setParent(m_area);
        module->view()->show();
        module->setIsOpen(true);
    }
    void returnToSavedPreviousViewType() override {}
    void showPresenter() override {}
    QWidget* moduleAttachmentArea() const override { return m_area; }
    QWidget* m_area;
};

// A clock file with the single clock "Countdown", three seconds long. Its name is what the default
// messages and the tokens in the tests refer to.
const QByteArray countdownClock = R"(<?xml version="1.0" encoding="utf-8"?>
<array>
  <TSClock name="Countdown" uuid="C" duration="0:00:03" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/>
</array>
)";

// Records names and index of the message notifications.
struct MessageNotes {
    // The callbacks capture this object, so it must stay where it was built while notifications
    // can arrive.
    MessageNotes()
    {
        for (const char* name : {"TSDidShowMessage", "TSDidHideMessage"})
            tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
                QString::fromLatin1(name), nullptr, [this](const TSNotification& n) {
                    // Drops the two-letter prefix: "TSDidShowMessage" is recorded as
                    // "DidShowMessage".
                    names.append(n.name.mid(2));
                    indexes.append(n.userInfo.value("index").toInt());
                }));
    }
    QStringList names;
    QList<int> indexes;
    std::vector<TSNotificationToken> tokens;
};

class MessagesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the folder no path below is usable; a failed assertion here skips the test body.
        ASSERT_TRUE(dir.isValid());
        TSRegisterModelXMLClasses();
        TivDocumentController::sharedDocumentController();
        // Clears all stored defaults, so it has to come before the support folder and the template
        // are set further down.
        TSUserDefaults::standardUserDefaults().setPersistentDomain({});
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        TSUserDefaults::standardUserDefaults().setObject(dir.filePath("Support"), "TivAppSupport");
        // A second of the module lasts 20 ms, so a removal after 10 seconds takes 200 ms in a
        // test.
        TSAnnouncementController::setMillisecondsPerSecond(20);
        // The lookup points into this fixture, which is why TearDown takes it out again before the
        // renderer is gone.
        TSAnnouncementController::setRendererLookup([this](const QVariant&) { return &renderer; });
        // Without animation, tool buttons need not be waited for as long.
        TSToolView::setAnimationDuration(0);
        writeTemplate(dir.filePath("Message.tiv6Template"));
        // Names the template the module is to use, slide 0 of the file just written.
        TSUserDefaults::standardUserDefaults().setObject(
            QVariantMap{{"filePath", dir.filePath("Message.tiv6Template")}, {"slideIndex", 0}},
            "TSLastSelectedPresentationDocumentTemplate");
        area.resize(900, 700);
        // Shown for real, because the tests send clicks and keys and check that widgets are
        // visible.
        area.show();
    }
    void TearDown() override
    {
        // Both settings are static and would otherwise carry over into whatever runs next in the
        // process.
        TSAnnouncementController::setRendererLookup({});
        TSAnnouncementController::setMillisecondsPerSecond(1000);
    }
    QString messagesPath() const { return dir.filePath("Support/Messages.xml"); }
    // The default template: one slide with one text element.
    static void writeTemplate(const QString& path)
    {
        auto slide = std::make_shared<TSDisplaySlide>();
        auto element = std::make_shared<TSTextElement>();
        element->replaceTextContentsWithString("Template text");
        element->setPosition(TSRect3D::rect3DWithCGRect(QRectF(100, 100, 800, 200), 0));
        slide->addElement(element);
        auto doc = std::make_shared<TSTemplateDocument>();
        // Switched off before the document is filled, so building the template records no undo
        // steps.
        doc->undoManager()->disableUndoRegistration();
        doc->setWidth(1920);
        doc->setHeight(1080);
        doc->setSlides({slide});
        TSError error;
        // The assertion works only in a function returning void, and leaves just this one: SetUp
        // goes on after a failure, which is still reported.
        ASSERT_TRUE(doc->writeToURL(path, TSTemplateDocumentType, &error));
    }
    // A clock module with the one clock "Countdown", or none.
    std::unique_ptr<TSClockController> clocks(bool withCountdown)
    {
        // Separate folders, so the two kinds of module never read each other's Clocks.xml within a
        // test.
        const QString folder = dir.filePath(withCountdown ? "WithClock" : "NoClock");
        QDir().mkpath(folder);
        TSTestSupport::writeFile(folder + "/Clocks.xml",
                                 withCountdown ? countdownClock : QByteArray("<?xml version=\"1.0\"?>\n<array/>\n"));
        auto made = std::make_unique<TSClockController>(folder);
        // Emptied explicitly, so the module has no clocks whatever its constructor made of the
        // empty file.
        if (!withCountdown)
            made->setClocks({});
        return made;
    }
    std::unique_ptr<TSAnnouncementController> module(TSClockController& clockModule)
    {
        // The clock module is passed by reference. Tests declare it before the controller, so it
        // is destroyed after it.
        auto made = std::make_unique<TSAnnouncementController>(&host, clockModule);
        made->view()->setParent(&area);
        made->view()->resize(800, 600);
        made->view()->show();
        // Lets work queued during construction and showing finish before the test looks at the
        // module.
        QCoreApplication::processEvents();
        return made;
    }
    static QList<std::shared_ptr<TSMessage>> titled(const QStringList& titles)
    {
        QList<std::shared_ptr<TSMessage>> list;
        for (const QString& title : titles) {
            // Only the title is set; everything else keeps the defaults of a new message.
            auto message = std::make_shared<TSMessage>();
            message->setTitle(title);
            list.append(message);
        }
        return list;
    }
    static QStringList componentsAfterSave(TSAnnouncementController& m)
    {
        // Reads the current message's components as they stand, or an empty list when nothing is
        // selected.
        return m.currentMessage() ? m.currentMessage()->components() : QStringList();
    }

    // Members are destroyed in reverse order: the folder outlives the widgets, and the area
    // outlives the host that points to it.
    QTemporaryDir dir;
    QWidget area;
    Host host{&area};
    RecordingRenderer renderer;
};

TEST_F(MessagesFixture, FirstStartMakesAndSavesTheDefaultMessages)
{
    // The clock decides how many defaults are made: without "Countdown" there is one message, with
    // it a second one that uses the clock.
    struct Case {
        const char* name;
        bool withClock;
        QStringList titles;
    } cases[] = {{"no clock", false, {"Message"}}, {"with Countdown", true, {"Message", "Countdown"}}};
    for (const Case& c : cases) {
        // Removed for each case, as the file saved by the previous one would make this an ordinary
        // start.
        QFile::remove(messagesPath());
        auto clockModule = clocks(c.withClock);
        TSAnnouncementController m(&host, *clockModule);
        QStringList titles;
        for (const auto& message : m.messages())
            titles.append(message->title());
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_EQ(m.messages()[0]->components(), QStringList{"${Message}"}) << c.name;
        EXPECT_TRUE(m.messages()[0]->isVisibleToNetwork()) << c.name;
        if (c.withClock) {
            const auto countdown = m.messages()[1];
            EXPECT_FALSE(countdown->isVisibleToNetwork());
            ASSERT_EQ(countdown->components().size(), 2);
            // The space at the end keeps the words apart from the time that follows.
            EXPECT_TRUE(countdown->components()[0].endsWith(' '));
            EXPECT_EQ(countdown->components()[1], "${Countdown: H:MM:SS}");
        }
        // Written at once, and read back the same.
        ASSERT_TRUE(QFileInfo::exists(messagesPath())) << c.name;
        // The second module reads the file while the first is still alive; equal uuids show that
        // the messages were loaded and not made anew.
        TSAnnouncementController again(&host, *clockModule);
        ASSERT_EQ(again.messages().size(), m.messages().size());
        for (int i = 0; i < m.messages().size(); ++i) {
            EXPECT_EQ(again.messages()[i]->uuid(), m.messages()[i]->uuid());
            EXPECT_EQ(again.messages()[i]->components(), m.messages()[i]->components());
        }
    }
}

TEST_F(MessagesFixture, AnUnreadableFileIsSetAsideBeforeTheDefaults)
{
    const QByteArray cases[] = {
        "this is <not xml",
        // Well-formed, but a child without its ivar name breaks the message.
        "<?xml version=\"1.0\"?>\n<array><TSMessage title=\"A\" uuid=\"u\" timeToRemove=\"0\" visibleToNetwork=\"true\">"
        "<array/></TSMessage></array>\n",
    };
    // With no clock the defaults are the one message "Message", which the size check below relies
    // on.
    auto clockModule = clocks(false);
    // Each copy is kept: the second one is numbered.
    const char* copies[] = {".unreadable", ".unreadable.2"};
    for (int i = 0; i < 2; ++i) {
        const QByteArray& bad = cases[i];
        // Overwrites the good file the previous round saved, so each round starts from broken
        // data.
        ASSERT_TRUE(TSTestSupport::writeFile(messagesPath(), bad));
        TSAnnouncementController m(&host, *clockModule);
        EXPECT_EQ(TSTestSupport::readFile(messagesPath() + copies[i]), bad);
        // Checked in both rounds: in the second it shows that the first copy was not overwritten.
        EXPECT_EQ(TSTestSupport::readFile(messagesPath() + ".unreadable"), cases[0]);
        ASSERT_EQ(m.messages().size(), 1);
        EXPECT_EQ(m.messages()[0]->title(), "Message");
        // The defaults have replaced the broken content on disk as well.
        EXPECT_NE(TSTestSupport::readFile(messagesPath()), bad);
    }
}

TEST_F(MessagesFixture, StoredSelectionAtTheCountReadsZero)
{
    // With the clock there are two defaults, so the valid indexes are 0 and 1 and a stored 2 is
    // the first one out of range.
    auto clockModule = clocks(true);
    { TSAnnouncementController first(&host, *clockModule); }
    // Stored after the first module is gone and before the next is built, which is when the value
    // is read.
    TSUserDefaults::standardUserDefaults().setInteger(2, "selectedMessageIndex");
    auto m = module(*clockModule);
    // The corrected value is also written back, not just used.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey("selectedMessageIndex"), 0);
    EXPECT_EQ(m->selectionIndex(), 0);
    EXPECT_EQ(m->currentMessage(), m->messages()[0]);
}

TEST_F(MessagesFixture, NewTitlesAndDeletingRows)
{
    auto clockModule = clocks(false);
    auto m = module(*clockModule);
    m->setMessages(titled({"New Message", "New Message 1"}));
    // The plain title and number 1 are taken, so the next free number is 2.
    EXPECT_EQ(m->uniqueMessageTitle(), "New Message 2");
    m->newMessageButton()->click();
    EXPECT_EQ(m->messages().last()->title(), "New Message 2");
    EXPECT_TRUE(m->manageMessageButtonActive());
    // The new message is at the end, index 2 of three, and becomes the selection.
    EXPECT_EQ(m->selectionIndex(), 2);

    // Deleting the first of three keeps index 0, where the next row has moved up. Deleting the
    // last steps back from 2 to 1. Deleting the sole row leaves no selection, which reads as -1.
    struct Case {
        int count;
        int row;
        int selected;
    } cases[] = {{3, 0, 0}, {3, 2, 1}, {1, 0, -1}};
    for (const Case& c : cases) {
        // Cuts the titles to the wanted count: mid(0, 1) leaves just "A".
        m->setMessages(titled(QStringList{"A", "B", "C"}.mid(0, c.count)));
        m->setSelectionIndex(c.row);
        // The Delete key of the list.
        m->messagesTable()->setFocus();
        QTest::keyClick(m->messagesTable(), Qt::Key_Delete);
        EXPECT_EQ(m->messages().size(), c.count - 1) << c.row;
        EXPECT_EQ(m->selectionIndex(), c.selected) << c.count << " " << c.row;
    }
}

TEST_F(MessagesFixture, EachRowsCheckBoxShowsItsMessageToTheNetwork)
{
    auto clockModule = clocks(true);
    auto m = module(*clockModule);
    m->manageButton()->click();
    ASSERT_EQ(m->messages().size(), 2);
    // Looks the cell up anew on each call, since replacing the messages can replace the row
    // widgets. Null means the row has no cell of this type.
    auto cell = [&](int row) {
        return qobject_cast<TSMessagesTableCellView*>(m->messagesTable()->indexWidget(m->messagesTable()->model()->index(row, 0)));
    };
    ASSERT_TRUE(cell(0) && cell(1));
    QCheckBox* message = cell(0)->visibleOnNetworkCheckbox();
    QCheckBox* countdown = cell(1)->visibleOnNetworkCheckbox();
    EXPECT_EQ(message->objectName(), "visibleOnNetworkCheckbox");
    EXPECT_TRUE(message->isChecked());
    EXPECT_FALSE(countdown->isChecked());
    // The click that follows needs a box that is really on screen.
    ASSERT_TRUE(countdown->isVisible());

    // A click shows "Countdown" to the network: the page's list and the file follow.
    QTest::mouseClick(countdown, Qt::LeftButton, {}, QPoint(countdown->width() / 2, countdown->height() / 2));
    EXPECT_TRUE(m->messages()[1]->isVisibleToNetwork());
    // The list for the page holds the visible messages, so it now has both, with the clock data
    // that the second one needs.
    const QVariantList page = m->messagesForNetworkPage();
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[1].toMap().value("title").toString(), "Countdown");
    EXPECT_EQ(page[1].toMap().value("components").toStringList(), m->messages()[1]->components());
    const QVariantList pageClocks = page[1].toMap().value("clocks").toList();
    ASSERT_EQ(pageClocks.size(), 1);
    EXPECT_EQ(pageClocks[0].toMap().value("name").toString(), "Countdown");
    EXPECT_EQ(pageClocks[0].toMap().value("duration").toString(), clockModule->clocks()[0]->duration());
    // Saved explicitly, so the file read next is sure to hold the click.
    ASSERT_TRUE(m->saveData());
    QFile file(m->messagesFileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counts both messages: the first was visible from the start, the second since the click.
    EXPECT_EQ(file.readAll().count("visibleToNetwork=\"true\""), 2);

    // A change made elsewhere shows in the box; the rows follow the list.
    m->messages()[0]->setVisibleToNetwork(false);
    // Changed on the message and not through the box, so this tests the cell's observer.
    EXPECT_FALSE(message->isChecked());
    EXPECT_EQ(m->messagesForNetworkPage().size(), 1);
    m->setMessages(titled({"A", "B", "C"}));
    // The third row exists only if the table followed the new list, which had two entries before.
    ASSERT_TRUE(cell(2));
    EXPECT_EQ(cell(2)->message(), m->messages()[2]);
}

TEST_F(MessagesFixture, DroppedStringsBecomeTokensOfThePalette)
{
    auto clockModule = clocks(true);
    auto m = module(*clockModule);
    TSTokenField* text = m->textViewWithTokens();
    // setObjects does not notify the delegate, so the field is emptied without counting as an edit
    // by the operator.
    text->setObjects({});
    // The plain strings go through the delegate, which swaps those matching a palette token for
    // that token.
    text->addObjects({TSTokenFieldObject::string("Clock"), TSTokenFieldObject::string("Room"),
                      TSTokenFieldObject::string("Countdown"), TSTokenFieldObject::string("Hello")},
                     0);
    const QList<TSTokenFieldObject> objects = text->objects();
    ASSERT_EQ(objects.size(), 4);
    // A clock name brings its time format along; "Room" becomes a bare token.
    EXPECT_EQ(objects[0].editingString(), "${Clock: H:MM:SS}");
    EXPECT_EQ(objects[1].editingString(), "${Room}");
    // The token arrives without a value; that is left to the form.
    EXPECT_FALSE(objects[1].token->value().has_value());
    EXPECT_EQ(objects[2].editingString(), "${Countdown: H:MM:SS}");
    EXPECT_FALSE(objects[3].isToken());
    // The change is the message's text; the clock gets its form row.
    EXPECT_EQ(componentsAfterSave(*m),
              (QStringList{"${Clock: H:MM:SS}", "${Room}", "${Countdown: H:MM:SS}", "Hello"}));
    // Of the three tokens "Room" alone gets a text row. Clock rows are kept in a list of their own
    // and number one here.
    EXPECT_EQ(m->formElements().size(), 1);
    EXPECT_EQ(m->formElements()[0]->keyValue(), "Room");
    EXPECT_EQ(m->clockFormElements().size(), 1u);
}

TEST_F(MessagesFixture, RenamingAClockRenamesItsTokensEverywhere)
{
    auto clockModule = clocks(true);
    auto m = module(*clockModule);
    auto other = std::make_shared<TSMessage>();
    other->setTitle("Other");
    // A format other than the default, so the test shows that a rename changes the name and leaves
    // the format alone.
    other->setComponents({"${Countdown: MMM:SS}", " left", "${Stranger}"});
    m->addMessages({other});
    // Renamed on the clock itself, so the module has to notice the change by observing it.
    clockModule->clocks().first()->setName("Doors");
    TSTestSupport::processEventsFor(20);
    // Index 1 is the default "Countdown" message, with its token after the leading text.
    EXPECT_EQ(m->messages()[1]->components()[1], "${Doors: H:MM:SS}");
    // The stranger was never a palette token: it goes.
    EXPECT_EQ(other->components(), (QStringList{"${Doors: MMM:SS}", " left"}));
}

TEST_F(MessagesFixture, SendingTypedTextShowsItAndTheStripButtonHidesIt)
{
    auto clockModule = clocks(false);
    auto m = module(*clockModule);
    MessageNotes notes;
    // The default message has one token, "${Message}", hence one field to fill.
    ASSERT_EQ(m->formElements().size(), 1);
    QLineEdit* input = m->formElements()[0]->userInputTextField();
    QTest::keyClicks(input, "GO");
    QTest::mouseClick(m->sendButton(), Qt::LeftButton);
    // A first send has nothing to take down, so a single render is all that is recorded.
    ASSERT_EQ(renderer.whats(), QStringList{"render"});
    EXPECT_EQ(renderer.calls[0].layer, 3);
    const auto slide = renderer.calls[0].slide;
    ASSERT_TRUE(slide && slide->firstTextElement());
    EXPECT_EQ(slide->firstTextElement()->text(), "GO");
    // The slide is labelled with the message's title, and the strip button shows the same.
    EXPECT_EQ(slide->label(), "Message");
    ASSERT_EQ(m->toolBarContainer()->buttons().size(), 1);
    EXPECT_EQ(m->toolBarContainer()->buttons()[0]->text(), "Message");
    EXPECT_EQ(m->messageSlideLookup().keys(), QStringList{"0"});

    // Sending again hides the first slide before showing the second.
    notes.names.clear();
    QTest::mouseClick(m->sendButton(), Qt::LeftButton);
    // Only the first two names are compared: the hide has to come before the show.
    EXPECT_EQ(notes.names.mid(0, 2), (QStringList{"DidHideMessage", "DidShowMessage"}));
    // The first "render" is from the earlier send. The old slide is then unobserved and removed
    // before the new one is rendered.
    EXPECT_EQ(renderer.whats(), (QStringList{"render", "unobserve", "remove", "render"}));
    // Sending the same message twice leaves one button, not two.
    EXPECT_EQ(m->toolBarContainer()->buttons().size(), 1);

    notes.names.clear();
    notes.indexes.clear();
    QTest::mouseClick(m->toolBarContainer()->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(renderer.whats().last(), "remove");
    EXPECT_EQ(renderer.calls.back().layer, 3);
    // The message is forgotten at once, while its button may take a moment to go, hence the wait
    // below.
    EXPECT_TRUE(m->messageSlideLookup().isEmpty());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return m->toolBarContainer()->buttons().isEmpty(); }, 1000));
    EXPECT_EQ(notes.names, QStringList{"DidHideMessage"});
    // A single hide, carrying the index of the message that was shown.
    EXPECT_EQ(notes.indexes, QList<int>{0});
}

TEST_F(MessagesFixture, RemovalTimerAndClearing)
{
    auto clockModule = clocks(false);
    auto m = module(*clockModule);
    MessageNotes notes;
    // "10 s" at 20 ms a second.
    m->timeToRemove()->setCurrentIndex(m->timeToRemove()->findData(10));
    m->send();
    // The timer is kept under the key of the shown message and is there as soon as send returns.
    EXPECT_EQ(m->timerKeys(), QStringList{"0"});
    EXPECT_FALSE(m->messageSlideLookup().isEmpty());
    // Ten seconds at 20 ms are 200 ms, so the limit of 2000 leaves room for a slow machine.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return m->messageSlideLookup().isEmpty(); }, 2000));
    EXPECT_EQ(notes.names.last(), "DidHideMessage");
    EXPECT_TRUE(m->timerKeys().isEmpty());

    // Hiding earlier cancels the timer.
    m->send();
    m->hideButton()->click();
    EXPECT_TRUE(m->timerKeys().isEmpty());
    // Counted after the hide, so that a second one would show up as a difference.
    const qsizetype hides = notes.names.count("DidHideMessage");
    // 300 ms is longer than the 200 ms the timer would have needed, so one that was still running
    // would have fired by now.
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(notes.names.count("DidHideMessage"), hides);

    // Clearing forgets every shown message; a later show works.
    m->timeToRemove()->setCurrentIndex(0);
    m->send();
    // Posted through the center, as the module is expected to listen for it rather than be called.
    TSNotificationCenter::defaultCenter().post("TSClearAllNotification");
    EXPECT_TRUE(m->messageSlideLookup().isEmpty());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return m->toolBarContainer()->buttons().isEmpty(); }, 1000));
    m->send();
    // One button means that nothing of the cleared message was left behind.
    EXPECT_EQ(m->toolBarContainer()->buttons().size(), 1);
}

TEST_F(MessagesFixture, CountdownShowsLiveAndHidesAfterItsEnd)
{
    auto clockModule = clocks(true);
    auto m = module(*clockModule);
    m->setSelectionIndex(1);
    // Lets the change of selection settle before the current message is read.
    TSTestSupport::processEventsFor(10);
    ASSERT_EQ(m->currentMessage()->title(), "Countdown");
    m->send();
    ASSERT_FALSE(renderer.calls.empty());
    const auto slide = renderer.calls.back().slide;
    const auto text = slide->firstTextElement();
    ASSERT_TRUE(text);
    // The text keeps the token itself and not a time, so the output can follow the running clock.
    EXPECT_TRUE(text->text().endsWith("${Countdown: H:MM:SS}"));
    // The binding that does so: it names the clock's property and the format taken from the token.
    const QVariantList dynamic = text->dynamicProperties();
    ASSERT_EQ(dynamic.size(), 1);
    EXPECT_EQ(dynamic[0].toMap().value("key").toString(), "currentTime");
    EXPECT_EQ(dynamic[0].toMap().value("format").toString(), "H:MM:SS");
    const auto clock = clockModule->clocks().first();
    // Nothing here started the clock; sending the message did.
    EXPECT_TRUE(clock->isRunning());
    // Another selection does not matter: the expiry hides the shown one a second later.
    m->setSelectionIndex(0);
    // The expiry is posted by hand with the clock as its sender, so the test does not wait for the
    // countdown to run out.
    TSNotificationCenter::defaultCenter().post(TSTimerExpiredNotification, clock.get());
    // Still shown right after the expiry: the hide is delayed by a second, 20 ms here.
    EXPECT_FALSE(m->messageSlideLookup().isEmpty());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return m->messageSlideLookup().isEmpty(); }, 2000));
    EXPECT_EQ(renderer.whats().last(), "remove");
}

TEST_F(MessagesFixture, PreviewConsumesTheValuesInOrder)
{
    auto clockModule = clocks(false);
    // The preview needs neither a view nor a selection, so the module is built without showing it.
    TSAnnouncementController m(&host, *clockModule);
    auto message = std::make_shared<TSMessage>();
    message->setComponents({"Hello ", "${Name}"});
    auto twice = std::make_shared<TSMessage>();
    // The same name twice: each occurrence takes the next entry, "Ann" and then "Bo". A clock
    // token looks for its whole inner text, "Countdown: H:MM:SS", and not just the clock's name.
    twice->setComponents({"${Name}", " & ", "${Name}", " at ", "${Countdown: H:MM:SS}"});
    // Builds one value as requests carry it, with a name and a value.
    const auto entry = [](const QString& name, const QString& value) { return QVariantMap{{"name", name}, {"value", value}}; };
    struct Case {
        const char* name;
        std::shared_ptr<TSMessage> message;
        QVariantList values;
        QString preview;
    } cases[] = {
        {"filled", message, {entry("Name", "Ann")}, "Hello Ann"},
        {"empty value", message, {entry("Name", "")}, "Hello "},
        {"no entry", message, {}, "Hello "},
        {"in order", twice, {entry("Name", "Ann"), entry("Name", "Bo"), entry("Countdown: H:MM:SS", "5:00")},
         "Ann & Bo at 5:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.outputPreviewForMessage(c.message, c.values), c.preview) << c.name;
}

TEST_F(MessagesFixture, RequestsFillTheFormAndShowShortlyAfter)
{
    auto clockModule = clocks(false);
    auto m = module(*clockModule);
    auto hello = std::make_shared<TSMessage>();
    hello->setTitle("Hello");
    hello->setComponents({"Hi ", "${Name}"});
    // Added after the default message, so its index is 1.
    m->addMessages({hello});
    MessageNotes notes;

    m->showMessage(hello, {QVariantMap{{"name", "Name"}, {"value", "Ann"}}});
    EXPECT_EQ(m->selectionIndex(), 1);
    // The notification comes at once, while the slide is rendered a little later; the next two
    // lines check that gap.
    EXPECT_EQ(notes.names, QStringList{"DidShowMessage"});
    EXPECT_TRUE(renderer.calls.empty());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !renderer.calls.empty(); }, 1000));
    EXPECT_EQ(renderer.calls[0].slide->firstTextElement()->text(), "Hi Ann");

    // By index: names and values side by side; an index out of range is ignored.
    renderer.calls.clear();
    // Two messages exist, so index 5 matches none.
    m->sendMessageFromArray({5, QVariantList{"Name"}, QVariantList{"X"}});
    // Long enough for a delayed show to have come through, so that an empty record means
    // something.
    TSTestSupport::processEventsFor(50);
    EXPECT_TRUE(renderer.calls.empty());
    m->sendMessageFromArray({1, QVariantList{"Name"}, QVariantList{"Bo"}});
    // The message is still showing from the first request, so its old slide is taken down first.
    // Waiting for just any call could stop at that removal.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return !renderer.calls.empty() && renderer.calls.back().what == "render";
    }, 1000));
    EXPECT_EQ(renderer.calls.back().slide->firstTextElement()->text(), "Hi Bo");

    // Only visible messages are offered to browsers.
    QStringList exposed;
    // The new message was never made visible to the network, so the default one is the only title
    // here, while the other list has both.
    for (const auto& message : m->messagesExposedToNetwork())
        exposed.append(message->title());
    EXPECT_EQ(exposed, QStringList{"Message"});
    EXPECT_EQ(m->messagesExposedToIOS().size(), 2);
}

TEST_F(MessagesFixture, PaletteOwnTokensAreStored)
{
    auto clockModule = clocks(false);
    auto m = module(*clockModule);
    m->manageMessages(true);
    // The starting size is measured, so the test does not depend on how many tokens the palette
    // has by default.
    const qsizetype defaults = m->tokens().size();
    // Blanks alone make no token.
    m->customTokenField()->setText("   ");
    m->newToken();
    EXPECT_EQ(m->tokens().size(), defaults);
    // The surrounding spaces are trimmed, so " Team " is stored as "Team".
    QTest::keyClicks(m->customTokenField(), " Team ");
    QTest::keyClick(m->customTokenField(), Qt::Key_Return);
    ASSERT_EQ(m->tokens().size(), defaults + 1);
    EXPECT_EQ(m->tokens().last()->name(), "Team");
    // Stored as soon as the token is made, without a separate save.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringArrayForKey("userTokens"), QStringList{"Team"});
    // An own token not in the text has a Delete menu; a default token none.
    QMenu* menu = m->menuForRepresentedObject(m->tokenView(), m->tokens().last());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    // Triggering the sole action stands for choosing it, so the menu need not be opened.
    menu->actions()[0]->trigger();
    EXPECT_EQ(m->tokens().size(), defaults);
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().stringArrayForKey("userTokens").isEmpty());
    EXPECT_EQ(m->menuForRepresentedObject(m->tokenView(), m->tokens().first()), nullptr);
    // A new module reads the palette back.
    m->customTokenField()->setText("Team");
    m->newToken();
    // Built beside the first module, it can know "Team" only from the stored defaults.
    TSAnnouncementController again(&host, *clockModule);
    EXPECT_EQ(again.tokens().last()->name(), "Team");
}

} // namespace
