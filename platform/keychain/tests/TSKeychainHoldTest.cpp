// Calls held from the start: they wait, in order, until released, and then
// reach the real keychain (a private Secret Service) as any call does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>
#include <vector>

#include "TSKeychain.h"
#include "TSPrivateKeychain.h"

namespace {

// Runs the event loop for the full time, for checks that something does not happen.
void processEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Stops as soon as the condition holds. It is evaluated once more on return, so a result that
// arrives in the last pass still counts.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(TSKeychain, HeldCallsWaitAndRunInOrderOnceReleased)
{
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service for the test";
    const QString service = QStringLiteral("com.tessmoor.TivoraScoreboard.HoldTest");
    const QString account = QStringLiteral("operator");
    // Clears an item left by an earlier run, so the read below can only find what this test
    // writes. The status does not matter: there may be nothing to delete.
    waitForKeychain([&](TSKeychain::Completion done) { TSKeychain::deletePassword(service, account, nullptr, done); });

    TSKeychain::holdCalls();
    std::vector<QString> answers;
    // Empty means the completion has not run, which is different from any status.
    std::optional<TSKeychain::Status> written, read;
    TSKeychain::writePassword(service, account, QStringLiteral("s3cret"), nullptr,
                              [&](TSKeychain::Status status) {
                                  written = status;
                                  answers.push_back(QStringLiteral("write"));
                              });
    QString secret;
    TSKeychain::readPassword(service, account, nullptr, [&](TSKeychain::Status status, const QString& value) {
        read = status;
        secret = value;
        answers.push_back(QStringLiteral("read"));
    });
    // The loop has to turn here; without it no completion could arrive, held or not, and the next
    // two checks would prove nothing.
    processEventsFor(300);
    EXPECT_FALSE(written.has_value());
    EXPECT_FALSE(read.has_value());

    TSKeychain::releaseCalls();
    // The read was queued last, so waiting for it should cover the write as well.
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 10000));
    EXPECT_EQ(written, TSKeychain::Status::Ok);
    EXPECT_EQ(read, TSKeychain::Status::Ok);
    EXPECT_EQ(secret, QStringLiteral("s3cret"));
    EXPECT_EQ(answers, (std::vector<QString>{QStringLiteral("write"), QStringLiteral("read")}));

    // Released, a call runs at once; a second release changes nothing.
    TSKeychain::releaseCalls();
    const std::optional<TSKeychain::Status> removed =
        waitForKeychain([&](TSKeychain::Completion done) { TSKeychain::deletePassword(service, account, nullptr, done); });
    // Ok and not NotFound: the item written above was really there.
    EXPECT_EQ(removed, TSKeychain::Status::Ok);
}
