#include "TSProtocolParserSonyBVW.h"

#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTimeCodeBVW.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

// The controller's commands: display name and packet without checksum.
constexpr const char* kControllerCommands[][2] = {
    {"Play", "2001"}, {"Pause", "211300"}, {"Stop", "2000"}, {"Fast Forward", "2010"}, {"Rewind", "2020"},
};

// The most bytes kept while waiting for a whole packet; a packet is at most 18.
constexpr qsizetype kMaxBuffer = 4096;

} // namespace

TSProtocolParserSonyBVW::TSProtocolParserSonyBVW()
    : TSProtocolParser(parserClass())
{
    // Hand-offs, timers and replies run on the main thread, wherever the parser was made.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserSonyBVW::~TSProtocolParserSonyBVW()
{
    stopTimer();
    delete m_controlView.data();
}

TSProtocolParserClass TSProtocolParserSonyBVW::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserSonyBVW");
    cls.supportedProtocol = QStringLiteral("Sony BVW");
    cls.supportedProtocolDescription =
        QStringLiteral("BVW allows media playback to be controlled using the BVW protocol, typically from a video switcher.");
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSSerialHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSProtocolParserSonyBVW>(); };
    return cls;
}

quint8 TSProtocolParserSonyBVW::checksum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char b : bytes)
        sum += static_cast<quint8>(b);
    return static_cast<quint8>(sum & 0xFF);
}

QByteArray TSProtocolParserSonyBVW::withChecksum(const QByteArray& bytes)
{
    return bytes + QByteArray(1, static_cast<char>(checksum(bytes)));
}

void TSProtocolParserSonyBVW::buildLookupDictionary()
{
    using Self = TSProtocolParserSonyBVW;
    m_lookupDictionary.clear();
    auto add = [this](const char* name, const char* text, Entry entry) {
        entry.description = QString::fromLatin1(name);
        entry.originalCommand = QString::fromLatin1(text);
        m_lookupDictionary[entry.originalCommand.left(1)].insert(entry.originalCommand.mid(2, 2), entry);
    };
    auto handler = [](QByteArray (Self::*op)(const QByteArray&)) {
        Entry e;
        e.handler = [op](Self* self, const QByteArray& packet) { return (self->*op)(packet); };
        return e;
    };
    auto ack = [] {
        Entry e;
        e.handler = [](Self*, const QByteArray&) { return ackData(); };
        return e;
    };
    auto command = [](const QString& name) {
        Entry e;
        e.applicationCommand = name;
        return e;
    };
    auto speed = [](const QString& cmd, const QString& parameter, int direction, bool exactlyOne) {
        Entry e;
        e.handler = [=](Self* self, const QByteArray& packet) {
            return self->handleSpeedRequest(packet, cmd, parameter, direction, exactlyOne);
        };
        return e;
    };

    add("Device Type Request", "0011", handler(&Self::handleDeviceTypeRequest));
    add("Local Enable", "001D", ack());
    add("Stop", "2000", command(TSApplicationCommandTransportStop));
    add("Play", "2001", command(TSApplicationCommandTransportPlay));
    add("Standby Off", "2004", ack());
    add("Standby On", "2005", ack());
    add("Eject", "200F", ack());
    add("Fast Forward", "2010", command(TSApplicationCommandTransportFastForward));
    add("Rewind", "2020", command(TSApplicationCommandTransportRewind));
    add("Jog Forward", "2X11", speed(TSApplicationCommandTransportStep, TSApplicationCommandTransportParameterFrames, 1, false));
    add("Var Forward", "2X12",
        speed(TSApplicationCommandTransportFastForward, TSApplicationCommandTransportParameterSpeed, 1, false));
    add("Shuttle Forward", "2X13", speed(TSApplicationCommandTransportSeek, TSApplicationCommandTransportParameterSpeed, 1, false));
    add("Jog Reverse", "2X21", speed(TSApplicationCommandTransportStep, TSApplicationCommandTransportParameterFrames, -1, true));
    add("Var Reverse", "2X22", speed(TSApplicationCommandTransportRewind, TSApplicationCommandTransportParameterSpeed, -1, true));
    add("Shuttle Reverse", "2X23", speed(TSApplicationCommandTransportSeek, TSApplicationCommandTransportParameterSpeed, -1, true));
    add("Cue Up With Data", "2431", handler(&Self::handleCueUpWithDataRequest));
    add("Timer 1 Reset", "4008", ack());
    add("Timer Mode Select", "4136", ack());
    add("Current Time Sense", "610C", handler(&Self::handleCurrentTimeSenseRequest));
    add("Status Sense", "6120", handler(&Self::handleStatusSenseRequest));
    add("Timer Mode Data", "6036", handler(&Self::handleTimerModeSenseRequest));
}

QByteArray TSProtocolParserSonyBVW::responseForMessage(const QByteArray& packet)
{
    if (m_lookupDictionary.isEmpty())
        buildLookupDictionary();
    if (packet.size() < 3)
        return nakData();
    const QString group = QString::asprintf("%X", static_cast<quint8>(packet[0]) >> 4);
    const QString second = QString::asprintf("%02X", static_cast<quint8>(packet[1]));
    const auto groupIt = m_lookupDictionary.constFind(group);
    if (groupIt != m_lookupDictionary.constEnd()) {
        const auto it = groupIt->constFind(second);
        if (it != groupIt->constEnd()) {
            if (it->handler) {
                if (TSCommDefaults::debugTraffic())
                    qCInfo(lcCommParser, "BVW: %s =(SEL)=> %s", qPrintable(tsCommDataDescription(packet)),
                           qPrintable(it->description));
                return it->handler(this, packet);
            }
            sendApplicationCommand(it->applicationCommand, {});
            if (TSCommDefaults::debugTraffic())
                qCInfo(lcCommParser, "BVW: %s =(appCmd)=> %s", qPrintable(tsCommDataDescription(packet)),
                       qPrintable(it->applicationCommand));
            return ackData();
        }
    }
    qCInfo(lcCommParser, "\t!!!!!!\tMessage not handled! %s", qPrintable(tsCommDataDescription(packet)));
    return nakData();
}

QByteArray TSProtocolParserSonyBVW::handleDeviceTypeRequest(const QByteArray&)
{
    return withChecksum(QByteArray("\x12\x11\xF3\x3F", 4));
}

QByteArray TSProtocolParserSonyBVW::handleSpeedRequest(const QByteArray& packet, const QString& command,
                                                       const QString& parameter, int direction, bool exactlyOneByte)
{
    const int dataBytes = int(packet.size()) - 3;
    if (exactlyOneByte ? dataBytes != 1 : dataBytes < 1)
        return nakData();
    const int n = static_cast<quint8>(packet[2]);
    const double factor = n > 0 ? std::pow(10.0, n / 32.0 - 2.0) : 0.0;
    TSCommandParams params;
    params.insert(parameter, factor);
    params.insert(TSApplicationCommandTransportParameterDirection, direction);
    sendApplicationCommand(command, params);
    return ackData();
}

QByteArray TSProtocolParserSonyBVW::handleCueUpWithDataRequest(const QByteArray& packet)
{
    const std::optional<TSTimeCode> code = TSTimeCodeBVW::timeCodeFromBVWData(packet.mid(2, 4));
    if (packet.size() < 7 || !code)
        return nakData();
    TSCommandParams params;
    params.insert(TSApplicationCommandCueMediaParamSetPlayhead, QVariant::fromValue(*code));
    sendApplicationCommand(TSApplicationCommandCueMedia, params);
    return ackData();
}

QByteArray TSProtocolParserSonyBVW::handleCurrentTimeSenseRequest(const QByteArray& packet)
{
    if (packet.size() < 4)
        return nakData();
    const quint8 d = static_cast<quint8>(packet[2]);
    const QVariant answer = sendApplicationCommand(TSApplicationCommandGetCuedMedia, {});
    const QVariant current = answer.toMap().value(TSApplicationCommandGetCuedMediaParamCurrentTime);
    const TSTimeCode time = current.canConvert<TSTimeCode>() ? current.value<TSTimeCode>() : TSTimeCode::zeroTime();
    const QByteArray zeros(4, '\0');
    QByteArray reply;
    if (!(d & (0x01 | 0x04 | 0x08 | 0x10)))
        reply = QByteArray("\x70\x0D", 2);
    else if (d & 0x04)
        reply = QByteArray("\x74\x00", 2) + zeros;
    else if (d & 0x08)
        reply = QByteArray("\x74\x01", 2) + zeros;
    else if ((d & 0x01) && (d & 0x10))
        reply = QByteArray("\x78\x04", 2) + TSTimeCodeBVW::bvwData(time) + zeros;
    else if (d & 0x01)
        reply = QByteArray("\x74\x04", 2) + TSTimeCodeBVW::bvwData(time);
    else
        reply = QByteArray("\x74\x05", 2) + zeros;
    return withChecksum(reply);
}

QByteArray TSProtocolParserSonyBVW::handleStatusSenseRequest(const QByteArray& packet)
{
    if (packet.size() < 4)
        return nakData();
    const quint8 d = static_cast<quint8>(packet[2]);
    const int count = d & 0x0F;
    sendApplicationCommand(TSApplicationGetState, {});
    // Every status byte, those past byte 15 too, is sent as zero.
    QByteArray reply;
    reply.append(static_cast<char>(0x70 + count)).append('\x20');
    reply.append(QByteArray(count, '\0'));
    return withChecksum(reply);
}

QByteArray TSProtocolParserSonyBVW::handleTimerModeSenseRequest(const QByteArray&)
{
    return withChecksum(QByteArray("\x71\x36\x00", 3));
}

bool TSProtocolParserSonyBVW::processPacket(const QByteArray& packet)
{
    if (packet.size() < 3) {
        qCWarning(lcCommParser, "data must be at least 3 bytes %s", qPrintable(tsCommDataDescription(packet)));
        return false;
    }
    const quint8 computed = checksum(packet.left(packet.size() - 1));
    const quint8 received = static_cast<quint8>(packet.back());
    if (computed != received) {
        qCWarning(lcCommParser, "failed to verify (%x) checksum (%x) for data %s", computed, received,
                  qPrintable(tsCommDataDescription(packet)));
        return false;
    }
    if (packet != ackData() && packet.size() == 7 && static_cast<quint8>(packet[0]) == 0x74
        && static_cast<quint8>(packet[1]) == 0x04) {
        if (const std::optional<TSTimeCode> code = TSTimeCodeBVW::timeCodeFromBVWData(packet.mid(2, 4))) {
            TSCommandParams params;
            params.insert(TSApplicationCommandTransportParameterTimecode, QVariant::fromValue(*code));
            sendApplicationCommand(TSApplicationCommandTransportTimecode, params);
            if (m_timerField) {
                m_timerField->setText(code->stringValue());
                m_timerField->update();
            }
        }
    }
    return true;
}

void TSProtocolParserSonyBVW::handleNewData()
{
    std::unique_lock lock(m_bufferLock);
    while (!m_readBuffer.isEmpty()) {
        const qsizetype length = (static_cast<quint8>(m_readBuffer[0]) & 0x0F) + 3;
        if (m_readBuffer.size() < length) {
            // Wait for the rest; a packet that never completes is dropped later.
            const quint64 generation = m_bufferGeneration;
            QPointer<TSProtocolParserSonyBVW> self(this);
            QTimer::singleShot(kStalePacketMs, this, [self, generation] { if (self) self->dropStalePacket(generation); });
            return;
        }
        const QByteArray packet = m_readBuffer.left(length);
        const quint64 mode = behavior();
        if (mode == TSProtocolBehaviorController) {
            if (processPacket(packet)) {
                m_readBuffer.remove(0, length);
            } else {
                qCWarning(lcCommParser, "failed to process %s clearing buffer", qPrintable(tsCommDataDescription(m_readBuffer)));
                m_readBuffer.clear();
            }
        } else if (mode == TSProtocolBehaviorDevice) {
            m_readBuffer.remove(0, length);
            QByteArray reply;
            if (checksum(packet.left(length - 1)) != static_cast<quint8>(packet.back())) {
                qCWarning(lcCommParser, "failed to verify checksum for data %s", qPrintable(tsCommDataDescription(packet)));
                reply = checksumNakData();
            } else {
                lock.unlock();
                reply = responseForMessage(packet);
                lock.lock();
            }
            if (!reply.isEmpty())
                write(reply);
        } else {
            qCWarning(lcCommParser, "failed to process %s clearing buffer", qPrintable(tsCommDataDescription(m_readBuffer)));
            m_readBuffer.clear();
        }
    }
}

void TSProtocolParserSonyBVW::dropStalePacket(quint64 generation)
{
    {
        std::lock_guard lock(m_bufferLock);
        if (generation != m_bufferGeneration || m_readBuffer.isEmpty())
            return;
        qCWarning(lcCommParser, "dropping unfinished packet %s", qPrintable(tsCommDataDescription(m_readBuffer)));
        m_readBuffer.clear();
    }
}

void TSProtocolParserSonyBVW::write(const QByteArray& bytes)
{
    if (auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(hardwareCommunicator()))
        serial->writeData(bytes);
}

QVariantMap TSProtocolParserSonyBVW::protocolCommands() const
{
    if (behavior() == TSProtocolBehaviorDevice)
        return {};
    QVariantMap commands;
    int index = 0;
    for (const auto& row : kControllerCommands) {
        const QString name = QString::fromLatin1(row[0]);
        QVariantMap command;
        command.insert(TSProtocolCommandKeyDisplayName, name);
        command.insert(TSProtocolCommandKeyIndex, index++);
        command.insert(formatKey(), QString::fromLatin1(row[1]));
        command.insert(TSProtocolCommandKeyDescription, name);
        commands.insert(name, command);
    }
    return commands;
}

void TSProtocolParserSonyBVW::sendProtocolCommand(const QVariantMap& command)
{
    const std::optional<QByteArray> bytes =
        tsDataFromHexString(command.value(formatKey()).toString());
    if (!bytes || bytes->isEmpty())
        return;
    write(withChecksum(*bytes));
}

void TSProtocolParserSonyBVW::transportAction(const QString& displayName)
{
    const QVariantMap commands = protocolCommands();
    if (commands.contains(displayName))
        sendProtocolCommand(commands.value(displayName).toMap());
}

QWidget* TSProtocolParserSonyBVW::controlView()
{
    if (behavior() == TSProtocolBehaviorDevice)
        return nullptr;
    if (!m_controlView) {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("ControlViewSonyBVW"));
        auto* layout = new QVBoxLayout(view);
        m_timerField = new QLabel(TSTimeCode::zeroTime().stringValue(), view);
        m_timerField->setObjectName(QStringLiteral("timerField"));
        layout->addWidget(m_timerField);
        auto* buttons = new QHBoxLayout;
        for (const char* name : {"Rewind", "Play", "Pause", "Stop", "Fast Forward"}) {
            auto* button = new QPushButton(QString::fromLatin1(name), view);
            connect(button, &QPushButton::clicked, this, [this, name] { transportAction(QString::fromLatin1(name)); });
            buttons->addWidget(button);
        }
        layout->addLayout(buttons);
        m_controlView = view;
    }
    return m_controlView;
}

void TSProtocolParserSonyBVW::requestTimecode()
{
    write(QByteArray("\x61\x0C\x01\x6E", 4));
}

bool TSProtocolParserSonyBVW::isPollingTimecode() const
{
    return m_timecodeRequestTimer && m_timecodeRequestTimer->isActive();
}

void TSProtocolParserSonyBVW::stopTimer()
{
    if (m_timecodeRequestTimer) {
        m_timecodeRequestTimer->stop();
        delete m_timecodeRequestTimer;
        m_timecodeRequestTimer = nullptr;
    }
}

void TSProtocolParserSonyBVW::serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray& data)
{
    {
        std::lock_guard lock(m_bufferLock);
        if (m_readBuffer.size() + data.size() > kMaxBuffer) {
            qCWarning(lcCommParser, "receive buffer overflow, dropping %lld bytes", static_cast<long long>(m_readBuffer.size()));
            m_readBuffer.clear();
        }
        m_readBuffer.append(data.right(kMaxBuffer));
        ++m_bufferGeneration;
    }
    QPointer<TSProtocolParserSonyBVW> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->handleNewData(); }, Qt::QueuedConnection);
}

void TSProtocolParserSonyBVW::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware)
{
    qCInfo(lcCommParser, "serial port connected");
    hardware->read();
    if (behavior() == TSProtocolBehaviorController) {
        stopTimer();
        m_timecodeRequestTimer = new QTimer(this);
        m_timecodeRequestTimer->setInterval(kTimecodeRequestIntervalMs);
        connect(m_timecodeRequestTimer, &QTimer::timeout, this, &TSProtocolParserSonyBVW::requestTimecode);
        m_timecodeRequestTimer->start();
    } else if (behavior() == TSProtocolBehaviorDevice) {
        buildLookupDictionary();
    }
}

void TSProtocolParserSonyBVW::serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    qCInfo(lcCommParser, "serial port disconnected");
    stopTimer();
}

#include "moc_TSProtocolParserSonyBVW.cpp"
