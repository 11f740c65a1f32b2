#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "TSAtomicFile.h"

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs write(i) for i = 0, 1, 2... in a child process and kills it with
// SIGKILL after a few milliseconds, rounds times; check() runs after each kill.
void killWhileWriting(int rounds, const std::function<void(int)>& write, const std::function<void()>& check)
{
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                write(i);
        }
        usleep(useconds_t(2000 + (round * 1777) % 9000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        SCOPED_TRACE(round);
        check();
    }
}
} // namespace

TEST(TSAtomicFile, WritesReplaceAndFailuresLeaveTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("value"));
    QString message;
    ASSERT_TRUE(TSAtomicFile::writeData(path, "12", &message)) << qPrintable(message);
    ASSERT_TRUE(TSAtomicFile::writeData(path, "345", &message)) << qPrintable(message);
    EXPECT_EQ(contents(path), "345");
    // A folder that does not exist: refused with a reason, nothing made.
    EXPECT_FALSE(TSAtomicFile::writeData(dir.filePath(QStringLiteral("none/value")), "1", &message));
    EXPECT_FALSE(message.isEmpty());

    const QString source = dir.filePath(QStringLiteral("source"));
    ASSERT_TRUE(TSAtomicFile::writeData(source, QByteArray(200000, 'a')));
    ASSERT_TRUE(TSAtomicFile::replaceWithCopy(source, path, &message)) << qPrintable(message);
    EXPECT_EQ(contents(path), QByteArray(200000, 'a'));
    const QFile::Permissions rwrr = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    EXPECT_EQ(int(QFileInfo(path).permissions() & (rwrr | QFile::ExeOwner | QFile::WriteGroup | QFile::WriteOther)),
              int(rwrr));
    // A missing source leaves the destination as it was.
    EXPECT_FALSE(TSAtomicFile::replaceWithCopy(dir.filePath(QStringLiteral("missing")), path, &message));
    EXPECT_EQ(contents(path), QByteArray(200000, 'a'));
}

TEST(TSAtomicFile, AKillWhileWritingLeavesAWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_lastSportsMode"));
    ASSERT_TRUE(TSAtomicFile::writeData(path, "1"));
    killWhileWriting(
        40, [&](int i) { TSAtomicFile::writeData(path, QByteArray::number(1 + i % 9000)); },
        [&] {
            const QByteArray text = contents(path);
            bool ok = false;
            EXPECT_FALSE(text.isEmpty());
            EXPECT_GT(text.toInt(&ok), 0);
            EXPECT_TRUE(ok) << text.constData();
        });
}

TEST(TSAtomicFile, AKillWhileCopyingLeavesOneWholeCopy)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.xml")), b = dir.filePath(QStringLiteral("b.xml"));
    const QByteArray first(300000, 'a'), second(200000, 'b');
    ASSERT_TRUE(TSAtomicFile::writeData(a, first));
    ASSERT_TRUE(TSAtomicFile::writeData(b, second));
    const QString destination = dir.filePath(QStringLiteral("settings.xml"));
    ASSERT_TRUE(TSAtomicFile::replaceWithCopy(a, destination));
    killWhileWriting(
        40, [&](int i) { TSAtomicFile::replaceWithCopy(i % 2 ? a : b, destination); },
        [&] {
            const QByteArray text = contents(destination);
            EXPECT_TRUE(text == first || text == second) << "size " << text.size();
        });
}
