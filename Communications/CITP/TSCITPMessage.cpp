/*
 * Keeps the registry that maps a 4-byte cookie to a message class and its reader, and builds the
 * peer-information messages. Incoming bytes go to TSCITPMessage::messageWithData, which picks a
 * class by the content type in the header and hands the whole data to that class's reader.
 * Outgoing PINF messages start with the bytes of the header their constructor installed and append
 * their fields in a fixed order. The registry is shared behind one mutex, and the built-in classes
 * go in before it is first read or extended.
 */
#include "TSCITPMessage.h"

#include "TSMSEXMessage.h"

namespace {

struct Registry {
    std::mutex lock;
    QList<TSCITPMessageClass> classes;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

// The first class of a name wins and a later one is dropped, whatever its cookie. For the
// registry's own list the caller must hold the lock.
void appendUnlessKnown(QList<TSCITPMessageClass>& classes, const TSCITPMessageClass& cls)
{
    for (const TSCITPMessageClass& known : classes)
        if (known.className == cls.className)
            return;
    classes.append(cls);
}

// The built-in classes, registered once before the first look-up.
void registerBuiltInClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Registry& r = registry();
        std::lock_guard lock(r.lock);
        QList<TSCITPMessageClass> builtIn = {
            {QStringLiteral("TSCITPMessage"), TSCITPMessage::protocolCookie(), TSCITPMessageClass::Base, {}},
            {QStringLiteral("TSPINFMessage"), TSPINFMessage::protocolCookie(), TSCITPMessageClass::PINF, {}},
            {QStringLiteral("TSPINFPLocMessage"), TSPINFPLocMessage::protocolCookie(), TSCITPMessageClass::PINF, {}},
            {QStringLiteral("TSPINFPNamMessage"), TSPINFPNamMessage::protocolCookie(), TSCITPMessageClass::PINF, {}},
        };
        builtIn += TSMSEXMessage::messageClasses();
        QList<TSCITPMessageClass> classes;
        for (const TSCITPMessageClass& cls : builtIn)
            appendUnlessKnown(classes, cls);
        for (const TSCITPMessageClass& cls : r.classes)
            appendUnlessKnown(classes, cls);
        r.classes = classes;
    });
}

} // namespace

TSCITPMessage::TSCITPMessage() : m_header(std::make_shared<TSCITPHeader>()) {}

void TSCITPMessage::registerSubclass(const TSCITPMessageClass& cls)
{
    // Must run before the lock is taken: it locks the same mutex on its first run, and a
    // std::mutex cannot be locked twice by one thread.
    registerBuiltInClasses();
    Registry& r = registry();
    std::lock_guard lock(r.lock);
    appendUnlessKnown(r.classes, cls);
}

QList<TSCITPMessageClass> TSCITPMessage::subclasses()
{
    registerBuiltInClasses();
    Registry& r = registry();
    std::lock_guard lock(r.lock);
    return r.classes;
}

// Returns a copy, so the caller runs the entry's reader with the lock released. The MSEX reader
// needs that, as it comes back here to look up a second cookie.
std::optional<TSCITPMessageClass> TSCITPMessage::classForCookie(quint32 cookie)
{
    registerBuiltInClasses();
    Registry& r = registry();
    std::lock_guard lock(r.lock);
    for (const TSCITPMessageClass& cls : r.classes)
        if (cls.cookie == cookie)
            return cls;
    return std::nullopt;
}

std::shared_ptr<TSCITPMessage> TSCITPMessage::messageWithData(const QByteArray& data)
{
    if (!TSCITPHeader::headerWithData(data))
        return nullptr;
    TSCITPReader reader(data, 16);
    const std::optional<TSCITPMessageClass> cls = classForCookie(reader.u32());
    // A known class without a reader, such as PINF, ends here as none, just like an unknown
    // cookie.
    if (!cls || !cls->reader)
        return nullptr;
    return cls->reader(data);
}

void TSCITPMessage::prepareHeader()
{
    // The size covers header and body together, so the fields and the version must be set before
    // this call.
    const qsizetype size = data().size();
    if (auto h = header())
        h->setMessageSize(quint32(size));
}

std::shared_ptr<TSCITPHeader> TSCITPMessage::header() const
{
    std::lock_guard lock(m_headerLock);
    return m_header;
}

void TSCITPMessage::setHeader(std::shared_ptr<TSCITPHeader> header)
{
    std::lock_guard lock(m_headerLock);
    m_header = std::move(header);
}

TSPINFMessage::TSPINFMessage()
{
    auto h = std::make_shared<TSPINFHeader>();
    h->setCitpContentType(protocolCookie());
    setHeader(h);
}

TSPINFPLocMessage::TSPINFPLocMessage()
{
    // The TSPINFMessage constructor has just installed a TSPINFHeader, so the cast in pinfHeader()
    // succeeds here.
    pinfHeader()->setPinfContentType(protocolCookie());
}

std::shared_ptr<TSPINFPLocMessage> TSPINFPLocMessage::plocMessageWithType(const QString& type, const QString& name,
                                                                          const QString& state)
{
    auto message = std::make_shared<TSPINFPLocMessage>();
    message->setType(type);
    message->setName(name);
    message->setState(state);
    return message;
}

QByteArray TSPINFPLocMessage::data() const
{
    QByteArray out = header()->data();
    TSCITPWrite::u16(out, m_listeningTCPPort);
    out += utf8EncodedCITPData(m_type);
    out += utf8EncodedCITPData(m_name);
    out += utf8EncodedCITPData(m_state);
    return out;
}

TSPINFPNamMessage::TSPINFPNamMessage()
{
    pinfHeader()->setPinfContentType(protocolCookie());
}

std::shared_ptr<TSPINFPNamMessage> TSPINFPNamMessage::pnameMessageWithName(const QString& name)
{
    auto message = std::make_shared<TSPINFPNamMessage>();
    message->setName(name);
    return message;
}

QByteArray TSPINFPNamMessage::data() const
{
    QByteArray out = header()->data();
    out += utf8EncodedCITPData(m_name);
    return out;
}
