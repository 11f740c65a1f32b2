// What the operator aims at stays where it is: the status line's notice,
// a controller's lost line, a file that could not be saved and a password
// set in Preferences ▸ Network move no control of the main window or of the
// pane.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSAtomicFile.h"
#include "TSBasketballWindowSupport.h"
#include "TSOutputPaceMonitor.h"
#include "TSTestSupport.h"
#include "TSWalkSupport.h"
#include "TivPreferenceController.h"

namespace {

// Where each named control of the list is drawn in its window.
QMap<QString, QRect> placesOf(QWidget* window, const QStringList& names)
{
    QMap<QString, QRect> places;
    // A name that isn't found, or whose widget is hidden within the window, gets no entry. A
    // control that disappears between two calls therefore makes the maps differ, just as a moved
    // or resized one does. isVisibleTo() asks about visibility relative to the window, so the
    // window itself need not be on screen.
    for (const QString& name : names)
        if (auto* w = window->findChild<QWidget*>(name); w && w->isVisibleTo(window))
            places.insert(name, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    return places;
}

// Text for failure messages, such as "newGameButton 10,20 100x30; ". QMap iterates in key order,
// so two of these texts can be compared entry by entry.
std::string describe(const QMap<QString, QRect>& places)
{
    QString out;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        out += QStringLiteral("%1 %2,%3 %4x%5; ")
                   .arg(it.key())
                   .arg(it.value().x())
                   .arg(it.value().y())
                   .arg(it.value().width())
                   .arg(it.value().height());
    return out.toStdString();
}

} // namespace

// Adds nothing to the base fixture, which supplies dialogs; it gives the suite its own name.
class TSMainWindowLayout : public TSWalkTest {};

// One long walk in which states build up: each step starts from what the one before left on
// screen. The order therefore matters, and a new step must leave the window in a state the later
// comparisons can live with.
TEST_F(TSMainWindowLayout, NoControlMovesWhileThePaceNoticeComesAndGoes)
{
    TSAppDelegate delegate(&dialogs);
    // A fatal assertion inside a helper returns from that helper alone; this wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
    TivWindow* window = delegate.window();
    window->resize(1280, 800);
    openMediaBinPane(delegate);
    TSTestSupport::processEventsFor(50);
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);

    const QStringList controls = {QStringLiteral("newGameButton"),     QStringLiteral("editSettingsButton"),
                                  QStringLiteral("remoteButton"),      QStringLiteral("showScoreboardButton"),
                                  QStringLiteral("scrollView"),        QStringLiteral("addLiveVideoButton"),
                                  QStringLiteral("mediaBinSelectedView"), QStringLiteral("sortPopUpButton"),
                                  QStringLiteral("mediaBinSearchField"), QStringLiteral("mediaBinScrollView")};
    // The reference for the comparisons at this window size, taken after the resize, the pane's
    // opening and a round of events, so that the layout has settled.
    const QMap<QString, QRect> before = placesOf(window, controls);
    // A control missing from both maps would compare as equal, so one control of the screen and
    // one of the pane are required to be there.
    ASSERT_TRUE(before.contains(QStringLiteral("editSettingsButton"))) << describe(before);
    ASSERT_TRUE(before.contains(QStringLiteral("addLiveVideoButton"))) << describe(before);

    // The display link's totals as an output that draws 30 of 60 refreshes.
    TSOutputPaceMonitor* monitor = delegate.outputPaceMonitor();
    ASSERT_TRUE(monitor);
    // Samples are to come from run() below, one for each simulated second, rather than from the
    // monitor's own schedule.
    monitor->stop();
    TSRendererHelper::OutputPace pace;
    pace.interval = 1.0 / 60;
    pace.outputShown = true;
    // pace is captured by reference, so changes made to it later in the test reach the monitor at
    // its next sample.
    monitor->setSource([&pace] { return pace; });
    // The totals grow and are never reset: run(6, 30) adds 180 to callbacks and 180 to skipped.
    // drawn must not exceed 60, since the unsigned subtraction would wrap around.
    auto run = [&](int seconds, quint64 drawn) {
        for (int i = 0; i < seconds; ++i) {
            pace.callbacks += drawn;
            pace.skipped += 60 - drawn;
            monitor->sample();
        }
        TSTestSupport::processEventsFor(30);
    };
    auto* notice = window->findChild<QLabel*>(QStringLiteral("outputPaceNotice"));
    ASSERT_TRUE(notice);
    run(6, 30);
    ASSERT_TRUE(notice->text().startsWith(QStringLiteral("The output cannot keep up: 30 of 60 frames a second drawn.")))
        << notice->text().toStdString();
    EXPECT_TRUE(notice->isVisibleTo(window));
    EXPECT_EQ(placesOf(window, controls), before) << "with the notice: " << describe(placesOf(window, controls));

    // Keeping up again, then the output window closed while behind: no notice.
    run(6, 60);
    EXPECT_TRUE(notice->text().isEmpty()) << notice->text().toStdString();
    EXPECT_EQ(placesOf(window, controls), before) << "without it: " << describe(placesOf(window, controls));
    run(6, 30);
    // The notice has to be up again first, or finding it empty after the output closes would prove
    // nothing.
    ASSERT_FALSE(notice->text().isEmpty());
    pace.outputShown = false;
    run(1, 30);
    EXPECT_TRUE(notice->text().isEmpty()) << "told only while an output is up";
    EXPECT_EQ(placesOf(window, controls), before);

    // A controller's line lost: the header's notice takes its lines within the header.
    screen->setControlledByDevice(true);
    TSTestSupport::processEventsFor(30);
    EXPECT_EQ(placesOf(window, controls), before) << "controlled: " << describe(placesOf(window, controls));
    screen->showLineLost(QStringLiteral("Daktronics All Sport 5000 (/dev/ttyUSB0)"), false);
    TSTestSupport::processEventsFor(30);
    auto* lineLost = window->findChild<QLabel*>(QStringLiteral("deviceControlledNotifierTextField"));
    ASSERT_TRUE(lineLost && lineLost->isVisibleTo(window));
    EXPECT_TRUE(lineLost->text().startsWith(QStringLiteral("Line to Daktronics"))) << lineLost->text().toStdString();
    EXPECT_EQ(placesOf(window, controls), before) << "line lost: " << describe(placesOf(window, controls));
    // Its text is drawn whole.
    const QRect needed = QFontMetrics(lineLost->font())
                             .boundingRect(lineLost->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, lineLost->text());
    // The text is wrapped at the label's inner width, so a text too long for it grows in height.
    // The rectangle then reaches past the contents and the check fails.
    EXPECT_TRUE(lineLost->contentsRect().contains(needed))
        << needed.width() << "x" << needed.height() << " px of text in " << lineLost->contentsRect().width() << "x"
        << lineLost->contentsRect().height() << ", the screen " << screen->view()->width() << " wide";

    // A file that could not be saved is told in the footer, between its
    // buttons, without moving one; and goes when the file is saved.
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    // The folder Gone does not exist yet, which is what makes the write fail.
    const QString notes = disk.filePath(QStringLiteral("Gone/Notes.xml"));
    QString reason;
    ASSERT_FALSE(TSAtomicFile::writeData(notes, QByteArrayLiteral("<notes/>"), &reason));
    auto* saveStatus = window->findChild<QLabel*>(QStringLiteral("saveStatusLabel"));
    ASSERT_TRUE(saveStatus);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return saveStatus->isVisibleTo(window); }, 3000)) << "the failed save is not told";
    EXPECT_TRUE(saveStatus->text().contains(QStringLiteral("“Notes.xml” could not be saved"))) << saveStatus->text().toStdString();
    EXPECT_EQ(placesOf(window, controls), before) << "a file not saved: " << describe(placesOf(window, controls));
    const QMap<QString, QRect> footer = placesOf(window, {QStringLiteral("newGameButton"), QStringLiteral("editSettingsButton"),
                                                          QStringLiteral("saveStatusLabel")});
    const QRect line = footer.value(QStringLiteral("saveStatusLabel"));
    // QRect::right() is left + width - 1, so the strict comparisons here and below rule out a
    // shared pixel column: a button at 10 with width 100 ends at 109, and the label may start at
    // 110.
    EXPECT_GT(line.left(), footer.value(QStringLiteral("newGameButton")).right()) << describe(footer);
    EXPECT_LT(line.right(), footer.value(QStringLiteral("editSettingsButton")).left()) << describe(footer);
    EXPECT_GE(line.height(), 2 * saveStatus->fontMetrics().lineSpacing()) << "room for two lines: " << describe(footer);
    // With the folder made, the same path can be written, and that success must take the notice
    // away.
    ASSERT_TRUE(QDir().mkpath(disk.filePath(QStringLiteral("Gone"))));
    ASSERT_TRUE(TSAtomicFile::writeData(notes, QByteArrayLiteral("<notes/>"), &reason)) << reason.toStdString();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return saveStatus->isHidden(); }, 3000)) << saveStatus->text().toStdString();
    EXPECT_EQ(placesOf(window, controls), before) << "saved again: " << describe(placesOf(window, controls));

    // In a narrow window too.
    window->resize(1000, 700);
    TSTestSupport::processEventsFor(30);
    // The new size moves controls by itself, so a second reference is needed.
    const QMap<QString, QRect> narrow = placesOf(window, controls);
    screen->setControlledByDevice(true);
    TSTestSupport::processEventsFor(30);
    EXPECT_EQ(placesOf(window, controls), narrow);

    // Preferences ▸ Network: a password set keeps every control of the pane where it was.
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* preferences = delegate.preferenceController();
    ASSERT_TRUE(preferences);
    QWidget* page = preferences->pageForIdentifier(TivPreferenceController::networkTabIdentifier());
    ASSERT_TRUE(page);
    // Controls on a tab that isn't current don't count as visible to the panel and would be left
    // out of the list below.
    preferences->tabView()->setCurrentWidget(page);
    TSTestSupport::processEventsFor(50);
    QWidget* panel = preferences->preferencesPanel();
    QStringList paneControls;
    for (QWidget* w : page->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)) && w->isVisibleTo(panel)) {
            // placesOf() looks widgets up by name, so unnamed ones get one from the list's length:
            // with two controls already collected, the next becomes paneControl2.
            if (w->objectName().isEmpty())
                w->setObjectName(QStringLiteral("paneControl%1").arg(paneControls.size()));
            paneControls.append(w->objectName());
        }
    ASSERT_GE(paneControls.size(), 6);
    const QMap<QString, QRect> paneBefore = placesOf(panel, paneControls);
    // Types as a user would: the old text is selected and deleted, then Return commits the entry.
    // An empty text leaves the field cleared. The assertion returns from the lambda alone, not
    // from the test.
    auto type = [](QLineEdit* field, const QString& text) {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type(page->findChild<QLineEdit*>(QStringLiteral("httpServerUserField")), QStringLiteral("coach"));
    type(page->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField")), QStringLiteral("s3cret"));
    TSTestSupport::processEventsFor(100);
    auto* note = page->findChild<QLabel*>(QStringLiteral("webRemoteLoopbackNote"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("Other devices reach the web remote with this user and password"));
    EXPECT_EQ(placesOf(panel, paneControls), paneBefore) << describe(placesOf(panel, paneControls));
    // Clearing the user is enough to bring back the other text, though the password field is not
    // touched.
    type(page->findChild<QLineEdit*>(QStringLiteral("httpServerUserField")), QString());
    TSTestSupport::processEventsFor(100);
    EXPECT_EQ(note->text(), QStringLiteral("Set a password to use the web remote from other devices"));
    EXPECT_EQ(placesOf(panel, paneControls), paneBefore) << describe(placesOf(panel, paneControls));
    delegate.applicationWillTerminate();
}
