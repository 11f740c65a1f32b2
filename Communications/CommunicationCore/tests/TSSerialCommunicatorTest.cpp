#include "TSCommLog.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommTestSupport.h"
#include "TSScoreboardParsers.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSSerialRate.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using TSTestSupport::waitUntil;

namespace {

// A serial parser that records what reaches it and on which thread.
class RecordingSerialParser : public TSProtocolParser, public TSSerialProtocolParser {
public:
    explicit RecordingSerialParser(bool startsReading)
        : TSProtocolParser(TSProtocolParserClass{})
        , m_startsReading(startsReading)
    {
    }
    void serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray& data) override
    {
        received += data;
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
    }
    void serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware) override
    {
        ++connects;
        if (m_startsReading)
            hardware->read();
    }
    void serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*) override { ++disconnects; }
    QByteArray received;
    bool onMainThread = true;
    int connects = 0;
    int disconnects = 0;

private:
    bool m_startsReading;
};

struct Pair {
    std::shared_ptr<TSProtocolParser> parser;
    std::shared_ptr<TSSerialHardwareCommunicator> serial;
};

Pair makePair(std::shared_ptr<TSProtocolParser> parser, const QString& path)
{
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(path);
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    return {parser, serial};
}

termios attributesOf(const QString& path)
{
    termios attrs{};
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::tcgetattr(fd, &attrs);
    ::close(fd);
    return attrs;
}

} // namespace

TEST(TSSerialHardwareCommunicator, ConfiguresThePortAndDeliversInOrder)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    const termios before = attributesOf(pty.slavePath());

    auto parser = std::make_shared<TSProtocolParserDaktronics>();
    auto delegate = std::make_shared<TSRecordingDelegate>();
    parser->setDelegate(delegate);
    auto [p, serial] = makePair(parser, pty.slavePath());
    serial->applyParserPreferences();
    EXPECT_EQ(serial->speed(), 19200);

    TSLogCapture log;
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    EXPECT_EQ(serial->activeStateLabel(), "Connected");
    EXPECT_TRUE(log.contains("set serial port attrs baud:19200 parity:none data-bits:8 stop-bits:1 RTS:NO DTR:NO "
                             "CTS:NO DSR:NO CAR:NO "));
    EXPECT_TRUE(log.contains("serial port connected"));

    const termios set = attributesOf(pty.slavePath());
    EXPECT_EQ(cfgetospeed(&set), speed_t(B19200));
    EXPECT_EQ(set.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(set.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(set.c_lflag & (ICANON | ISIG | ECHO | ECHOE), tcflag_t(0));

    // Frames written on the master reach the parser in order.
    QByteArray stream;
    QList<QByteArray> expected;
    for (int i = 0; i < 50; ++i) {
        const QByteArray frame = bytes({0x01, 0x0D, 0x11, 0x13, 0x16, 0x30 + i % 10, 0xC1, 0x17});
        expected << frame;
        stream += frame;
    }
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        ASSERT_TRUE(pty.writeMaster(stream.mid(at, 7)));
        if (at % 21 == 0)
            TSTestSupport::processEventsFor(2);
    }
    ASSERT_TRUE(waitUntil([&] { return delegate->frames().size() == expected.size(); }));
    EXPECT_EQ(delegate->frames(), expected);

    serial->deactivate();
    EXPECT_FALSE(serial->isActive());
    EXPECT_TRUE(log.contains("serial port disconnected"));
    const termios after = attributesOf(pty.slavePath());
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST(TSSerialHardwareCommunicator, ARateWithoutATerminalConstantIsGivenToTheDriver)
{
    // A stored device whose speed has no B-constant (DMX's 250000, MIDI's
    // 31250, an odd controller's 14400) runs at that rate, and the line gets
    // its own rate back when the device lets go.
    for (const int rate : {250000, 31250, 14400}) {
        SCOPED_TRACE(rate);
        TSPtyPair pty;
        ASSERT_TRUE(pty.isOpen());
        const termios before = attributesOf(pty.slavePath());
        const auto element =
            TSXMLDocument::initWithXMLString(
                QStringLiteral("<TSSerialHardwareCommunicator interface=\"%1\" speed=\"%2\" dataBits=\"8\" "
                               "parity=\"0\" stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/>")
                    .arg(pty.slavePath())
                    .arg(rate))
                .rootElement();
        auto serial = TSSerialHardwareCommunicator::initWithXML(element);
        ASSERT_TRUE(serial);
        ASSERT_EQ(serial->speed(), rate);
        auto parser = std::make_shared<RecordingSerialParser>(true);
        parser->setHardwareCommunicator(serial);
        serial->setParser(parser);

        TSLogCapture log;
        serial->activate();
        ASSERT_TRUE(serial->isActive()) << serial->lastError().toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("set serial port attrs baud:%1 parity:none data-bits:8 ").arg(rate)));
        EXPECT_FALSE(log.contains("not supported"));
        const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        unsigned input = 0, output = 0;
        ASSERT_EQ(tsSerialRate(fd, &input, &output), 0);
        EXPECT_EQ(input, unsigned(rate));
        EXPECT_EQ(output, unsigned(rate));
        const termios set = attributesOf(pty.slavePath());
        EXPECT_EQ(set.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(set.c_lflag & (ICANON | ISIG | ECHO | ECHOE), tcflag_t(0));

        // Bytes still arrive at that rate.
        ASSERT_TRUE(pty.writeMaster("abc"));
        ASSERT_TRUE(waitUntil([&] { return parser->received == "abc"; }));

        serial->deactivate();
        const termios after = attributesOf(pty.slavePath());
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
        ASSERT_EQ(tsSerialRate(fd, &input, &output), 0);
        EXPECT_NE(output, unsigned(rate));
        ::close(fd);
    }
}

TEST(TSSerialHardwareCommunicator, UnsetSettingsKeepWhatThePortHad)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    {
        // Give the line odd parity beforehand.
        const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios attrs{};
        ::tcgetattr(fd, &attrs);
        attrs.c_cflag |= PARENB | PARODD;
        ::tcsetattr(fd, TCSANOW, &attrs);
        ::close(fd);
    }
    auto parser = std::make_shared<RecordingSerialParser>(false);
    auto [p, serial] = makePair(parser, pty.slavePath());
    serial->setHfco(3);

    TSLogCapture log;
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    EXPECT_TRUE(log.contains("set serial port attrs baud:-1 RTS:NO DTR:NO CTS:YES DSR:NO CAR:NO "));
    const termios set = attributesOf(pty.slavePath());
    // A pty forces eight data bits and no parity enable; the odd-parity flag
    // the line had is still there.
    EXPECT_EQ(set.c_cflag & PARODD, tcflag_t(PARODD));
    EXPECT_EQ(set.c_cflag & CRTSCTS, tcflag_t(CRTSCTS));

    // The parser never asked to read: nothing is delivered.
    EXPECT_EQ(parser->connects, 1);
    pty.writeMaster("abc");
    TSTestSupport::processEventsFor(100);
    EXPECT_TRUE(parser->received.isEmpty());
    serial->read();
    ASSERT_TRUE(waitUntil([&] { return parser->received == "abc"; }));
    EXPECT_TRUE(parser->onMainThread);
    serial->deactivate();
    EXPECT_EQ(parser->disconnects, 1);
}

TEST(TSSerialHardwareCommunicator, FailuresAndDebugTraffic)
{
    auto parser = std::make_shared<RecordingSerialParser>(true);
    {
        auto [p, serial] = makePair(parser, "/dev/tivora-no-such-port");
        TSLogCapture log;
        serial->activate();
        EXPECT_FALSE(serial->isActive());
        EXPECT_TRUE(log.contains("failed to open serial port (2) /dev/tivora-no-such-port"));
        EXPECT_EQ(parser->connects, 0);
    }

    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    auto [p, serial] = makePair(parser, pty.slavePath());
    serial->setSpeed(9600);
    serial->activate();
    ASSERT_TRUE(serial->isActive());

    TSCommDefaults::setValueForKey("CommModuleDebug", true);
    {
        TSLogCapture log;
        pty.writeMaster("in");
        ASSERT_TRUE(waitUntil([&] { return parser->received == "in"; }));
        serial->writeData("out");
        EXPECT_EQ(pty.readMaster(1000, 3), "out");
        // Received bytes are marked "<<<< ", sent bytes ">>>> ".
        EXPECT_TRUE(log.contains("<<<< <696e>"));
        EXPECT_TRUE(log.contains(">>>> <6f7574>"));
    }
    TSCommDefaults::removeValueForKey("CommModuleDebug");

    // A write larger than the line's buffer arrives whole while the far end reads.
    QByteArray big(200000, 0);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    QByteArray got;
    std::thread reader([&] { got = pty.readMaster(5000, big.size()); });
    serial->writeData(big);
    reader.join();
    EXPECT_EQ(got.size(), big.size());
    EXPECT_EQ(got, big);

    // The far end goes away: reported and no longer active.
    TSLogCapture log;
    pty.closeMaster();
    EXPECT_TRUE(waitUntil([&] { return !serial->isActive(); }, 3000));
    EXPECT_TRUE(log.contains("went away"));
    EXPECT_EQ(parser->disconnects, 1);
}

// What the device list shows comes from here: each failure keeps its
// reason, and settings changed while the port is open really reopen it.
TEST(TSSerialHardwareCommunicator, FailuresKeepTheirReasonAndChangedSettingsReopenThePort)
{
    auto parser = std::make_shared<RecordingSerialParser>(true);
    const struct {
        const char* path;
        const char* reason;
    } refusals[] = {
        {"", "No port is chosen"},
        {"/dev/tivora-no-such-port", "/dev/tivora-no-such-port does not exist"},
    };
    for (const auto& row : refusals) {
        auto [p, serial] = makePair(parser, QString::fromLatin1(row.path));
        serial->activate();
        EXPECT_FALSE(serial->isActive()) << row.path;
        EXPECT_TRUE(serial->lastError().startsWith(QLatin1String(row.reason))) << serial->lastError().toStdString();
    }

    TSPtyPair first, second;
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    auto [p, serial] = makePair(parser, first.slavePath());
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    EXPECT_TRUE(serial->lastError().isEmpty());
    serial->updateFromConfig();
    EXPECT_EQ(parser->connects, 1) << "unchanged settings keep the open port";

    // Another port: the new one is read, the old one no longer.
    serial->setDevicePath(second.slavePath());
    serial->updateFromConfig();
    ASSERT_TRUE(serial->isActive());
    EXPECT_EQ(parser->connects, 2);
    ASSERT_TRUE(first.writeMaster("old"));
    ASSERT_TRUE(second.writeMaster("new"));
    ASSERT_TRUE(waitUntil([&] { return parser->received.contains("new"); }));
    TSTestSupport::processEventsFor(100);
    EXPECT_FALSE(parser->received.contains("old"));

    // A port that does not exist: the old one is closed and the reason kept.
    serial->setDevicePath(QStringLiteral("/dev/tivora-no-such-port"));
    serial->updateFromConfig();
    EXPECT_FALSE(serial->isActive());
    EXPECT_FALSE(serial->isOpen());
    EXPECT_TRUE(serial->lastError().contains(QStringLiteral("does not exist"))) << serial->lastError().toStdString();

    // The line going away is announced once, with its reason.
    serial->setDevicePath(second.slavePath());
    serial->updateFromConfig();
    EXPECT_TRUE(serial->lastError().isEmpty()) << "a reason about other settings is dropped";
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    QStringList lost;
    QObject::connect(serial.get(), &TSHardwareCommunicator::connectionLost, [&](const QString& reason) { lost << reason; });
    second.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }, 3000));
    EXPECT_FALSE(serial->isActive());
    EXPECT_EQ(lost.size(), 1);
    EXPECT_TRUE(lost.first().contains(QStringLiteral("went away"))) << lost.first().toStdString();
    EXPECT_EQ(serial->lastError(), lost.first());
    // A disconnect by the operator is no failure.
    serial->setDevicePath(first.slavePath());
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    serial->deactivate();
    EXPECT_TRUE(serial->lastError().isEmpty());
}

// A line another device holds (another program, or a device whose stored
// path now names someone else's pty, as a pty number is given out again) is
// refused with its reason: the holder keeps every byte and its settings, and
// the line is free once the holder lets go.
TEST(TSSerialHardwareCommunicator, ALineInUseIsRefusedAndItsBytesStayWithTheDeviceThatHasIt)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    auto holderParser = std::make_shared<RecordingSerialParser>(true);
    auto [hp, holder] = makePair(holderParser, pty.slavePath());
    holder->setSpeed(9600);
    holder->activate();
    ASSERT_TRUE(holder->isActive());

    auto otherParser = std::make_shared<RecordingSerialParser>(true);
    auto [op, other] = makePair(otherParser, pty.slavePath());
    other->setSpeed(115200);
    other->activate();
    EXPECT_FALSE(other->isActive());
    EXPECT_FALSE(other->isOpen());
    EXPECT_EQ(other->lastError(), pty.slavePath() + QStringLiteral(" is in use by another program."));
    EXPECT_EQ(otherParser->connects, 0);

    for (const QByteArray& chunk : {QByteArray("ver\r\n"), QByteArray("00000001\r\n>")}) {
        ASSERT_TRUE(pty.writeMaster(chunk));
        ASSERT_TRUE(waitUntil([&] { return holderParser->received.endsWith(chunk); })) << chunk.toStdString();
    }
    TSTestSupport::processEventsFor(100);
    EXPECT_TRUE(otherParser->received.isEmpty());
    termios attrs{};
    ASSERT_EQ(::tcgetattr(pty.master(), &attrs), 0);
    EXPECT_EQ(::cfgetospeed(&attrs), speed_t(B9600)) << "the holder's settings stay";

    holder->deactivate();
    other->activate();
    EXPECT_TRUE(other->isActive());
    EXPECT_TRUE(other->lastError().isEmpty());
    other->deactivate();
}

namespace {
// What another program gets when it opens the line: 0 when the open
// succeeds, else its errno; -1 when it could not be started as an ordinary
// user. Run in a child process under the "nobody" account when the tests
// run as root, whose opens the exclusive hold does not stop.
int openedByAnotherProgram(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            return -1;
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // The ordinary user may open the terminal as far as permissions go.
        if (::chmod(name.constData(), 0666) != 0)
            return -1;
    }
    const bool drop = ::geteuid() == 0;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Only calls that are safe after fork() in a threaded program.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(255);
        if (drop && ::setuid(0) == 0)
            ::_exit(255);
        const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : (errno & 0x7f));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}
} // namespace

// Another program opening the line while it is held fails at once (the
// line is held exclusively, not only by an advisory lock), so it cannot take
// frames; the device gets every byte, and the line is free again once let go.
TEST(TSSerialHardwareCommunicator, AnotherProgramCannotOpenTheLineWhileTheProgramHoldsIt)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    ASSERT_EQ(openedByAnotherProgram(pty.slavePath()), 0) << "the line is free before it is held";

    auto parser = std::make_shared<RecordingSerialParser>(true);
    auto [p, serial] = makePair(parser, pty.slavePath());
    serial->activate();
    ASSERT_TRUE(serial->isActive()) << serial->lastError().toStdString();
    EXPECT_EQ(openedByAnotherProgram(pty.slavePath()), EBUSY);
    ASSERT_TRUE(pty.writeMaster("12:34\r"));
    EXPECT_TRUE(waitUntil([&] { return parser->received == "12:34\r"; })) << parser->received.toStdString();

    serial->deactivate();
    EXPECT_EQ(openedByAnotherProgram(pty.slavePath()), 0) << "let go of with the line";
    // And held again when reopened.
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    EXPECT_EQ(openedByAnotherProgram(pty.slavePath()), EBUSY);
    serial->deactivate();
}

// "Connect automatically" and a port that is there but refuses for longer
// than the first quick tries (another program holds it): the device goes on
// trying every few seconds, says so, and connects once the port is free.
TEST(TSCommModuleConnectionWrapper, APortThatRefusesForLongIsTriedUntilItTakesTheConnection)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    auto holderParser = std::make_shared<RecordingSerialParser>(true);
    auto [hp, holder] = makePair(holderParser, pty.slavePath());
    holder->activate();
    ASSERT_TRUE(holder->isActive());

    auto parser = std::make_shared<RecordingSerialParser>(true);
    auto [p, serial] = makePair(parser, pty.slavePath());
    auto wrapper = std::make_shared<TSCommModuleConnectionWrapper>(parser);
    wrapper->setReconnect(true);
    wrapper->connectAction();
    EXPECT_FALSE(wrapper->isConnected());
    EXPECT_TRUE(wrapper->isWaitingForPort());
    EXPECT_TRUE(wrapper->statusText().endsWith(QStringLiteral("It tries again every few seconds."))) << wrapper->statusText().toStdString();
    TSTestSupport::processEventsFor((TSCommModuleConnectionWrapper::kQuickAttempts + 1) *
                                    TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
    EXPECT_FALSE(wrapper->isConnected());
    EXPECT_TRUE(wrapper->isWaitingForPort()) << "still tried after the quick tries";

    holder->deactivate();
    EXPECT_TRUE(waitUntil([&] { return wrapper->isConnected(); },
                          3 * TSCommModuleConnectionWrapper::kSlowRetryTicks * TSCommModuleConnectionWrapper::kPortWatchIntervalMs));
    EXPECT_FALSE(wrapper->isWaitingForPort());
    ASSERT_TRUE(pty.writeMaster("back"));
    EXPECT_TRUE(waitUntil([&] { return parser->received == "back"; }));
    wrapper->disconnectAction();
}
