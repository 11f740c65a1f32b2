#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A web server on 127.0.0.1 that answers every request with one page.
class TSTestPageServer {
public:
    explicit TSTestPageServer(QByteArray page) : m_page(std::move(page))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\nConnection: close\r\n"
                                  "Content-Length: "
                                  + QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(m_server.serverPort())); }
    int requests() const { return m_requests; }

private:
    QByteArray m_page;
    QTcpServer m_server;
    int m_requests = 0;
};

// Red at first, green one second after loading: the page's own script.
inline QByteArray redThenGreenPage()
{
    return "<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;background:#ff0000}</style></head>"
           "<body><script>setTimeout(function(){document.body.style.background='#00ff00';"
           "document.documentElement.style.background='#00ff00';},1000);</script></body></html>";
}
