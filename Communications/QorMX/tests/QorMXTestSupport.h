#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace QorMXTest {

// A UDP port that is free on 127.0.0.1 right now.
quint16 freeUdpPort();

// Points every QorMX bind address and destination at the loopback with
// fresh ports for the life of the object.
class LoopbackSettings {
public:
    LoopbackSettings();
    ~LoopbackSettings();
    quint16 artNetPort;
    quint16 sacnPort;
};

// Sends one datagram from a socket of the test's own, bound to from.
bool sendDatagram(const QByteArray& data, quint16 port, const QString& from = QStringLiteral("127.0.0.1"));

// Polls predicate (without an event loop) until it holds or timeout passes.
bool waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = std::chrono::seconds(3));

QByteArray bytes(std::initializer_list<int> values);

} // namespace QorMXTest
