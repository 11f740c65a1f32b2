// Global Caché commands reach a TCP server on this machine standing for the
// iTach box.
#include "TSApplicationCommands.h"
#include "TSCommTestSupport.h"
#include "TSProtocolParserGlobalCache.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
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

struct Relay {
    QTcpServer server;
    std::shared_ptr<TSProtocolParserGlobalCache> parser = std::make_shared<TSProtocolParserGlobalCache>();
    std::shared_ptr<TSTCPNetworkHardwareCommunicator> tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    QTcpSocket* box = nullptr;
    QByteArray received;

    bool connect()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        parser->setHardwareCommunicator(tcp);
        tcp->setParser(parser);
        tcp->applyParserPreferences();
        if (tcp->portNum() != 4998)
            return false;
        tcp->setSocketMode(1);
        tcp->setHostname(QStringLiteral("127.0.0.1"));
        tcp->setPortNum(server.serverPort());
        tcp->activate();
        if (!waitUntil([&] { return server.hasPendingConnections(); }))
            return false;
        box = server.nextPendingConnection();
        return waitUntil([&] { return tcp->isActive(); });
    }
    // Waits for the text and takes it out of what arrived.
    bool take(const QByteArray& text, int timeoutMs = 3000)
    {
        const bool arrived = waitUntil(
            [&] {
                received += box->readAll();
                return received.startsWith(text);
            },
            timeoutMs);
        if (arrived)
            received.remove(0, text.size());
        return arrived;
    }
};

} // namespace

TEST(TSProtocolParserGlobalCache, ClassAndCommandTable)
{
    const TSProtocolParserClass cls = TSProtocolParserGlobalCache::parserClass();
    EXPECT_EQ(cls.supportedProtocol, "GlobalCache");
    EXPECT_EQ(cls.supportedHardwareCommunicators, QStringList{"TSTCPNetworkHardwareCommunicator"});
    EXPECT_EQ(cls.protocolBehaviorMask, TSProtocolBehaviorController);
    TSProtocolParserGlobalCache parser;
    EXPECT_EQ(parser.preferredTCPPortForNetworkHardware(nullptr), 4998u);
    EXPECT_EQ(parser.allowTCPSocketAcceptFromForNetworkHardware(nullptr), false);
    EXPECT_EQ(parser.networkPayloadDelimiterForNetworkHardware(nullptr), QByteArray("\r"));
    const QVariantMap commands = parser.protocolCommands();
    EXPECT_EQ(commands.keys(), (QStringList{"Off then On with Interval", "On then Off with Interval", "Turn Output Off",
                                            "Turn Output On"}));
    EXPECT_EQ(commands.value("Off then On with Interval").toMap().value(TSProtocolCommandKeyIndex), 4);
}

TEST(TSProtocolParserGlobalCache, StepsAndTypedValues)
{
    const QVariantMap commands = TSProtocolParserGlobalCache().protocolCommands();
    using Steps = QList<std::pair<double, QByteArray>>;
    struct Row {
        const char* command;
        QVariantMap values;
        std::optional<Steps> steps;
    } rows[] = {
        {"Turn Output On", {{"Output", "3"}}, Steps{{0, "setstate,1:3,1\r"}}},
        {"On then Off with Interval", {{"Output", "2"}, {"Interval", "3"}},
         Steps{{0, "setstate,1:2,1\r"}, {3, "setstate,1:2,0\r"}}},
        // A longer interval moves nothing in the later step.
        {"On then Off with Interval", {{"Output", "1"}, {"Interval", "10.25"}},
         Steps{{0, "setstate,1:1,1\r"}, {10.25, "setstate,1:1,0\r"}}},
        // Typed text that is no number counts as 0 s and never adds a step.
        {"Off then On with Interval", {{"Output", "1"}, {"Interval", "1|setstate,1:2,1"}},
         Steps{{0, "setstate,1:1,0\r"}, {0, "setstate,1:1,1\r"}}},
        {"Turn Output On", {{"Output", "1\rsetstate,1:2"}}, std::nullopt},
        {"Turn Output On", {{"Output", "1|2"}}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSProtocolParserGlobalCache::stepsForCommand(withValues(commands, row.command, row.values)), row.steps)
            << row.command << " " << row.values.value("Interval").toString().toStdString();
}

TEST(TSProtocolParserGlobalCache, WritesOutputsToTheBoxAtTheirTimes)
{
    Relay relay;
    ASSERT_TRUE(relay.connect());
    const QVariantMap commands = relay.parser->protocolCommands();

    relay.parser->sendProtocolCommand(withValues(commands, "Turn Output On", {{"Output", "3"}}));
    EXPECT_TRUE(relay.take("setstate,1:3,1\r"));

    QElapsedTimer clock;
    clock.start();
    relay.parser->sendProtocolCommand(
        withValues(commands, "Off then On with Interval", {{"Output", "1"}, {"Interval", "0.5"}}));
    ASSERT_TRUE(relay.take("setstate,1:1,0\r"));
    EXPECT_LT(clock.elapsed(), 400);
    ASSERT_TRUE(relay.take("setstate,1:1,1\r"));
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_TRUE(relay.received.isEmpty());

    // A later step is not written to a communicator that replaced the one
    // the command went through.
    relay.parser->sendProtocolCommand(
        withValues(commands, "On then Off with Interval", {{"Output", "2"}, {"Interval", "0.2"}}));
    ASSERT_TRUE(relay.take("setstate,1:2,1\r"));
    relay.parser->setHardwareCommunicator(std::make_shared<TSTCPNetworkHardwareCommunicator>());
    TSTestSupport::processEventsFor(400);
    relay.received += relay.box->readAll();
    EXPECT_TRUE(relay.received.isEmpty()) << relay.received.toStdString();
    relay.tcp->deactivate();
}
