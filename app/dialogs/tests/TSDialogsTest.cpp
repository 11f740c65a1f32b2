/*
 * Drives the dialogs with real widgets, clicks and threads. A modal call blocks the test body, so
 * a polling timer is started beforehand and presses the button from inside the nested event loop.
 * The progress controller is one shared instance, so its cases end their sessions and leave it
 * hidden for the next case. Where a worker thread takes part, the case also fixes which thread
 * waits for which.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

#include "TSMainThread.h"
#include "TSDownloadProgressController.h"
#include "TSModalProgressController.h"
#include "TSNotificationCenter.h"
#include "TSUnsupportedFilesController.h"
#include "TSNoticeObject.h"
#include "TSProgress.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

// Clicks the button once the notice's window shows; counts the windows seen.
void clickWhenShown(TSNoticeObject& notice, QPushButton* button, int* shown)
{
    // The timer has no parent and schedules its own deletion on the first hit, so one call counts
    // at most one window. It holds references to the notice and the counter, which must outlive
    // it.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&notice, button, shown, timer] {
        if (notice.window()->isVisible()) {
            ++*shown;
            timer->deleteLater();
            button->click();
        }
    });
    timer->start();
}

} // namespace

TEST(TSNoticeObject, AnswersWithTheButtonsTagAndReusesItWhileTheCheckBoxIsOn)
{
    // Stored as true first, so that the checks after binding can tell the box's shown state, off,
    // from the stored value, still on.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("noticeTestDoNotAsk"));
    TSNoticeObject notice;
    EXPECT_EQ(notice.storedModalResponse(), -1);
    notice.setNotice(QStringLiteral("A file of that name exists."));
    notice.setSecondaryTitle(QStringLiteral("Keep Both"));
    notice.bindCheckBoxTo(QStringLiteral("noticeTestDoNotAsk"));
    // Bound, then shown off without touching the stored value.
    EXPECT_FALSE(notice.checkbox()->isChecked());
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("noticeTestDoNotAsk")));
    EXPECT_EQ(notice.window()->findChild<QLabel*>(QStringLiteral("noticeField"))->text(),
              QStringLiteral("A file of that name exists."));

    int shown = 0;
    // Started before modalResponse(), which does not return until a button has been pressed.
    clickWhenShown(notice, notice.newSecondaryButton(), &shown);
    EXPECT_EQ(notice.modalResponse(), TSNoticeObject::SecondaryTag);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(notice.window()->isVisible());

    // The operator ticks "do not ask again": the answer comes back without a window.
    notice.checkbox()->click();
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("noticeTestDoNotAsk")));
    EXPECT_EQ(notice.checkBoxState(), 1);
    // No timer is started for this call: if a window did open, nothing would press a button and
    // the call would not return.
    EXPECT_EQ(notice.modalResponse(), TSNoticeObject::SecondaryTag);
    EXPECT_EQ(shown, 1);

    // Off again: the window shows again.
    notice.checkbox()->click();
    EXPECT_FALSE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("noticeTestDoNotAsk")));
    // The answer 2 is still stored here, but with the box off it is not reused; the window runs
    // and gives 1.
    clickWhenShown(notice, notice.defaultButton(), &shown);
    EXPECT_EQ(notice.modalResponse(), TSNoticeObject::DefaultTag);
    EXPECT_EQ(shown, 2);

    // reset forgets the answer even with the check box on.
    notice.checkbox()->click();
    // The box is on and 1 is stored, which would be reused; after reset() the stored value is -1,
    // so the window opens a third time and answers 0.
    notice.reset();
    clickWhenShown(notice, notice.cancelButton(), &shown);
    EXPECT_EQ(notice.modalResponse(), TSNoticeObject::CancelTag);
    EXPECT_EQ(shown, 3);
}

TEST(TSNoticeObject, EscapeAnswersAsCancelAndDoesNothingWithoutIt)
{
    TSNoticeObject notice;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&notice, timer] {
        if (notice.window()->isVisible()) {
            timer->deleteLater();
            // Calls the virtual reject() just as Escape does, which ends in the cancel button's
            // action and its tag, 0.
            notice.window()->reject();
        }
    });
    timer->start();
    EXPECT_EQ(notice.modalResponse(), TSNoticeObject::CancelTag);

    // With the button hidden, the same reject() must neither close the window nor store an answer.
    notice.hideCancelButton();
    notice.openNotice();
    ASSERT_TRUE(notice.window()->isVisible());
    notice.window()->reject();
    EXPECT_TRUE(notice.window()->isVisible());
    // The window was opened without a modal run, so the click stores 1 and hides the window with
    // no exec() to end.
    notice.defaultButton()->click();
    EXPECT_FALSE(notice.window()->isVisible());
    EXPECT_EQ(notice.storedModalResponse(), TSNoticeObject::DefaultTag);
}

TEST(TSNoticeObject, AWorkerWaitsForTheAnswerGivenOnTheMainThread)
{
    TSNoticeObject notice;
    notice.hideNewVersionButton();
    // The start value -5 is neither a tag nor the "no answer" value -1, so any result of
    // modalResponse() ends the wait below.
    std::atomic<int> answer{-5};
    bool modal = false;
    bool secondaryHidden = false;
    QString text;
    // The modal run happens inside the main thread's event processing: the
    // operator's click comes from a timer.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (notice.window()->isVisible()) {
            timer->deleteLater();
            // Sampled while the window is up, as isModel() is true only during the run. These
            // plain variables are written and read on the main thread; only the atomic answer
            // crosses threads.
            modal = notice.isModel();
            secondaryHidden = notice.newSecondaryButton()->isHidden();
            text = notice.window()->findChild<QLabel*>(QStringLiteral("noticeField"))->text();
            notice.defaultButton()->click();
        }
    });
    timer->start();
    std::thread worker([&] {
        // Queued ahead of the modal run, so the text read by the timer must already be the new one
        // when the window shows.
        notice.setNotice(QStringLiteral("Replace?"));
        answer = notice.modalResponse();
    });
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return answer.load() != -5; }));
    // Joined after the answer is in: a main thread blocked in join() could not run the window that
    // the worker is waiting for.
    worker.join();
    EXPECT_EQ(answer.load(), TSNoticeObject::DefaultTag);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(secondaryHidden);
    EXPECT_EQ(text, QStringLiteral("Replace?"));
}

TEST(TSModalProgressController, IsSharedAndFollowsABoundProgressUntilTheCallerTakesOver)
{
    auto* controller = TSModalProgressController::sharedModalController();
    EXPECT_EQ(controller, TSModalProgressController::sharedModalController());

    auto progress = TSProgress::progressWithTotalUnitCount(10);
    progress->setLocalizedDescription(QStringLiteral("Copying 3 files"));
    // Made current before the session starts, because beginSession() picks up the current
    // progress: it is bound below without any call to bindToProgress().
    progress->becomeCurrent();
    controller->beginSession();
    EXPECT_TRUE(controller->sheet()->isVisible());
    EXPECT_EQ(controller->boundProgress(), progress);
    EXPECT_EQ(controller->messageField()->text(), QStringLiteral("Copying 3 files"));

    // 4 of 10 units gives 0.4, and 10 of 10 gives 1.0. The bar is read straight after each change,
    // since calls on the main thread take effect at once.
    progress->setCompletedUnitCount(4);
    EXPECT_NEAR(controller->progressValue(), 0.4, 1e-4);
    progress->setCompletedUnitCount(10);
    EXPECT_DOUBLE_EQ(controller->progressValue(), 1.0);

    // A negative total means the amount of work is unknown, so the bar turns indeterminate; a
    // total of 10 turns it back.
    progress->setTotalUnitCount(-1);
    EXPECT_TRUE(controller->isIndeterminate());
    progress->setTotalUnitCount(10);
    EXPECT_FALSE(controller->isIndeterminate());

    // Binding the same progress again keeps one observation; setProgress lets it go.
    controller->bindToProgress(progress);
    controller->setProgress(0.25);
    EXPECT_EQ(controller->boundProgress(), nullptr);
    // Were the progress still observed, the bar would move to 0.7; it has to stay at the 0.25 set
    // by hand.
    progress->setCompletedUnitCount(7);
    EXPECT_DOUBLE_EQ(controller->progressValue(), 0.25);

    controller->endSession();
    // Pairs with becomeCurrent(), so that the sessions of later cases do not pick up this
    // progress.
    progress->resignCurrent();
    EXPECT_FALSE(controller->sheet()->isVisible());
}

TEST(TSModalProgressController, CancelHidesTheWindowAndCancelsTheBoundProgress)
{
    auto* controller = TSModalProgressController::sharedModalController();
    auto progress = TSProgress::progressWithTotalUnitCount(100);
    controller->beginSession();
    EXPECT_FALSE(controller->cancel());
    controller->bindToProgress(progress);
    // One click has three effects: the flag is set, the bound progress is cancelled and the sheet
    // is hidden.
    controller->cancelButton()->click();
    EXPECT_TRUE(controller->cancel());
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_FALSE(controller->sheet()->isVisible());
    // A new session clears the flag left by the click; otherwise the next piece of work would look
    // cancelled from its start.
    controller->beginSession();
    EXPECT_FALSE(controller->cancel());
    // Leaves the shared controller unbound and its sheet hidden for the cases that follow.
    controller->unbindFromProgress(progress);
    controller->endSession();
}

TEST(TSModalProgressController, AWorkerNeverWaitsForAMainThreadThatWaitsForIt)
{
    auto* controller = TSModalProgressController::sharedModalController();
    std::promise<void> done;
    std::thread worker([&] {
        controller->beginSession();
        controller->setMessage(QStringLiteral("Scanning"));
        controller->setProgress(0.5);
        // The worker's reference to this progress ends with the lambda, before the main thread
        // handles the queued changes; the final 2 of 2 must reach the bar all the same.
        auto progress = TSProgress::progressWithTotalUnitCount(2);
        controller->bindToProgress(progress);
        progress->setCompletedUnitCount(2);
        controller->endSession();
        done.set_value();
    });
    // The main thread blocks on the worker without running its event loop.
    auto finished = done.get_future();
    // If one of the controller calls waited for the main thread, the worker would not reach
    // set_value() and this would time out instead of being ready.
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    worker.join();
    // The queued view changes then arrive in order.
    TSTestSupport::processEventsFor(20);
    // The end state shows the order: the message is empty and no longer "Scanning", the bar stands
    // at 2/2 = 1.0 and not at the earlier 0.5, and the sheet is hidden because endSession() came
    // last.
    EXPECT_EQ(controller->messageField()->text(), QString());
    EXPECT_DOUBLE_EQ(controller->progressValue(), 1.0);
    EXPECT_FALSE(controller->sheet()->isVisible());
}

TEST(TSDownloadProgressController, SizesReadInWholeUnitsAndStay64Bit)
{
    TSDownloadProgressController download;
    // 104857600 is 100 times 1048576 and 5242880 is 5 times that, hence "5M of 100M". The bar's
    // 500 is the same 0.05 counted in ten-thousandths.
    download.setMaxValue(104857600);
    download.incrementBy(5242880);
    EXPECT_EQ(download.formattedStringForCurrentProgress(), QStringLiteral("5M of 100M"));
    EXPECT_EQ(download.fileSizeField()->text(), QStringLiteral("5M of 100M"));
    EXPECT_EQ(download.progressIndicator()->value(), 500);

    TSDownloadProgressController small;
    small.setMaxValue(2048);
    // One byte short of 1024, so the amount still reads in bytes while the total of 2048 reads as
    // 2K: each number picks its own unit.
    small.incrementBy(1023);
    EXPECT_EQ(small.formattedStringForCurrentProgress(), QStringLiteral("1023B of 2K"));
    // 3 GiB: positive, not cut to 32 bits.
    EXPECT_EQ(TSDownloadProgressController::formattedByteCount(qint64(3) << 30), QStringLiteral("3G"));
    // While processing there is no size to show, so the text becomes empty although both values
    // were set.
    small.setStatusToProcessing();
    EXPECT_EQ(small.formattedStringForCurrentProgress(), QString());

    int cancelled = 0;
    int posted = 0;
    TSDownloadProgressController stoppable(nullptr, [&] { ++cancelled; });
    // The token is kept in a variable so that the observation lasts through the click. One click
    // must run the callback once and post the notification once.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("downloadCanceledByUser"), &stoppable, [&](const TSNotification&) { ++posted; });
    stoppable.view()->findChild<QPushButton*>(QStringLiteral("stopDownload"))->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(posted, 1);
}

TEST(TSUnsupportedFilesController, ListsTheRefusedFilesInOrderAndNothingWithoutAList)
{
    QWidget window;
    window.show();
    EXPECT_EQ(TSUnsupportedFilesController::presentWithFileList({}, &window), nullptr);
    EXPECT_EQ(TSUnsupportedFilesController::presentWithFileList({QStringLiteral("a.doc")}, nullptr), nullptr);
    // A QPointer, because the controller deletes itself after dismissal and the last check needs
    // to see it become null.
    QPointer<TSUnsupportedFilesController> sheet =
        TSUnsupportedFilesController::presentWithFileList({QStringLiteral("a.doc"), QStringLiteral("b.xls"), QStringLiteral("c.zip")}, &window);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->modalWindow()->isVisible());
    ASSERT_EQ(sheet->tableView()->rowCount(), 3);
    EXPECT_EQ(sheet->tableView()->item(1, 0)->text(), QStringLiteral("b.xls"));
    // Three files fill rows 0 to 2, so row 3 is the first one past the end and gives an empty
    // string.
    EXPECT_EQ(sheet->fileNameForRow(3), QString());
    sheet->modalWindow()->findChild<QPushButton*>(QStringLiteral("dismissButton"))->click();
    // No event loop runs in this test, so the deletion queued by deleteLater() has to be delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
}
