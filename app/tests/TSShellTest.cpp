/*
 * Drives the program's shell through its real widgets: window placement, the about, licence and
 * agreement windows, notifications over D-Bus, the preferences and the main window's commands.
 * Outside effects are led to the test: alerts are answered by a scripted dialogs object, web
 * addresses and folders go to recording lambdas, and notifications to a server on a private bus.
 * Settings, defaults and those replaced handlers are shared by the whole process, so tests clear
 * them at the start or put them back at the end. Whatever moves or loads over time is awaited with
 * waitUntil, while state that changes at once is checked directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QButtonGroup>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "AboutWindowController.h"
#include "ScoreboardAcknowledgment.h"
#include "TSAboutStrings.h"
#include "TSClockModuleViewController.h"
#include "TSClockTableCellView.h"
#include "TSEULAWindowController.h"
#include "PlayerWindowController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSFileUtilities.h"
#include "TSAdvancedPrefsView.h"
#include "TSGeneralPrefsView.h"
#include "TSGeneralSettings.h"
#include "TSMediaCue.h"
#include "TSPrefImageView.h"
#include "TSRendererHelper.h"
#include "TSScrollViews.h"
#include "TSSplitView.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"
#include "TivWindow.h"
#include "TivWindowController.h"
#include "TSUserDefaults.h"
#include "TSUserNotifier.h"
#include "TSWindowPlacement.h"

using namespace TSWindowPlacement;

// Placement is checked by numbers: each resize starts from the geometry the one before left, so a
// changed step shifts the expected values of all steps below it.
TEST(TSWindowPlacement, ResizesAroundTheirFixedPointsAndCentresWeighted)
{
    // Of the rectangles passed to the resize functions only the size counts, their origin being
    // 0,0 throughout. The centre line lies at 100 + 200/2 = 200, so a width of 300 starts at 200 -
    // 150 = 50, and the top stays at 100.
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    resizeWindowTopAlignedWithRect(&window, QRect(0, 0, 300, 160), false);
    // Wider: the horizontal centre stays; taller: it grows downwards.
    EXPECT_EQ(window.geometry(), QRect(50, 100, 300, 160));
    // Here the centre stays in both directions: shrinking from 300 x 160 to 200 x 100 moves the
    // origin by half the difference, 50 and 30, from 50,100 to 100,130.
    resizeWindowCenteredWithRect(&window, QRect(0, 0, 200, 100));
    EXPECT_EQ(window.geometry().center(), QRect(50, 100, 300, 160).center());
    // Takes a difference, not a new size, and keeps the origin: 200 x 100 plus 20 x 10 gives 220 x
    // 110, still at 100,130.
    resizeWindowBy(&window, QSize(20, 10), false);
    EXPECT_EQ(window.geometry(), QRect(100, 130, 220, 110));

    QWidget main;
    main.setGeometry(0, 0, 1000, 500);
    QWidget placed;
    placed.setGeometry(0, 0, 200, 100);
    centerWeightedOverWindow(&placed, &main);
    // The left edge is (1000 - 200) / 2 = 400. QRect::center() counts whole pixels, (400 + 599) /
    // 2, which gives 499 and not 500.
    EXPECT_EQ(placed.geometry().center().x(), 499);
    // 40 % of the height of 500 is 200, and half of the placed height is 50, so the top is at 150.
    EXPECT_EQ(placed.y(), 150); // centre 40 % down from the top
    // Wider than the other: at its left edge; much taller: at its bottom edge.
    placed.setGeometry(0, 0, 1200, 700);
    centerWeightedOverWindow(&placed, &main);
    EXPECT_EQ(placed.x(), 0);
    // The weighted place would be 200 - 350 = -150, with the lower edge at 550, below the other
    // window's 500. The window is moved up to y = -200, so its top is what sticks out.
    EXPECT_EQ(placed.y() + placed.height(), 500);
    // Plain centring does not hold the window to any edge: 1200 x 700 over 1000 x 500 ends at
    // -100,-100.
    centerOverWindow(&placed, &main);
    EXPECT_EQ(placed.geometry().center(), main.geometry().center());
}

// The main window on a small screen: its frame, title bar included, fits; a side the screen cannot hold at
// the window's minimum keeps its size.
TEST(TSWindowPlacement, AWindowFitsItsScreenWithItsTitleBar)
{
    // The order is left, top, right, bottom: the frame takes 8 points of the width and 36 of the
    // height. Geometry in the rows is without the frame, so on a 1280 x 800 screen 1272 x 764 is
    // left, starting at 4,32. In the third row the window keeps its size and is pushed back
    // instead: x = 1920 - 1280 - 4 = 636 and y = 1080 - 800 - 4 = 276.
    const QMargins frame(4, 32, 4, 4);
    const struct {
        QRect screen;
        QRect window;
        QRect fitted;
    } rows[] = {
        {QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), QRect(4, 32, 1272, 764)},
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 1280, 800), QRect(4, 32, 1280, 800)},
        {QRect(0, 0, 1920, 1080), QRect(900, 500, 1280, 800), QRect(636, 276, 1280, 800)},
        {QRect(0, 0, 800, 800), QRect(0, 0, 1280, 800), QRect(4, 32, 1280, 764)},
        {QRect(1280, 0, 1366, 768), QRect(0, 0, 1280, 800), QRect(1284, 32, 1280, 732)},
    };
    for (const auto& row : rows) {
        // The second and third rows share a screen width of 1920, so the window's x is added to
        // tell them apart in a failure: 19200000 and 19200900.
        SCOPED_TRACE(row.screen.width() * 10000 + row.window.x());
        // The last argument is the window's minimum. On the 800 wide screen only 792 points are
        // left, less than 900, so the width stays 1280 while the height still shrinks to 764.
        const QRect fitted = frameFittedIn(row.window, frame, row.screen, QSize(900, 560));
        EXPECT_EQ(fitted, row.fitted);
        // 908 is the minimum width of 900 plus the frame's 4 on either side. A narrower screen
        // cannot contain the window, so the fourth row is left out of this check.
        if (row.screen.width() >= 908) {
            EXPECT_TRUE(row.screen.contains(fitted.marginsAdded(frame)));
        }
    }
}

// One saved frame goes through the whole test: first absent, then written by saveWindowFrame, then
// read by a second window under the same name.
TEST(TSWindowPlacement, OpensAtTheSavedFrameOrCentredOverTheMainWindow)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Defaults outlast a test, and a frame left there under this name would win over the centring
    // that is checked first.
    defaults.removeObjectForKey(frameKey(QStringLiteral("PlacementTest")));
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    // The main window is registered for the whole process, and it is a local of this test. It is
    // therefore taken back at the end, before the widget is destroyed.
    setMainWindow(&main);
    QWidget window;
    window.resize(200, 100);
    openWindowAndCenterIfNeeded(&window, QStringLiteral("PlacementTest"), QRect());
    EXPECT_TRUE(window.isVisible());
    // The centre may be off by up to 4 points, counted as horizontal plus vertical distance, so
    // rounding does not fail the test.
    EXPECT_LE((window.geometry().center() - main.geometry().center()).manhattanLength(), 4);
    window.move(10, 20);
    saveWindowFrame(&window, QStringLiteral("PlacementTest"));
    QWidget second;
    // The rectangle passed here is 50 x 50 at the origin, yet the window lands at 10,20: a saved
    // frame goes before the given one.
    openWindowAndCenterIfNeeded(&second, QStringLiteral("PlacementTest"), QRect(0, 0, 50, 50));
    EXPECT_EQ(second.pos(), QPoint(10, 20));
    setMainWindow(nullptr);
}

TEST(TSAboutStrings, MissingEntriesAreFramedAndFormatsFilled)
{
    // A key without an entry comes back between asterisks, so a missing text shows on screen
    // instead of leaving a gap.
    EXPECT_EQ(TSAboutStrings::baseString(QStringLiteral("noSuchLabel")), QStringLiteral("**noSuchLabel**"));
    EXPECT_EQ(TSAboutStrings::baseString(QStringLiteral("productLabel")), QStringLiteral("Tivora Scoreboard"));
    // Two places and only one value: the first takes "a" and the second is left empty, which is
    // why the expected text ends in a space.
    EXPECT_EQ(TSAboutStrings::format(QStringLiteral("%@ of %@"), {QStringLiteral("a")}), QStringLiteral("a of "));
}

// The content area has two states to keep in step: which button is checked, and the height. The
// test goes from closed to License, to the acknowledgments, back to closed, and then opens and
// closes License once more.
TEST(AboutWindowController, LicenseAndAcknowledgmentsOpenAndCloseTheContentArea)
{
    AboutWindowController about;
    // The window is built on first use, so making the controller alone must not load it.
    EXPECT_FALSE(about.isWindowLoaded());
    about.showWindow();
    ASSERT_TRUE(about.window()->isVisible());
    EXPECT_TRUE(about.copyright().contains(QStringLiteral("2023")));
    EXPECT_EQ(about.nameLabel()->text(), QStringLiteral("Tivora Scoreboard"));
    EXPECT_TRUE(about.versionLabel()->text().startsWith(QStringLiteral("Version 6.0.0 (")));

    // Read afresh at each call, as the container's height changes over time after a click. That is
    // why most checks of it wait.
    auto height = [&] { return about.additionalContentContainer()->height(); };
    EXPECT_EQ(height(), 0);
    about.licenseButton()->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return height() == 400; }));
    EXPECT_TRUE(about.licenseButton()->isChecked());
    auto* text = about.additionalContentContainer()->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("LICENSE"), Qt::CaseInsensitive));

    // Acknowledgments while License shows: swapped at the same height.
    about.acknowledgmentsButton()->click();
    EXPECT_EQ(about.additionalContentContainer()->height(), 400);
    EXPECT_TRUE(about.acknowledgmentsButton()->isChecked());
    EXPECT_FALSE(about.licenseButton()->isChecked());
    AcknowledgmentsViewController* list = about.acknowledgmentsViewController();
    ASSERT_EQ(list->entries().size(), 13);
    // The first and the last of the 13 entries are checked, so an entry added, removed or moved to
    // either end shows here.
    EXPECT_EQ(list->entries()[0]->titleLabel()->text(), QStringLiteral("Qt"));
    EXPECT_EQ(list->entries()[12]->titleLabel()->text(), QStringLiteral("QtKeychain"));
    EXPECT_EQ(list->scrollView()->verticalScrollBar()->value(), 0);

    // License twice from closed: 0, 400, 0.
    about.acknowledgmentsButton()->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return height() == 0 && about.additionalContentHeight() == 0; }));
    EXPECT_FALSE(about.acknowledgmentsButton()->isChecked());
    about.licenseButton()->click();
    // additionalContentHeight() gives the height aimed at, right after the click, while the
    // container reaches it later. The first can be checked at once, the second has to be waited
    // for.
    EXPECT_EQ(about.additionalContentHeight(), 400);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return height() == 400; }));
    about.licenseButton()->click();
    EXPECT_FALSE(about.licenseButton()->isChecked());
    EXPECT_EQ(about.additionalContentHeight(), 0);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return height() == 0; }));
    // After closing, no view may stay inside the container. Only direct children are counted, so
    // what a view itself holds does not matter.
    EXPECT_EQ(about.additionalContentContainer()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
}

// Runs once with the acknowledgments still in the area and once with the area closed, so that at
// the end either one view or neither has a parent widget.
TEST(AboutWindowController, TheLicenseAndTheAcknowledgmentsGoWithTheWindowShownOrSwappedOut)
{
    for (const bool swapped : {false, true}) {
        // A QPointer turns null when its widget is destroyed, so both can be asked after the
        // window is gone without touching freed memory.
        QPointer<QWidget> license, acknowledgments;
        {
            // The inner scope is what ends the controller: its destructor has run before the two
            // pointers are looked at below.
            AboutWindowController about;
            about.showWindow();
            about.licenseButton()->click();
            about.acknowledgmentsButton()->click();
            license = about.licenseViewController()->view();
            acknowledgments = about.acknowledgmentsViewController()->view();
            // A view without a parent widget is not reached when Qt deletes a parent's children.
            // Its owner has to delete it, which is what the checks after the scope look for.
            EXPECT_FALSE(license->parentWidget()) << "the list took the license's place";
            if (swapped) {
                about.acknowledgmentsButton()->click();
                // The list leaves its parent only some time after the click. Ending the scope
                // earlier would test the first case a second time.
                EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !acknowledgments->parentWidget(); }));
            }
        }
        EXPECT_FALSE(license) << (swapped ? "both swapped out" : "the list shown");
        EXPECT_FALSE(acknowledgments) << (swapped ? "both swapped out" : "the list shown");
    }
}

// Covers the path from an entry's buttons to the licence window, then the place that window
// remembers, and last the text of a window made directly from an info record.
TEST(AcknowledgmentView, OpensTheLicenceWindowAndHidesItsButtonWithoutAFile)
{
    QList<QUrl> opened;
    // The opener is set for the class, not for one view, and captures a local list. It is replaced
    // by an empty one on the last line, so later tests do not write into a list that no longer
    // exists.
    AcknowledgmentView::setURLOpener([&](const QUrl& url) { opened.append(url); });
    TSUserDefaults::standardUserDefaults().removeObjectForKey(frameKey(LicenseWindowController::frameName));
    AcknowledgmentView zlib(ScoreboardAcknowledgment::Zlib);
    zlib.show();
    EXPECT_TRUE(zlib.licenseButton()->isVisible());
    zlib.websiteButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].host(), QStringLiteral("zlib.net"));
    zlib.licenseButton()->click();
    ASSERT_TRUE(zlib.licenseWindowController());
    QDialog* window = zlib.licenseWindowController()->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("zlib"));
    EXPECT_TRUE(zlib.licenseWindowController()->textView()->toPlainText().contains(QStringLiteral("Jean-loup Gailly")));
    // A position unlike any default, so that finding it again further down can only come from the
    // frame saved for licence windows.
    window->move(30, 40);
    window->close();
    // Events are run first, so that work queued by the close is done before the controller is
    // looked for.
    QApplication::processEvents();
    EXPECT_FALSE(zlib.licenseWindowController());
    // The next licence window opens where the last one was left.
    AcknowledgmentView qt(ScoreboardAcknowledgment::Qt);
    qt.licenseButton()->click();
    ASSERT_TRUE(qt.licenseWindowController());
    // Another entry's window opens at the place where the zlib one was left: the frame is kept
    // under one name for all licence windows, not one per licence.
    EXPECT_EQ(qt.licenseWindowController()->window()->pos(), QPoint(30, 40));

    // Text set before or after the window loads shows.
    ScoreboardAcknowledgmentInfo none;
    none.title = QStringLiteral("Nothing");
    LicenseWindowController controller(none);
    // With only a title given there is no licence text to show, and licenseText() tells so.
    EXPECT_FALSE(controller.licenseText());
    controller.setLicenseText(QStringLiteral("before"));
    // Calling window() builds the window. The text set before must have been kept by the
    // controller, since no text view was there to take it.
    controller.window();
    EXPECT_EQ(controller.textView()->toPlainText(), QStringLiteral("before"));
    controller.setLicenseText(QStringLiteral("after"));
    EXPECT_EQ(controller.textView()->toPlainText(), QStringLiteral("after"));
    AcknowledgmentView::setURLOpener([](const QUrl&) {});
}

// Both ways out are run, each on its own window, because the result of runModal() is what tells
// the caller whether to go on.
TEST(TSEULAWindowController, AgreeEndsTheRunWithStopAndDisagreeWithAbort)
{
    {
        TSEULAWindowController eula;
        EXPECT_TRUE(eula.contentURL().isLocalFile());
        EXPECT_FALSE(eula.textView()->toPlainText().isEmpty());
        // runModal() does not return before the window ends, so the click is put on a timer
        // beforehand and fires inside the modal loop. With the window as its context, the timer
        // cannot fire after the window is gone.
        QTimer::singleShot(10, &eula, [&] { eula.agreeButton()->click(); });
        EXPECT_EQ(eula.runModal(), TSModalResponseStop);
        EXPECT_FALSE(eula.isVisible());
    }
    {
        TSEULAWindowController eula;
        // Goes through reject(), the way a QDialog also takes for the Escape key, so leaving the
        // window in that way counts as not agreeing.
        QTimer::singleShot(10, &eula, [&] { eula.reject(); });
        EXPECT_EQ(eula.runModal(), TSModalResponseAbort);
    }
    EXPECT_FALSE(EULA::agreementText().isEmpty());
    EXPECT_NE(EULA::agreementText(), QStringLiteral("no eula"));
}

// Checks the layout by numbers and then runs the same window modally twice, with a different
// answer each time.
TEST(LicenseAgreementWindowController, QuitLeftAcceptRightEqualWidths20Apart)
{
    LicenseAgreementWindowController controller;
    EXPECT_FALSE(controller.isWindowLoaded());
    // The version text is there without the window being built, as the line above shows that it is
    // not loaded yet.
    EXPECT_EQ(controller.version(), QStringLiteral("Version 6.0.0 (600)"));
    QDialog* window = controller.window();
    window->show();
    // The layout has to be worked out before widths and positions mean anything, so the window is
    // shown and events are run first.
    QApplication::processEvents();
    QPushButton* quit = controller.declineButton();
    QPushButton* accept = controller.acceptButton();
    EXPECT_EQ(quit->width(), accept->width());
    // Measures the free space from the right edge of Quit to the left edge of Accept, so it fails
    // too when the two change places.
    EXPECT_EQ(accept->x() - (quit->x() + quit->width()), 20);
    EXPECT_EQ(controller.eulaView()->size(), QSize(550, 150));
    QTimer::singleShot(10, [&] { accept->click(); });
    EXPECT_EQ(controller.runModal(), TSModalResponseOK);
    // The second run uses the same controller: the answer of the first run must not stay and be
    // given again.
    QTimer::singleShot(10, [&] { quit->click(); });
    EXPECT_EQ(controller.runModal(), TSModalResponseAbort);
}

// A scroll view can go wrong at either end: a long list may open scrolled down, and a short one
// may sit at the bottom. Both heights are tried on the same view.
TEST(FlippedClipView, TheAcknowledgmentsAndTheAgreementStartAtTheTop)
{
    // The acknowledgments: taller than the clip view, the list scrolls from its first entry.
    AcknowledgmentsViewController list;
    QWidget* view = list.view();
    // 200 points are too low for the entries, which gives the scroll bar a range. The assertion on
    // its maximum makes sure of that, as the checks of the value would mean nothing otherwise.
    view->resize(400, 200);
    view->show();
    QApplication::processEvents();
    auto* clip = qobject_cast<FlippedClipView*>(list.scrollView());
    ASSERT_TRUE(clip);
    QScrollBar* bar = clip->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // The top of the first entry in the coordinates of the visible area: 0 is its upper edge, and
    // a negative value means scrolled out of sight. Up to 12 is accepted, for a margin above the
    // entry.
    const auto firstTop = [&] { return list.entries().first()->mapTo(clip->viewport(), QPoint(0, 0)).y(); };
    EXPECT_LE(firstTop(), 12);
    EXPECT_GE(firstTop(), 0);
    bar->setValue(bar->maximum());
    EXPECT_LT(firstTop(), 0);
    // Scrolls back to the top each time the view is about to appear, so a list left scrolled down
    // opens at its first entry.
    list.viewWillAppear();
    EXPECT_EQ(bar->value(), 0);
    // Taller than the list: the entries stay at the top, not at the bottom.
    view->resize(400, 5000);
    QApplication::processEvents();
    // At 5000 points everything fits and nothing can be scrolled, so the place of the first entry
    // comes from the layout alone.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_LE(firstTop(), 12);
    EXPECT_GE(firstTop(), 0);

    // The agreement window's text: in a flipped clip view, from its first line.
    LicenseAgreementWindowController agreement;
    QDialog* window = agreement.window();
    window->show();
    QApplication::processEvents();
    auto* eula = qobject_cast<FlippedClipView*>(agreement.eulaView()->scrollView());
    ASSERT_TRUE(eula);
    QPlainTextEdit* text = agreement.eulaView()->textView();
    EXPECT_EQ(eula->widget(), text);
    // Together with the width below, this shows that the text fills the visible area from its
    // upper left corner. The cursor near that corner then has to be in block 0, the first line.
    EXPECT_EQ(text->mapTo(eula->viewport(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(text->width(), eula->viewport()->width());
    EXPECT_EQ(text->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
    window->hide();
}

// ---------------------------------------------------------------- notifications

namespace {

// A private session bus for one test.
class PrivateBus {
public:
    // Starts a message bus as a child process and leads this process to it through the
    // environment. It has to be made before whatever is to connect, since the address is read from
    // the variable at that time.
    PrivateBus()
    {
        // With --nofork the daemon stays the process that was started, so the destructor can end
        // it. It prints its address on standard output, descriptor 1, which is read as one line.
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // If the daemon did not start or print within its 5 seconds, the address stays empty and
        // is set all the same. Tests that need the bus therefore assert on address() first.
        m_previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }
    ~PrivateBus()
    {
        // isEmpty() is true for a variable that was not set and for one set to nothing. Both end
        // up unset.
        if (m_previous.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_previous);
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
    QByteArray m_previous;
};

// The test's notification server.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // What one call of Notify brought, kept in the order of arrival so that tests can compare it
    // with what was sent.
    struct Call { QString summary, body; QStringList actions; };
    QList<Call> calls;
    QDBusConnection bus{QString()};

    // The connection's name is known to the whole process and has to be the one the destructor
    // uses. Two servers alive at once would share one connection, so a test makes only one.
    explicit NotificationServer(const QString& address)
        : bus(QDBusConnection::connectToBus(address, QStringLiteral("ts_test_notification_server")))
    {
        // The object is registered before the service name: a client that finds the name must
        // already find something that answers. ExportAllSlots is what makes Notify callable from
        // the bus.
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
        bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // Without this, the next server would get the connection still kept under this name, which
    // leads to a bus that has ended.
    ~NotificationServer() override { QDBusConnection::disconnectFromBus(QStringLiteral("ts_test_notification_server")); }

    void invoke(uint id, const QString& action)
    {
        // Plays the desktop's part when the user presses a button. The message is put together by
        // hand, with the id as an unsigned integer and the action's key as text, in that order.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus.send(signal);
    }

public slots:
    // The parameter types make up the D-Bus signature that a caller's message is matched against.
    // The unused ones have to stay, in this order, or the call no longer reaches the slot.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        calls.append({summary, body, actions});
        // The size is taken after the append, so the first notification gets 41 and the second 42.
        // The end-to-end test counts on 41, and an id is never 0.
        return uint(calls.size() + 40);
    }
};

} // namespace

// Two notifications are on their way at once, so that an answer has to be matched by its id and
// not just taken for the latest one.
TEST(TSDBusUserNotifier, NotifiesWithTwoActionsAndActivatesOnShowNowOnly)
{
    PrivateBus privateBus;
    ASSERT_FALSE(privateBus.address().isEmpty());
    NotificationServer server(privateBus.address());
    ASSERT_TRUE(server.bus.isConnected());

    TSDBusUserNotifier notifier;
    QList<QVariantMap> activated;
    notifier.setActivationHandler([&](const QVariantMap& info) { activated.append(info); });
    QList<uint> ids;
    // The ids come back from the server some time after deliver() has returned, so they are
    // collected through the signal and waited for.
    QObject::connect(&notifier, &TSDBusUserNotifier::delivered, [&](uint id) { ids.append(id); });
    notifier.deliver(QStringLiteral("Message Request"), QStringLiteral("Welcome Fans"), QStringLiteral("Show Now"),
                     QStringLiteral("Dismiss"), {{QStringLiteral("uuid"), QStringLiteral("m1")}});
    notifier.deliver(QStringLiteral("Message Request"), QStringLiteral("Second"), QStringLiteral("Show Now"),
                     QStringLiteral("Dismiss"), {{QStringLiteral("uuid"), QStringLiteral("m2")}});
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return ids.size() == 2; }));
    ASSERT_EQ(server.calls.size(), 2);
    EXPECT_EQ(server.calls[0].summary, QStringLiteral("Message Request"));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("Welcome Fans"));
    // Actions are one flat list in pairs: the key sent back with the answer, then the text on the
    // button.
    EXPECT_EQ(server.calls[0].actions,
              (QStringList{QStringLiteral("TS_SHOW_NOW"), QStringLiteral("Show Now"), QStringLiteral("TS_DISMISS"),
                           QStringLiteral("Dismiss")}));
    EXPECT_EQ(notifier.pendingCount(), 2);

    server.invoke(ids[1], QStringLiteral("TS_DISMISS"));
    server.invoke(999, QStringLiteral("TS_SHOW_NOW")); // not ours
    server.invoke(ids[0], QStringLiteral("TS_SHOW_NOW"));
    // Messages of one sender arrive in the order they were sent, and the answer for ids[0] was
    // sent last. Once nothing is pending, the foreign id has been handled too, so the one
    // activation counted below is final.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return notifier.pendingCount() == 0; }));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0].value(QStringLiteral("uuid")).toString(), QStringLiteral("m1"));
}

// The bus runs, but nobody holds the notification service's name on it, so the call fails in the
// way it does on a desktop without notifications.
TEST(TSDBusUserNotifier, WithoutANotificationServiceLogsAndGoesOn)
{
    PrivateBus privateBus;
    TSDBusUserNotifier notifier;
    QList<uint> ids;
    QObject::connect(&notifier, &TSDBusUserNotifier::delivered, [&](uint id) { ids.append(id); });
    notifier.deliver(QStringLiteral("Message Request"), QStringLiteral("Nobody listens"), QStringLiteral("Show Now"),
                     QStringLiteral("Dismiss"), {});
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !ids.isEmpty(); }));
    // A failed delivery is still reported, with 0, an id no server gives out. Nothing is left
    // pending, since no answer could come.
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(notifier.pendingCount(), 0);
}


// ---------------------------------------------------------------- preferences

namespace {

class ShellTest : public ::testing::Test {
protected:
    // Tests of this program share one process, so the stored state is reset and documents of an
    // earlier test are taken out before each one.
    void SetUp() override
    {
        resetAppState();
        // The loop goes over a copy: removeDocument changes the controller's own list, and going
        // over that list at the same time would break the iteration.
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
    }
};

// Answers alerts from a script; the agreement runs its real window.
class RealAgreementDialogs : public ScriptedDialogs {
public:
    // Still counts the run as the scripted version would, but calls TSAppDialogs directly, so a
    // real window opens and something else has to press its button.
    bool runAgreement(const QString& text) override
    {
        ++agreementRuns;
        return TSAppDialogs::runAgreement(text);
    }
};

// Finds a window the test holds no pointer to, such as one opened deep inside a call that is still
// running. Gives nullptr when there is none of the type or it is hidden, so callers can ask again
// and again.
template <typename T>
T* visibleTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Goes through the pages first, then the remembered choice, the panel's size and the reveal
// commands. The steps build on each other, as the selected tab carries over.
TEST_F(ShellTest, PreferencesHaveElevenTabsAndRememberTheChosenOne)
{
    ScriptedDialogs dialogs;
    {
        // The inner scope ends this controller before a second one is made further down. Only what
        // was stored passes from one to the other, as between two runs of the program.
        TivPreferenceController prefs(&dialogs);
        EXPECT_EQ(prefs.tabView()->count(), 11);
        // The order matters beyond this check: index 4 is used for Network and index 10 for
        // Communications in the tests below.
        EXPECT_EQ(TivPreferenceController::toolbarDefaultItemIdentifiers(),
                  (QStringList{"GeneralTab", "DisplayTab", "LabelTab", "LiveVideoTab", "NetworkTab", "AdvancedTab",
                               "ModulesTab", "MultiScreenTab", "SDITab", "EdgeBlendTab", "CommunicationsTab"}));
        EXPECT_EQ(prefs.selectedTabIdentifier(), QStringLiteral("GeneralTab"));
        ASSERT_TRUE(prefs.generalPane());
        // A tab without settings says so, and promises nothing.
        for (const char* tab : {"LabelTab", "ModulesTab", "MultiScreenTab"}) {
            auto* none = prefs.pageForIdentifier(QString::fromLatin1(tab))->findChild<QLabel*>(QStringLiteral("noSettings"));
            ASSERT_TRUE(none) << tab;
            EXPECT_TRUE(none->text().startsWith(QStringLiteral("There are no "))) << tab;
        }
        // The other tabs hold their panes.
        for (const char* tab : {"GeneralTab", "DisplayTab", "LiveVideoTab", "NetworkTab", "AdvancedTab", "SDITab",
                                "EdgeBlendTab", "CommunicationsTab"}) {
            QWidget* page = prefs.pageForIdentifier(QString::fromLatin1(tab));
            ASSERT_TRUE(page) << tab;
            EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("noSettings"))) << tab;
        }
        // Looks at all labels of the panel, on every page, so a placeholder text cannot hide on a
        // tab that is not selected.
        for (QLabel* label : prefs.preferencesPanel()->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(QStringLiteral("will be here"))) << label->text().toStdString();
        EXPECT_TRUE(prefs.pageForIdentifier(QStringLiteral("DisplayTab"))->findChild<QWidget*>(QStringLiteral("displaySettingView")));
        EXPECT_TRUE(prefs.pageForIdentifier(QStringLiteral("SDITab"))->findChild<QWidget*>(QStringLiteral("deviceListPopup")));
        EXPECT_TRUE(prefs.pageForIdentifier(QStringLiteral("LiveVideoTab"))->findChild<QWidget*>(QStringLiteral("videoSourcePopup")));
        EXPECT_TRUE(prefs.pageForIdentifier(QStringLiteral("EdgeBlendTab"))->findChild<QWidget*>(QStringLiteral("edgeBlendDescription")));
        // A look at the output tabs as the operator opens them.
        prefs.openPrefsWindow();
        for (const char* tab : {"GeneralTab", "DisplayTab", "LabelTab", "LiveVideoTab", "AdvancedTab", "ModulesTab",
                                "MultiScreenTab", "SDITab", "EdgeBlendTab"}) {
            prefs.toolbarSelectTabBarItemByIdentifier(QString::fromLatin1(tab));
            EXPECT_EQ(prefs.selectedTabIdentifier(), QString::fromLatin1(tab));
            // Gives the page a moment to be laid out and painted before the picture is taken. The
            // picture goes to the temporary folder to be looked at; whether it could be saved is
            // not checked.
            QTest::qWait(20);
            const QImage shot = prefs.preferencesPanel()->grab().toImage();
            EXPECT_FALSE(shot.isNull());
            shot.save(QDir::temp().filePath(QStringLiteral("tivora-prefs-%1.png").arg(QString::fromLatin1(tab))));
        }

        prefs.openPrefsWindow();
        prefs.tabView()->setCurrentIndex(4); // the operator picks Network
        EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastPrefSelection")),
                  QStringLiteral("NetworkTab"));
        prefs.toolbarSelectTabBarItemByIdentifier(QStringLiteral("NoSuchTab"));
        // An identifier that no tab has changes nothing, neither the tab shown nor the stored
        // choice.
        EXPECT_EQ(prefs.selectedTabIdentifier(), QStringLiteral("NetworkTab"));
        EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastPrefSelection")),
                  QStringLiteral("NetworkTab"));

        // Choosing a tab sizes the panel to its page, the top edge staying.
        const int top = prefs.preferencesPanel()->y();
        prefs.toolbarSelectTabBarItemByIdentifier(QStringLiteral("GeneralTab"));
        // The height is taken while the general tab is selected, so the next choice can be
        // compared with it: a page with only a line of text must make the panel lower.
        const int generalHeight = prefs.preferencesPanel()->height();
        prefs.toolbarSelectTabBarItemByIdentifier(QStringLiteral("LabelTab"));
        EXPECT_LT(prefs.preferencesPanel()->height(), generalHeight);
        EXPECT_EQ(prefs.preferencesPanel()->y(), top);

        // Reveal: tag 3 does nothing; a missing folder names it.
        QStringList revealed;
        // The revealer is replaced for the whole process, so no file manager opens. It captures a
        // local list and is taken out again at the end of the scope.
        TSSetFileManagerRevealer([&](const QString& path) { revealed.append(path); return true; });
        prefs.viewInFinder(3);
        EXPECT_TRUE(dialogs.alerts.isEmpty());
        TSGeneralDataController::sharedController().generalSettings()->setMediaRepositoryPath(QStringLiteral("/nonexistent/Tessmoor Media"));
        prefs.viewInFinder(2);
        // Tag 2 stands for the media folder. As it does not exist, the operator gets an alert with
        // the folder's name, and the revealer is not called: the list checked below holds the data
        // folder alone.
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts[0].contains(QStringLiteral("Tessmoor Media")));
        QTemporaryDir data;
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(data.path());
        prefs.viewInFinder(1);
        // Tag 1 stands for the scoreboard data. That this is the only entry also shows that tags 3
        // and 2 revealed nothing.
        EXPECT_EQ(revealed, QStringList{data.path()});
        TSSetFileManagerRevealer({});
    }
    // A new run opens on the general tab.
    TivPreferenceController again(&dialogs);
    // The last tab chosen above was LabelTab, and still the new controller begins on the general
    // one.
    EXPECT_EQ(again.selectedTabIdentifier(), QStringLiteral("GeneralTab"));
}

// The pane and the settings are checked against each other in both directions: a click has to
// reach the settings, and a changed setting has to show in the pane.
TEST_F(ShellTest, GeneralPaneEditsTheGeneralSettings)
{
    ScriptedDialogs dialogs;
    TivPreferenceController prefs(&dialogs);
    TSGeneralPrefsView* pane = prefs.generalPane();
    auto& store = TSGeneralDataController::sharedController();
    auto settings = store.generalSettings();
    QTemporaryDir dir;
    QString chosen = dir.path();
    // Stands in for the folder dialog. It reads chosen at each call, so the test changes the
    // answer by changing the variable. As it refers to a local, it is taken out on the last line.
    store.setFolderChooser([&](const QString&, const QString&, const QString&) { return chosen; });

    // The count is taken first because the list need not be empty. The new path is added at the
    // end, so its row is the old count: with 2 paths before, it is row 2.
    const int before = int(settings->searchPaths().size());
    pane->addSearchPathButton()->click();
    ASSERT_EQ(settings->searchPaths().size(), before + 1);
    EXPECT_EQ(pane->searchPathsTableView()->count(), before + 1);
    pane->searchPathsTableView()->setCurrentRow(before);
    pane->removeSearchPathButton()->click();
    EXPECT_EQ(settings->searchPaths().size(), before);

    // The ids of the buttons are the values stored as the repository's type: 3 asks for a folder,
    // 1 takes the shared one without asking.
    pane->mediaRepositoryButtons()->button(3)->click();
    EXPECT_EQ(settings->mediaRepositoryPath(), dir.path());
    EXPECT_EQ(settings->mediaRepositoryType(), 3u);
    // A cancelled choice keeps the previous location selected.
    chosen.clear();
    pane->mediaRepositoryButtons()->button(3)->click();
    EXPECT_EQ(settings->mediaRepositoryPath(), dir.path());
    pane->mediaRepositoryButtons()->button(1)->click();
    // The setting keeps this fixed spelling, while the label and the search list show the folder
    // that stands for it on this system. The checks below compare those with TSPaths instead.
    EXPECT_EQ(settings->mediaRepositoryPath(), QStringLiteral("/Users/Shared/Tessmoor Media/"));
    EXPECT_TRUE(pane->mediaRepositoryButtons()->button(1)->isChecked());
    // The pane shows the folder in use.
    auto* shown = pane->findChild<QLabel*>(QStringLiteral("mediaRepositoryPath"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), TSPaths::sharedMediaFolder());
    // Managed media: the search list names the media folders of this system.
    settings->setManageMedia(false);
    // The setting was switched off just before, so this is a real change whatever was stored, and
    // the pane has something to react to.
    settings->setManageMedia(true);
    TSTestSupport::processEventsFor(20);
    QStringList listed;
    for (int row = 0; row < pane->searchPathsTableView()->count(); ++row)
        listed << pane->searchPathsTableView()->item(row)->text();
    EXPECT_TRUE(listed.contains(TSPaths::sharedMediaFolder() + QStringLiteral("/Video"))) << listed.join(QLatin1Char('|')).toStdString();
    for (const QString& folder : std::as_const(listed))
        EXPECT_FALSE(folder.startsWith(QStringLiteral("/Users/")) || folder.startsWith(QLatin1Char('~'))) << folder.toStdString();
    settings->setManageMedia(false);

    // The present value is read first, so the test holds for either default: the click has to turn
    // it round.
    const bool preserve = settings->preserveLogoAspectRatio();
    EXPECT_EQ(pane->preserveAspectRatioBox()->isChecked(), preserve);
    pane->preserveAspectRatioBox()->click();
    EXPECT_EQ(settings->preserveLogoAspectRatio(), !preserve);
    store.setFolderChooser({});
}

// Works on the well alone, without the preferences around it. What links the steps is the logo
// path in the shared settings, from which the menu and the picture follow.
TEST_F(ShellTest, LogoWellMenuDropAndRemove)
{
    TSPrefImageView well;
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    settings->setLogoFilePath(QString());
    auto titles = [&] {
        // The menu is made anew for each call and belongs to the caller, hence the unique_ptr.
        // Asking again therefore shows the state at that moment.
        std::unique_ptr<QMenu> menu(well.menuForEvent());
        QStringList list;
        for (QAction* a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Add Logo…")});

    QTemporaryDir dir;
    QImage red(64, 48, QImage::Format_RGB32);
    // A plain colour makes the picture easy to recognise later by a single pixel, whatever size it
    // is drawn at.
    red.fill(Qt::red);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("logos")));
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("logos/a.png"))));
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("logos/b.png"))));
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("logos/.hidden.png"))));
    // A dropped folder: its last importable file, hidden files skipped.
    EXPECT_TRUE(well.dropFileURLs({QUrl::fromLocalFile(dir.filePath(QStringLiteral("logos")))}));
    EXPECT_EQ(settings->logoFilePath(), dir.filePath(QStringLiteral("logos/b.png")));
    EXPECT_FALSE(well.dropFileURLs({QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")))}));
    // The refused file left the earlier logo in place: the menu still offers to change and to
    // remove it.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Change Logo…"), QStringLiteral("Remove Logo"), QStringLiteral("-"),
                                     QStringLiteral("Show in File Manager")}));
    // The setting changes at once, but the picture is there only after it has been loaded, so the
    // middle pixel is asked until it is red.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return well.logoImage().pixelColor(well.logoImage().width() / 2, well.logoImage().height() / 2) == QColor(Qt::red); }));

    // The checks in here run only if the dialog is really asked for. That it was is shown by the
    // path afterwards, which only this function supplies.
    well.setFileChooser([&](const QString&, const QString&, const QStringList& types) {
        EXPECT_TRUE(types.contains(QStringLiteral("png")));
        EXPECT_TRUE(types.contains(QStringLiteral("mov")));
        return dir.filePath(QStringLiteral("logos/a.png"));
    });
    well.addImage();
    EXPECT_EQ(settings->logoFilePath(), dir.filePath(QStringLiteral("logos/a.png")));

    well.removeImage();
    EXPECT_EQ(settings->logoFilePath(), QString());
    // Without a logo the well shows the program's icon, not an empty frame.
    EXPECT_EQ(well.logoImage(), TivWindowController::applicationIcon());
}

// Starts the whole application object and calls its commands through their actions, without a
// mouse. Dialogs and web addresses are caught, so nothing leaves the test.
TEST_F(ShellTest, CommandsOfTheMainWindow)
{
    // With the agreement already accepted, the start does not stop to ask for it.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    // The shared controllers of the start-up reach the connection manager.
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    // Compared as pointers: the manager has to hold the very object the delegate made, since a
    // second media bin would not see the first one's changes.
    EXPECT_EQ(manager->mediaBinController(), delegate.mediaBinController());
    EXPECT_TRUE(delegate.audioBinController());
    EXPECT_TRUE(delegate.clockController());
    EXPECT_EQ(TSGeneralDataController::sharedController().mediaBinController(), delegate.mediaBinController());

    // Layer order: only while the editor edits an object.
    delegate.validateMenuItems();
    EXPECT_FALSE(delegate.action(QStringLiteral("bringToFront"))->isEnabled());
    // Takes the place of the layer editor and writes down each call, so the order in which
    // commands arrive can be compared.
    struct Editor : TSLayerOrderEditor {
        bool editing = true;
        QStringList calls;
        bool isEditingObject() const override { return editing; }
        void sendToBack() override { calls << "back"; }
        void sendBackward() override { calls << "backward"; }
        void bringToFront() override { calls << "front"; }
        void bringForward() override { calls << "forward"; }
    } editor;
    delegate.setLayerOrderEditor(&editor);
    // Whether an item can be used is worked out in this call and not when the editor is set, so it
    // is repeated after each change.
    delegate.validateMenuItems();
    ASSERT_TRUE(delegate.action(QStringLiteral("bringToFront"))->isEnabled());
    delegate.action(QStringLiteral("bringToFront"))->trigger();
    delegate.action(QStringLiteral("sendToBack"))->trigger();
    EXPECT_EQ(editor.calls, (QStringList{"front", "back"}));
    // The editor is a local made after the delegate and so is destroyed before it. The delegate
    // must let go of it while it still exists.
    delegate.setLayerOrderEditor(nullptr);
    delegate.validateMenuItems();
    EXPECT_FALSE(delegate.action(QStringLiteral("sendToBack"))->isEnabled());
    // Window > Clocks: the clock module hangs from the top of the content area.
    QAction* clocks = delegate.action(QStringLiteral("openTimers"));
    ASSERT_TRUE(clocks->isEnabled());
    EXPECT_EQ(clocks->text(), QStringLiteral("Clocks"));
    clocks->trigger();
    auto* clockModule = qobject_cast<TSClockModuleViewController*>(delegate.clockModule());
    ASSERT_TRUE(clockModule);
    EXPECT_EQ(clockModule->inWindowKey(), QStringLiteral("TSClockControllerInWindow"));
    ASSERT_TRUE(clockModule->sheetModuleWindow());
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false when
    // a window above it is not shown.
    EXPECT_FALSE(clockModule->sheetModuleWindow()->isHidden());
    EXPECT_EQ(clockModule->sheetModuleWindow()->parentWidget(), delegate.moduleAttachmentArea());
    EXPECT_EQ(clockModule->sheetModuleWindow()->y(), 0);
    EXPECT_EQ(clockModule->numberOfRows(), int(delegate.clockController()->clocks().size()));
    ASSERT_TRUE(clockModule->cellForRow(0));
    EXPECT_EQ(clockModule->cellForRow(0)->liveOutputField()->text(), delegate.clockController()->clocks().first()->currentTime());
    // The same command opens and closes: the second call hides the module again.
    clocks->trigger();
    EXPECT_TRUE(clockModule->sheetModuleWindow()->isHidden());
    QAction* templates = delegate.windowController()->toolbarItem(QStringLiteral("TSTemplate"));
    EXPECT_TRUE(templates->isEnabled());
    ASSERT_TRUE(templates->menu());
    EXPECT_TRUE(templates->menu()->findChild<QAction*>(QStringLiteral("TS_NEW_TEMPLATE")));

    // Help items: the configured address, or an alert.
    QList<QUrl> opened;
    delegate.setURLOpener([&](const QUrl& url) { opened.append(url); });
    delegate.action(QStringLiteral("openUserManual"))->trigger();
    delegate.action(QStringLiteral("openTicketSubmissionPage"))->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.tessmoor.com/downloads/ScoreboardUserGuide.pdf"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://support.tessmoor.com/index.php?/Tickets/Submit"));
    // No address, a local file and plain text: none of them may be handed to the desktop. The
    // alerts are cleared in each turn, so exactly one is expected each time, and the list of
    // opened addresses stays at two.
    for (const char* bad : {"", "file:///etc/passwd", "not a url"}) {
        TSUserDefaults::standardUserDefaults().setObject(QString::fromLatin1(bad), QStringLiteral("TSSupportWebSite"));
        dialogs.alerts.clear();
        delegate.action(QStringLiteral("openSupportPage"))->trigger();
        EXPECT_EQ(dialogs.alerts.size(), 1) << bad;
    }
    EXPECT_EQ(opened.size(), 2);

    // The logo: the shipped one as background, behaviour 2.
    TSGeneralDataController::sharedController().generalSettings()->setLogoFilePath(QString());
    int toLogo = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSClearToLogoNotification"), nullptr, [&](const TSNotification&) { ++toLogo; });
    delegate.gotoLogo();
    // One call posts the notification once. A second observer call would start the change to the
    // logo again.
    EXPECT_EQ(toLogo, 1);
    delegate.applicationWillTerminate();
}

namespace {
// Opens a menu of the menu bar with a click and clicks one of its items, as
// the operator does.
bool clickMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& itemName, const QString& shotName = QString())
{
    // The "&" that marks a menu's shortcut letter is part of its text and has to go before
    // comparing. text() gives a copy, so the menu itself keeps its mark.
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->text().remove(QLatin1Char('&')) == menuTitle)
            menuAction = a;
    if (!menuAction)
        return false;
    QMenu* menu = menuAction->menu();
    // Menus draw their items themselves, so there is no widget per item to click. The point comes
    // from the item's rectangle within the bar, and later within the menu.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    if (!TSTestSupport::waitUntil([&] { return menu->isVisible(); }))
        return false;
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == itemName)
            item = a;
    // An item that is missing or greyed out gives false. The menu is closed first, as an open
    // popup would take the clicks and keys that follow.
    if (!item || !item->isEnabled()) {
        menu->hide();
        return false;
    }
    if (!shotName.isEmpty())
        menu->grab().save(QDir::temp().filePath(shotName));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // True means that the menu closed after the click. Whether the command did its work is for the
    // caller to check.
    return TSTestSupport::waitUntil([&] { return !menu->isVisible(); });
}
} // namespace

// The same shell as in the test before, but reached as a user would: clicks at places on the
// screen and keys sent to the active window.
TEST_F(ShellTest, TheOperatorReachesTheShellWithMouseAndKeys)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // A stored choice of a separate window would take the players out of the main content, where
    // this test expects them.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(PlayerWindowController::windowedKey);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    QTest::mouseClick(basketball, Qt::LeftButton);
    ASSERT_TRUE(delegate.sportViewController());
    TivWindow* window = delegate.window();
    window->show();
    window->activateWindow();
    // Shortcuts go to the active window, so the test cannot go on before the window system has
    // made it so. This is repeated after each other window that took the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenuBar* bar = window->menuBar();

    // About, then its License button: the area opens to 400 and closes.
    ASSERT_TRUE(clickMenuItem(bar, QStringLiteral("Tivora Scoreboard"), QStringLiteral("showAboutWindow")));
    AboutWindowController* about = delegate.aboutWindowController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return about->window()->isVisible(); }));
    QTest::mouseClick(about->licenseButton(), Qt::LeftButton);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return about->additionalContentContainer()->height() == 400; }));
    about->window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-about-license.png")));
    QTest::mouseClick(about->licenseButton(), Qt::LeftButton);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return about->additionalContentContainer()->height() == 0; }));
    about->window()->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Window > Players fills the main content; Sport Settings follows the
    // screen's settings button.
    ASSERT_TRUE(clickMenuItem(bar, QStringLiteral("Window"), QStringLiteral("openPlayers"), QStringLiteral("tivora-window-menu.png")));
    EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewPlayers);
    PlayerWindowController* players = delegate.sportViewController()->playerWindowController();
    ASSERT_TRUE(players->view());
    EXPECT_EQ(players->view()->parentWidget(), delegate.mainContentSuperView());
    // The size is compared only after the layout has had time to fit the players to the area.
    QTest::qWait(50);
    EXPECT_EQ(players->view()->size(), delegate.mainContentSuperView()->size());
    window->grab().save(QDir::temp().filePath(QStringLiteral("tivora-main-players.png")));
    // Closing is asked for with a notification that names the players controller as its sender.
    // The delegate answers by going back to the sport screen.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseModuleInMainUI"), players);
    EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewSport);
    auto* settingsButton = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("editSettingsButton"));
    ASSERT_TRUE(settingsButton);
    EXPECT_FALSE(settingsButton->isChecked());
    ASSERT_TRUE(clickMenuItem(bar, QStringLiteral("Window"), QStringLiteral("openSettingsEditor")));
    EXPECT_TRUE(settingsButton->isChecked());
    // The item switches the settings on and off, so the second click has to leave the button as it
    // was found.
    ASSERT_TRUE(clickMenuItem(bar, QStringLiteral("Window"), QStringLiteral("openSettingsEditor")));
    EXPECT_FALSE(settingsButton->isChecked());

    // Help > User Guide opens its address through the desktop.
    QList<QUrl> opened;
    // Set before the click, so that no browser is started by the test.
    delegate.setURLOpener([&](const QUrl& url) { opened.append(url); });
    ASSERT_TRUE(clickMenuItem(bar, QStringLiteral("Help"), QStringLiteral("openUserManual")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("ScoreboardUserGuide.pdf")));

    // The background transport items reach the output menu.
    ASSERT_TRUE(clickMenuItem(bar, QStringLiteral("Output"), QStringLiteral("pauseBackground"), QStringLiteral("tivora-output-menu.png")));
    for (const char* name : {"fastForwardBackground", "rewindBackground", "gotoBeginningBackground", "gotoEndBackground"}) {
        QAction* a = delegate.action(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }

    // Ctrl+, opens the preferences on the general tab; a click on a tab
    // chooses it.
    ASSERT_FALSE(delegate.action(QStringLiteral("openPrefs"))->shortcut().isEmpty());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    TivPreferenceController* prefs = delegate.preferenceController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return prefs->preferencesPanel()->isVisible(); }));
    EXPECT_EQ(prefs->selectedTabIdentifier(), QStringLiteral("GeneralTab"));
    QTabBar* tabs = prefs->tabView()->tabBar();
    // All eleven tabs are in sight, none behind scroll arrows.
    EXPECT_LE(tabs->tabRect(10).right(), tabs->width());
    // Tabs have no widgets of their own either, so the click goes to the middle of the tab's
    // rectangle. Index 10 is the last of the eleven, Communications, and index 4 is Network.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(10).center());
    EXPECT_EQ(prefs->selectedTabIdentifier(), QStringLiteral("CommunicationsTab"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    EXPECT_EQ(prefs->selectedTabIdentifier(), QStringLiteral("NetworkTab"));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TSLastPrefSelection")),
              QStringLiteral("NetworkTab"));
    const QImage network = prefs->preferencesPanel()->grab().toImage();
    network.save(QDir::temp().filePath(QStringLiteral("tivora-preferences-network.png")));
    // With the API off its labels are greyed out (the port stays editable),
    // yet still readable on the panel's grey: some of the HTTPS label's
    // pixels are clearly darker.
    auto* portLabel = prefs->preferencesPanel()->findChild<QLabel*>(QStringLiteral("portNumberLabel"));
    ASSERT_TRUE(portLabel);
    EXPECT_TRUE(portLabel->isEnabled());
    auto* httpsLabel = prefs->preferencesPanel()->findChild<QLabel*>(QStringLiteral("useHTTPSLabel"));
    ASSERT_TRUE(httpsLabel);
    ASSERT_FALSE(httpsLabel->isEnabled());
    const QImage label = httpsLabel->grab().toImage();
    // Starts at white and keeps the lowest grey value found, on a scale from 0 to 255. A label
    // drawn too faintly on the grey panel would have no pixel under 150.
    int darkest = 255;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            darkest = std::min(darkest, qGray(label.pixel(x, y)));
    EXPECT_LT(darkest, 150);
    prefs->preferencesPanel()->close();

    // Quit asks; Cancel keeps the program running.
    dialogs.alerts.clear();
    // Answers are the index of the button: 1 is Cancel here, and 0 is OK in the end-to-end test.
    // The key press must bring up exactly one alert.
    dialogs.alertAnswers = {1};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(dialogs.alerts.size(), 1);
    delegate.applicationWillTerminate();
}

TEST_F(ShellTest, MainDividerGrabStripIs12Wide)
{
    TSSplitView split(Qt::Horizontal);
    split.setHandleWidth(12);
    // The splitter takes ownership of both widgets. Two are needed, as the handle at index 1 lies
    // between them; the one at index 0 belongs to the first widget and stays hidden.
    split.addWidget(new QWidget);
    split.addWidget(new QWidget);
    split.resize(400, 100);
    split.show();
    QApplication::processEvents();
    // The 12-point strip straddles the drawn line: 6 points on each side.
    EXPECT_EQ(split.handle(1)->width(), 12);
}

// One run of the program from the first start to its end, in which each part finds the state the
// earlier ones left.
TEST_F(ShellTest, EndToEndFromTheAgreementToQuit)
{
    // Bus and server come before the delegate, so its notifier finds them. Locals are destroyed in
    // reverse order, so they also outlast it.
    PrivateBus privateBus;
    ASSERT_FALSE(privateBus.address().isEmpty());
    NotificationServer server(privateBus.address());
    RealAgreementDialogs dialogs;
    TSAppDelegate delegate(&dialogs);

    // The agreement window shows EULA.txt; the operator agrees.
    QString shownText;
    QTimer agreeTimer;
    // The agreement opens inside applicationWillFinishLaunching, which does not return until it is
    // answered. A timer therefore looks for the window every 5 ms from within its modal loop, and
    // stops before the click so that it clicks only once.
    QObject::connect(&agreeTimer, &QTimer::timeout, [&] {
        if (auto* eula = visibleTopLevel<TSEULAWindowController>()) {
            agreeTimer.stop();
            shownText = eula->textView()->toPlainText();
            eula->agreeButton()->click();
        }
    });
    agreeTimer.start(5);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    EXPECT_EQ(shownText, EULA::agreementText());
    {
        // Reads the file itself and not the defaults object, which would give the value even if it
        // had not reached the disk.
        const QByteArray file = TSTestSupport::readFile(TSUserDefaults::standardUserDefaults().filePath());
        const qsizetype key = file.indexOf("<key>TSDidAgreeToEULA</key>");
        ASSERT_GE(key, 0);
        // 27 is the length of the key element: 5 for the opening tag, 16 for the name and 6 for
        // the closing tag. What follows, after any white space, has to be the 7 characters of the
        // true element.
        EXPECT_EQ(file.mid(key + 27).trimmed().left(7), QByteArray("<true/>"));
    }

    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    ASSERT_TRUE(delegate.sportViewController());
    // Kept so that the same view can be recognised later, when the players have left the main
    // content.
    QWidget* screen = delegate.sportViewController()->view();

    // About, License open and closed, Acknowledgments with 13 entries.
    delegate.action(QStringLiteral("showAboutWindow"))->trigger();
    AboutWindowController* about = delegate.aboutWindowController();
    ASSERT_TRUE(about->window()->isVisible());
    QWidget* area = about->additionalContentContainer();
    about->licenseButton()->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return area->height() == 400; }));
    about->licenseButton()->click();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return area->height() == 0; }));
    about->acknowledgmentsButton()->click();
    EXPECT_EQ(about->acknowledgmentsViewController()->entries().size(), 13);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return area->height() == 400; }));
    about->window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-about.png")));
    about->window()->close();

    // Window > Players: the players view in the main content.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(PlayerWindowController::windowedKey);
    delegate.validateMenuItems();
    ASSERT_TRUE(delegate.action(QStringLiteral("openPlayers"))->isEnabled());
    delegate.action(QStringLiteral("openPlayers"))->trigger();
    PlayerWindowController* players = delegate.sportViewController()->playerWindowController();
    EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewPlayers);
    EXPECT_EQ(delegate.previousViewType(), TSAppDelegate::ViewSport);
    EXPECT_TRUE(players->isOpen());
    ASSERT_TRUE(players->view());
    EXPECT_EQ(players->view()->parentWidget(), delegate.mainContentSuperView());
    // A missing key reads as false as well, so the next line checks that a value was really
    // stored.
    EXPECT_FALSE(TSUserDefaults::standardUserDefaults().boolForKey(PlayerWindowController::windowedKey));
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().objectForKey(PlayerWindowController::windowedKey).isValid());
    // Its window button: an 800 x 600 window, the basketball screen back.
    auto* toWindow = players->view()->findChild<QToolButton*>(QStringLiteral("toggleWindowedButton"));
    ASSERT_TRUE(toWindow);
    toWindow->click();
    ASSERT_TRUE(players->window());
    EXPECT_TRUE(players->window()->isVisible());
    EXPECT_EQ(players->window()->size(), QSize(800, 600));
    // Moving the players into a window empties the main content, so the sport screen has to come
    // back there by itself.
    EXPECT_EQ(delegate.mainViewType(), TSAppDelegate::ViewSport);
    EXPECT_EQ(screen->parentWidget(), delegate.mainContentSuperView());

    // Preferences on the general tab, eleven tabs.
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* prefs = delegate.preferenceController();
    EXPECT_TRUE(prefs->preferencesPanel()->isVisible());
    EXPECT_EQ(prefs->selectedTabIdentifier(), QStringLiteral("GeneralTab"));
    EXPECT_EQ(prefs->tabView()->count(), 11);
    prefs->preferencesPanel()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-preferences.png")));

    // A message show request: one notification; Show Now shows the message.
    struct Messages : TSNetworkMessageSource {
        // A small source with a single message. Only ids listed here may be asked for from
        // outside.
        QStringList messageUUIDsExposedToNetwork() const override { return {QStringLiteral("m1")}; }
        QString outputPreviewForMessage(const QString&, const QVariantList& values) const override
        {
            // Takes the "value" entry of the first component. With no components, value(0) gives
            // an empty variant, and the text ends after "Welcome ".
            return QStringLiteral("Welcome %1").arg(values.value(0).toMap().value(QStringLiteral("value")).toString());
        }
        void showMessage(const QString& uuid, const QVariantList& values) override { shown.append({uuid, values}); }
        QList<std::pair<QString, QVariantList>> shown;
    } messages;
    delegate.setNetworkMessageSource(&messages);
    const QVariantList comps{QVariantMap{{QStringLiteral("name"), QStringLiteral("Audience")}, {QStringLiteral("value"), QStringLiteral("Fans")}}};
    delegate.requestToShowMessageWithUUID(QStringLiteral("m1"), comps);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("Welcome Fans"));
    auto* notifier = static_cast<TSDBusUserNotifier*>(delegate.userNotifier());
    // The server has recorded the call before its reply with the id is back. An answer sent in
    // between would find nothing to match, so the test waits until the notifier counts it as
    // pending.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return notifier->pendingCount() == 1; }));
    // The server's ids begin at 41, and this was its first notification.
    server.invoke(41, QStringLiteral("TS_SHOW_NOW"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !messages.shown.isEmpty(); }));
    EXPECT_EQ(messages.shown[0].first, QStringLiteral("m1"));
    EXPECT_EQ(messages.shown[0].second, comps);
    // The message source is a local that is destroyed before the delegate, so it is taken back
    // here.
    delegate.setNetworkMessageSource(nullptr);

    // Quit > OK stores the main divider's place.
    delegate.mainSplitView()->setSizes({254, 700, 0});
    // The splitter may not give exactly the 254 asked for, since it fits the sizes to its width
    // and its parts. What it really set is read back and compared later.
    const int left = delegate.mainSplitView()->sizes().first();
    // The position is stored when the application ends, so the delegate has to hear of it here.
    // The connection is cut after exec(), so a later end of an event loop does not reach it again.
    auto terminate = QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate,
                                      &TSAppDelegate::applicationWillTerminate);
    dialogs.alertAnswers = {0};
    // With a delay of 0 this fires as soon as exec() is running. Triggered earlier, there would be
    // no event loop to leave.
    QTimer::singleShot(0, delegate.action(QStringLiteral("quitApplication")), &QAction::trigger);
    // Keeps a quit that does not work from blocking the run: after 5 seconds the loop ends with 1,
    // which the check for 0 reports as a failure.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    QObject::disconnect(terminate);
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("TSMainSplitViewLeftPosition")), left);
}

} // namespace

#include "TSShellTest.moc"

namespace {

// The buttons and the stored type follow each other: a click stores the button's id, and a type
// stored elsewhere moves the selection.
TEST_F(ShellTest, GeneralPaneChoosesTheUserDataLocation)
{
    ScriptedDialogs dialogs;
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    // Stored before the preferences are made, so the first check shows that the pane reads the
    // value on opening and not only on a change.
    settings->setUserDataType(2);
    TivPreferenceController prefs(&dialogs);
    QButtonGroup* buttons = prefs.generalPane()->appSupportButtons();
    ASSERT_TRUE(buttons);
    EXPECT_EQ(TSGeneralDataController::sharedController().appSupportButtons(), buttons) << "the store keeps them";
    EXPECT_EQ(buttons->checkedId(), 2) << "the current type is selected";
    buttons->button(1)->click();
    EXPECT_EQ(settings->userDataType(), 1u);
    // A type no button stands for selects none; a known one selects it again.
    settings->setUserDataType(7);
    // QButtonGroup gives -1 when no button is checked, so a type unknown to the pane is not shown
    // as one of the known ones.
    EXPECT_EQ(buttons->checkedId(), -1);
    settings->setUserDataType(2);
    EXPECT_TRUE(buttons->button(2)->isChecked());
}

// Each box is checked against the setting it stands for, then clicked once, so the test does not
// depend on the defaults.
TEST_F(ShellTest, AdvancedPaneEditsTheGeneralSettings)
{
    ScriptedDialogs dialogs;
    TivPreferenceController prefs(&dialogs);
    prefs.toolbarSelectTabBarItemByIdentifier(QStringLiteral("AdvancedTab"));
    TSAdvancedPrefsView* pane = prefs.advancedPane();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(prefs.pageForIdentifier(QStringLiteral("AdvancedTab"))->isAncestorOf(pane));
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    // The value is a function and not a stored bool, as it has to be read again after the click.
    struct Row {
        QCheckBox* box;
        std::function<bool()> value;
    };
    const Row rows[] = {{pane->anamorphicBox(), [&] { return settings->anamorphic(); }},
                        {pane->suppressAutoStartVideoBox(), [&] { return settings->suppressAutoStartVideo(); }},
                        {pane->visitorFirstBox(), [&] { return settings->defaultTeamLayout() > 0; }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box->objectName().toStdString());
        const bool before = row.value();
        EXPECT_EQ(row.box->isChecked(), before);
        row.box->click();
        EXPECT_EQ(row.value(), !before);
    }
    // The scale popups offer fit, fill and stretch.
    QComboBox* background = pane->backgroundScalePopup();
    ASSERT_EQ(background->count(), 3);
    background->setCurrentIndex(1);
    // setCurrentIndex does not send activated, which QComboBox sends only for a choice by the
    // user. It is sent by hand to stand for that choice.
    emit background->activated(1);
    EXPECT_EQ(settings->backgroundScaleBehavior(), 1);
    // The stored number is not the row: the popup has only the rows 0 to 2, and 3 still selects
    // Stretch. Storing the index directly would be wrong here.
    settings->setForegroundScaleBehavior(3);
    EXPECT_EQ(pane->foregroundScalePopup()->currentText(), QStringLiteral("Stretch"));
}

// The desktop's display settings open as their own program; a desktop
// without them gets a plain answer.
TEST_F(ShellTest, DisplayPageOpensTheDesktopsDisplaySettings)
{
    // A script with the name of the real settings program is put into a folder of its own. It
    // writes its arguments to a marker file, whose existence shows that it ran.
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("opened"));
    const QString program = bin.filePath(QStringLiteral("xfce4-display-settings"));
    ASSERT_TRUE(TSTestSupport::writeFile(program, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8()));
    // The script is started as a program, so its owner needs the right to execute it; writing a
    // file does not give that.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH"), desktop = qgetenv("XDG_CURRENT_DESKTOP");
    // The folder goes first in the search path, so the script is found before a program of the
    // same name installed on the machine. The old path stays behind it for what the script needs.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    ScriptedDialogs dialogs;
    TivPreferenceController prefs(&dialogs);
    auto* button = prefs.pageForIdentifier(QStringLiteral("DisplayTab"))->findChild<QPushButton*>(QStringLiteral("editSystemDisplaySettings"));
    ASSERT_TRUE(button);
    button->click();
    // The program runs in a process of its own and the click does not wait for it, so the marker
    // may appear later.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return QFileInfo::exists(marker); }, 5000)) << "the program runs";
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    qputenv("XDG_CURRENT_DESKTOP", "NoSuchDesktop");
    button->click();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].contains(QStringLiteral("no display settings")));
    qputenv("PATH", path);
    // A null array means that the variable was not set at all, an empty one that it was set to
    // nothing. The two are put back differently.
    if (desktop.isNull())
        qunsetenv("XDG_CURRENT_DESKTOP");
    else
        qputenv("XDG_CURRENT_DESKTOP", desktop);
}

// The bins' panes come back as the operator left them: the media bin, never
// opened, stays closed under the sport screen after a restart; opened with
// Window > Media Bin it is open at the next start, closed again it is closed.
TEST_F(ShellTest, TheBinsPanesComeBackAsTheOperatorLeftThem)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Panes.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ScriptedDialogs dialogs;
    struct Step {
        const char* name;
        bool openAtStart;
        bool toggle; // Window > Media Bin once
    };
    // Each step begins with what the one before left: closed and untouched, closed and then
    // opened, open and then closed, closed. A step's openAtStart is therefore the result of the
    // toggle above it.
    const Step steps[] = {{"the first start", false, false},
                          {"a restart, the bin never opened", false, true},
                          {"a restart after opening it", true, true},
                          {"a restart after closing it", false, false}};
    for (const Step& step : steps) {
        // A new delegate in each turn stands for a restart. Only what was stored passes over, as
        // the old one is gone by then.
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching()) << step.name;
        ASSERT_TRUE(delegate.window()->isVisible()) << step.name;
        TSTestSupport::processEventsFor(50);
        // Index 1 is the media bin in its splitter, and index 2 the audio bin in the main one. The
        // audio bin is never touched, so it has to stay closed through all the steps.
        EXPECT_EQ(!delegate.mediaSplitView()->isSubviewCollapsed(1), step.openAtStart) << step.name;
        EXPECT_TRUE(delegate.mainSplitView()->isSubviewCollapsed(2)) << step.name << ": the audio bin stays closed";
        if (step.toggle) {
            QAction* mediaBin = menuBarAction(delegate, QStringLiteral("openMediaBin"));
            ASSERT_TRUE(mediaBin);
            mediaBin->trigger();
            TSTestSupport::processEventsFor(50);
            // The toggle turns the state round: a bin that was open at the start has to be
            // collapsed now, and the other way about, so the two values are equal.
            EXPECT_EQ(delegate.mediaSplitView()->isSubviewCollapsed(1), step.openAtStart) << step.name;
        }
        delegate.applicationWillTerminate();
    }
}

} // namespace

// Whom the scoreboard data is kept for follows its folder: one in the home
// folder is this user's only, one elsewhere takes the stored choice.
TEST(TSPrefPanes, TheDataFolderInTheHomeIsThisUsersOnly)
{
    // This test has no fixture that resets the state. It changes the shared settings and puts path
    // and type back at the end.
    ScriptedDialogs dialogs;
    TivPreferenceController prefs(&dialogs);
    TSGeneralPrefsView* pane = prefs.generalPane();
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString before = settings->userDataPath();
    const quint64 type = settings->userDataType();
    // All rows store type 1. The two folders in the home, one of them written with a tilde, select
    // button 2 all the same; only the folder outside it keeps the stored choice.
    const struct {
        const char* name;
        QString path;
        quint64 storedType;
        const char* checked;
    } rows[] = {
        {"home, stored for all", QDir::homePath() + QStringLiteral("/.local/share/Tessmoor/Tivora-Scoreboard/Scoreboard.tivsb"), 1,
         "appSupport2"},
        {"home with a tilde", QStringLiteral("~/Scoreboard.tivsb"), 1, "appSupport2"},
        {"shared folder", QStringLiteral("/srv/tivora/Scoreboard.tivsb"), 1, "appSupport1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings->setUserDataType(row.storedType);
        settings->setUserDataPath(row.path);
        // Gives the pane a moment to take over both changes before the buttons are read.
        TSTestSupport::processEventsFor(5);
        auto* radio = pane->findChild<QAbstractButton*>(QString::fromLatin1(row.checked));
        ASSERT_TRUE(radio);
        EXPECT_TRUE(radio->isChecked());
    }
    settings->setUserDataType(type);
    settings->setUserDataPath(before);
}

// The media repository's radio buttons name the folder in use, also before
// any was chosen (a first start keeps the default folder with no type).
TEST(TSPrefPanes, TheDefaultMediaFolderIsShownAsTheSharedFolder)
{
    // As in the test above, the shared settings are changed without a fixture, so the old values
    // are kept and stored again at the end.
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString before = settings->mediaRepositoryPath();
    const quint64 type = settings->mediaRepositoryType();
    // A fresh settings object supplies the values of a first start. The first row takes them from
    // it, so it follows the defaults if those change.
    const auto firstStart = TSGeneralSettings::settings();
    ScriptedDialogs dialogs;
    TivPreferenceController prefs(&dialogs);
    TSGeneralPrefsView* pane = prefs.generalPane();
    // With type 0 the folder decides: the shared one selects button 1, the one in the home 2, and
    // another 3. Where a type is stored, the button is that type's, even when the path keeps the
    // other spelling of the shared folder.
    const struct {
        const char* name;
        quint64 storedType;
        QString path;
        int checked;
    } rows[] = {
        {"first start", firstStart->mediaRepositoryType(), firstStart->mediaRepositoryPath(), 1},
        {"shared, chosen", 1, QStringLiteral("/Users/Shared/Tessmoor Media/"), 1},
        {"no type, the folder of this system", 0, TSPaths::sharedMediaFolder(), 1},
        {"no type, home folder", 0, QDir::homePath() + QStringLiteral("/Tessmoor Media/"), 2},
        {"no type, another folder", 0, QStringLiteral("/srv/media"), 3},
        {"chosen folder", 3, QStringLiteral("/srv/media"), 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings->setMediaRepositoryType(row.storedType);
        settings->setMediaRepositoryPath(row.path);
        TSTestSupport::processEventsFor(5);
        // All three buttons are looked at in each row, so the test fails not only when the right
        // one is off but also when a second one is on.
        for (int tag = 1; tag <= 3; ++tag) {
            auto* radio = pane->findChild<QAbstractButton*>(QStringLiteral("mediaRepository%1").arg(tag));
            ASSERT_TRUE(radio);
            EXPECT_EQ(radio->isChecked(), tag == row.checked) << "button " << tag;
        }
    }
    settings->setMediaRepositoryType(type);
    settings->setMediaRepositoryPath(before);
}
