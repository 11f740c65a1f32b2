// A whole game, compressed: the program in this process on a basketball
// bundle, with every live input at once for the given minutes, sampled every
// ten seconds. scripts/soak builds and runs it (under an X server with its own
// D-Bus session and keyring) and keeps what it writes:
//   soak.csv   one line a sample (memory, descriptors, threads, frame times,
//              scores sent, held and shown, warnings, request counts)
//   soak.png   memory, threads and descriptors, frame times over time
//   soak.log   the program's log (and what the drive did that did not take)
// and ends with a one-line verdict (exit status 0 when every goal held).
//
// Inputs, at ten times a game's rate:
// - a Daktronics console on a serial line (a pty behind a fixed link name):
//   home score, game clock and home fouls, 100 frames a second; unplugged
//   (the pty closed and a new one linked) every three minutes; its device
//   has "Connect automatically" set, so the program opens the line again
//   once it is back;
// - a Daktronics console over UDP: fouls and time-outs, 50 datagrams a
//   second, from a socket dropped and made again every three minutes;
// - the web remote: the visitor's score changed twice a second, its page
//   read ten times a second; the HTTP API read 100 times a second with its
//   token;
// - the output window up; a looping 1080p movie from the media bin as the
//   background, stepping to the other movie every minute; a message shown
//   and hidden (Clear Props) every 30 seconds; the recorder on for one
//   minute in every ten.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "SoakReport.h"
#include "SportViewController.h"
#include "TSAPIToken.h"
#include "TSAnnouncementController.h"
#include "TSAppTestSupport.h"
#include "TSDaktronicsFrames.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySlideRenderer.h"
#include "TSDynamicElementObserver.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSRendererHelper.h"
#include "TSScoreCard.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"

namespace {

constexpr int kSampleSeconds = 10;
constexpr int kReconnectSeconds = 180;

// ---- the log ----

std::mutex g_logLock;
FILE* g_log = nullptr;
std::atomic<int> g_warnings{0};
std::atomic<int> g_unexpected{0};
// Until then (ms since the drive began), warnings count as caused by the
// run: a device unplugged, the recorder started.
std::atomic<qint64> g_causedUntil{0};
QElapsedTimer g_clock;

void logHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::lock_guard<std::mutex> lock(g_logLock);
    if (g_log) {
        std::fprintf(g_log, "%8.1f %s\n", g_clock.isValid() ? g_clock.elapsed() / 1000.0 : 0.0, line.constData());
        std::fflush(g_log);
    }
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        ++g_warnings;
        if (!g_clock.isValid() || g_clock.elapsed() > g_causedUntil.load())
            ++g_unexpected;
    }
}

// What the drive did that did not take: a line in the log, counted.
std::atomic<int> g_driveFaults{0};

// What the drive does, in the log with the time, so that a slow frame can
// be matched with what happened at the time.
void logEvent(const QString& what)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    if (g_log) {
        std::fprintf(g_log, "%8.1f soak: %s\n", g_clock.elapsed() / 1000.0, qPrintable(what));
        std::fflush(g_log);
    }
}

void driveFault(const QString& what)
{
    ++g_driveFaults;
    logEvent(what);
}

void causeWarningsFor(int ms) { g_causedUntil = std::max(g_causedUntil.load(), g_clock.elapsed() + ms); }

// ---- the drive ----

struct Shared {
    std::atomic<bool> running{true};
    std::atomic<bool> paused{false};
    std::atomic<int> idle{0}; // drivers that saw the pause
    std::mutex lock;
    QString home = QStringLiteral("0"), visitor = QStringLiteral("0"); // the scores sent last, under lock
    std::atomic<qint64> lastSendMs{0};
    std::atomic<qint64> controllerFrames{0}, datagrams{0};
    std::atomic<qint64> remoteRequests{0}, remoteFailures{0}, apiRequests{0}, apiFailures{0};
    std::atomic<bool> reconnected{false};
    std::atomic<bool> replugged{false}; // the serial line is back: the operator presses Connect
    quint16 udpPort = 0, webPort = 0, apiPort = 0;
    QString linePath; // the serial line's fixed name
    class Line* line = nullptr;
    QByteArray token;
};

// Waits while the sampler holds the drivers; false once the run ends.
bool driverStep(Shared& shared, std::atomic<bool>& wasIdle)
{
    while (shared.paused.load() && shared.running.load()) {
        if (!wasIdle.exchange(true))
            ++shared.idle;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    wasIdle = false;
    return shared.running.load();
}

// Sleeps for a driver that sends nothing meanwhile: it counts as held still
// when the sampler asks, so that a sample is not late for a reconnect.
void quietSleep(Shared& shared, std::atomic<bool>& wasIdle, int ms)
{
    QElapsedTimer slept;
    slept.start();
    while (slept.elapsed() < ms && shared.running.load()) {
        if (shared.paused.load() && !wasIdle.exchange(true))
            ++shared.idle;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A pty whose slave side is reached through a fixed link, so that a device
// configured with the link finds the new line after an unplug.
class Line {
public:
    explicit Line(QString link) : m_link(std::move(link)) { plug(); }
    ~Line() { unplug(); }
    void plug()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        // A line nobody reads drops what is written rather than holding the
        // driver.
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        const QByteArray slave = ::ptsname(m_master);
        // Keeps the slave side open between the device's open and close, so
        // that writes never fail for want of a reader.
        m_keepOpen = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const QByteArray temporary = (m_link + QStringLiteral(".new")).toLocal8Bit();
        ::unlink(temporary.constData());
        if (::symlink(slave.constData(), temporary.constData()) == 0)
            ::rename(temporary.constData(), m_link.toLocal8Bit().constData());
    }
    void unplug()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_keepOpen >= 0)
            ::close(m_keepOpen);
        m_master = m_keepOpen = -1;
    }
    bool write(const QByteArray& data) const
    {
        return m_master >= 0 && ::write(m_master, data.constData(), size_t(data.size())) == data.size();
    }

private:
    QString m_link;
    int m_master = -1;
    int m_keepOpen = -1;
};

QByteArray clockText(qint64 tenths)
{
    const qint64 seconds = std::max<qint64>(0, tenths / 10);
    return QByteArray::number(seconds / 60).rightJustified(2, '0') + ':' + QByteArray::number(seconds % 60).rightJustified(2, '0');
}

void serialDriver(Shared& shared)
{
    Line& line = *shared.line;
    std::atomic<bool> idle{false};
    QElapsedTimer plugged;
    plugged.start();
    qint64 frame = 0, home = 0, gameTenths = 20 * 60 * 10;
    while (driverStep(shared, idle)) {
        if (plugged.elapsed() > kReconnectSeconds * 1000) {
            causeWarningsFor(8000);
            shared.reconnected = true;
            line.unplug();
            quietSleep(shared, idle, 2000);
            line.plug();
            shared.replugged = true;
            plugged.restart();
            if (!driverStep(shared, idle))
                break;
        }
        ++frame;
        // A basket about every two seconds, the clock at ten times its rate.
        if (frame % 200 == 0)
            home += 2;
        gameTenths = gameTenths > 0 ? gameTenths - 1 : 20 * 60 * 10;
        const QByteArray homeText = QByteArray::number(home).rightJustified(4, ' ');
        QByteArray data = daktronicsRTDFrame(0, clockText(gameTenths));
        data += daktronicsRTDFrame(107, homeText);
        data += daktronicsRTDFrame(235, QByteArray::number(frame / 1000 % 10).rightJustified(2, ' '));
        if (line.write(data)) {
            ++shared.controllerFrames;
            std::lock_guard<std::mutex> lock(shared.lock);
            shared.home = QString::number(home);
        }
        shared.lastSendMs = g_clock.elapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void udpDriver(Shared& shared)
{
    std::atomic<bool> idle{false};
    auto openSocket = [] { return ::socket(AF_INET, SOCK_DGRAM, 0); };
    int socket = openSocket();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(shared.udpPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QElapsedTimer opened;
    opened.start();
    qint64 count = 0;
    while (driverStep(shared, idle)) {
        if (opened.elapsed() > kReconnectSeconds * 1000 + 90000) {
            causeWarningsFor(8000);
            shared.reconnected = true;
            logEvent(QStringLiteral("UDP socket dropped"));
            ::close(socket);
            quietSleep(shared, idle, 2000);
            socket = openSocket();
            opened.restart();
            if (!driverStep(shared, idle))
                break;
        }
        ++count;
        const QByteArray fouls = QByteArray::number(count / 500 % 10).rightJustified(2, ' ');
        const QByteArray timeOuts = QByteArray::number(5 - count / 3000 % 5).rightJustified(2, ' ');
        const QByteArray datagram = daktronicsRTDFrame(237, fouls) + daktronicsRTDFrame(121, timeOuts) + daktronicsRTDFrame(129, timeOuts);
        if (::sendto(socket, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
            datagram.size())
            ++shared.datagrams;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(socket);
}

// One HTTP/1.1 request on a connection of its own; the status, or -1.
int httpRequest(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body,
                const QByteArray& headers = {})
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers;
        if (!body.isEmpty())
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        request += "\r\n" + body;
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
            QByteArray answer;
            char buffer[16384];
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                answer.append(buffer, n);
            }
            if (answer.startsWith("HTTP/1.") && answer.size() >= 12)
                status = answer.mid(9, 3).toInt();
        }
    }
    ::close(fd);
    return status;
}

void remoteDriver(Shared& shared)
{
    std::atomic<bool> idle{false};
    qint64 tick = 0;
    qint64 visitor = 0;
    while (driverStep(shared, idle)) {
        ++tick;
        // Ten page reads a second, a score change every fifth.
        ++shared.remoteRequests;
        if (httpRequest(shared.webPort, "GET", "/html/basketball", {}) != 200)
            ++shared.remoteFailures;
        if (tick % 5 == 0) {
            ++shared.remoteRequests;
            const int status = httpRequest(shared.webPort, "POST", "/html/scoreBoard", "action=incrementVisitorScore+tag=null");
            if (status == 200) {
                ++visitor;
                std::lock_guard<std::mutex> lock(shared.lock);
                shared.visitor = QString::number(visitor);
            } else {
                ++shared.remoteFailures;
            }
            shared.lastSendMs = g_clock.elapsed();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void apiDriver(Shared& shared)
{
    std::atomic<bool> idle{false};
    const QByteArray authorization = "Authorization: Bearer " + shared.token + "\r\n";
    while (driverStep(shared, idle)) {
        ++shared.apiRequests;
        if (httpRequest(shared.apiPort, "GET", "/api/0/data/scores", {}, authorization) != 200)
            ++shared.apiFailures;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// ---- the process ----

int procStatus(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toInt();
    return -1;
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

quint16 freePort(int type)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

QAction* menuAction(TSAppDelegate& delegate, const QString& name)
{
    for (QAction* top : delegate.window()->menuBar()->actions())
        if (top->menu())
            if (QAction* found = top->menu()->findChild<QAction*>(name))
                return found;
    return nullptr;
}

std::shared_ptr<TSCommModuleConnectionWrapper> wrapperNamed(const QString& label)
{
    for (const auto& wrapper : TSCommModuleConnectionManager::sharedConnectionManager()->connectionWrappers())
        if (wrapper && wrapper->deviceLabel() == label)
            return wrapper;
    return nullptr;
}

// The text the output shows for a bound key: the bound text element's.
QString shownText(const QString& key)
{
    for (const auto& observer : TSDisplaySlideRenderer::sharedRenderer()->dynamicObservers())
        if (observer && observer->key() == key)
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(observer->element()))
                return text->text().trimmed();
    return QStringLiteral("(none)");
}

QByteArray deviceList(const QString& line, quint16 udpPort)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<devices>"
                          "<device deviceLabel=\"Court Console\" deviceID=\"0F4F54A6-9C1E-4C7B-8E55-3A1D2B6C7E01\" reconnect=\"1\">"
                          "<TSProtocolParserDaktronics behavior=\"1\"><TSSerialHardwareCommunicator interface=\"%1\" "
                          "speed=\"19200\" dataBits=\"8\" parity=\"0\" stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/>"
                          "</TSProtocolParserDaktronics></device>"
                          "<device deviceLabel=\"Table Console\" deviceID=\"6B2A9E31-5D47-4F0C-A8B2-91C3E4D5F602\" reconnect=\"1\">"
                          "<TSProtocolParserDaktronics behavior=\"1\"><TSUDPNetworkHardwareCommunicator port=\"%2\" mode=\"2\"/>"
                          "</TSProtocolParserDaktronics></device></devices>\n")
        .arg(line.toHtmlEscaped())
        .arg(udpPort)
        .toUtf8();
}

struct Options {
    double minutes = 20;
    QString out;
    QStringList movies;
};

bool parse(const QStringList& arguments, Options& options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--minutes") && i + 1 < arguments.size())
            options.minutes = arguments[++i].toDouble();
        else if (a == QLatin1String("--out") && i + 1 < arguments.size())
            options.out = arguments[++i];
        else if (a == QLatin1String("--movie") && i + 1 < arguments.size())
            options.movies << arguments[++i];
        else
            return false;
    }
    return options.minutes > 0 && !options.out.isEmpty() && options.movies.size() >= 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessmoor"));
    QApplication::setApplicationName(QStringLiteral("Tivora Scoreboard"));
    Options options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: ts_soak --out FOLDER --movie A.mp4 --movie B.mp4 [--minutes N]\n");
        return 2;
    }
    QDir().mkpath(options.out);
    g_log = std::fopen(QDir(options.out).filePath(QStringLiteral("soak.log")).toLocal8Bit().constData(), "w");
    qInstallMessageHandler(logHandler);

    Shared shared;
    shared.udpPort = freePort(SOCK_DGRAM);
    shared.webPort = freePort(SOCK_STREAM);
    shared.apiPort = freePort(SOCK_STREAM);
    shared.linePath = QDir(options.out).filePath(QStringLiteral("console-line"));
    // The line exists before the device first opens it.
    Line line(shared.linePath);
    shared.line = &line;

    // A basketball bundle with both consoles, the web remote and the API on
    // ports of their own.
    auto& defaults = TSUserDefaults::standardUserDefaults();
    TSAppDelegate::registerStandardDefaults();
    defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    defaults.setInteger(shared.webPort, QStringLiteral("HTTPPort"));
    defaults.setBool(true, QStringLiteral("networkIsEnabled"));
    defaults.setObject(QString::number(shared.apiPort), QStringLiteral("userSelectedPortNumber"));
    defaults.setBool(true, QStringLiteral("apiRequiresAuthentication"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Soak.tivsb");
    TSPaths::makeFolder(bundle);
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5");

    ScriptedDialogs dialogs;
    TSURLCatcher browser;
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    if (!delegate->applicationWillFinishLaunching() || !delegate->sportViewController()) {
        std::fprintf(stderr, "soak: the program did not start on the bundle\n");
        return 1;
    }
    delegate->window()->resize(1280, 800);
    delegate->window()->show();

    // The token, kept in the session's keyring.
    shared.token = TSAPITokenStore::makeToken().toUtf8();
    bool stored = false, answered = false;
    TSAPITokenStore::sharedStore().storeToken(QString::fromUtf8(shared.token), [&](bool ok) {
        stored = ok;
        answered = true;
    });
    TSTestSupport::waitUntil([&] { return answered; }, 15000);
    if (!stored)
        std::fprintf(stderr, "soak: the API token could not be kept (no keyring?); API requests will fail\n");

    // A zone over the whole output and a playlist of the two movies.
    auto& zones = TSZoneController::sharedController();
    auto whole = zones.zoneWithRect(QRectF());
    whole->setDisplayName(QStringLiteral("Output"));
    zones.insertZones({whole}, TSIndexSet(0));
    TivMediaBinController* bin = delegate->mediaBinController();
    {
        auto document = TSPlaylistDocument::makeDocument();
        auto library = TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("Media"));
        document->rootNode()->insertChild(library, 0);
        TSPlaylistNode::ChildList cues;
        for (const QString& movie : options.movies)
            if (auto cue = TSMediaCue::initWithFilePath(QFileInfo(movie).absoluteFilePath()))
                cues.append(cue);
        auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Backgrounds"), cues);
        playlist->setTargetZoneUUID(whole->UUID());
        document->rootNode()->insertChild(playlist, 1);
        TSError error;
        document->saveToURL(bin->dataPath(), TSPlaylistDocumentType, &error);
    }
    delegate->applicationWillTerminate();
    delegate.reset();
    TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), deviceList(shared.linePath, shared.udpPort));

    // The program again, as the operator starts it for the game.
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    if (!delegate->applicationWillFinishLaunching() || !delegate->sportViewController()) {
        std::fprintf(stderr, "soak: the program did not start again\n");
        return 1;
    }
    TSAppDelegate& program = *delegate;
    program.window()->resize(1280, 800);
    program.window()->show();
    SportViewController* screen = program.sportViewController();
    bin = program.mediaBinController();
    TSTestSupport::processEventsFor(500);

    // The scoreboard and the output window up; the first movie playing.
    if (auto* scoreboard = program.window()->findChild<QPushButton*>(QStringLiteral("showScoreboardButton")); scoreboard && !screen->isScoreboardLive())
        scoreboard->click();
    if (QAction* output = menuAction(program, QStringLiteral("toggleOutputWindow")))
        output->trigger();
    // The media bin's pane opened (a bin never opened starts closed) and the
    // Backgrounds playlist clicked in its outline.
    QTreeView* outline = bin->playlistOutlineView();
    if (QAction* openBin = menuAction(program, QStringLiteral("openMediaBin")); openBin && outline && outline->height() == 0) {
        openBin->trigger();
        TSTestSupport::processEventsFor(500);
    }
    const auto backgroundsSelected = [&] {
        const auto node = bin->selectedPlaylistNode();
        return node && node->displayName() == QLatin1String("Backgrounds");
    };
    if (outline && outline->model()->rowCount() > 1) {
        const QModelIndex row = outline->model()->index(1, 0);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(row).center());
        TSTestSupport::processEventsFor(250);
    }
    if (!backgroundsSelected())
        driveFault(QStringLiteral("the Backgrounds playlist could not be selected in the media bin"));
    bin->triggerIndexPath(TSIndexPath{0, 0});
    if (QAction* messages = menuAction(program, QStringLiteral("openAnnouncements")))
        messages->trigger();
    TSTestSupport::processEventsFor(2000);

    std::fprintf(stderr, "soak: scoreboard %s, output window %s, display link %s\n", screen->isScoreboardLive() ? "live" : "off",
                 TSRendererHelper::instance()->isDisplayLinkRunning() ? "drawn" : "not drawn",
                 TSRendererHelper::instance()->isDisplayLinkRunning() ? "running" : "stopped");
    QAction* next = menuAction(program, QStringLiteral("goToNextBackground"));
    QAction* previous = menuAction(program, QStringLiteral("goToPreviousBackground"));
    QAction* clearProps = menuAction(program, QStringLiteral("clearProps"));
    QAction* recorderAction = menuAction(program, QStringLiteral("openOutputRecorder"));

    g_clock.start();
    g_warnings = 0;
    g_unexpected = 0;
    std::vector<std::thread> drivers;
    drivers.emplace_back(serialDriver, std::ref(shared));
    drivers.emplace_back(udpDriver, std::ref(shared));
    drivers.emplace_back(remoteDriver, std::ref(shared));
    drivers.emplace_back(apiDriver, std::ref(shared));
    const int driverCount = int(drivers.size());

    QFile csv(QDir(options.out).filePath(QStringLiteral("soak.csv")));
    csv.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream csvOut(&csv);
    csvOut << SoakReport::csvHeader() << '\n';
    csvOut.flush();

    QList<SoakSample> samples;
    bool recording = false, recorderStarted = false, wasRecording = false;
    int minute = 0, half = 0;
    TSRendererHelper::instance()->takeDisplayLinkStatistics();
    qint64 lastControllerFrames = 0, lastDatagrams = 0, lastRemote = 0, lastRemoteFailures = 0, lastApi = 0, lastApiFailures = 0;

    auto* messages = dynamic_cast<TSAnnouncementController*>(program.announcementsController());
    qint64 messageCheckAt = 0, recordingCheckAt = 0, connectCheckAt = 0;
    bool messageWanted = false;
    QString recordingPath;
    QTimer schedule;
    schedule.setInterval(1000);
    QObject::connect(&schedule, &QTimer::timeout, [&] {
        const qint64 s = g_clock.elapsed() / 1000;
        // Every 30 s a message shows, and is cleared 15 s later; a second on,
        // the message module holds it, or holds none.
        if (messageCheckAt && s >= messageCheckAt) {
            messageCheckAt = 0;
            const bool shown = messages && !messages->messageSlideLookup().isEmpty();
            if (shown != messageWanted)
                driveFault(messageWanted ? QStringLiteral("the message sent is not shown")
                                         : QStringLiteral("the message is still shown after Clear Props"));
        }
        if (s / 15 != half) {
            half = int(s / 15);
            messageWanted = half % 2 == 1;
            if (messageWanted && messages && messages->sendButton() && messages->sendButton()->isEnabled()) {
                logEvent(QStringLiteral("message sent"));
                messages->sendButton()->click();
            } else if (clearProps) {
                logEvent(QStringLiteral("Clear Props"));
                clearProps->trigger();
            }
            messageCheckAt = s + 1;
        }
        // A line that went away is opened again by the program once it is
        // back: five seconds on it is open.
        if (shared.replugged.exchange(false))
            connectCheckAt = s + 5;
        if (connectCheckAt && s >= connectCheckAt) {
            connectCheckAt = 0;
            if (const auto console = wrapperNamed(QStringLiteral("Court Console")); !console || !console->isConnected())
                driveFault(QStringLiteral("the console's line is back but its device is not connected"));
        }
        // A recording stopped a few seconds ago is a file with frames.
        if (recordingCheckAt && s >= recordingCheckAt) {
            recordingCheckAt = 0;
            if (QFileInfo(recordingPath).size() <= 0)
                driveFault(QStringLiteral("the recording %1 was not written").arg(recordingPath));
            // TS_SOAK_TRIM=1: how much of what the recorder left resident the
            // C library gives back (freed, but kept in its arenas).
            if (qEnvironmentVariableIntValue("TS_SOAK_TRIM") == 1) {
                const double before = procStatus("VmRSS:") / 1024.0;
                ::malloc_trim(0);
                std::lock_guard<std::mutex> lock(g_logLock);
                if (g_log)
                    std::fprintf(g_log, "%8.1f soak: malloc_trim: resident %.1f MB, then %.1f MB\n", g_clock.elapsed() / 1000.0,
                                 before, procStatus("VmRSS:") / 1024.0);
            }
        }
        // Every minute the other movie.
        if (s / 60 != minute) {
            minute = int(s / 60);
            if (QAction* step = minute % 2 ? next : previous) {
                logEvent(QStringLiteral("background step"));
                step->trigger();
            }
        }
        // The recorder for the fifth minute of every ten.
        const bool wantRecording = (s / 60) % 10 == 5;
        if (wantRecording != recording && recorderAction) {
            recorderAction->trigger();
            TSTestSupport::processEventsFor(50);
            QWidget* window = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("outputRecorderWindow") || w->findChild<QWidget*>(QStringLiteral("outputRecorderWindow")))
                    window = w;
            if (window) {
                if (wantRecording) {
                    recordingPath = QDir(options.out).filePath(QStringLiteral("recording-%1.mov").arg(s / 600));
                    if (auto* field = window->findChild<QLineEdit*>(QStringLiteral("pathField")))
                        field->setText(recordingPath);
                    else
                        driveFault(QStringLiteral("the recorder has no path field"));
                } else {
                    recordingCheckAt = s + 3;
                }
                if (auto* record = window->findChild<QPushButton*>(QStringLiteral("recordButton"))) {
                    causeWarningsFor(5000);
                    logEvent(wantRecording ? QStringLiteral("recorder started") : QStringLiteral("recorder stopped"));
                    record->click();
                    recording = wantRecording;
                    recorderStarted = recorderStarted || wantRecording;
                } else {
                    driveFault(QStringLiteral("the recorder has no Record button"));
                }
            } else {
                driveFault(QStringLiteral("Output Recorder opened no window"));
            }
        }
        wasRecording = wasRecording || recording;
    });
    schedule.start();

    QTimer sampler;
    sampler.setInterval(kSampleSeconds * 1000);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // The drivers hold still; the last values sent reach the output.
        shared.idle = 0;
        shared.paused = true;
        TSTestSupport::waitUntil([&] { return shared.idle.load() >= driverCount; }, 3000);
        SoakSample sample;
        {
            std::lock_guard<std::mutex> lock(shared.lock);
            sample.homeSent = shared.home;
            sample.visitorSent = shared.visitor;
        }
        const qint64 sentAt = shared.lastSendMs.load();
        QElapsedTimer waited;
        waited.start();
        TSTestSupport::waitUntil(
            [&] { return shownText(QStringLiteral("teamOneScore")) == sample.homeSent && shownText(QStringLiteral("teamTwoScore")) == sample.visitorSent; },
            2000);
        sample.homeShown = shownText(QStringLiteral("teamOneScore"));
        sample.visitorShown = shownText(QStringLiteral("teamTwoScore"));
        if (sample.homeShown == sample.homeSent && sample.visitorShown == sample.visitorSent)
            sample.scoreLatencyMs = double(g_clock.elapsed() - sentAt);
        if (auto card = screen->scoreCard()) {
            sample.homeCard = card->valueForKey(QStringLiteral("teamOneScore")).toString();
            sample.visitorCard = card->valueForKey(QStringLiteral("teamTwoScore")).toString();
        }
        TSDisplayLink::Statistics frames = TSRendererHelper::instance()->takeDisplayLinkStatistics();
        shared.paused = false;
        const double sampledAt = g_clock.elapsed() / 1000.0;

        sample.seconds = g_clock.elapsed() / 1000.0;
        sample.residentMB = procStatus("VmRSS:") / 1024.0;
        sample.threads = procStatus("Threads:");
        sample.fileDescriptors = openDescriptors();
        std::sort(frames.durations.begin(), frames.durations.end());
        if (!frames.durations.empty()) {
            sample.frameMedianMs = frames.durations[frames.durations.size() / 2] * 1000;
            sample.frameWorstMs = frames.durations.back() * 1000;
            if (sample.frameWorstMs > 3 * sample.frameMedianMs) {
                // When it began, on the soak's clock.
                const double ago = std::chrono::duration<double>(std::chrono::steady_clock::now() - frames.longestEnded).count();
                logEvent(QStringLiteral("a frame of %1 ms (median %2 ms) began at %3 s")
                             .arg(sample.frameWorstMs, 0, 'f', 1)
                             .arg(sample.frameMedianMs, 0, 'f', 1)
                             .arg(sampledAt - ago - frames.longest, 0, 'f', 2));
            }
        }
        sample.frames = qint64(frames.callbacks);
        sample.skipped = qint64(frames.skipped);
        sample.recording = wasRecording;
        sample.recorderStarted = recorderStarted;
        sample.reconnected = shared.reconnected.exchange(false);
        sample.warnings = g_warnings.exchange(0);
        sample.unexpectedWarnings = g_unexpected.exchange(0);
        sample.driveFaults = g_driveFaults.exchange(0);
        sample.controllerFrames = shared.controllerFrames - lastControllerFrames;
        sample.datagrams = shared.datagrams - lastDatagrams;
        sample.remoteRequests = shared.remoteRequests - lastRemote;
        sample.remoteFailures = shared.remoteFailures - lastRemoteFailures;
        sample.apiRequests = shared.apiRequests - lastApi;
        sample.apiFailures = shared.apiFailures - lastApiFailures;
        lastControllerFrames = shared.controllerFrames;
        lastDatagrams = shared.datagrams;
        lastRemote = shared.remoteRequests;
        lastRemoteFailures = shared.remoteFailures;
        lastApi = shared.apiRequests;
        lastApiFailures = shared.apiFailures;
        recorderStarted = false;
        wasRecording = recording;
        samples.append(sample);
        csvOut << SoakReport::csvLine(sample) << '\n';
        csvOut.flush();
        std::fprintf(stderr, "soak: %s\n", qPrintable(SoakReport::csvLine(sample)));
        if (sample.seconds >= options.minutes * 60)
            QCoreApplication::exit(0);
    });
    sampler.start();
    app.exec();

    shared.running = false;
    shared.paused = false;
    for (std::thread& t : drivers)
        t.join();
    program.applicationWillTerminate();
    // The recordings (two gigabytes a minute) were checked when they ended.
    for (const QString& recording : QDir(options.out).entryList({QStringLiteral("recording-*.mov")}, QDir::Files))
        QFile::remove(QDir(options.out).filePath(recording));

    const double warmUp = std::min(300.0, options.minutes * 60 / 4);
    SoakReport::writePlot(samples, QDir(options.out).filePath(QStringLiteral("soak.png")));
    const QStringList failures = SoakReport::failures(samples, warmUp);
    const QString summary = SoakReport::summary(samples, warmUp);
    std::printf("soak: %s: %s\n", failures.isEmpty() ? "PASS" : "FAIL", qPrintable(summary));
    for (const QString& failure : failures)
        std::printf("soak:   %s\n", qPrintable(failure));
    std::fflush(stdout);
    delegate.reset();
    qInstallMessageHandler(nullptr);
    if (g_log)
        std::fclose(g_log);
    return failures.isEmpty() ? 0 : 1;
}
