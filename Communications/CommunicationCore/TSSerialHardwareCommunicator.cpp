/*
 * Drives one serial port through POSIX terminal calls, from listing the ports and storing the
 * settings to opening, reading, writing and closing the line. activate() opens and locks the
 * device, applies the settings and starts a reader thread that polls the port together with a wake
 * pipe. Received chunks travel as queued calls to the main thread and end in the serial parser,
 * but not before read() has been called. The two threads share a ReadState, and a generation
 * number marks which opening a queued call belongs to. closeSerialPort() joins the reader before
 * it touches the descriptor, and deactivate() adds the state change and the notice to the parser.
 */
#include "TSSerialHardwareCommunicator.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSProtocolParser.h"
#include "TSSerialRate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSerialPortInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Shared by the communicator and its reader thread through a shared_ptr, so the wake pipe stays
// open until the last of the two lets go.
struct TSSerialHardwareCommunicator::ReadState {
    int fd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    // Copy of m_generation at the time the reader started; queued calls carry it so that the main
    // thread can tell an earlier opening from the present one.
    quint64 generation = 0;
    std::atomic<bool> stop{false};
    // Set by read(). Until then the loop asks the port for no input events, and received bytes
    // wait in the driver.
    std::atomic<bool> handlerInstalled{false};

    // Ends a poll() that has no time-out, so that the loop looks at its flags again. Set the flag
    // first, then call this.
    void wake() const
    {
        if (wakeWrite >= 0) {
            const char byte = 1;
            // The pipe is non-blocking. If it is full the byte is lost, but a full pipe is
            // readable and wakes the loop just the same, so the result does not matter.
            [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
        }
    }
    // Closes the pipe ends only; fd is borrowed from m_fd, which closeSerialPort() closes.
    ~ReadState()
    {
        if (wakeRead >= 0)
            ::close(wakeRead);
        if (wakeWrite >= 0)
            ::close(wakeWrite);
    }
};

namespace {

// The answer counts only when ok is true: 9600 gives B9600 and true, 250000 gives B0 and false. B0
// is a real terminal constant (hang up), so it must not be applied on a false ok.
speed_t speedConstant(qint32 rate, bool* ok)
{
    *ok = true;
    switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: *ok = false; return B0;
    }
}

} // namespace

TSSerialHardwareCommunicator::TSSerialHardwareCommunicator() = default;

TSSerialHardwareCommunicator::~TSSerialHardwareCommunicator()
{
    // The reader thread uses this object and must be joined before the members go. The parser is
    // not told, unlike in deactivate().
    closeSerialPort();
}

TSHardwareCommunicatorClass TSSerialHardwareCommunicator::communicatorClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSSerialHardwareCommunicator");
    cls.communicatorType = 1;
    cls.hardwareTypeName = QStringLiteral("Serial");
    cls.setupViewNibName = QStringLiteral("TSSerialConfiguration");
    cls.availableInterfaces = &TSSerialHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSSerialHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement& e) -> std::shared_ptr<TSHardwareCommunicator> { return initWithXML(e); };
    return cls;
}

QList<TSHardwareInterfaceDescription> TSSerialHardwareCommunicator::availableInterfaces()
{
    QList<TSHardwareInterfaceDescription> result;
    QStringList paths;
    auto add = [&](const QString& path, const QString& name) {
        // A port found by both scans below is listed once, under the name the port enumeration
        // gave it, as that scan runs first.
        if (paths.contains(path))
            return;
        paths.append(path);
        TSHardwareInterfaceDescription entry;
        entry.insert(TSHardwareInterfaceUniqueIdentifier, path);
        entry.insert(TSHardwareInterfaceType, 1u);
        entry.insert(TSHardwareInterfaceDisplayName, name);
        result.append(entry);
    };
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        add(port.systemLocation(), port.portName());
    // USB serial adapters, also where the port enumeration misses them (no
    // udev, as in containers).
    const QDir devices(QStringLiteral("/dev"));
    // Device nodes are not regular files, so QDir::System is needed for them to show up.
    for (const QString& name :
         devices.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System | QDir::Files, QDir::Name))
        add(devices.filePath(name), name);
    return result;
}

std::shared_ptr<TSSerialHardwareCommunicator> TSSerialHardwareCommunicator::initWithXML(const TSXMLElement& element)
{
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->restoreConnectionProperties(element);
    return serial;
}

// An element with another name changes no setting, yet the display name is still refreshed and the
// answer is true.
bool TSSerialHardwareCommunicator::restoreConnectionProperties(const TSXMLElement& element)
{
    if (element.name() == className()) {
        m_devicePath = TSCommXML::attribute(element, QStringLiteral("interface"));
        // A new setting needs an entry here, one in serializedConnectionProperties() and one in
        // currentSettings(), or it is not restored, not stored, or not noticed when edited.
        const std::pair<const char*, qint32*> settings[] = {
            {"speed", &m_speed},       {"dataBits", &m_dataBits}, {"parity", &m_parity},
            {"stopBits", &m_stopBits}, {"hfcInput", &m_hfci},     {"hfcOutput", &m_hfco},
        };
        for (const auto& [name, setting] : settings) {
            const QString value = TSCommXML::attribute(element, QString::fromLatin1(name));
            // A missing attribute keeps the value the setting already has, which is -1 on a fresh
            // object.
            if (!value.isNull())
                *setting = qint32(TSCommXML::integerValue(value));
        }
    }
    updateDisplayName();
    return true;
}

// Unset numbers are written as -1 rather than left out; only an empty path is omitted.
TSXMLElement TSSerialHardwareCommunicator::serializedConnectionProperties() const
{
    TSXMLElement element(className());
    if (!m_devicePath.isEmpty())
        element.setAttribute(QStringLiteral("interface"), m_devicePath);
    element.setAttribute(QStringLiteral("speed"), QString::number(m_speed));
    element.setAttribute(QStringLiteral("dataBits"), QString::number(m_dataBits));
    element.setAttribute(QStringLiteral("parity"), QString::number(m_parity));
    element.setAttribute(QStringLiteral("stopBits"), QString::number(m_stopBits));
    element.setAttribute(QStringLiteral("hfcInput"), QString::number(m_hfci));
    element.setAttribute(QStringLiteral("hfcOutput"), QString::number(m_hfco));
    return element;
}

QString TSSerialHardwareCommunicator::activeStateLabel() const
{
    return isActive() ? QStringLiteral("Connected") : QStringLiteral("Not Connected");
}

// The port list is fetched once per object and kept. An adapter plugged in after that is not found
// in it and goes by its path, and an empty path leaves the name as it was.
void TSSerialHardwareCommunicator::updateDisplayName()
{
    if (m_devicePath.isEmpty())
        return;
    if (!m_haveCachedInterfaces) {
        m_cachedInterfaces = availableInterfaces();
        m_haveCachedInterfaces = true;
    }
    for (const auto& entry : m_cachedInterfaces) {
        if (entry.value(TSHardwareInterfaceUniqueIdentifier).toString() == m_devicePath) {
            setDisplayName(entry.value(TSHardwareInterfaceDisplayName).toString());
            return;
        }
    }
    // A port typed in by hand (a pty, a port not listed) is named by its path.
    setDisplayName(m_devicePath);
}

// Null when there is no parser or when it is not one for serial lines; callers have to test it.
TSSerialProtocolParser* TSSerialHardwareCommunicator::serialParser() const
{
    return dynamic_cast<TSSerialProtocolParser*>(parser().get());
}

void TSSerialHardwareCommunicator::applyParserPreferences()
{
    TSSerialProtocolParser* p = serialParser();
    if (!p)
        return;
    // Only -1 counts as unset. With a preferred speed of 9600, -1 becomes 9600 and 19200 stays; a
    // parity of 0 is a choice (none) and stays too.
    auto take = [](qint32& setting, std::optional<qint32> answer) {
        if (setting == -1 && answer)
            setting = *answer;
    };
    take(m_speed, p->preferredSpeedForSerialHardware(this));
    take(m_dataBits, p->preferredDataBitsForSerialHardware(this));
    take(m_parity, p->preferredParityForSerialHardware(this));
    take(m_stopBits, p->preferredStopBitsForSerialHardware(this));
    take(m_hfci, p->preferredHardwareFlowControlInputForSerialHardware(this));
    take(m_hfco, p->preferredHardwareFlowControlOutputForSerialHardware(this));
}

// Snapshot compared as a whole in updateFromConfig(), so both sides of the comparison must come
// from here.
TSSerialHardwareCommunicator::OpenedSettings TSSerialHardwareCommunicator::currentSettings() const
{
    return {m_devicePath, {m_speed, m_dataBits, m_parity, m_stopBits, m_hfci, m_hfco}};
}

void TSSerialHardwareCommunicator::updateFromConfig()
{
    updateDisplayName();
    // m_opened holds the settings of the last attempt, also of a failed one. Without an edit, the
    // reason for that failure therefore stays on show.
    if (currentSettings() == m_opened)
        return;
    if (!isActive()) {
        // A reason about other settings would mislead.
        setLastError(QString());
        return;
    }
    // Still reading the old port: reopened on the new one, or its failure shown.
    qCInfo(lcCommSerial, "serial settings changed: reopening %s", qPrintable(m_devicePath));
    // activate() returns at once while the device is active, so it has to be closed first. The new
    // reader starts with delivery off, and read() has to be called again after the reopening.
    deactivate();
    activate();
}

// Tells only that the device node exists, not that it can be opened.
bool TSSerialHardwareCommunicator::isInterfacePresent() const
{
    return !m_devicePath.isEmpty() && QFileInfo::exists(m_devicePath);
}

// The order matters: open, lock, save the old attributes, set the new ones, start the reader, tell
// the parser, become active. A failure on the way closes the descriptor, sets the last error and
// leaves the device inactive.
void TSSerialHardwareCommunicator::activate()
{
    if (isActive())
        return;
    closeSerialPort();
    // Recorded before the first early return, so that a failed attempt is remembered as well.
    m_opened = currentSettings();

    if (m_devicePath.isEmpty()) {
        setLastError(tr("No port is chosen: choose one with the Configure\u2026 button."));
        return;
    }
    const QByteArray path = QFile::encodeName(m_devicePath);
    // O_NOCTTY keeps the port from becoming the process's controlling terminal. O_NONBLOCK keeps
    // open() from waiting for a carrier, and lets writeData() see EAGAIN instead of hanging on a
    // full buffer.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Copied at once, because logging and string building may change errno.
        const int error = errno;
        // Tried again every few seconds while it refuses: said once.
        logRepeatedFailure(lcCommSerial, QStringLiteral("failed to open serial port (%1) %2").arg(error).arg(m_devicePath));
        if (error == ENOENT)
            setLastError(tr("%1 does not exist: plug the adapter in, or choose its port with the Configure\u2026 button.")
                             .arg(m_devicePath));
        else if (error == EBUSY)
            // Another program holds the line for itself.
            setLastError(tr("%1 is in use by another program.").arg(m_devicePath));
        else if (error == EACCES || error == EPERM)
            setLastError(tr("%1 may not be opened (%2): add your user to the dialout group.")
                             .arg(m_devicePath, QString::fromLocal8Bit(std::strerror(error))));
        else
            setLastError(tr("%1 could not be opened: %2.").arg(m_devicePath, QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    // The line is this device's alone: a port another program (or another
    // device of this one) holds is refused before its settings or bytes are
    // touched. A stale path that now names someone else's terminal (a pty
    // number given out again) is never read from.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        logRepeatedFailure(lcCommSerial, QStringLiteral("serial port %1 is in use (%2)").arg(m_devicePath).arg(error));
        setLastError(error == EWOULDBLOCK ? tr("%1 is in use by another program.").arg(m_devicePath)
                                          : tr("%1 could not be opened: %2.")
                                                .arg(m_devicePath, QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    // And no other program may open it while it is held: flock is only
    // advisory, a reader that does not ask would take half the frames.
    if (::ioctl(fd, TIOCEXCL) != 0)
        qCWarning(lcCommSerial, "serial port %s could not be held exclusively (%d)", qPrintable(m_devicePath), errno);
    m_fd = fd;

    // Taken before the first change, so that closeSerialPort() can hand the line back as it was
    // found.
    m_haveSavedAttributes = ::tcgetattr(fd, &m_savedAttributes) == 0;
    if (!m_haveSavedAttributes)
        qCWarning(lcCommSerial, "failed to get original serial port attrs %d", errno);

    termios attrs = m_savedAttributes;
    QString description = QStringLiteral("baud:%1 ").arg(m_speed);
    // A rate without a terminal constant (250000, 31250 ...) goes to the
    // driver as a number once the other settings are in place.
    bool numericRate = false;
    // Three outcomes: 115200 has a constant and goes into attrs; 250000 has none and is set as a
    // number further down; 0 or a negative number other than -1 is reported and leaves the rate
    // alone.
    if (m_speed != -1) {
        bool known = false;
        const speed_t constant = speedConstant(m_speed, &known);
        if (known) {
            ::cfsetispeed(&attrs, constant);
            ::cfsetospeed(&attrs, constant);
        } else if (m_speed > 0) {
            numericRate = true;
        } else {
            qCWarning(lcCommSerial, "baud rate %d is not a rate; the line keeps its own", m_speed);
        }
    }

    // PARENB turns parity on and PARODD chooses odd. Even has to clear PARODD, since the port may
    // have been left on odd by its last user. Values other than 0, 1 and 2 leave both bits alone.
    switch (m_parity) {
    case 0:
        description += QStringLiteral("parity:none ");
        attrs.c_cflag &= ~PARENB;
        break;
    case 1:
        description += QStringLiteral("parity:odd ");
        attrs.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        description += QStringLiteral("parity:even ");
        attrs.c_cflag |= PARENB;
        attrs.c_cflag &= ~PARODD;
        break;
    default:
        break;
    }

    attrs.c_cflag &= ~CSIZE;
    switch (m_dataBits) {
    case 5: description += QStringLiteral("data-bits:5 "); attrs.c_cflag |= CS5; break;
    case 6: description += QStringLiteral("data-bits:6 "); attrs.c_cflag |= CS6; break;
    case 7: description += QStringLiteral("data-bits:7 "); attrs.c_cflag |= CS7; break;
    case 8: description += QStringLiteral("data-bits:8 "); attrs.c_cflag |= CS8; break;
    default: break;
    }

    // CSTOPB set means two stop bits. A value other than 1 or 2 leaves the bit as the port had it.
    if (m_stopBits == 1) {
        description += QStringLiteral("stop-bits:1 ");
        attrs.c_cflag &= ~CSTOPB;
    } else if (m_stopBits == 2) {
        description += QStringLiteral("stop-bits:2 ");
        attrs.c_cflag |= CSTOPB;
    }

    // Linux has one RTS/CTS flag; DTR, DSR and carrier flow control do not exist.
    const bool rts = m_hfci == 1;
    const bool dtr = m_hfci == 2;
    const bool cts = m_hfco == 3;
    const bool dsr = m_hfco == 4;
    const bool car = m_hfco == 5;
    description += rts ? QStringLiteral("RTS:YES ") : QStringLiteral("RTS:NO ");
    description += dtr ? QStringLiteral("DTR:YES ") : QStringLiteral("DTR:NO ");
    description += cts ? QStringLiteral("CTS:YES ") : QStringLiteral("CTS:NO ");
    description += dsr ? QStringLiteral("DSR:YES ") : QStringLiteral("DSR:NO ");
    description += car ? QStringLiteral("CAR:YES ") : QStringLiteral("CAR:NO ");
    // One flag covers both directions, so asking for either side turns on both: an input setting
    // of 1 with an output setting of -1 still makes the line obey CTS.
    if (rts || cts)
        attrs.c_cflag |= CRTSCTS;
    else
        attrs.c_cflag &= ~CRTSCTS;
    // Only a warning: the port is opened without these.
    if (dtr || dsr || car)
        qCWarning(lcCommSerial, "DTR, DSR and carrier flow control are not supported on this system; not applied");

    // Without ICANON bytes arrive at once instead of line by line. Without ISIG a byte such as
    // 0x03 raises no signal, and without ECHO received bytes are not sent back to the device.
    attrs.c_lflag &= ~(ICANON | ISIG | ECHO | ECHOE | IEXTEN);
    // Output processing could turn a 0x0A inside a frame into 0x0D 0x0A.
    attrs.c_oflag &= ~OPOST;
    // Frames are binary: the terminal driver must not map CR, strip the
    // eighth bit or take XON/XOFF out of the stream.
    attrs.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);

    int error = ::tcsetattr(fd, TCSANOW, &attrs) == 0 ? 0 : errno;
    if (error == 0 && numericRate) {
        // Has to follow tcsetattr(), which writes the rate held in attrs and would undo a numeric
        // one.
        error = tsSetSerialRate(fd, unsigned(m_speed));
        // A refused rate leaves the line as it was found.
        if (error != 0 && m_haveSavedAttributes)
            ::tcsetattr(fd, TCSANOW, &m_savedAttributes);
    }
    if (error != 0) {
        qCWarning(lcCommSerial, "error setting serial port attrs %d %s", error, qPrintable(description));
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        // Makes isOpen() false and lets writeData() and closeSerialPort() see that there is no
        // port.
        m_fd = -1;
        setLastError(tr("%1 refused the line settings: %2.").arg(m_devicePath, QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    qCInfo(lcCommSerial, "set serial port attrs %s", qPrintable(description));

    startReader();
    // startReader() reports failure only by leaving m_readState null.
    if (!m_readState) {
        qCWarning(lcCommSerial, "failed to create dispatch source");
        closeSerialPort();
        setLastError(tr("%1 could not be read.").arg(m_devicePath));
        return;
    }

    // The descriptor and the reader are ready here, so the parser may call read() or writeData()
    // from this callback. The device is marked active only afterwards.
    if (TSSerialProtocolParser* p = serialParser())
        p->serialPortDidConnectForSerialHardware(this);
    setLastError(QString());
    endRepeatedFailure();
    setActive(true);
}

void TSSerialHardwareCommunicator::deactivate()
{
    // Done even when inactive: a port that kept refusing was never active, but its run of failures
    // ends here.
    endRepeatedFailure();
    if (!isActive())
        return;
    setLastError(QString());
    // Closed and marked inactive before the parser hears of it, so that its callback finds no open
    // port.
    closeSerialPort();
    setActive(false);
    if (TSSerialProtocolParser* p = serialParser())
        p->serialPortDidDisconnectForSerialHardware(this);
}

// Only the first call after an opening has an effect. The wake is needed because the loop may be
// in a poll() that was set up without POLLIN. Without a reader the call does nothing.
void TSSerialHardwareCommunicator::read()
{
    if (m_readState && !m_readState->handlerInstalled.exchange(true))
        m_readState->wake();
}

void TSSerialHardwareCommunicator::startReader()
{
    stopReader();
    int pipeFds[2];
    // Non-blocking on both ends: the reader drains the pipe until read() fails, and wake() must
    // not block its caller.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto state = std::make_shared<ReadState>();
    state->fd = m_fd;
    state->wakeRead = pipeFds[0];
    state->wakeWrite = pipeFds[1];
    // A new number makes chunks and line-loss notices still queued from an earlier reader
    // recognisable as stale.
    state->generation = ++m_generation;
    m_readState = state;
    m_reader = std::thread([this, state] { readerLoop(state); });
}

// The flag goes up before the wake, or the loop could go back to sleep without seeing it. The
// reader may be waiting for the main thread to take a chunk at that moment; it checks the flag
// about every 20 ms, so the join does not deadlock.
void TSSerialHardwareCommunicator::stopReader()
{
    if (!m_readState)
        return;
    m_readState->stop = true;
    m_readState->wake();
    if (m_reader.joinable())
        m_reader.join();
    m_readState.reset();
}

// Runs on the reader thread. It works on its own ReadState and reaches the communicator through
// queued calls, so m_readState and m_fd stay with the main thread.
void TSSerialHardwareCommunicator::readerLoop(std::shared_ptr<ReadState> state)
{
    pthread_setname_np(pthread_self(), "TSSerialPortRead");
    while (!state->stop) {
        // Before read() the port is watched only for the line going away.
        const bool reading = state->handlerInstalled;
        // poll() reports hang-up and errors even when no event is asked for, so an unplugged
        // adapter is noticed before read() as well.
        pollfd fds[2] = {{state->wakeRead, POLLIN, 0}, {state->fd, short(reading ? POLLIN : 0), 0}};
        const nfds_t count = 2;
        const int ready = ::poll(fds, count, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Several wakes may have piled up. Bytes left in the pipe would make each following poll()
        // return at once.
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(state->wakeRead, drain, sizeof drain) > 0) {
            }
        }
        if (state->stop)
            break;
        // Only the pipe fired: go round again, so that a changed handlerInstalled takes effect in
        // the next poll().
        if (fds[1].revents == 0)
            continue;
        if (!reading && !(fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)))
            continue;

        int available = 0;
        if (reading && ::ioctl(state->fd, FIONREAD, &available) != 0)
            available = 0;
        // Pending bytes go before a hang-up. With 12 bytes waiting and POLLHUP set, the 12 are
        // delivered first, and the loss is reported in a later round that finds nothing left.
        if (available <= 0) {
            if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // The line went away (device unplugged, pty closed).
                const quint64 generation = state->generation;
                // Must be queued: lineDisappeared() leads to stopReader(), which joins this
                // thread, and a thread cannot join itself.
                QMetaObject::invokeMethod(this, [this, generation] { lineDisappeared(generation); },
                                          Qt::QueuedConnection);
                break;
            }
            continue;
        }

        QByteArray chunk(available, Qt::Uninitialized);
        const ssize_t n = ::read(state->fd, chunk.data(), size_t(available));
        if (n < 0) {
            if (errno != EAGAIN)
                qCWarning(lcCommSerial, "%s Error reading from serial port errno:%d", "readerLoop", errno);
            continue;
        }
        // read() may return fewer bytes than FIONREAD announced; the uninitialised rest must not
        // reach the parser.
        chunk.resize(n);

        // Hand the chunk to the main thread and wait until it is taken.
        auto taken = std::make_shared<QSemaphore>(0);
        const quint64 generation = state->generation;
        QMetaObject::invokeMethod(
            this,
            [this, chunk, taken, generation] {
                // Drops a chunk whose port was closed or reopened while it waited. A chunk of
                // generation 3 that runs when m_generation is 4 would otherwise mix old bytes into
                // the new connection.
                if (m_generation.load() == generation && m_readState && !m_readState->stop)
                    serialPortReadData(chunk);
                // Released for a dropped chunk too. The semaphore is shared because the reader may
                // have returned before this call runs.
                taken->release();
            },
            Qt::QueuedConnection);
        // Nothing more is read until the chunk is taken, which keeps at most one in the queue and
        // the rest in the driver. The short time-out is there because wake() cannot end this wait.
        while (!taken->tryAcquire(1, 20)) {
            if (state->stop)
                return;
        }
    }
}

// Ignored when the port has been closed or reopened since the reader queued the notice.
void TSSerialHardwareCommunicator::lineDisappeared(quint64 generation)
{
    if (m_generation.load() != generation || !isActive())
        return;
    qCWarning(lcCommSerial, "serial port %s went away", qPrintable(m_devicePath));
    deactivate();
    const QString reason = tr("The line on %1 went away (adapter unplugged or port closed).").arg(m_devicePath);
    // After deactivate(), which clears the last error.
    setLastError(reason);
    emit connectionLost(reason);
}

void TSSerialHardwareCommunicator::serialPortReadData(const QByteArray& data)
{
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommSerial, "<<<< %s", qPrintable(tsCommDataDescription(data)));
    // Without a serial parser the chunk is dropped.
    if (TSSerialProtocolParser* p = serialParser())
        p->serialHardwareReadData(this, data);
}

// Blocks the caller until all bytes are handed over or it gives up; failure is logged, not
// returned. The 100 waits of 10 ms are one budget for the whole call and are not renewed when some
// bytes get through.
void TSSerialHardwareCommunicator::writeData(const QByteArray& data)
{
    bool failed = m_fd < 0;
    qsizetype written = 0;
    int waits = 0;
    while (!failed && written < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + written, size_t(data.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && waits < 100) {
            // The line's buffer is full: wait for room, up to about a second.
            pollfd out = {m_fd, POLLOUT, 0};
            ::poll(&out, 1, 10);
            ++waits;
            continue;
        }
        failed = true;
    }
    // Shows only the part not taken: if 6 of 10 bytes were written, the last 4 are logged.
    if (failed)
        qCWarning(lcCommSerial, "failed to write data %s", qPrintable(tsCommDataDescription(data.mid(written))));
    if (TSCommDefaults::debugTraffic())
        qCInfo(lcCommSerial, ">>>> %s", qPrintable(tsCommDataDescription(data)));
}

// Needs no active device and does nothing on a closed port, so it can be called repeatedly. It
// neither changes the active state nor tells the parser.
void TSSerialHardwareCommunicator::closeSerialPort()
{
    if (m_fd < 0)
        return;
    // Before the close: the reader polls this descriptor, and its number could be given to another
    // file once it is free.
    stopReader();
    if (m_haveSavedAttributes && ::tcsetattr(m_fd, TCSANOW, &m_savedAttributes) != 0)
        qCWarning(lcCommSerial, "failed to restore serial port to original settings %d", errno);
    // The hold lasts as long as the terminal is open anywhere: let go of it.
    ::ioctl(m_fd, TIOCNXCL);
    if (::close(m_fd) != 0)
        qCWarning(lcCommSerial, "failed to close serial port %d", errno);
    // Also after a failed close(), because Linux releases the descriptor even then and a second
    // close could hit another file.
    m_fd = -1;
}

#include "moc_TSSerialHardwareCommunicator.cpp"
