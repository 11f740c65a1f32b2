#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <utility>

#include "TSTestSupport.h"
#include "WebRelayCue.h"

// A web relay on 127.0.0.1 that records the requests it gets (request line and
// headers) and answers each with the given status and body, or holds the
// answers back while told to.
struct FakeWebRelay {
    QTcpServer server;
    QList<QByteArray> requests;
    QByteArray status = "200 OK";
    QByteArray body = "<datavalues><relaystate>1</relaystate></datavalues>";
    bool holdAnswers = false;
    QList<QTcpSocket*> held;

    FakeWebRelay()
    {
        // A claimed port: once the relay has gone, nothing else answers there.
        server.listen(QHostAddress::LocalHost, TSTestSupport::claimPort());
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    requests << *buffer;
                    if (holdAnswers)
                        held << socket;
                    else
                        answer(socket);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    void answer(QTcpSocket* socket) const
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    void answerHeld()
    {
        for (QTcpSocket* socket : std::exchange(held, {}))
            answer(socket);
    }
    std::shared_ptr<WebRelayCue> cue() const
    {
        auto cue = std::make_shared<WebRelayCue>();
        cue->setHostURL(QStringLiteral("127.0.0.1"));
        cue->setPortNumber(server.serverPort());
        return cue;
    }
};
