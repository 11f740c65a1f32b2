// States that last through hundreds of repeats are logged once when they
// begin and once when they end, with their count: the Hawk-Eye feed tried
// again every two seconds with nothing listening on 127.0.0.1. (The
// engine's audio stream without data is in mxAPI's tests, suite TSLogOnce.)
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

#include "ConnectionStatus.h"
#include "RabbitConnectionController.h"
#include "RabbitDelegate.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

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

} // namespace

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
