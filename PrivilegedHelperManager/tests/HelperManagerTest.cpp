/*
 * Drives the helper client against real and simulated tools over a socket in a temporary root. A
 * shell script named pkexec, placed first on PATH, records how it was called and either fails or
 * runs the real installer into that root. The tests then compare the returned error, the manager's
 * state, the recorded calls and the files on disk. A small in-process server covers a tool that
 * stays silent or hangs up. PATH is changed for the whole process, so the fixture restores it
 * after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "HelperManager.h"
#include "HelperService.h"
#include "HelperTestSupport.h"
#include "HelperWire.h"
#include "TSTestSupport.h"
#include "TSTestPaths.h"

using namespace HelperTestSupport;

namespace {

// Collects the manager's log lines.
class LogCapture {
public:
    // Starts with an empty list and puts handle in front of the current message handler. The state
    // is static because Qt takes a plain function pointer, so one capture may exist at a time.
    LogCapture()
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_lines.clear();
        // Installed under the lock: a message from another thread waits in handle until s_previous
        // has been stored.
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static bool contains(const QString& text)
    {
        std::lock_guard<std::mutex> guard(s_lock);
        for (const QString& line : s_lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            std::lock_guard<std::mutex> guard(s_lock);
            s_lines.append(message);
        }
        // The earlier handler is called after the lock is released, so it may itself log without
        // blocking on s_lock.
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline std::mutex s_lock;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// A stand-in for the tool that answers the version and then misbehaves.
class FakeHelper {
public:
    // Silent reads requests and never replies. AnswerVersionThenHangUp replies to version requests
    // and closes the connection at the first other request.
    enum Behaviour { Silent, AnswerVersionThenHangUp };

    FakeHelper(const QString& path, Behaviour behaviour)
    {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        // The zeroed structure supplies the terminating null byte, so the encoded path has to be
        // shorter than sun_path.
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        // The socket is already listening when the thread starts, so a client can connect as soon
        // as the constructor has returned. The thread accepts a single connection and serves it
        // until it ends.
        m_thread = std::thread([this, behaviour] {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            QCborMap request;
            while (HelperWire::readMessage(fd, &request) == HelperWire::ReadStatus::Message) {
                ++m_requests;
                if (behaviour == Silent)
                    continue;
                if (request.value(HelperWire::Key::call).toString() != HelperWire::Call::getVersion)
                    break;
                // The reply repeats the request's id, by which the client can match it to its
                // request.
                HelperWire::writeMessage(fd, {{HelperWire::Key::id, request.value(HelperWire::Key::id)},
                                              {HelperWire::Key::version, QStringLiteral("1.0")}});
            }
            ::close(fd);
        });
    }
    ~FakeHelper()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // The shutdown above wakes a thread still waiting in accept. A thread that is reading ends
        // when its peer closes, so tests declare the fake before the manager, which is then
        // destroyed first.
        m_thread.join();
    }
    int requests() const { return m_requests; }

private:
    int m_listen = -1;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

class HelperManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(bin.isValid());
        savedPath = qgetenv("PATH");
        // The test's folder comes first, so a pkexec written there is found before the system's.
        // The system folders stay on PATH for the shell and the tools its script runs.
        qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    HelperManager::Configuration configuration() const
    {
        HelperManager::Configuration configuration;
        configuration.socketPath = root.socketPath();
        configuration.bundledHelperPath = QStringLiteral(HELPER_EXECUTABLE);
        configuration.installerPath = QStringLiteral(HELPER_INSTALLER);
        // Shorter than the default of 5000 ms, so a version check without an answer does not hold
        // a test up for long.
        configuration.versionTimeoutMs = 2000;
        return configuration;
    }

    // A pkexec on PATH that records its arguments and exits with status, or
    // runs the installer into the test root and then starts the installed
    // tool on the test socket, as the socket unit would.
    void installFakePkexec(int status = 0, bool startHelper = true)
    {
        // Each argument is appended on a line of its own, so pkexecCalls shows both the number of
        // runs and any argument beyond the installer's path.
        QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(recordPath());
        if (status != 0) {
            script += QStringLiteral("exit %1\n").arg(status);
        } else {
            // "$@" is the command the manager asked pkexec to run. The variable points the
            // installer at the test root, and a failure of the installer becomes the script's own
            // exit status.
            script += QStringLiteral("TESSMOOR_HELPER_INSTALL_ROOT='%1' \"$@\" || exit $?\n").arg(root.path());
            if (startHelper)
                script += QStringLiteral("'%1/usr/local/libexec/com.tessmoor.Helper' --socket '%2' --allowed-program '%3' "
                                         "--root '%1' >/dev/null 2>&1 &\n"
                                         "i=0; while [ ! -S '%2' ] && [ $i -lt 250 ]; do sleep 0.02; i=$((i+1)); done\n")
                              .arg(root.path(), root.socketPath(), thisProgram());
        }
        writeProgram(bin.path() + QStringLiteral("/pkexec"), script.toUtf8());
    }
    static void writeProgram(const QString& path, const QByteArray& script)
    {
        ASSERT_TRUE(writeText(path, script));
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    QString recordPath() const { return root.path() + QStringLiteral("/pkexec-calls"); }
    QStringList pkexecCalls() const
    {
        const QByteArray text = readText(recordPath()).trimmed();
        // Splitting an empty text would give a list with one empty string, so no calls is answered
        // separately.
        return text.isEmpty() ? QStringList() : QString::fromUtf8(text).split(QLatin1Char('\n'));
    }
    QUrl inSupport(const QString& name) const { return QUrl::fromLocalFile(root.supportFolder() + QLatin1Char('/') + name); }

    TestRoot root;
    QTemporaryDir bin;
    // Declared after root, so it is destroyed before the folder in which its socket lies.
    HelperProcess helper;
    QByteArray savedPath;
};

bool isManagerError(const TSError& error, int code)
{
    return error.domain() == HelperManagerError::domain && error.code() == code;
}

// Every case gets the same message, "gone", so the table shows which texts take it up: the
// descriptions of -4 and -5. For -1 and -2 it must appear as the failure reason, which stays empty
// in the other cases.
TEST(HelperManagerErrorTest, casesCarryTheirCodesAndTexts)
{
    const struct {
        HelperManagerError::Code code;
        int value;
        const char* description;
    } rows[] = {
        {HelperManagerError::authorizationFailed, -1, "Unable to get authorization to install helper tool."},
        {HelperManagerError::blessingFailed, -2, "Unable to register helper tool."},
        {HelperManagerError::unknownConnectionError, -3, "Unknown connection error."},
        {HelperManagerError::connectionError, -4, "Connection error: gone"},
        {HelperManagerError::unknownInstallError, -5, "Unknown install error: gone"},
        {HelperManagerError::unknown, -6, "Unknown error."},
        {HelperManagerError::timeout, -7, "Connection to helper service timedout"},
        {HelperManagerError::incorrectVersion, -8, "Incorrect helper version installed. Needs update."},
        {HelperManagerError::helperNotInstalled, -9, "Helper not installed."},
        {HelperManagerError::installationFailed, -10, "Helper installation failed"},
    };
    for (const auto& row : rows) {
        const TSError error = HelperManagerError::make(row.code, QStringLiteral("gone"));
        EXPECT_EQ(error.domain(), QStringLiteral("HelperManagerError"));
        EXPECT_EQ(error.code(), row.value);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(row.description));
        EXPECT_EQ(error.localizedFailureReason().isEmpty(), !(row.value == -1 || row.value == -2));
    }
}

// The running tool and the bundled copy both report "1.0", so the request must go straight
// through. The fake pkexec is there to record an installation that should not happen.
TEST_F(HelperManagerFixture, aRunningHelperOfTheSameVersionServesWithoutInstalling)
{
    installFakePkexec();
    ASSERT_TRUE(helper.start(root));
    LogCapture log;
    HelperManager manager(configuration());
    EXPECT_EQ(manager.bundledHelperVersion(), QStringLiteral("1.0"));
    TSError error;
    EXPECT_TRUE(manager.createDirectoryAt(inSupport(QStringLiteral("made")), false, {}, &error))
        << qPrintable(error.localizedDescription());
    EXPECT_TRUE(QFileInfo(root.supportFolder() + QStringLiteral("/made")).isDir());
    EXPECT_EQ(manager.state(), HelperState::installed);
    EXPECT_TRUE(pkexecCalls().isEmpty());
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("Installed status update: Installed")));

    // The helper's own errors come back unchanged.
    EXPECT_FALSE(manager.removeItemAt(inSupport(QStringLiteral("missing")), &error));
    EXPECT_EQ(error.domain(), HelperError::posixDomain);
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_FALSE(manager.removeItemAt(QUrl::fromLocalFile(root.outside()), &error));
    EXPECT_EQ(error.domain(), HelperError::helperDomain);
    EXPECT_EQ(error.code(), HelperError::PathNotAllowed);
}

// Leaves PATH with just the test's folder, which holds no pkexec. The second attempt must give the
// same error and state as the first, so a failed installation neither sticks nor changes the
// answer.
TEST_F(HelperManagerFixture, withoutPolkitInstallingFailsWithAClearError)
{
    qputenv("PATH", bin.path().toLocal8Bit());
    HelperManager manager(configuration());
    for (int attempt = 0; attempt < 2; ++attempt) {
        TSError error;
        EXPECT_FALSE(manager.removeItemAt(inSupport(QStringLiteral("x")), &error));
        EXPECT_TRUE(isManagerError(error, HelperManagerError::authorizationFailed));
        EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("pkexec")));
        EXPECT_EQ(manager.state(), HelperState::notIntstalled);
    }
}

TEST_F(HelperManagerFixture, aRefusedAuthorizationFailsAndIsAskedForAgain)
{
    // 126 is the status pkexec gives when the authorization dialog is dismissed.
    installFakePkexec(126);
    HelperManager manager(configuration());
    TSError error;
    EXPECT_FALSE(manager.createDirectoryAt(inSupport(QStringLiteral("never")), false, {}, &error));
    EXPECT_TRUE(isManagerError(error, HelperManagerError::authorizationFailed));
    EXPECT_FALSE(manager.createDirectoryAt(inSupport(QStringLiteral("never")), false, {}, &error));
    // Two entries for two requests: the refusal was not remembered, and the user is asked again.
    // Each run had the installer's path as its one argument.
    EXPECT_EQ(pkexecCalls(), QStringList({QStringLiteral(HELPER_INSTALLER), QStringLiteral(HELPER_INSTALLER)}));
    EXPECT_FALSE(QFileInfo::exists(root.supportFolder() + QStringLiteral("/never")));

    // Writes a new script over the old one. A status of 1 stands for an installer that ran and
    // failed, which must be reported as blessingFailed and not as a refused authorization.
    installFakePkexec(1);
    EXPECT_FALSE(manager.createDirectoryAt(inSupport(QStringLiteral("never")), false, {}, &error));
    EXPECT_TRUE(isManagerError(error, HelperManagerError::blessingFailed));
}

// Starts with no tool at all. The first request has to install it, connect and create the folder;
// the second must reuse that installation. Afterwards the files under the test root are compared
// with what was to be installed.
TEST_F(HelperManagerFixture, aMissingHelperIsInstalledOnceAndThenServes)
{
    installFakePkexec();
    HelperManager manager(configuration());
    TSError error;
    EXPECT_TRUE(manager.createDirectoryAt(inSupport(QStringLiteral("first")), false, {}, &error))
        << qPrintable(error.localizedDescription());
    EXPECT_TRUE(manager.createDirectoryAt(inSupport(QStringLiteral("second")), false, {}, &error));
    EXPECT_EQ(manager.state(), HelperState::installed);
    // pkexec ran the installer alone, with no further arguments, once.
    EXPECT_EQ(pkexecCalls(), QStringList({QStringLiteral(HELPER_INSTALLER)}));

    const QString tool = root.path() + HelperService::installedToolPath;
    EXPECT_TRUE(QFileInfo(tool).isExecutable());
    // Compared byte for byte: the installed tool must be the bundled one.
    EXPECT_EQ(readText(tool), readText(QStringLiteral(HELPER_EXECUTABLE)));
    for (const QString& unit : {QStringLiteral("com.tessmoor.Helper.socket"), QStringLiteral("com.tessmoor.Helper.service")}) {
        const QByteArray installed = readText(root.path() + QStringLiteral("/etc/systemd/system/") + unit);
        EXPECT_FALSE(installed.isEmpty()) << qPrintable(unit);
    }
    // The unit files must name the same socket and tool paths as the code, or systemd would listen
    // where the application does not connect.
    EXPECT_TRUE(readText(root.path() + QStringLiteral("/etc/systemd/system/com.tessmoor.Helper.socket"))
                    .contains(HelperService::socketPath.toUtf8()));
    EXPECT_TRUE(readText(root.path() + QStringLiteral("/etc/systemd/system/com.tessmoor.Helper.service"))
                    .contains("ExecStart=" + HelperService::installedToolPath.toUtf8()));
}

// The running tool answers "1.0" while the bundled script prints 2.0 or something that holds no
// version. Either way the versions differ, so pkexec runs once. The tool left running still
// answers "1.0", the check after installing fails as well, and the request must end there and not
// install a second time.
TEST_F(HelperManagerFixture, aHelperOfAnotherVersionIsInstalledAgain)
{
    const struct {
        const char* name;
        QByteArray output;
    } rows[] = {{"newer copy", "com.tessmoor.Helper 2.0"}, {"unreadable copy", "garbage"}};
    for (const auto& row : rows) {
        // Both rows share one root, so the record is deleted to count this row's calls alone.
        QFile::remove(recordPath());
        // With startHelper false the script installs the files but starts no tool, which leaves
        // the old one answering on the socket.
        installFakePkexec(0, false);
        ASSERT_TRUE(helper.start(root));
        // Keeps the tool running while the manager reconnects after installing.
        const int anchor = connectTo(root.socketPath());
        const QString bundled = bin.path() + QStringLiteral("/bundled");
        writeProgram(bundled, "#!/bin/sh\necho '" + row.output + "'\n");
        HelperManager::Configuration configuration = this->configuration();
        configuration.bundledHelperPath = bundled;
        HelperManager manager(configuration);
        TSError error;
        EXPECT_FALSE(manager.removeItemAt(inSupport(QStringLiteral("x")), &error)) << row.name;
        // Installed, but the running tool still answers "1.0".
        EXPECT_TRUE(isManagerError(error, HelperManagerError::incorrectVersion)) << row.name;
        EXPECT_EQ(pkexecCalls().size(), 1) << row.name;
        EXPECT_EQ(manager.state(), HelperState::incorrectVersion) << row.name;
        ::close(anchor);
    }
}

// Stops the tool between two requests and starts another on the same socket path. The second
// request must make a new connection by itself. The fake pkexec would refuse and be recorded, so a
// needless installation would fail the test twice over.
TEST_F(HelperManagerFixture, reconnectsWhenTheHelperHasGoneAway)
{
    installFakePkexec(126);
    ASSERT_TRUE(helper.start(root));
    HelperManager manager(configuration());
    TSError error;
    EXPECT_TRUE(manager.createDirectoryAt(inSupport(QStringLiteral("a")), false, {}, &error));
    helper.stop();
    // Gives the manager's side a moment to notice that the connection has closed.
    QThread::msleep(50);
    ASSERT_TRUE(helper.start(root));
    EXPECT_TRUE(manager.createDirectoryAt(inSupport(QStringLiteral("b")), false, {}, &error))
        << qPrintable(error.localizedDescription());
    EXPECT_TRUE(QFileInfo(root.supportFolder() + QStringLiteral("/b")).isDir());
    EXPECT_TRUE(pkexecCalls().isEmpty());
}

// The version check succeeds, and the connection then closes on the remove request. That has to be
// reported as a connection error, while the state stays installed because the version had been
// confirmed.
TEST_F(HelperManagerFixture, aConnectionLostDuringARequestIsAConnectionError)
{
    FakeHelper fake(root.socketPath(), FakeHelper::AnswerVersionThenHangUp);
    HelperManager manager(configuration());
    TSError error;
    EXPECT_FALSE(manager.removeItemAt(inSupport(QStringLiteral("x")), &error));
    EXPECT_TRUE(isManagerError(error, HelperManagerError::connectionError)) << qPrintable(error.localizedDescription());
    EXPECT_EQ(manager.state(), HelperState::installed);
}

// The connection is accepted but no reply comes. After 200 ms the manager must treat the tool as
// not installed and try to install it; with no pkexec on PATH that attempt gives
// authorizationFailed, which is why this error is expected and not a timeout.
TEST_F(HelperManagerFixture, aHelperThatDoesNotAnswerCountsAsNotInstalled)
{
    qputenv("PATH", bin.path().toLocal8Bit());
    FakeHelper fake(root.socketPath(), FakeHelper::Silent);
    LogCapture log;
    HelperManager::Configuration configuration = this->configuration();
    configuration.versionTimeoutMs = 200;
    HelperManager manager(configuration);
    TSError error;
    EXPECT_FALSE(manager.removeItemAt(inSupport(QStringLiteral("x")), &error));
    EXPECT_TRUE(isManagerError(error, HelperManagerError::authorizationFailed));
    EXPECT_EQ(manager.state(), HelperState::notIntstalled);
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("Helper state check timeout -- assuming not installed")));
}

TEST_F(HelperManagerFixture, theCompletionFormAnswersExactlyOnce)
{
    // Held by shared_ptr, so a handler that runs late on the connection's thread still finds it.
    // The lock is needed because the test reads from another thread.
    struct Counter {
        std::mutex lock;
        int calls = 0;
        TSError last;
    };
    auto count = [](std::shared_ptr<Counter> counter) {
        return [counter](const TSError& error) {
            std::lock_guard<std::mutex> guard(counter->lock);
            ++counter->calls;
            counter->last = error;
        };
    };
    auto calls = [](const std::shared_ptr<Counter>& counter) {
        std::lock_guard<std::mutex> guard(counter->lock);
        return counter->calls;
    };

    // Installation fails: the handler runs at once, on this thread.
    {
        qputenv("PATH", bin.path().toLocal8Bit());
        HelperManager manager(configuration());
        auto counter = std::make_shared<Counter>();
        manager.removeItemAt(inSupport(QStringLiteral("x")), count(counter));
        // Checked without waiting, which proves that the handler ran before removeItemAt returned.
        EXPECT_EQ(calls(counter), 1);
        EXPECT_TRUE(isManagerError(counter->last, HelperManagerError::authorizationFailed));
    }
    // Served: the handler runs once on the connection's thread.
    {
        // PATH still has no pkexec, so these requests can succeed only through the tool that is
        // already running.
        ASSERT_TRUE(helper.start(root));
        HelperManager manager(configuration());
        auto made = std::make_shared<Counter>();
        auto missing = std::make_shared<Counter>();
        manager.createDirectoryAt(inSupport(QStringLiteral("async")), false, {}, count(made));
        manager.removeItemAt(inSupport(QStringLiteral("missing")), count(missing));
        // Both requests are sent before either is waited for, and each handler must get its own
        // result.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return calls(made) == 1 && calls(missing) == 1; }, 5000));
        // A second call of a handler would come after the first, so the test waits a little longer
        // before it counts again.
        QThread::msleep(50);
        EXPECT_EQ(calls(made), 1);
        EXPECT_EQ(calls(missing), 1);
        // The handler sets the count and the error under one lock, so a count of 1 seen under that
        // lock means the error is already in place.
        EXPECT_TRUE(made->last.isNull());
        EXPECT_EQ(missing->last.code(), ENOENT);
        EXPECT_TRUE(QFileInfo(root.supportFolder() + QStringLiteral("/async")).isDir());
    }
}

} // namespace
