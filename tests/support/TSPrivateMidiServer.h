#pragma once

#include <QString>

// A private JACK server with the dummy driver for the test process, and the
// MIDI system switched to JACK: started once, ended at exit. False (with the
// reason in *why) when it cannot run here.
bool startPrivateMidiServer(QString* why = nullptr);

#include <QByteArray>
#include <QList>

#include <memory>
#include <mutex>

class RtMidiIn;
class RtMidiOut;

// Another program's MIDI endpoint on the private server: a source the
// program can listen to, or a destination it can send to. The client name
// must be unique in the test process.
class TSMidiTestPeer {
public:
    enum Kind { Source, Destination };
    TSMidiTestPeer(Kind kind, const QString& clientName, const QString& portName);
    ~TSMidiTestPeer();
    bool isOpen() const { return m_open; }
    // "client:port", as the program lists it.
    QString name() const { return m_name; }
    // Sources: sends one message.
    bool send(const QByteArray& bytes);
    // Destinations: the messages received so far.
    QList<QByteArray> received() const;
    void clear();

private:
    static void receivedMessage(double, std::vector<unsigned char>* message, void* user);
    Kind m_kind;
    QString m_name;
    bool m_open = false;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    mutable std::mutex m_lock;
    QList<QByteArray> m_received;
};
