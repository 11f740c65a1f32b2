/*
 * Reruns the current gtest test in a child process under unshare and there mounts a small tmpfs
 * that the test can fill. Parent and child run the same binary and tell themselves apart by
 * environment variables, which runCurrentTest sets and childState reads. The child mounts lazily,
 * on its first question about the namespace, and keeps the result for the life of the process. The
 * parent learns the outcome from the exit code and from gtest's printed summary.
 */
#include "TSFullDiskSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr const char* kMountVariable = "TS_FULL_DISK_MOUNT";
constexpr const char* kSizeVariable = "TS_FULL_DISK_SIZE_KIB";
constexpr const char* kParentNamespaceVariable = "TS_FULL_DISK_PARENT_NAMESPACE";

// The link's target names the namespace by its inode number, so comparing two of these strings
// tells whether unshare took effect.
QString mountNamespace() { return QFileInfo(QStringLiteral("/proc/self/ns/mnt")).symLinkTarget(); }

struct ChildState {
    bool mounted = false;
    QString failure; // why the child has no tmpfs
};

// In the child only: mounts the tmpfs once, never in the parent's namespace.
const ChildState& childState()
{
    static const ChildState state = [] {
        ChildState s;
        const QString mount = qEnvironmentVariable(kMountVariable);
        if (mount.isEmpty())
            return s;
        const QString parent = qEnvironmentVariable(kParentNamespaceVariable);
        // Without a recorded parent, or with the same namespace as the parent, the mount would
        // land in the host's tree, so it is refused before mount is called.
        if (parent.isEmpty() || mountNamespace() == parent) {
            s.failure = QStringLiteral("not in a mount namespace of its own; nothing is mounted");
            return s;
        }
        // A size of 2048 gives "size=2048k,mode=0700".
        const QByteArray options = "size=" + qgetenv(kSizeVariable) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            s.failure = QStringLiteral("mounting a tmpfs failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return s;
        }
        // Made after the mount, since a folder made earlier would be hidden beneath the tmpfs. The
        // parent has already pointed XDG_DATA_HOME at it.
        s.mounted = QDir().mkpath(mount + QStringLiteral("/data"));
        if (!s.mounted)
            s.failure = QStringLiteral("no data folder on the tmpfs");
        return s;
    }();
    return state;
}

} // namespace

bool TSFullDisk::isInPrivateNamespace() { return childState().mounted; }

QString TSFullDisk::mountPoint() { return isInPrivateNamespace() ? qEnvironmentVariable(kMountVariable) : QString(); }

QString TSFullDisk::unavailableReason()
{
    // In the child this returns before the checks below. A failed mount becomes a skip there, and
    // the child does not start a child of its own.
    if (qEnvironmentVariableIsSet(kMountVariable))
        return childState().failure;
    if (::geteuid() != 0)
        return QStringLiteral("needs root: the full file system is a tmpfs mounted in a private mount namespace");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        return QStringLiteral("unshare (util-linux) is not installed");
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"),
                                                      QStringLiteral("private"), QStringLiteral("true")}) != 0)
        return QStringLiteral("this system refuses a private mount namespace (unshare -m failed)");
    return QString();
}

TSFullDisk::Outcome TSFullDisk::runCurrentTest(int sizeKiB, QString* output)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                       QString::fromUtf8(test->name()));
    // Removed on return. The tmpfis is mounted only in the child's namespace, so from here the
    // mount folder stays empty.
    QTemporaryDir home;
    const QString mount = home.filePath(QStringLiteral("tmpfs"));
    QDir().mkpath(mount);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kMountVariable), mount);
    environment.insert(QString::fromLatin1(kSizeVariable), QString::number(sizeKiB));
    environment.insert(QString::fromLatin1(kParentNamespaceVariable), mountNamespace());
    environment.insert(QStringLiteral("TS_TEST_KEEP_XDG"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), mount + QStringLiteral("/data"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        environment.insert(QString::fromLatin1(name), folder);
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
    const bool finished = child.waitForStarted(10000) && child.waitForFinished(240000);
    if (!finished)
        child.kill();
    // Collects the process after a kill too; unshare without a fork option becomes the test
    // binary, so the kill reaches the test itself.
    child.waitForFinished(5000);
    const QString text = QString::fromLocal8Bit(child.readAll());
    if (output)
        *output = finished ? text : QStringLiteral("the child did not finish in time:\n") + text;
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return Outcome::Failed;
    // A skipped test also exits with 0, so only the text tells it from a passed one.
    if (text.contains(QStringLiteral("[  SKIPPED ]")))
        return Outcome::Skipped;
    // A filter that matches no test can exit with 0 as well, but the summary then says 0 tests,
    // which counts as failed.
    return text.contains(QStringLiteral("[  PASSED  ] 1 test")) ? Outcome::Passed : Outcome::Failed;
}

qint64 TSFullDisk::fill(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler")));
    // Appending lets a second call go on at the end of the same file; the result counts only the
    // bytes of that call.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return 0;
    // Halving 1 MiB twenty times reaches one byte, and the next halving gives 0 and ends the loop.
    const QByteArray block(1 << 20, 'x');
    qint64 total = 0;
    // Smaller and smaller writes, down to one byte, fill the last page too.
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        for (;;) {
            const ssize_t written = ::write(fd, block.constData(), size_t(size));
            if (written <= 0)
                break;
            total += written;
            // A short write means that the space ran out partway, so the next smaller size is
            // tried.
            if (written < size)
                break;
        }
    }
    ::close(fd);
    return total;
}
