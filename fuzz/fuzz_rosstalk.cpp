// The RossTalk receiver: each line a switcher sends over TCP (cut at CR LF,
// as the TCP communicator reads them) becomes a command or is refused.

#include "TSFuzzComm.h"
#include "TSFuzzSupport.h"
#include "TSProtocolParserRossTalk.h"

#include <QApplication>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto delegate = std::make_shared<TSFuzz::FrameDelegate>();
    auto parser = std::make_shared<TSProtocolParserRossTalk>();
    parser->setDelegate(delegate);
    for (const QByteArray& line : TSFuzz::bytes(data, size).split('\n'))
        parser->handleMessage(QString::fromUtf8(line));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
