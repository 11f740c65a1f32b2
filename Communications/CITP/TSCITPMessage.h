#pragma once

#include "TSCITPHeader.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSCITPMessage;

// One message class of the registry: its cookie and, for the classes that
// read bodies of their own, its reader.
struct TSCITPMessageClass {
    enum Kind { Base, PINF, MSEXBase, MSEXMessage };
    QString className;
    quint32 cookie = 0;
    Kind kind = Base;
    // Null for the classes that only write.
    std::function<std::shared_ptr<TSCITPMessage>(const QByteArray&)> reader;
};

// A CITP message: a header and the fields of its class. Writers set the
// fields, then prepareHeader(), then send data().
class TSCITPMessage {
public:
    TSCITPMessage();
    virtual ~TSCITPMessage() = default;
    TSCITPMessage(const TSCITPMessage&) = delete;
    TSCITPMessage& operator=(const TSCITPMessage&) = delete;

    static quint32 protocolCookie() { return TSCITPCookie("CITP"); }
    // The cookie of the object's own class.
    virtual quint32 classCookie() const { return protocolCookie(); }

    // Appends a class unless one of that name is there already.
    static void registerSubclass(const TSCITPMessageClass& cls);
    // The registry, in registration order; the built-in classes come first.
    static QList<TSCITPMessageClass> subclasses();
    static std::optional<TSCITPMessageClass> classForCookie(quint32 cookie);

    // The message the bytes hold, or none.
    static std::shared_ptr<TSCITPMessage> messageWithData(const QByteArray& data);

    // The whole message; none for the base and layer classes.
    virtual QByteArray data() const { return {}; }
    // Stores the length of data() as the header's message size.
    void prepareHeader();

    std::shared_ptr<TSCITPHeader> header() const;
    void setHeader(std::shared_ptr<TSCITPHeader> header);

protected:
    // The header as the given type (the message's own kind of header).
    template <typename H>
    std::shared_ptr<H> headerAs() const
    {
        return std::dynamic_pointer_cast<H>(header());
    }

private:
    mutable std::mutex m_headerLock;
    std::shared_ptr<TSCITPHeader> m_header;
};

// The peer-information layer. Its messages are written only: a peer's
// PINF message is never read into an object.
class TSPINFMessage : public TSCITPMessage {
public:
    TSPINFMessage();
    static quint32 protocolCookie() { return TSCITPCookie("PINF"); }
    quint32 classCookie() const override { return protocolCookie(); }
    std::shared_ptr<TSPINFHeader> pinfHeader() const { return headerAs<TSPINFHeader>(); }
};

// The peer location, announced over UDP.
class TSPINFPLocMessage : public TSPINFMessage {
public:
    TSPINFPLocMessage();
    static quint32 protocolCookie() { return TSCITPCookie("PLoc"); }
    quint32 classCookie() const override { return protocolCookie(); }
    static std::shared_ptr<TSPINFPLocMessage> plocMessageWithType(const QString& type, const QString& name,
                                                                  const QString& state);
    QByteArray data() const override;

    quint16 listeningTCPPort() const { return m_listeningTCPPort; }
    void setListeningTCPPort(quint16 port) { m_listeningTCPPort = port; }
    QString type() const { return m_type; }
    void setType(const QString& v) { m_type = v; }
    QString name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString state() const { return m_state; }
    void setState(const QString& v) { m_state = v; }

private:
    quint16 m_listeningTCPPort = 0;
    QString m_type;
    QString m_name;
    QString m_state;
};

// The peer name, sent to each console that connects.
class TSPINFPNamMessage : public TSPINFMessage {
public:
    TSPINFPNamMessage();
    static quint32 protocolCookie() { return TSCITPCookie("PNam"); }
    quint32 classCookie() const override { return protocolCookie(); }
    static std::shared_ptr<TSPINFPNamMessage> pnameMessageWithName(const QString& name);
    QByteArray data() const override;

    QString name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }

private:
    QString m_name;
};
