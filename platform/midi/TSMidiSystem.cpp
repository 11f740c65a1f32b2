/*
 * Lists, opens and creates MIDI ports through RtMidi on ALSA or JACK. Each listing or opening asks
 * api() for the back end and gets an RtMidi object from makeRtMidi(), with an ErrorSink attached
 * that collects reported errors. Listing reuses one cached object per direction, while each opened
 * port owns its own object and sink. A port is found by its cleaned name and its position among
 * ports of the same name, then wrapped in an InputPort or OutputPort whose destructor closes it.
 */
#include "TSMidiSystem.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcMidiSystem, "midi.system")

namespace TSMidiSystem {

namespace {

// The name of the ports this program opens to reach another program's
// endpoint; they are never listed.
const QString kLinkPortName = QStringLiteral("TS MIDI link");

// -1 means that setApi() has not been called and api() decides by itself.
std::atomic<int> g_api{-1};

RtMidi::Api rtApi(Api api)
{
    // Everything but JACK maps to ALSA, None included; makeRtMidi() returns before it gets here
    // with None.
    return api == Api::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

// Collects what RtMidi reports for one object; the callback keeps RtMidi from
// throwing or printing.
struct ErrorSink {
    // The callback may run on a different thread from the one that calls take().
    std::mutex lock;
    QString last;
    bool failed = false;

    static void callback(RtMidiError::Type type, const std::string& text, void* user)
    {
        auto* sink = static_cast<ErrorSink*>(user);
        const QString message = QString::fromStdString(text);
        std::lock_guard guard(sink->lock);
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
            qCDebug(lcMidiSystem, "%s", qPrintable(message));
            // RtMidi only warns when the JACK server is missing, and then
            // has no client to open ports on.
            if (!message.contains(QLatin1String("not running")))
                return;
        }
        sink->last = message;
        sink->failed = true;
    }
    // The error since the last call, if any.
    bool take(QString* error)
    {
        // Reports an error once: the flag is cleared, so the next call speaks only of what came
        // after. Passing null just discards it.
        std::lock_guard guard(lock);
        const bool was = failed;
        if (was && error)
            *error = last;
        failed = false;
        return was;
    }
};

template <class T>
std::unique_ptr<T> makeRtMidi(Api api, ErrorSink& sink, QString* error)
{
    if (api == Api::None) {
        if (error)
            *error = QStringLiteral("no MIDI system");
        return nullptr;
    }
    // The error callback can only be attached to a finished object, so a failure in the
    // constructor arrives as an exception. Later errors go to the sink, whose address RtMidi
    // keeps: the sink must outlive the object.
    try {
        auto object = std::make_unique<T>(rtApi(api), clientName().toStdString());
        object->setErrorCallback(&ErrorSink::callback, &sink);
        // Listing connects to the server; without one no port may be opened.
        object->getPortCount();
        if (sink.take(error))
            return nullptr;
        return object;
    } catch (const RtMidiError& e) {
        if (error)
            *error = QString::fromStdString(e.getMessage());
        return nullptr;
    }
}

// One listing object of each direction, kept for the back end in use.
struct Probes {
    // Held for a whole listing, since the cached objects and the back end they belong to are
    // shared by all callers.
    std::mutex lock;
    Api api = Api::None;
    // Declared before the two objects that point to it, so it is destroyed after them.
    ErrorSink sink;
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
};

Probes& probes()
{
    static Probes p;
    return p;
}

template <class T>
QList<Endpoint> listPorts(T& object, Api api)
{
    QList<Endpoint> result;
    const unsigned count = object.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const Endpoint endpoint = endpointFromPortName(QString::fromStdString(object.getPortName(i)), api);
        // Leaves out the ports this program opened itself to reach others, which would otherwise
        // show up as endpoints.
        if (endpoint.portName != kLinkPortName)
            result.append(endpoint);
    }
    return result;
}

// The RtMidi index of the occurrence-th port named `name`; -1 when missing.
template <class T>
int portIndex(T& object, Api api, const QString& name, int occurrence)
{
    const unsigned count = object.getPortCount();
    // Counts matches from zero. With two ports named "Keys:Out" and occurrence 1, the first match
    // compares 0 with 1 and goes on, the second compares 1 with 1 and is returned. Link ports are
    // skipped before counting, so the numbering agrees with that of listPorts().
    int seen = 0;
    for (unsigned i = 0; i < count; ++i) {
        const Endpoint endpoint = endpointFromPortName(QString::fromStdString(object.getPortName(i)), api);
        if (endpoint.portName == kLinkPortName || endpoint.name != name)
            continue;
        if (seen++ == occurrence)
            return int(i);
    }
    return -1;
}

class RtInputPort final : public InputPort {
public:
    RtInputPort(std::unique_ptr<RtMidiIn> in, std::unique_ptr<ErrorSink> sink, Receiver receiver)
        : m_sink(std::move(sink)), m_receiver(std::move(receiver)), m_in(std::move(in))
    {
        // Every message, system-exclusive, timing and sensing included.
        m_in->ignoreTypes(false, false, false);
        // Messages may arrive as soon as this is set, so it comes last, when the receiver is
        // already in place.
        m_in->setCallback(&RtInputPort::received, this);
    }
    ~RtInputPort() override
    {
        // Closing stops the receive thread before the receiver goes.
        m_in->cancelCallback();
        m_in->closePort();
        m_in.reset();
    }

private:
    static void received(double, std::vector<unsigned char>* message, void* user)
    {
        if (!message || message->empty())
            return;
        auto* self = static_cast<RtInputPort*>(user);
        // The bytes are copied because RtMidi's buffer is only valid during the callback. The
        // receiver runs on RtMidi's thread, not on the one that opened the port.
        self->m_receiver(QByteArray(reinterpret_cast<const char*>(message->data()), qsizetype(message->size())));
    }

    // The order of these members matters: the RtMidi object comes last and so is destroyed before
    // the sink and the receiver it calls into.
    std::unique_ptr<ErrorSink> m_sink;
    Receiver m_receiver;
    std::unique_ptr<RtMidiIn> m_in;
};

class RtOutputPort final : public OutputPort {
public:
    RtOutputPort(std::unique_ptr<RtMidiOut> out, std::unique_ptr<ErrorSink> sink)
        : m_sink(std::move(sink)), m_out(std::move(out))
    {
    }
    ~RtOutputPort() override
    {
        m_out->closePort();
        m_out.reset();
    }
    bool send(const QByteArray& bytes, QString* error) override
    {
        // Drops an error left from earlier, so the result speaks for this message alone. A failure
        // can come as an exception or through the sink, and both are checked.
        m_sink->take(nullptr);
        try {
            m_out->sendMessage(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        } catch (const RtMidiError& e) {
            if (error)
                *error = QString::fromStdString(e.getMessage());
            return false;
        }
        return !m_sink->take(error);
    }

private:
    std::unique_ptr<ErrorSink> m_sink;
    std::unique_ptr<RtMidiOut> m_out;
};

} // namespace

Api api()
{
    // A value given to setApi() wins. Otherwise ALSA is chosen if its sequencer device exists;
    // JACK is used only when it was set.
    const int set = g_api.load();
    if (set >= 0)
        return Api(set);
    return QFileInfo(QStringLiteral("/dev/snd/seq")).exists() ? Api::Alsa : Api::None;
}

void setApi(Api value)
{
    g_api.store(int(value));
}

QString apiName(Api value)
{
    switch (value) {
    case Api::Alsa:
        return QStringLiteral("ALSA sequencer");
    case Api::Jack:
        return QStringLiteral("JACK");
    case Api::None:
        break;
    }
    return QStringLiteral("none");
}

QString clientName()
{
    return QStringLiteral("Tivora Scoreboard");
}

Endpoint endpointFromPortName(const QString& portName, Api value)
{
    // With ALSA, "Keys:Port 1 20:0" becomes "Keys:Port 1", then client "Keys" and port "Port 1".
    // Trimming comes first because the pattern is anchored at the end of the text.
    QString name = portName.trimmed();
    if (value == Api::Alsa) {
        // "client:port 20:0": the numbers change from run to run.
        static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
        name.remove(numbers);
    }
    Endpoint endpoint;
    endpoint.name = name;
    // Splits at the first colon, so "Synth:A:B" gives "Synth" and "A:B". Without a colon the whole
    // name is the port and the client stays empty.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    endpoint.clientName = colon < 0 ? QString() : name.left(colon);
    endpoint.portName = colon < 0 ? name : name.mid(colon + 1);
    return endpoint;
}

namespace {

// Lists the endpoints through the probe of one direction, made once per API.
template <typename Port>
QList<Endpoint> probedEndpoints(std::unique_ptr<Port> Probes::*slot)
{
    Probes& p = probes();
    std::lock_guard guard(p.lock);
    const Api current = api();
    if (current == Api::None)
        return {};
    // Both objects belong to the previous back end, so both go, even though only one direction is
    // being asked for.
    if (p.api != current) {
        p.in.reset();
        p.out.reset();
        p.api = current;
    }
    std::unique_ptr<Port>& port = p.*slot;
    // A failed attempt leaves the slot null, so the next listing tries again.
    if (!port)
        port = makeRtMidi<Port>(current, p.sink, nullptr);
    if (!port)
        return {};
    QList<Endpoint> result = listPorts(*port, current);
    // An error left here would make a later makeRtMidi() on this shared sink fail for no reason of
    // its own.
    p.sink.take(nullptr);
    return result;
}

} // namespace

QList<Endpoint> sources() { return probedEndpoints(&Probes::in); }

QList<Endpoint> destinations() { return probedEndpoints(&Probes::out); }

std::unique_ptr<InputPort> connectToSource(const QString& name, int occurrence, Receiver receiver, QString* error)
{
    const Api current = api();
    // Declared before the RtMidi object, so on an early return the object goes first. Moving the
    // unique_ptr later does not move the sink itself, and the address RtMidi holds stays valid.
    auto sink = std::make_unique<ErrorSink>();
    auto in = makeRtMidi<RtMidiIn>(current, *sink, error);
    if (!in)
        return nullptr;
    // The index is looked up on the very object that opens the port, right before opening, as it
    // is only a position in the current list.
    const int index = portIndex(*in, current, name, occurrence);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("no source named %1").arg(name);
        return nullptr;
    }
    in->openPort(unsigned(index), kLinkPortName.toStdString());
    // Two checks, since a port may stay closed without an error having been reported; in that case
    // the error text is left as it was.
    if (sink->take(error) || !in->isPortOpen())
        return nullptr;
    return std::make_unique<RtInputPort>(std::move(in), std::move(sink), std::move(receiver));
}

std::unique_ptr<InputPort> createVirtualDestination(const QString& name, Receiver receiver, QString* error)
{
    // A destination for other programs is an input on this side, hence RtMidiIn. There is no port
    // to look up: the name given is the one others will see.
    auto sink = std::make_unique<ErrorSink>();
    auto in = makeRtMidi<RtMidiIn>(api(), *sink, error);
    if (!in)
        return nullptr;
    in->openVirtualPort(name.toStdString());
    if (sink->take(error))
        return nullptr;
    return std::make_unique<RtInputPort>(std::move(in), std::move(sink), std::move(receiver));
}

std::unique_ptr<OutputPort> connectToDestination(const QString& name, int occurrence, QString* error)
{
    const Api current = api();
    auto sink = std::make_unique<ErrorSink>();
    auto out = makeRtMidi<RtMidiOut>(current, *sink, error);
    if (!out)
        return nullptr;
    const int index = portIndex(*out, current, name, occurrence);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("no destination named %1").arg(name);
        return nullptr;
    }
    // Opened under the link name, so that this port is left out of later listings.
    out->openPort(unsigned(index), kLinkPortName.toStdString());
    if (sink->take(error) || !out->isPortOpen())
        return nullptr;
    return std::make_unique<RtOutputPort>(std::move(out), std::move(sink));
}

std::unique_ptr<OutputPort> createVirtualSource(const QString& name, QString* error)
{
    // The mirror case: other programs read from a source, so this side needs an output.
    auto sink = std::make_unique<ErrorSink>();
    auto out = makeRtMidi<RtMidiOut>(api(), *sink, error);
    if (!out)
        return nullptr;
    out->openVirtualPort(name.toStdString());
    if (sink->take(error))
        return nullptr;
    return std::make_unique<RtOutputPort>(std::move(out), std::move(sink));
}

} // namespace TSMidiSystem
