/*
 * Sends real SIGTERM and SIGINT to the test process and checks that the running application quits
 * through its normal termination steps, then checks that the signal handlers are put back. The
 * first test launches a delegate with a basketball game on a clean state, ties its termination to
 * aboutToQuit and raises the signal from inside the event loop. The outcome is read from the
 * written files, the defaults, the renderer and the log lines gathered by the message handler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <mutex>
#include <unistd.h>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSRendererHelper.h"
#include "TSSplitView.h"
#include "TSTerminationSignals.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"

namespace {

// The log lines of the program while a test runs.
QStringList g_log;
// Guards g_log, because Qt calls a message handler on whichever thread logs.
std::mutex g_logLock;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_log << message;
    }
    // Forwarded after the lock is released, so the previous handler never runs while g_logLock is
    // held.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

bool logged(const QString& text)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    for (const QString& line : g_log)
        if (line.contains(text))
            return true;
    return false;
}

} // namespace

// A termination signal runs what a confirmed quit runs, without the
// question: the game is saved, the split position and settings written, the
// engine shut down.
TEST(TSAppTermination, SignalsRunTheTerminationStepsWithoutAsking)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        resetAppState();
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        // Must be in place before launching: the stored mode "5" makes the delegate open
        // basketball, which the sportMode check below confirms.
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);

        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->sportMode(), TSSportMode::Basketball);
        screen->teamViewSetIntValueForKey(screen->homeTeamController(), 57, QStringLiteral("score"));
        screen->teamViewSetIntValueForKey(screen->visitorTeamController(), 49, QStringLiteral("score"));
        delegate.mainSplitView()->setSizes({254, 700, 0});
        // Read back instead of assuming 254, since a splitter may adjust requested sizes to its
        // width and its children's minimums.
        const int left = delegate.mainSplitView()->sizes().first();
        // Only the termination steps write the sport's data file.
        const QString data = bundle + QStringLiteral("/BasketballData.xml");
        QFile::remove(data);
        ASSERT_TRUE(TSRendererHelper::instance()->hasEngine());

        // aboutToQuit belongs to the one application object both rounds share, so the connection
        // is kept and cut after the loop; a later quit then can't run this delegate's termination
        // again.
        auto terminate = QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate,
                                          &TSAppDelegate::applicationWillTerminate);
        int received = 0;
        {
            TSTerminationSignals handler;
            ASSERT_TRUE(handler.isInstalled());
            QObject::connect(&handler, &TSTerminationSignals::terminationRequested, [&](int s) { received = s; });
            g_log.clear();
            g_previousHandler = qInstallMessageHandler(recordMessage);
            // A zero timer fires only once exec() processes events. A quit requested before the
            // loop runs would have no effect.
            QTimer::singleShot(0, [signal] { ::kill(::getpid(), signal); });
            // If the signal never ends the loop, this ends it with code 1, so the check on exec()
            // fails instead of the test hanging.
            QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
            EXPECT_EQ(QApplication::exec(), 0);
            qInstallMessageHandler(g_previousHandler);
        }
        QObject::disconnect(terminate);

        EXPECT_EQ(received, signal);
        // ScriptedDialogs records each alert it is asked to run, so an empty list shows that no
        // question came up.
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(logged(signal == SIGTERM ? QStringLiteral("SIGTERM received: quitting")
                                             : QStringLiteral("SIGINT received: quitting")));
        EXPECT_TRUE(QFileInfo::exists(data));
        const QByteArray card = TSTestSupport::readFile(bundle + QStringLiteral("/BasketballScoreCard.xml"));
        EXPECT_TRUE(card.contains("57") && card.contains("49")) << card.toStdString();
        EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("TSMainSplitViewLeftPosition")), left);
        // The engine was present before the loop, so its absence here comes from the termination
        // steps.
        EXPECT_FALSE(TSRendererHelper::instance()->hasEngine());
        EXPECT_TRUE(logged(QStringLiteral("engine shut down")));
    }
}

// Without an instance the signals have their previous handlers again.
TEST(TSAppTermination, HandlersArePutBackAfterwards)
{
    struct sigaction before {};
    // A null new action only queries the current one and changes nothing.
    sigaction(SIGTERM, nullptr, &before);
    {
        TSTerminationSignals handler;
        ASSERT_TRUE(handler.isInstalled());
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        // One instance at a time.
        TSTerminationSignals second;
        // The first instance is still alive here, so the second is refused. Both are destroyed at
        // the end of this block, before the handler is compared again.
        EXPECT_FALSE(second.isInstalled());
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
