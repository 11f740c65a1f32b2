#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The MIDI system on RtMidi: endpoint lists, connections to endpoints and the
// program's own virtual endpoints. Names are stable across restarts
// ("client:port", without ALSA's client and port numbers).
namespace TSMidiSystem {

enum class Api { None, Alsa, Jack };

// The back end in use: the one set, else the ALSA sequencer where
// /dev/snd/seq exists, else none (nothing is listed or opened).
Api api();
void setApi(Api api);
QString apiName(Api api);

// The client name of the program's connections and virtual endpoints.
QString clientName();

struct Endpoint {
    QString name;       // "client:port"
    QString clientName; // the part before the first ':'
    QString portName;   // the rest
};

// The endpoints the program can listen to (sources) and send to
// (destinations), in the system's order. The ports this program opens to
// reach other endpoints are left out.
QList<Endpoint> sources();
QList<Endpoint> destinations();

// The stable form of a name as RtMidi reports it.
Endpoint endpointFromPortName(const QString& portName, Api api);

// Receives whole messages (one call per message, bytes as sent) on the
// system's receive thread.
using Receiver = std::function<void(const QByteArray& bytes)>;

class InputPort {
public:
    virtual ~InputPort() = default;
};

class OutputPort {
public:
    virtual ~OutputPort() = default;
    virtual bool send(const QByteArray& bytes, QString* error) = 0;
};

// Listens to the occurrence-th (0-based) source of that name; none with an
// error when it does not exist or cannot be reached.
std::unique_ptr<InputPort> connectToSource(const QString& name, int occurrence, Receiver receiver, QString* error);
// A destination named `name` that other programs can send to.
std::unique_ptr<InputPort> createVirtualDestination(const QString& name, Receiver receiver, QString* error);
// Sends to the occurrence-th destination of that name.
std::unique_ptr<OutputPort> connectToDestination(const QString& name, int occurrence, QString* error);
// A source named `name` that other programs can listen to.
std::unique_ptr<OutputPort> createVirtualSource(const QString& name, QString* error);

} // namespace TSMidiSystem
