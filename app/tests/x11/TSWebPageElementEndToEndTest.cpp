// A quit with a web page in the program's documents, as the operator quits:
// the program started with its operator inside (TSDrivenProgram) adds a
// web-page element with the editor's Web tool, types the address of a page
// this test serves on 127.0.0.1, waits until the page shows on the element,
// and quits with Ctrl+Q > OK by real keys and clicks; once with the element
// on the slide, once with it deleted by the Delete key and its undo step
// kept; and the program started again with that element stored, ended by
// SIGTERM. The program must end with status 0 and leave no crash report.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "TSDrivenProgramSupport.h"
#include "TSTestSupport.h"

namespace {

// Answers every request with one green page.
class GreenPageServer {
public:
    bool listen()
    {
        const quint16 port = TSTestSupport::claimPort();
        if (port == 0 || !m_server.listen(QHostAddress::LocalHost, port))
            return false;
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    m_request.clear();
                    ++m_answered;
                    const QByteArray body = "<!DOCTYPE html><html><head><title>Board</title></head>"
                                            "<body style=\"margin:0;background:#00c000\"></body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return true;
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/board.html").arg(m_server.serverPort()); }
    int answered() const { return m_answered; }

private:
    QTcpServer m_server;
    QByteArray m_request;
    int m_answered = 0;
};

} // namespace

TEST(TSWebPageElementEndToEnd, AQuitWithAWebPageOnASlideEndsCleanly)
{
    GreenPageServer server;
    ASSERT_TRUE(server.listen());
    for (const char* script : {"webpage", "webpage-deleted"}) {
        SCOPED_TRACE(script);
        TSDrivenProgram program(QString::fromLatin1(script));
        program.setVariable(QStringLiteral("TS_DRIVEN_URL"), server.url());
        ASSERT_TRUE(program.start());
        const bool ended = program.waitForEnd(240000);
        const std::string said = "report:\n" + program.report().toStdString() + "\noutput (end):\n" +
                                 program.output().right(6000).toStdString();
        ASSERT_TRUE(ended) << "the program did not end in 240 s\n" << said;
        EXPECT_FALSE(program.report().contains(QLatin1String("FAILED"))) << said;
        EXPECT_TRUE(program.report().contains(QLatin1String("page shown"))) << said;
        if (QLatin1String(script) == QLatin1String("webpage-deleted")) {
            EXPECT_TRUE(program.report().contains(QLatin1String("deleted, undo: "))) << said;
        }
        EXPECT_TRUE(program.report().contains(QLatin1String("quit asked: "))) << "Ctrl+Q asked nothing\n" << said;
        EXPECT_GT(server.answered(), 0) << said;
        EXPECT_TRUE(program.endedNormally()) << "the program was ended by a signal\n" << said;
        EXPECT_EQ(program.exitCode(), 0) << said;
        EXPECT_EQ(program.crashReports().join(QLatin1Char(' ')).toStdString(), "") << said;
        EXPECT_FALSE(program.output().contains(QLatin1String("Segmentation fault"))) << said;
        if (QLatin1String(script) != QLatin1String("webpage"))
            continue;

        // The element kept on the overlay's slide: the next start, without
        // an operator, shows its page again (the page asked for once more),
        // and SIGTERM ends the program as a quit does.
        const int asked = server.answered();
        program.setVariable(QStringLiteral("TS_DRIVEN_SCRIPT"), QString());
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] { return server.answered() > asked && program.output().contains(QLatin1String("start-up took")); }, 120000))
            << "the page was not asked for again\n" << program.output().right(6000).toStdString();
        program.terminate();
        ASSERT_TRUE(program.waitForEnd(120000)) << program.output().right(6000).toStdString();
        EXPECT_TRUE(program.endedNormally()) << program.output().right(6000).toStdString();
        EXPECT_EQ(program.exitCode(), 0) << program.output().right(6000).toStdString();
        EXPECT_EQ(program.crashReports().join(QLatin1Char(' ')).toStdString(), "") << program.output().right(6000).toStdString();
    }
}
