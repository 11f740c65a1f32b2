#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QTest>

#include <csignal>
#include <memory>

#include "BasketballRoadSupport.h"
#include "TSPaths.h"
#include "TSTestPaths.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

// The program as `cmake --install --strip` lays it out in a temporary
// prefix, started from there with nothing of the build tree on its paths.

namespace {

const QString kAppId = QStringLiteral("com.tessmoor.TivoraScoreboard");

struct CommandResult {
    int exitCode = -1;
    QString output;
};

// A command's exit code and its standard output and error together.
CommandResult runCommand(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForStarted(10000)) {
        result.output = program + QStringLiteral(" did not start");
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

class TSInstalledProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_prefix->isValid());
        const CommandResult install = runCommand(QStringLiteral(TS_CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(TS_BUILD_DIR), QStringLiteral("--prefix"),
                                 s_prefix->path(), QStringLiteral("--strip")},
                                240000);
        s_installed = install.exitCode == 0;
        s_installLog = install.output;
    }
    static void TearDownTestSuite() { s_prefix.reset(); }

    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    static QString installed(const QString& relative) { return s_prefix->filePath(relative); }

    static std::unique_ptr<QTemporaryDir> s_prefix;
    static bool s_installed;
    static QString s_installLog;
};

std::unique_ptr<QTemporaryDir> TSInstalledProgram::s_prefix;
bool TSInstalledProgram::s_installed = false;
QString TSInstalledProgram::s_installLog;

// A user of the installed program: own XDG folders and temporary folder
// (so the instance channel is private), the agreement accepted, no library
// path, the offscreen platform.
class ProgramUser {
public:
    explicit ProgramUser(const QString& program) : m_program(program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("EGL_PLATFORM"), QStringLiteral("surfaceless"));
        env.insert(QStringLiteral("MXAPI_AUDIO_NULL"), QStringLiteral("1"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(name), folder);
        }
        const QString runtime = m_home.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_environment = env;
        TSUserDefaults defaults(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QLatin1Char('/') + kAppId, kAppId);
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        defaults.synchronize();
    }

    QString dataHome() const { return m_environment.value(QStringLiteral("XDG_DATA_HOME")); }
    void setVariable(const QString& name, const QString& value) { m_environment.insert(name, value); }

    // Starts the program and waits for its start-up line; false with the
    // output so far when it does not come.
    bool start(const QStringList& arguments) { return startUntil(arguments, QStringLiteral("start-up took")); }

    // Starts the program and waits until it has printed the text.
    bool startUntil(const QStringList& arguments, const QString& text)
    {
        m_output.clear();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setProcessEnvironment(m_environment);
        m_process->setWorkingDirectory(m_home.path());
        m_process->start(m_program, arguments);
        if (!m_process->waitForStarted(10000))
            return false;
        return TSTestSupport::waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process->readAll());
                return m_output.contains(text) || m_process->state() == QProcess::NotRunning;
            },
            60000) &&
               m_output.contains(text);
    }

    qint64 pid() const { return m_process->processId(); }
    const QProcessEnvironment& environment() const { return m_environment; }
    QString home() const { return m_home.path(); }

    // Waits until the running program has printed the text.
    bool waitForOutput(const QString& text, int timeoutMs = 20000)
    {
        return TSTestSupport::waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process->readAll());
                return m_output.contains(text);
            },
            timeoutMs);
    }

    // Sends the signal and waits for the end; the exit code of a normal end,
    // or -1.
    int stopWith(int signal)
    {
        ::kill(pid_t(m_process->processId()), signal);
        if (!m_process->waitForFinished(60000)) {
            m_process->kill();
            m_process->waitForFinished();
            return -1;
        }
        m_output += QString::fromUtf8(m_process->readAll());
        return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    }

    const QString& output() const { return m_output; }

private:
    QString m_program;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    QString m_output;
};

} // namespace

TEST_F(TSInstalledProgram, LaysOutProgramEngineResourcesAndDesktopFiles)
{
    for (const QString& file :
         {QStringLiteral("bin/tivora-scoreboard"), QStringLiteral("lib/libmxAPI.so.6"),
          QStringLiteral("lib/libtivora-scoreboard-web.so"),
          QStringLiteral("share/tivora-scoreboard/standard_defaults.plist"),
          QStringLiteral("share/tivora-scoreboard/engine/misc.ark"),
          QStringLiteral("share/applications/com.tessmoor.TivoraScoreboard.desktop"),
          QStringLiteral("share/mime/packages/com.tessmoor.TivoraScoreboard.xml"),
          QStringLiteral("share/icons/hicolor/scalable/apps/com.tessmoor.TivoraScoreboard.svg"),
          QStringLiteral("share/metainfo/com.tessmoor.TivoraScoreboard.metainfo.xml"),
          QStringLiteral("share/man/man1/tivora-scoreboard.1"), QStringLiteral("share/doc/tivora-scoreboard/manual/README.md")})
        EXPECT_TRUE(QFileInfo::exists(installed(file))) << file.toStdString();

    // The engine library is found relative to the program; debug
    // information is stripped, the dynamic symbols for crash reports stay.
    const CommandResult dynamic = runCommand(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(QStringLiteral("bin/tivora-scoreboard"))});
    EXPECT_TRUE(dynamic.output.contains(QRegularExpression(QStringLiteral("R(UN)?PATH.*\\[\\$ORIGIN/\\.\\./lib\\]"))))
        << dynamic.output.toStdString();
    EXPECT_FALSE(dynamic.output.contains(QLatin1String(TS_BUILD_DIR))) << dynamic.output.toStdString();
    // Qt WebEngine comes only with the web module, opened on first use.
    EXPECT_FALSE(dynamic.output.contains(QLatin1String("WebEngine"))) << dynamic.output.toStdString();
    const CommandResult module = runCommand(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(QStringLiteral("lib/libtivora-scoreboard-web.so"))});
    EXPECT_TRUE(module.output.contains(QLatin1String("libQt6WebEngineWidgets"))) << module.output.toStdString();
    EXPECT_FALSE(module.output.contains(QLatin1String(TS_BUILD_DIR))) << module.output.toStdString();
    const CommandResult sections = runCommand(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"),
                                                         installed(QStringLiteral("bin/tivora-scoreboard"))});
    EXPECT_EQ(sections.exitCode, 0);
    EXPECT_FALSE(sections.output.contains(QLatin1String(".debug_info"))) << "not stripped";
    EXPECT_TRUE(sections.output.contains(QLatin1String(".dynsym")));

    const CommandResult desktop = runCommand(QStringLiteral("desktop-file-validate"),
                            {installed(QStringLiteral("share/applications/com.tessmoor.TivoraScoreboard.desktop"))});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.toStdString();
    const QString entry = QString::fromUtf8(
        TSTestSupport::readFile(installed(QStringLiteral("share/applications/com.tessmoor.TivoraScoreboard.desktop"))));
    EXPECT_TRUE(entry.contains(QLatin1String("\nMimeType=application/x-tivora-scoreboard-bundle;\n")));
    EXPECT_TRUE(entry.contains(QLatin1String("\nIcon=com.tessmoor.TivoraScoreboard\n")));
    const QString mime = QString::fromUtf8(
        TSTestSupport::readFile(installed(QStringLiteral("share/mime/packages/com.tessmoor.TivoraScoreboard.xml"))));
    EXPECT_TRUE(mime.contains(QLatin1String("type=\"application/x-tivora-scoreboard-bundle\"")));
    EXPECT_TRUE(mime.contains(QLatin1String("<glob pattern=\"*.tivsb\"/>")));

    const CommandResult appstream = runCommand(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               installed(QStringLiteral("share/metainfo/com.tessmoor.TivoraScoreboard.metainfo.xml"))});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();

    QProcessEnvironment manEnvironment = QProcessEnvironment::systemEnvironment();
    manEnvironment.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    manEnvironment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    const CommandResult man = runCommand(QStringLiteral("man"), {QStringLiteral("-l"), installed(QStringLiteral("share/man/man1/tivora-scoreboard.1"))},
                        60000, manEnvironment);
    EXPECT_EQ(man.exitCode, 0) << man.output.toStdString();
    EXPECT_TRUE(man.output.simplified().contains(QLatin1String("tivora-scoreboard - scoreboard and video-board graphics")))
        << man.output.toStdString();
    EXPECT_TRUE(man.output.contains(QLatin1String("SIGTERM"))) << man.output.toStdString();
}

TEST_F(TSInstalledProgram, StartsFromThePrefixAndSavesTheGameOnSIGTERM)
{
    ProgramUser user(installed(QStringLiteral("bin/tivora-scoreboard")));
    const QString bundle = user.dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    const QString scoreCard = bundle + QStringLiteral("/BasketballScoreCard.xml");

    ASSERT_TRUE(user.start({bundle})) << user.output().toStdString();
    EXPECT_TRUE(user.output().contains(QLatin1String("showing \"Home\""))) << user.output().toStdString();
    // Nothing of the build tree is loaded: library, resources and engine
    // folder all come from the prefix.
    const QString maps = QString::fromUtf8(TSTestSupport::readFile(QStringLiteral("/proc/%1/maps").arg(user.pid())));
    EXPECT_TRUE(maps.contains(installed(QStringLiteral("lib/libmxAPI.so.6")))) << maps.toStdString();
    EXPECT_FALSE(maps.contains(QLatin1String(TS_BUILD_DIR))) << maps.toStdString();
    EXPECT_EQ(user.stopWith(SIGTERM), 0) << user.output().toStdString();
    EXPECT_TRUE(user.output().contains(QLatin1String("SIGTERM received: quitting"))) << user.output().toStdString();
    EXPECT_TRUE(user.output().contains(QLatin1String("engine shut down"))) << user.output().toStdString();
    ASSERT_TRUE(QFileInfo::exists(scoreCard));

    // A second start reads the game; the termination steps write the
    // sport's data file again (removed while the program runs) and leave the
    // score that the program holds.
    const QString data = bundle + QStringLiteral("/BasketballData.xml");
    ASSERT_TRUE(QFileInfo::exists(data));
    QByteArray card = TSTestSupport::readFile(scoreCard);
    ASSERT_TRUE(card.contains(" teamOneScore=\"0\" teamTwoScore=\"0\"")) << card.toStdString();
    card.replace(" teamOneScore=\"0\" teamTwoScore=\"0\"", " teamOneScore=\"57\" teamTwoScore=\"49\"");
    ASSERT_TRUE(TSTestSupport::writeFile(scoreCard, card));
    ASSERT_TRUE(user.start({bundle})) << user.output().toStdString();
    ASSERT_TRUE(QFile::remove(data));
    EXPECT_EQ(user.stopWith(SIGTERM), 0) << user.output().toStdString();
    EXPECT_TRUE(QFileInfo::exists(data));
    EXPECT_TRUE(TSTestSupport::readFile(scoreCard).contains(" teamOneScore=\"57\" teamTwoScore=\"49\""))
        << TSTestSupport::readFile(scoreCard).toStdString();
}

// The installed desktop entry starts the program with nothing but the
// prefix's data folder made known (XDG_DATA_DIRS), as a desktop does: the
// prefix's bin folder is not on PATH.
TEST_F(TSInstalledProgram, TheDesktopEntryStartsTheProgramWithOnlyTheDataFoldersSet)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    const QString entry = installed(QStringLiteral("share/applications/com.tessmoor.TivoraScoreboard.desktop"));
    const QString text = QString::fromUtf8(TSTestSupport::readFile(entry));
    // The program by its full path, quoted as the format asks when the path has a space.
    const QString program = installed(QStringLiteral("bin/tivora-scoreboard"));
    const QString exec = program.contains(QLatin1Char(' ')) ? QLatin1Char('"') + program + QLatin1Char('"') : program;
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + exec + QStringLiteral(" %F\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nTryExec=") + program + QLatin1Char('\n'))) << text.toStdString();
    ProgramUser user(gio);
    user.setVariable(QStringLiteral("XDG_DATA_DIRS"), installed(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
    user.setVariable(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    const QString bundle = user.dataHome() + QStringLiteral("/Games/Desk.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    // gio starts the program and ends; the program is found by the bundle it was given.
    // (Its output goes nowhere: nothing reads it once gio has ended.)
    QProcess launch;
    launch.setProcessEnvironment(user.environment());
    launch.setStandardOutputFile(QProcess::nullDevice());
    launch.setStandardErrorFile(QProcess::nullDevice());
    launch.start(gio, {QStringLiteral("launch"), entry, bundle});
    ASSERT_TRUE(launch.waitForFinished(60000));
    ASSERT_EQ(launch.exitCode(), 0) << "gio launch failed";
    qint64 pid = 0;
    auto findProgram = [&] {
        for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QByteArray line = TSTestSupport::readFile(QStringLiteral("/proc/%1/cmdline").arg(name));
            if (line.contains(bundle.toUtf8()) && line.contains("bin/tivora-scoreboard"))
                pid = name.toLongLong();
        }
        return pid > 0;
    };
    ASSERT_TRUE(TSTestSupport::waitUntil(findProgram, 20000)) << "gio started no program";
    // Started: it opens the bundle and writes the sport's score card into it.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return QFileInfo::exists(bundle + QStringLiteral("/BasketballScoreCard.xml")); }, 60000));
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }, 60000));
}

// SIGTERM while the start's alert is open (the settings files damaged, both
// named in the one alert of the files set aside) ends the program as a
// confirmed quit does, instead of going on once the alert is gone. The
// program of the build tree, started as a child.
TEST(TSProgramStart, SIGTERMDuringAStartUpAlertEndsTheProgram)
{
    ProgramUser user(QStringLiteral(TS_BUILD_DIR "/bin/tivora-scoreboard"));
    const QString settings = user.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QLatin1Char('/') + kAppId +
                             QStringLiteral("/GeneralSettings.xml");
    ASSERT_TRUE(TSTestSupport::writeFile(settings, "<TSGeneralSettings userDataPath=\"/cut"));
    ASSERT_TRUE(TSTestSupport::writeFile(QFileInfo(settings).absolutePath() + QStringLiteral("/DisplaySettings.xml"), "<cut"));
    ASSERT_TRUE(user.startUntil({}, QStringLiteral("start-up took"))) << user.output().toStdString();
    // The alert's own event loop is running now.
    QTest::qWait(500);
    EXPECT_EQ(user.stopWith(SIGTERM), 0) << user.output().toStdString();
    EXPECT_TRUE(user.output().contains(QLatin1String("SIGTERM received: quitting"))) << user.output().toStdString();
    for (const char* file : {"(GeneralSettings.xml)", "(DisplaySettings.xml)"})
        EXPECT_TRUE(user.output().contains(QLatin1String(file))) << file << ": " << user.output().toStdString();
    EXPECT_TRUE(user.output().contains(QLatin1String("engine shut down"))) << user.output().toStdString();
}

// kill -9 some seconds after a controller frame changed the score: the card
// file holds the frame's score already, and the restart shows it before any
// new frame. The program of the build tree, its console an All American 8000
// on a pty.
TEST(TSProgramStart, AKillAfterAControllerFrameKeepsTheFramesScore)
{
    RoadPty pty;
    ASSERT_TRUE(pty.isOpen());
    ProgramUser user(QStringLiteral(TS_BUILD_DIR "/bin/tivora-scoreboard"));
    {
        TSUserDefaults defaults(user.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QLatin1Char('/') + kAppId, kAppId);
        defaults.setBool(false, QStringLiteral("RelinquishBasketballScore"));
        defaults.synchronize();
    }
    const QString bundle = user.dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                         allAmerican8000DeviceList(pty.slavePath())));
    const QString scoreCard = bundle + QStringLiteral("/BasketballScoreCard.xml");
    ASSERT_TRUE(user.start({bundle})) << user.output().toStdString();
    auto cardHolds145 = [&] { return TSTestSupport::readFile(scoreCard).contains(" teamOneScore=\"145\""); };
    // The line opens a moment after the start: the frame again until it lands.
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            pty.write(allAmerican8000Frame());
            return cardHolds145();
        },
        30000))
        << "the card file holds the controller's score while the program runs: "
        << TSTestSupport::readFile(scoreCard).toStdString();
    EXPECT_EQ(user.stopWith(SIGKILL), -1);

    // The restart, no frame written: the card read holds the score, and the
    // program writes it back unchanged at its quit.
    ASSERT_TRUE(cardHolds145());
    ASSERT_TRUE(user.start({bundle})) << user.output().toStdString();
    EXPECT_EQ(user.stopWith(SIGTERM), 0) << user.output().toStdString();
    EXPECT_TRUE(cardHolds145()) << TSTestSupport::readFile(scoreCard).toStdString();
}

TEST_F(TSInstalledProgram, ASecondStartHandsOverToTheRunningOne)
{
    ProgramUser user(installed(QStringLiteral("bin/tivora-scoreboard")));
    const QString bundle = user.dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    ASSERT_TRUE(user.start({bundle})) << user.output().toStdString();
    const QString program = installed(QStringLiteral("bin/tivora-scoreboard"));

    // Without a path: the running program comes forward, the second ends.
    const CommandResult plain = runCommand(program, {}, 20000, user.environment());
    EXPECT_EQ(plain.exitCode, 0) << plain.output.toStdString();
    EXPECT_FALSE(plain.output.contains(QLatin1String("start-up took"))) << "no second program";
    EXPECT_TRUE(user.waitForOutput(QStringLiteral("a second start: coming forward"))) << user.output().toStdString();

    // With a path: the running program opens it.
    const QString other = user.dataHome() + QStringLiteral("/Games/Away.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(other + QStringLiteral("/_lastSportsMode"), "5"));
    const CommandResult withPath = runCommand(program, {other}, 20000, user.environment());
    EXPECT_EQ(withPath.exitCode, 0) << withPath.output.toStdString();
    EXPECT_FALSE(withPath.output.contains(QLatin1String("start-up took")));
    EXPECT_TRUE(user.waitForOutput(QStringLiteral("a second start: opening ") + other)) << user.output().toStdString();

    // The channel is the user's alone.
    const QString channel = user.environment().value(QStringLiteral("XDG_RUNTIME_DIR")) +
                            QStringLiteral("/com.tessmoor.TivoraScoreboard.instance");
    const QFileInfo info(channel);
    ASSERT_TRUE(info.exists()) << channel.toStdString();
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(user.stopWith(SIGTERM), 0) << user.output().toStdString();
}

namespace {

// An ArtDmx packet for port address 0 (net 0, sub-net 0, universe 0): 512 slots, slot 0 at level.
QByteArray artDmxPacket(quint8 level, quint8 sequence)
{
    QByteArray packet("Art-Net", 8); // the ID with its zero byte
    packet.append('\0').append('\x50');              // OpDmx 0x5000, low byte first
    packet += QByteArray("\x00\x0e", 2);            // protocol version 14
    packet += char(sequence);
    packet += char(0);                              // physical port
    packet += QByteArray(2, char(0));               // SubUni, Net
    packet += QByteArray("\x02\x00", 2);            // 512 slots, high byte first
    QByteArray levels(512, char(0));
    levels[0] = char(level);
    return packet + levels;
}

} // namespace

// The devices that Add Device does not offer come from stored device-list
// entries, as the manual's show-control page gives them: an AMP deck on a TCP
// port and a DMX input (Art-Net) are written into the bundle's
// commModuleDevices.xml, the program of the build tree starts with that
// bundle, and each is driven from 127.0.0.1.
TEST(TSProgramStart, StoredAMPDeckAndDMXInputEntriesAnswerOnTheLoopback)
{
    ProgramUser user(QStringLiteral(TS_BUILD_DIR "/bin/tivora-scoreboard"));
    const quint16 ampPort = TSTestSupport::claimPort();
    const quint16 artNetPort = TSTestSupport::claimPort();
    ASSERT_TRUE(ampPort && artNetPort);
    {
        // Art-Net on this computer only, on a port of the test's.
        TSUserDefaults defaults(user.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QLatin1Char('/') + kAppId, kAppId);
        defaults.setInteger(artNetPort, QStringLiteral("QorMXArtNetPort"));
        defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("QorMXArtNetBindAddress"));
        defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("QorMXArtNetBroadcastAddress"));
        defaults.synchronize();
    }
    const QString bundle = user.dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    const QString list = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<devices>\n"
        "  <device deviceLabel=\"Playback deck\" deviceID=\"6F1B8E2A-3C4D-4E5F-8A9B-0C1D2E3F4A5B\" reconnect=\"1\">\n"
        "    <TSProtocolParserAMP behavior=\"4\"><TSTCPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" mode=\"2\"/>"
        "</TSProtocolParserAMP>\n  </device>\n"
        "  <device deviceLabel=\"Lighting desk\" deviceID=\"7A2C9F3B-4D5E-4F60-9B1C-1D2E3F4A5B6C\" reconnect=\"1\">\n"
        "    <TSProtocolParserDMX behavior=\"4\"><TSDMXArtnetHardwareCommunicator interface=\"lo\" universe=\"0\" "
        "subnet=\"0\" net=\"0\"/></TSProtocolParserDMX>\n  </device>\n</devices>\n")
                             .arg(ampPort);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), list.toUtf8()));
    ASSERT_TRUE(user.start({bundle})) << user.output().toStdString();

    // The deck: the devices connect a second or two after the list is read; "Play" is acknowledged.
    QTcpSocket deck;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            if (deck.state() == QAbstractSocket::ConnectedState)
                return true;
            deck.abort();
            deck.connectToHost(QHostAddress::LocalHost, ampPort);
            return deck.waitForConnected(500);
        },
        20000))
        << "the AMP deck listens on 127.0.0.1:" << ampPort << "\n" << user.output().toStdString();
    deck.write("CMDS00042001\n");
    QByteArray reply;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            if (deck.waitForReadyRead(100))
                reply += deck.readAll();
            return reply.size() >= 4;
        },
        10000));
    EXPECT_EQ(reply.left(4), QByteArray("1001")) << "AMP acknowledges Play";

    // The DMX input: a level on address 1 (the first channel of the layout from the base address 1, "Select
    // Library Playlist") reaches the command interpreter, which names that channel's command.
    QUdpSocket desk;
    quint8 sequence = 1;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // A new level each time: an unchanged frame is no command.
            desk.writeDatagram(artDmxPacket(quint8(2 + sequence % 200), sequence), QHostAddress::LocalHost, artNetPort);
            ++sequence;
            user.waitForOutput(QStringLiteral("DMX Command 1"), 200);
            return user.output().contains(QLatin1String("DMX Command 1"));
        },
        20000))
        << user.output().toStdString();
    EXPECT_EQ(user.stopWith(SIGTERM), 0) << user.output().toStdString();
}
