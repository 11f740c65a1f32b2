// Background work that waits for the main thread while the main thread
// paints. Qt's raster painting spreads a large fill over Qt's global pool and
// waits for the pieces, so the program's work must not hold that pool's
// threads (a one- or two-core machine has one or two of them).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "TSBackgroundWork.h"
#include "TSDispatchQueue.h"
#include "TSTestSupport.h"

namespace {

// The background side: asks the main thread for a step and waits for it,
// giving up after a while so that a hang shows as a failure.
struct MainThreadStep {
    std::mutex mutex;
    std::condition_variable condition;
    bool asked = false;
    bool ran = false;
    bool gaveUp = false;
};

void askMainAndWait(const std::shared_ptr<MainThreadStep>& step, std::chrono::milliseconds patience)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [step] {
        std::lock_guard lock(step->mutex);
        step->ran = true;
        step->condition.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock lock(step->mutex);
    step->asked = true;
    step->condition.notify_all();
    if (!step->condition.wait_for(lock, patience, [&] { return step->ran; }))
        step->gaveUp = true;
}

// Many spans of one colour: the kind of fill Qt splits over its pool.
void paintLargeFill()
{
    QImage image(1200, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40, 180));
    for (int i = 0; i < 4; ++i)
        painter.drawEllipse(QRectF(10 + i, 10 + i, 1100, 1100));
}

} // namespace

TEST(TSBackgroundWork, WorkWaitingForTheMainThreadLeavesQtsPoolToThePainting)
{
    QThreadPool* qtPool = QThreadPool::globalInstance();
    const int qtThreads = qtPool->maxThreadCount();
    qtPool->setMaxThreadCount(1);

    auto step = std::make_shared<MainThreadStep>();
    TSBackgroundWork::start([step] { askMainAndWait(step, std::chrono::seconds(3)); });
    {
        std::unique_lock lock(step->mutex);
        ASSERT_TRUE(step->condition.wait_for(lock, std::chrono::seconds(10), [&] { return step->asked; }));
    }
    // The work waits for the main thread, which paints before it gets there.
    paintLargeFill();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        std::lock_guard lock(step->mutex);
        return step->ran;
    }));
    TSBackgroundWork::pool().waitForDone();
    qtPool->setMaxThreadCount(qtThreads);
    EXPECT_FALSE(step->gaveUp) << "the painting waited for Qt's pool while the background work held it";
}

namespace {
constexpr const char* kEndingMarker = "TS_BACKGROUND_WORK_ENDING_MARKER";
}

// Run by the test below in a child process: the test returns while its work
// still runs, so the work goes on while the application object is destroyed.
TEST(TSBackgroundWorkEnding, ChildEndsWhileItsWorkScalesAnImage)
{
    const QString marker = qEnvironmentVariable(kEndingMarker);
    if (marker.isEmpty())
        GTEST_SKIP() << "run in a child process by ApplicationEndWaitsForWorkThatUsesQtsPool";
    const QString picture = qEnvironmentVariable("TS_BACKGROUND_WORK_PICTURE");
    TSBackgroundWork::start([marker, picture] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Reading a picture at a smaller size scales it over Qt's global pool.
        QImageReader reader(picture);
        reader.setScaledSize(QSize(1351, 1013));
        const QImage small = reader.read();
        // The main thread no longer answers: this gives up at once.
        TSDispatchQueue::main().sync([] {});
        // Still inside the application's life, before Qt stopped its pool.
        const bool applicationLived = QCoreApplication::instance() != nullptr;
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(small.width()) + (applicationLived ? " during" : " after"));
    });
}

TEST(TSBackgroundWorkEnding, ApplicationEndWaitsForWorkThatUsesQtsPool)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("done"));
    const QString picture = folder.filePath(QStringLiteral("large.png"));
    QImage large(3000, 2250, QImage::Format_ARGB32);
    large.fill(QColor(20, 120, 200, 200));
    ASSERT_TRUE(large.save(picture, "PNG", 90));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kEndingMarker), marker);
    environment.insert(QStringLiteral("TS_BACKGROUND_WORK_PICTURE"), picture);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TSBackgroundWorkEnding.ChildEndsWhileItsWorkScalesAnImage")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the work did not finish before the process ended";
    EXPECT_EQ(file.readAll(), QByteArray("1351 during"));
}
