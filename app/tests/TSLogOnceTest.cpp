// States that last through hundreds of repeats are logged once when they
// begin and once when they end, with their count: the Hawk-Eye feed tried
// again every two seconds with nothing listening on 127.0.0.1, and an audio
// stream that has no data at each pull of the engine's output (a cue
// inspector closed while its movie plays).
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "ConnectionStatus.h"
#include "RabbitConnectionController.h"
#include "RabbitDelegate.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "mxAudioOut.h"
#include "mxEBuffer.h"
#include "mxMessage.h"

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

// The engine's messages.
class LogOnceEngineMessages {
public:
    LogOnceEngineMessages()
    {
        mxMessageSetSink([this](unsigned int, const std::string& text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(QString::fromStdString(text));
        });
    }
    ~LogOnceEngineMessages() { mxMessageSetSink({}); }
    QStringList matching(const QString& pattern)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList found;
        const QRegularExpression expression(pattern);
        for (const QString& message : m_messages)
            if (expression.match(message).hasMatch())
                found << message;
        return found;
    }

private:
    std::mutex m_mutex;
    QStringList m_messages;
};

// A mono stream of one player: packets pushed as the player makes them.
class LogOnceAudioStream {
public:
    LogOnceAudioStream() : m_headers(4), m_samples(4)
    {
        queue.reserve = 0;
        queue.Init(4);
        for (int i = 0; i < 4; ++i)
            queue.Set(&m_headers[size_t(i)], i);
    }
    bool push(int frames)
    {
        void* block = nullptr;
        if (queue.LockInput(&block, 100, 1) != 0 || !block)
            return false;
        auto* header = static_cast<sample_header*>(block);
        auto& samples = m_samples[size_t(header - m_headers.data())];
        samples.assign(size_t(frames), 1 << 20);
        header->data = samples.data();
        header->len = frames * 4;
        header->capacity = header->len;
        header->time = 0;
        queue.UnlockInput(0);
        return true;
    }
    mxEBuffer queue;

private:
    std::vector<sample_header> m_headers;
    std::vector<std::vector<int32_t>> m_samples;
};

} // namespace

TEST(TSLogOnce, ARepeatedStateIsLoggedOnceWithItsCount)
{
    // The Hawk-Eye feed to a port of this computer where nothing listens.
    {
        SCOPED_TRACE("the Hawk-Eye recovery");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        quint16 port = 0;
        {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
            port = closed.serverPort();
        }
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

    // An audio stream that has nothing at every pull: once when it begins,
    // with the count when data comes again, and again when it goes.
    {
        SCOPED_TRACE("no audio data");
        LogOnceEngineMessages log;
        auto out = std::make_unique<mxAudioOut>();
        out->Create("default", 48000, 1);
        out->StartOutput();
        mxAudioClient* client = out->CreateClient(0, 100.0);
        LogOnceAudioStream stream;
        client->SetStream(0, &stream.queue, 1);
        client->Start();
        std::vector<int32_t> buffer(768);
        const int pulls = 300;
        for (int i = 0; i < pulls; ++i)
            out->OutputHandler(buffer.data(), 768);
        EXPECT_EQ(log.matching(QStringLiteral("^no audio data$")).size(), 1);
        ASSERT_TRUE(stream.push(768));
        out->OutputHandler(buffer.data(), 768);
        const QStringList again = log.matching(QStringLiteral("^audio data again after \\d+ pulls without$"));
        ASSERT_EQ(again.size(), 1) << log.matching(QStringLiteral(".")).join(u'\n').toStdString();
        EXPECT_GE(again.first().section(QLatin1Char(' '), 4, 4).toInt(), pulls) << again.first().toStdString();
        // Empty again, then the stream goes with its client.
        for (int i = 0; i < pulls; ++i)
            out->OutputHandler(buffer.data(), 768);
        EXPECT_EQ(log.matching(QStringLiteral("^no audio data$")).size(), 2);
        delete client;
        const QStringList closed = log.matching(QStringLiteral("^no audio data in \\d+ pulls until the stream closed$"));
        ASSERT_EQ(closed.size(), 1) << log.matching(QStringLiteral(".")).join(u'\n').toStdString();
        EXPECT_GE(closed.first().section(QLatin1Char(' '), 4, 4).toInt(), pulls);
    }
}
