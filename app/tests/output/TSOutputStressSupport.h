/*
 * Brings up the whole application inside a test process, feeds it two streams of console data and
 * lets the test work its windows through menus, buttons and typed keys. Starting resets the stored
 * state, writes a bundle that names a pty and a UDP port, launches the delegate on that bundle and
 * then starts one sender thread for each line. The senders share only atomics, the pty descriptor
 * and the port with the test's thread. Stopping undoes this in reverse: senders first, then the
 * delegate, then the descriptors. The menu, pane and sport helpers need the delegate that a start
 * creates.
 */
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "../TSAppTestSupport.h"
#include "TSAppDelegate.h"
#include "TSDaktronicsFrames.h"
#include "TSDisplaySettingsController.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSOutputPrefsPanes.h"
#include "TSPaths.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"
#include "TivWindowController.h"

// The program on a basketball bundle whose two Daktronics consoles (one on a
// pty, one over UDP on 127.0.0.1) send controller frames from threads of
// their own while the test drives the windows.
namespace TSOutputStressSupport {

// Types a number into a field and presses Return, as the operator does.
inline void typeInto(QSpinBox* field, int value)
{
    field->setFocus();
    // Selecting the old number makes the typed digits replace it: 1920 typed over 1280 gives 1920,
    // not digits added to 1280.
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    // Return commits the edit, so the test need not move the focus away.
    QTest::keyClick(field, Qt::Key_Return);
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back. The
// socket is closed before returning so that the program can bind the port itself. The result is 0
// when either call fails.
inline quint16 freeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The sender threads capture this object, so it must stay in place while they run; its atomic
// members already rule out copying and moving.
class Program {
public:
    // Also covers a test that leaves early through a failed ASSERT: a sender still joinable when
    // its std::thread is destroyed would end the process.
    ~Program() { stop(); }

    // Starts the program with that output size (centred, not scaled), or
    // with the display settings a new installation has when none is given;
    // false when it did not come up on the basketball screen.
    bool start(const std::optional<QSize>& outputSize, bool consoles = true)
    {
        resetAppState();
        // Loops over a copy of the list, since removing documents while walking the controller's
        // own list could invalidate the iteration.
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        auto display = TSDisplaySettingsController::sharedController().displaySettings();
        if (!display)
            return false;
        // Without a size, the display settings stay as the reset left them.
        if (outputSize) {
            display->setOutputWidth(outputSize->width());
            display->setOutputHeight(outputSize->height());
            display->setScaleToFit(false);
            display->setScreenPosition(4);
            display->setEnableOutPutScreen(false);
            display->setShowOutputAtLaunch(false);
        }

        // The serial console's line: a pty whose master this side writes.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return false;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // Copied at once, because ptsname returns a static buffer that a later call may overwrite.
        const QByteArray slave = ::ptsname(m_master);
        // Writes never fail for want of a reader.
        m_keepOpen = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // The port has to be known before the device file is written, and the UDP sender later
        // aims at the same number.
        m_udpPort = freeUdpPort();
        const QString bundle = TSPaths::dataHome() + QStringLiteral("/Stress.tivsb");
        TSPaths::makeFolder(bundle);
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        const QByteArray devices =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<devices>"
                           "<device deviceLabel=\"Court Console\" deviceID=\"0F4F54A6-9C1E-4C7B-8E55-3A1D2B6C7E01\" reconnect=\"1\">"
                           "<TSProtocolParserDaktronics behavior=\"1\"><TSSerialHardwareCommunicator interface=\"%1\" "
                           "speed=\"19200\" dataBits=\"8\" parity=\"0\" stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/>"
                           "</TSProtocolParserDaktronics></device>"
                           "<device deviceLabel=\"Table Console\" deviceID=\"6B2A9E31-5D47-4F0C-A8B2-91C3E4D5F602\" reconnect=\"1\">"
                           "<TSProtocolParserDaktronics behavior=\"1\"><TSUDPNetworkHardwareCommunicator port=\"%2\" mode=\"2\"/>"
                           "</TSProtocolParserDaktronics></device></devices>\n")
                .arg(QString::fromLocal8Bit(slave).toHtmlEscaped())
                .arg(m_udpPort)
                .toUtf8();
        if (!TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), devices))
            return false;

        m_delegate = std::make_unique<TSAppDelegate>(&m_dialogs);
        if (!m_delegate->applicationWillFinishLaunching())
            return false;
        // A sport is chosen only if launching has not already brought up a sport screen.
        if (!m_delegate->sportViewController() && !chooseSport(QStringLiteral("BasketballButton")))
            return false;
        m_delegate->window()->resize(1100, 700);
        m_delegate->window()->show();
        // The senders start last, so a start that fails earlier leaves no threads behind.
        if (consoles)
            startConsoles();
        return m_delegate->sportViewController() != nullptr;
    }

    // May be called again, as the destructor does after a test's own call: the thread list is then
    // empty, the delegate null and the descriptors -1.
    void stop()
    {
        // Each sender sees the flag after its current send and sleep of 10 or 20 ms. The pty
        // master is non-blocking, so a full line can't hold up the join.
        m_running = false;
        for (std::thread& t : m_consoles)
            t.join();
        // Joining a thread twice throws, so the joined ones are dropped.
        m_consoles.clear();
        if (m_delegate) {
            m_delegate->applicationWillTerminate();
            m_delegate.reset();
        }
        // Closed only after the join, since the serial sender writes to m_master. Going through
        // pointers lets the loop set the members themselves to -1.
        for (int* fd : {&m_master, &m_keepOpen})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    TSAppDelegate& delegate() { return *m_delegate; }
    ScriptedDialogs& dialogs() { return m_dialogs; }

    // The menu bar's item of that name.
    QAction* menuItem(const QString& name) const
    {
        // Looks through each top-level menu and everything it owns, by object name. The delegate
        // and its window must exist.
        for (QAction* top : m_delegate->window()->menuBar()->actions())
            if (top->menu())
                if (QAction* found = top->menu()->findChild<QAction*>(name))
                    return found;
        return nullptr;
    }

    // Preferences… ▸ Display, as the operator opens it; null when missing.
    TSDisplayPrefsView* openDisplayPane()
    {
        if (QAction* open = menuItem(QStringLiteral("openPrefs")))
            open->trigger();
        TivPreferenceController* prefs = m_delegate->preferenceController();
        if (!prefs)
            return nullptr;
        // The tab is selected before its page is looked up, so the returned pane is the one in
        // front when keys are typed into it.
        prefs->toolbarSelectTabBarItemByIdentifier(QStringLiteral("DisplayTab"));
        QWidget* page = prefs->pageForIdentifier(QStringLiteral("DisplayTab"));
        return page ? page->findChild<TSDisplayPrefsView*>() : nullptr;
    }

    // File ▸ Choose Sport…, then the sport's button.
    bool chooseSport(const QString& button)
    {
        // The window is tested first because menuItem dereferences it.
        if (QAction* choose = m_delegate->window() ? menuItem(QStringLiteral("showSportsSelector")) : nullptr)
            choose->trigger();
        QWidget* selector = m_delegate->sportSelectorWindow();
        auto* sport = selector ? selector->findChild<QPushButton*>(button) : nullptr;
        if (!sport)
            return false;
        sport->click();
        return m_delegate->sportViewController() != nullptr;
    }

    // Controller frames and datagrams sent so far.
    qint64 framesSent() const { return m_frames.load(); }

private:
    void startConsoles()
    {
        // Set before the threads are created; otherwise a sender could find it false and finish at
        // once.
        m_running = true;
        m_consoles.emplace_back([this] {
            qint64 n = 0;
            while (m_running.load()) {
                ++n;
                // The score rises by one every 100 rounds, about once a second, and wraps after
                // 199: round 12345 gives 123, padded to " 123".
                const QByteArray home = QByteArray::number(n / 100 % 200).rightJustified(4, ' ');
                const QByteArray data = daktronicsRTDFrame(0, "12:00") + daktronicsRTDFrame(107, home);
                // Only a complete write is counted; when the pty's buffer is full the round is
                // passed over and the next one tries again.
                if (::write(m_master, data.constData(), size_t(data.size())) == data.size())
                    ++m_frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        m_consoles.emplace_back([this] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(m_udpPort);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            qint64 n = 0;
            while (m_running.load()) {
                ++n;
                // Changes every 50 rounds, again about once a second, and runs from 0 to 9: round
                // 260 gives " 5".
                const QByteArray fouls = QByteArray::number(n / 50 % 10).rightJustified(2, ' ');
                const QByteArray datagram = daktronicsRTDFrame(237, fouls) + daktronicsRTDFrame(121, " 3");
                if (::sendto(fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof to) == datagram.size())
                    ++m_frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::close(fd);
        });
    }

    // Declared before the delegate, which holds a pointer to it, so it is destroyed after the
    // delegate.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TSAppDelegate> m_delegate;
    std::vector<std::thread> m_consoles;
    std::atomic<bool> m_running{false};
    // Raised by both senders and read by the test's thread. One count stands for one write or
    // datagram, each carrying two controller frames.
    std::atomic<qint64> m_frames{0};
    // -1 means not open, as 0 is a valid descriptor.
    int m_master = -1, m_keepOpen = -1;
    quint16 m_udpPort = 0;
};

} // namespace TSOutputStressSupport
