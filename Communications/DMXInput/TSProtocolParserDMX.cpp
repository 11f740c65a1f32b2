/*
 * Turns received DMX frames into commands that carry only the changed channels, and outgoing
 * channel commands into full frames. hardwareReceivedDMXData posts each frame to the main thread,
 * where handleDMXData compares it with the previous one, stores it and sends the differences.
 * sendProtocolCommand runs the other way and does not consult the stored frame.
 */
#include "TSProtocolParserDMX.h"

#include "QorMXData.h"
#include "TSCommLog.h"
#include "TSDMXArtnetHardwareCommunicator.h"
#include "TSDMXHardwareCommunicator.h"
#include "TSMainThread.h"

#include <QDebug>

#include <mutex>

TSProtocolParserDMX::TSProtocolParserDMX(TSProtocolParserClass cls)
    : TSProtocolParser(std::move(cls))
{
}

TSProtocolParserClass TSProtocolParserDMX::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserDMX");
    cls.supportedProtocol = QStringLiteral("DMX");
    cls.supportedProtocolDescription =
        QStringLiteral("DMX allows Tivora to be controlled from a lighting console via network based Art-Net.");
    cls.supportedProtocolIcon = QStringLiteral("DMXIcon");
    // Must match the class name that the Art-Net communicator registers.
    cls.supportedHardwareCommunicators = {QStringLiteral("TSDMXArtnetHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSProtocolParserDMX>(); };
    return cls;
}

void TSProtocolParserDMX::registerClasses()
{
    // Repeated calls register both classes just once.
    static std::once_flag once;
    std::call_once(once, [] {
        TSProtocolParserClass::registerClass(parserClass());
        TSHardwareCommunicatorClass::registerSubclass(TSDMXArtnetHardwareCommunicator::communicatorClass());
    });
}

void TSProtocolParserDMX::hardwareReceivedDMXData(const QByteArray& data)
{
    // The posted block holds no strong reference, so a parser destroyed in the meantime simply
    // loses the frame. The parser must be owned by a shared_ptr, otherwise the weak pointer is
    // empty from the start.
    std::weak_ptr<TSProtocolParser> weak = weak_from_this();
    dispatchMain([weak, data] {
        if (auto self = std::static_pointer_cast<TSProtocolParserDMX>(weak.lock()))
            self->handleDMXData(data);
    });
}

void TSProtocolParserDMX::handleDMXData(const QByteArray& data)
{
    QVariantMap changes;
    {
        // Compare and store form one step under the lock. The command goes out after the lock is
        // released, so a handler may call lastDMXData().
        std::lock_guard lock(m_dataLock);
        changes = changedValuesForData(data, m_lastDMXData);
        m_lastDMXData = data;
    }
    if (TSCommDefaults::debugTraffic()) {
        QString described;
        QDebug(&described) << changes;
        qCInfo(lcCommParser, "DMX:%s\nchanges:%s", qPrintable(tsCommDataDescription(data)), qPrintable(described));
    }
    if (!changes.isEmpty())
        sendApplicationCommand(TSApplicationCommandDMXValuesChanged, changes);
}

// With old bytes 0, 10 and new bytes 0, 20, 5, the old frame is filled to 0, 10, 0 and the result
// is "1": 20, "2": 5. Channels beyond the end of a shorter new frame are not reported, nor are
// channels at 0 in the first frame.
QVariantMap TSProtocolParserDMX::changedValuesForData(const QByteArray& newData, const std::optional<QByteArray>& oldData)
{
    QByteArray old = oldData.value_or(QByteArray(newData.size(), '\0'));
    if (old.size() != newData.size()) {
        qCWarning(lcCommParser, "newData length is different than oldData length");
        old = old.left(newData.size());
        old.append(QByteArray(newData.size() - old.size(), '\0'));
    }
    QVariantMap changes;
    // The quint8 cast keeps high levels positive where char is signed: 0xFF becomes 255 and not
    // -1.
    for (qsizetype i = 0; i < newData.size(); ++i)
        if (newData.at(i) != old.at(i))
            changes.insert(QString::number(i), int(quint8(newData.at(i))));
    return changes;
}

void TSProtocolParserDMX::sendProtocolCommand(const QVariantMap& command)
{
    // Each command starts from zeros, so a channel it does not name is sent as 0 and not at its
    // former level.
    QByteArray frame(512, '\0');
    auto write = [&frame](const QVariant& channel, const QVariant& value) {
        bool ok = false;
        const qint64 index = channel.toLongLong(&ok);
        // Reached when the channel is missing or not a number; only that entry is skipped.
        if (!ok) {
            qCWarning(lcCommParser, "DMX channel not within bounds of data");
            return;
        }
        // Only the low byte is kept, so 300 is written as 44.
        QorMX_setValue(frame, quint8(value.toUInt() & 0xFF), qsizetype(index));
    };
    // The array takes precedence over a single channel and value. A command with neither still
    // sends an all-zero frame.
    if (command.contains(TSProtocolCommandDMXChannelArray)) {
        for (const QVariant& entry : command.value(TSProtocolCommandDMXChannelArray).toList()) {
            const QVariantMap map = entry.toMap();
            write(map.value(TSProtocolCommandDMXChannel), map.value(TSProtocolCommandDMXValue));
        }
    } else if (command.contains(TSProtocolCommandDMXChannel) && command.contains(TSProtocolCommandDMXValue)) {
        write(command.value(TSProtocolCommandDMXChannel), command.value(TSProtocolCommandDMXValue));
    }
    // Without a DMX communicator attached, the frame is dropped silently.
    if (auto communicator = std::dynamic_pointer_cast<TSDMXHardwareCommunicator>(hardwareCommunicator()))
        communicator->sendDMXData(frame);
}

std::optional<QByteArray> TSProtocolParserDMX::lastDMXData() const
{
    std::lock_guard lock(m_dataLock);
    return m_lastDMXData;
}

#include "moc_TSProtocolParserDMX.cpp"
