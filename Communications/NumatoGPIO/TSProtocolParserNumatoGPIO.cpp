#include "TSProtocolParserNumatoGPIO.h"

#include "TSCommLog.h"
#include "TSSerialHardwareCommunicator.h"

#include <QCoreApplication>
#include <QTimer>

TSProtocolParserNumatoGPIO::TSProtocolParserNumatoGPIO()
    : TSProtocolParser(parserClass())
{
    // Hand-offs, timers and replies run on the main thread, wherever the parser was made.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserNumatoGPIO::~TSProtocolParserNumatoGPIO()
{
    stopTimer();
}

TSProtocolParserClass TSProtocolParserNumatoGPIO::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserNumatoGPIO");
    cls.supportedProtocol = QStringLiteral("NumatoGPIO");
    cls.supportedProtocolDescription = QStringLiteral("Reading GPI signals from Numato 8 channel GPIO board");
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameComputer");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSSerialHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSProtocolParserNumatoGPIO>(); };
    return cls;
}

QByteArray TSProtocolParserNumatoGPIO::setupData()
{
    const quint32 mask = 255;
    QByteArray data = QByteArrayLiteral("gpio iodir ");
    for (int i = 0; i < 4; ++i)
        data.append(static_cast<char>((mask >> (8 * i)) & 0xFF));
    return data;
}

void TSProtocolParserNumatoGPIO::write(const QByteArray& data)
{
    if (auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(hardwareCommunicator()))
        serial->writeData(data);
}

void TSProtocolParserNumatoGPIO::setup()
{
    write(setupData());
}

void TSProtocolParserNumatoGPIO::doReadAllInputs()
{
    write(pollData());
    if (auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(hardwareCommunicator()))
        serial->read();
}

bool TSProtocolParserNumatoGPIO::isPolling() const
{
    return m_readTimer && m_readTimer->isActive();
}

void TSProtocolParserNumatoGPIO::stopTimer()
{
    delete std::exchange(m_readTimer, nullptr);
}

void TSProtocolParserNumatoGPIO::serialHardwareReadData(TSSerialHardwareCommunicator*, const QByteArray& data)
{
    qCInfo(lcCommParser, "read data %s", qPrintable(tsCommDataDescription(data)));
}

void TSProtocolParserNumatoGPIO::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    setup();
    // The board gets a second after the setup before the first poll; the
    // timer's first period gives it without holding up the main thread.
    stopTimer();
    m_readTimer = new QTimer(this);
    m_readTimer->setInterval(kPollIntervalMs);
    connect(m_readTimer, &QTimer::timeout, this, &TSProtocolParserNumatoGPIO::doReadAllInputs);
    m_readTimer->start();
}

void TSProtocolParserNumatoGPIO::serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    stopTimer();
}

#include "moc_TSProtocolParserNumatoGPIO.cpp"
