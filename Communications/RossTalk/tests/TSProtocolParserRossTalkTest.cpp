// RossTalk both ways over TCP on this machine: commands to a switcher, and a
// switcher's lines turned into application commands.
#include "TSApplicationCommands.h"
#include "TSCommTestSupport.h"
#include "TSProtocolParserRossTalk.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

using TSTestSupport::waitUntil;

namespace {
QVariantMap withValues(const QVariantMap& commands, const QString& name, const QVariantMap& values)
{
    QVariantMap cmd = commands.value(name).toMap();
    QVariantList params = cmd.value(TSProtocolCommandKeyParams).toList();
    for (QVariant& entry : params) {
        QVariantMap param = entry.toMap();
        const QString key = param.value(TSProtocolCommandKeyParamName).toString();
        if (values.contains(key))
            param.insert(TSProtocolCommandKeyParamValue, values.value(key));
        entry = param;
    }
    cmd.insert(TSProtocolCommandKeyParams, params);
    return cmd;
}
} // namespace

TEST(TSProtocolParserRossTalk, ControllerSendsCommandLinesToTheSwitcher)
{
    QTcpServer switcher;
    ASSERT_TRUE(switcher.listen(QHostAddress::LocalHost, 0));
    auto parser = std::make_shared<TSProtocolParserRossTalk>();
    parser->setBehavior(TSProtocolBehaviorController);
    EXPECT_EQ(parser->allowTCPSocketConnectToForNetworkHardware(nullptr), true);
    EXPECT_EQ(parser->allowTCPSocketAcceptFromForNetworkHardware(nullptr), false);
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->setSocketMode(1);
    tcp->setHostname("127.0.0.1");
    tcp->setPortNum(switcher.serverPort());
    tcp->activate();
    ASSERT_TRUE(waitUntil([&] { return switcher.hasPendingConnections(); }));
    QTcpSocket* peer = switcher.nextPendingConnection();
    ASSERT_TRUE(waitUntil([&] { return tcp->isActive(); }));

    const QVariantMap commands = parser->protocolCommands();
    EXPECT_EQ(commands.size(), 5);
    QByteArray received;
    auto expectLine = [&](const QByteArray& line) {
        EXPECT_TRUE(waitUntil([&] {
            received += peer->readAll();
            return received.size() >= line.size();
        })) << line.toStdString();
        EXPECT_EQ(received.left(line.size()), line);
        received.remove(0, line.size());
    };
    parser->sendProtocolCommand(withValues(commands, "Key Cut", {{"MLE", "2"}, {"Keyer", "3"}}));
    expectLine("KEYCUT 2:3\r\n");
    parser->sendProtocolCommand(withValues(commands, "Key Trans", {{"MLE", "8"}, {"Keyer", "1"}}));
    expectLine("KEYAUTO 8:1\r\n");
    parser->sendProtocolCommand(withValues(commands, "Fade To Black", {}));
    expectLine("FTB\r\n");
    // Typed values are numbers only: a line end or other text adds no command.
    parser->sendProtocolCommand(withValues(commands, "Trigger GPI", {{"GPI", "1\r\nFTB"}}));
    parser->sendProtocolCommand(withValues(commands, "Custom Control", {{"Custom Control", "x"}}));
    parser->sendProtocolCommand(withValues(commands, "Key Cut", {{"MLE", "9"}, {"Keyer", "3"}}));
    parser->sendProtocolCommand(withValues(commands, "Custom Control", {{"Custom Control", "12"}}));
    expectLine("CC 12\r\n");
    EXPECT_TRUE(received.isEmpty()) << received.toStdString();
    tcp->deactivate();
}

TEST(TSProtocolParserRossTalk, DeviceTurnsReceivedLinesIntoApplicationCommands)
{
    auto parser = std::make_shared<TSProtocolParserRossTalk>();
    parser->setBehavior(TSProtocolBehaviorDevice);
    EXPECT_TRUE(parser->protocolCommands().isEmpty()) << "no commands for cues as a device";
    EXPECT_EQ(parser->allowTCPSocketConnectToForNetworkHardware(nullptr), false);
    auto delegate = std::make_shared<TSRecordingDelegate>();
    parser->setDelegate(delegate);
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->setSocketMode(2);
    tcp->setInterfaceString("lo");
    tcp->setPortNum(0);
    tcp->activate();
    ASSERT_TRUE(waitUntil([&] { return tcp->listeningPort() != 0; }));

    QTcpSocket switcher;
    switcher.connectToHost(QHostAddress::LocalHost, tcp->listeningPort());
    ASSERT_TRUE(switcher.waitForConnected(3000));
    TSLogCapture log;
    switcher.write("CLFB 3\r\nCLFB\r\nCLFB 9\r\nGPI 12:1\r\nGPI 12\r\nUPDATE\r\nUP\r\nDOWN\r\nNEXT\r\nCLRA\r\nTAKE 1\r\n");
    ASSERT_TRUE(waitUntil([&] { return delegate->count() >= 8; }));
    TSTestSupport::processEventsFor(100);
    const auto commands = delegate->commands();
    QStringList names;
    for (const auto& [name, params] : commands)
        names << name;
    EXPECT_EQ(names, (QStringList{TSApplicationCommandClearSlide, TSApplicationCommandClearAll,
                                  TSApplicationCommandGPITrigger, TSApplicationCommandGPITrigger,
                                  TSApplicationCommandPlaylistItemPrevious, TSApplicationCommandPlaylistItemNext,
                                  TSApplicationCommandSlideNext, TSApplicationCommandClearAll}));
    ASSERT_EQ(commands.size(), 8);
    EXPECT_EQ(commands[2].second.value(TSApplicationCommandGPIParameterInputNumber), 12);
    EXPECT_EQ(commands[2].second.value(TSApplicationCommandGPIParameterState), 1);
    EXPECT_EQ(commands[3].second.value(TSApplicationCommandGPIParameterInputNumber), 12);
    EXPECT_FALSE(commands[3].second.contains(TSApplicationCommandGPIParameterState));
    EXPECT_TRUE(log.contains("Unknown RossTalk message UPDATE"));
    EXPECT_TRUE(log.contains("didn't handle RossTalk command TAKE"));
    tcp->deactivate();
}
