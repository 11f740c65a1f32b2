// Background work that asks the main thread for a step while the program
// ends: it gives up instead of holding the ending forever.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "TSBackgroundWork.h"
#include "TSMainThreadWork.h"

namespace {
constexpr const char* kMarker = "TS_MAIN_THREAD_WORK_ENDING_MARKER";
}

// Run by the test below in a child process: the test returns while the work
// still runs, so it asks for the main thread while the application goes.
TEST(TSRunOnMainUnlessQuittingEnding, ChildAsksTheMainThreadWhileItEnds)
{
    const QString marker = qEnvironmentVariable(kMarker);
    if (marker.isEmpty())
        GTEST_SKIP() << "run in a child process by WorkAskingTheMainThreadAsTheProgramEndsGivesUp";
    TSBackgroundWork::start([marker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const bool ran = TSRunOnMainUnlessQuitting([] {});
        const bool applicationLived = QCoreApplication::instance() != nullptr;
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(ran ? "ran" : "gave up") + (applicationLived ? " during" : " after"));
    });
}

TEST(TSRunOnMainUnlessQuittingEnding, WorkAskingTheMainThreadAsTheProgramEndsGivesUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("done"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kMarker), marker);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TSRunOnMainUnlessQuittingEnding.ChildAsksTheMainThreadWhileItEnds")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the work did not finish before the process ended";
    // Given up at once, while the application still ended its work.
    EXPECT_EQ(file.readAll(), QByteArray("gave up during"));
}
