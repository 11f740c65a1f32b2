// States that last through hundreds of repeats are logged once when they
// begin and once when they end, with their count: the Hawk-Eye feed tried
// again every two seconds with nothing listening on 127.0.0.1; a controller
// line tried again while its peer refuses, or while another program holds
// its port; a slide template that cannot be read, asked for again and again.
// (The engine's audio stream without data is in mxAPI's tests, suite
// TSLogOnce.)
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cstdio>
#include <unistd.h>

#include "ConnectionStatus.h"
#include "RabbitConnectionController.h"
#include "RabbitDelegate.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSCommunicationModuleController.h"
#include "TSGeneralDataController.h"
#include "TSHardwareCommunicator.h"
#include "TSPaths.h"
#include "TSTemplateController.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"

namespace {

// Standard output into a file while it lives (the venue links print there).
class LogOnceStandardOutput {
public:
    explicit LogOnceStandardOutput(const QString& path) : m_path(path)
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
        if (file) {
            ::dup2(::fileno(file), STDOUT_FILENO);
            std::fclose(file);
        }
    }
    ~LogOnceStandardOutput() { restore(); }
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QStringList lines()
    {
        std::fflush(stdout);
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString m_path;
    int m_saved = -1;
};

// The program's log lines while alive.
class LogOnceMessages {
public:
    LogOnceMessages() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogOnceMessages::handle); }
    ~LogOnceMessages() { qInstallMessageHandler(m_previous); }
    QStringList containing(const QString& text) const { return s_lines.filter(text); }
    QString all() const { return s_lines.join(u'\n'); }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { s_lines << text; }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// A device from its stored entry, with "Connect automatically".
std::shared_ptr<TSCommModuleConnectionWrapper> storedDevice(const QString& xml)
{
    TSXMLDocument document = TSXMLDocument::initWithXMLString(xml);
    auto parser = TSCommunicationModuleController::sharedController()->activateParserForXML(document.rootElement());
    if (!parser || !parser->hardwareCommunicator())
        return nullptr;
    auto wrapper = std::make_shared<TSCommModuleConnectionWrapper>(parser);
    wrapper->setReconnect(true);
    return wrapper;
}

// The count a line "N times in all: <line>" gives, or 0.
int timesInAll(const QStringList& lines)
{
    static const QRegularExpression count(QStringLiteral("^(\\d+) times in all: "));
    const QRegularExpressionMatch match = lines.isEmpty() ? QRegularExpressionMatch() : count.match(lines.first());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

TEST(TSLogOnce, ARetryLoopsStateIsLoggedOnceWithItsCount)
{
    // A TCP controller whose peer refuses, tried again by "Connect automatically".
    {
        SCOPED_TRACE("a TCP controller refused");
        const quint16 port = TSTestSupport::claimPort();
        ASSERT_NE(port, 0);
        auto device = storedDevice(QStringLiteral("<TSProtocolParserScorebot behavior=\"1\"><TSTCPNetworkHardwareCommunicator "
                                                  "address=\"127.0.0.1\" port=\"%1\" mode=\"1\"/></TSProtocolParserScorebot>")
                                       .arg(port));
        ASSERT_TRUE(device);
        LogOnceMessages log;
        QSignalSpy lost(device->parser()->hardwareCommunicator().get(), &TSHardwareCommunicator::connectionLost);
        device->connectAction();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return lost.count() >= 3; },
                                             6 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs))
            << "tries seen: " << lost.count();
        const QString refused = QStringLiteral("with error Connection refused");
        EXPECT_EQ(log.containing(refused).size(), 1) << log.all().toStdString();
        device->disconnectAction();
        const QStringList ended = log.containing(QStringLiteral(" times in all: "));
        ASSERT_EQ(ended.size(), 1) << log.all().toStdString();
        EXPECT_TRUE(ended.first().contains(refused)) << ended.first().toStdString();
        EXPECT_GE(timesInAll(ended), int(lost.count())) << ended.first().toStdString();
    }
    // A UDP controller whose port another program holds.
    {
        SCOPED_TRACE("a UDP port held");
        const quint16 port = TSTestSupport::claimPort();
        ASSERT_NE(port, 0);
        QUdpSocket holder;
        ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress));
        auto device = storedDevice(QStringLiteral("<TSCustomStringProtocolParser behavior=\"4\"><TSUDPNetworkHardwareCommunicator "
                                                  "port=\"%1\" mode=\"2\"/></TSCustomStringProtocolParser>")
                                       .arg(port));
        ASSERT_TRUE(device);
        LogOnceMessages log;
        device->connectAction();
        EXPECT_FALSE(device->isConnected());
        EXPECT_TRUE(device->isWaitingForPort());
        // The quick tries of the watch, each a second apart.
        TSTestSupport::processEventsFor((TSCommModuleConnectionWrapper::kQuickAttempts + 1)
                                        * TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
        EXPECT_EQ(log.containing(QStringLiteral("socket failed to bind")).size(), 1) << log.all().toStdString();
        device->disconnectAction();
        const QStringList ended = log.containing(QStringLiteral(" times in all: "));
        ASSERT_EQ(ended.size(), 1) << log.all().toStdString();
        EXPECT_TRUE(ended.first().contains(QStringLiteral("socket failed to bind"))) << ended.first().toStdString();
        EXPECT_GE(timesInAll(ended), 3) << ended.first().toStdString();
    }
    // A slide template that cannot be read, asked for five times.
    {
        SCOPED_TRACE("an unreadable slide template");
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        TSUserDefaults::standardUserDefaults().setObject(root.filePath(QStringLiteral("Support")), QStringLiteral("TivAppSupport"));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(root.filePath(QStringLiteral("Data")));
        ASSERT_TRUE(TSPaths::makeFolder(root.filePath(QStringLiteral("Data/Templates"))));
        const QString path = root.filePath(QStringLiteral("Data/Templates/Broken.tiv6Template"));
        ASSERT_TRUE(TSTestSupport::writeFile(path, "<?xml version=\"1.0\"?><not a template"));
        auto& templates = TSTemplateController::sharedTemplateController();
        LogOnceMessages log;
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(templates.templateSlideInDocumentAtPath(path, 0, QSizeF(1920, 1080))) << i;
        EXPECT_EQ(log.containing(QStringLiteral("Error creating template doc")).size(), 1) << log.all().toStdString();
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TivAppSupport"));
    }
}

TEST(TSLogOnce, ARepeatedStateIsLoggedOnceWithItsCount)
{
    // The Hawk-Eye feed to a port of this computer where nothing listens.
    {
        SCOPED_TRACE("the Hawk-Eye recovery");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const quint16 port = TSTestSupport::claimPort();
        ASSERT_NE(port, 0);
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("HawkeyeEnabled"));
        HEURLComponents record;
        record.scheme = QStringLiteral("amqp");
        record.user = QStringLiteral("guest");
        record.password = QStringLiteral("guest");
        record.host = QStringLiteral("127.0.0.1");
        record.port = port;
        record.virtualHost = QStringLiteral("/");
        record.venueQueueName = QStringLiteral("speeds");
        LogOnceStandardOutput output(dir.filePath(QStringLiteral("stdout.txt")));
        auto controller = std::make_unique<RabbitConnectionController>(record);
        // Each attempt sets the status to none first.
        int attempts = 0;
        const TSObservation watch = controller->delegate()->observe(QStringLiteral("connectionStatus"), [&](const TSKeyValueChange&) {
            if (controller->delegate()->connectionStatus() == ConnectionStatus::none)
                ++attempts;
        });
        const int wanted = 4;
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return attempts >= wanted; },
                                             (wanted + 2) * RabbitClientConnection::kRecoveryIntervalMs))
            << "recovery attempts seen: " << attempts;
        controller.reset();
        const QStringList lines = output.lines();
        output.restore();
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("HawkeyeEnabled"));
        EXPECT_EQ(lines.count(QStringLiteral("Starting Recovery...")), 1) << lines.join(u'\n').toStdString();
        const QStringList ended = lines.filter(QRegularExpression(QStringLiteral("^Recovery ended after \\d+ attempts$")));
        ASSERT_EQ(ended.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_GE(ended.first().section(QLatin1Char(' '), 3, 3).toInt(), wanted) << ended.first().toStdString();
        // The failure that began it is said once too.
        EXPECT_EQ(lines.filter(QStringLiteral("Failed To Connect With Error")).size(), 1) << lines.join(u'\n').toStdString();
    }
}
