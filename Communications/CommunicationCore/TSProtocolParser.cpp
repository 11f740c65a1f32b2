/*
 * Keeps a locked, process-wide table of parser descriptions and implements the base parser that
 * sits between a communicator and a delegate. A subclass passes what it decodes to
 * sendApplicationCommand, which tags it with the parser object, and the receiver gets that object
 * back through parserFromParams. The parser holds its communicator strongly and its delegate
 * weakly. m_lock guards both pointers and is released before either object is called.
 */
#include "TSProtocolParser.h"

#include "TSHardwareCommunicator.h"

#include <QHash>
#include <QMutex>

namespace {
QMutex g_classLock;
QHash<QString, TSProtocolParserClass>& parserClasses()
{
    // Built on the first call, so a registration made during static initialisation still finds a
    // ready table. Callers hold g_classLock for as long as they use the reference.
    static QHash<QString, TSProtocolParserClass> classes;
    return classes;
}
} // namespace

void TSProtocolParserClass::registerClass(const TSProtocolParserClass& cls)
{
    QMutexLocker lock(&g_classLock);
    parserClasses().insert(cls.className, cls);
}

std::optional<TSProtocolParserClass> TSProtocolParserClass::find(const QString& className)
{
    QMutexLocker lock(&g_classLock);
    auto it = parserClasses().constFind(className);
    if (it == parserClasses().constEnd())
        return std::nullopt;
    // Copied out while the lock is held, so the result stays valid when a later registerClass
    // replaces the entry.
    return *it;
}

TSProtocolParser::TSProtocolParser(TSProtocolParserClass cls)
    : m_class(std::move(cls))
{
}

TSProtocolParser::~TSProtocolParser()
{
    std::shared_ptr<TSHardwareCommunicator> communicator;
    {
        // Only the move happens under the lock. m_lock is not recursive, so setParser(nullptr) has
        // to wait until it is released in case the call leads back to hardwareCommunicator().
        std::lock_guard lock(m_lock);
        communicator = std::move(m_communicator);
    }
    if (communicator)
        communicator->setParser(nullptr);
}

std::shared_ptr<TSHardwareCommunicator> TSProtocolParser::hardwareCommunicator() const
{
    std::lock_guard lock(m_lock);
    return m_communicator;
}

void TSProtocolParser::setHardwareCommunicator(std::shared_ptr<TSHardwareCommunicator> communicator)
{
    std::shared_ptr<TSHardwareCommunicator> previous;
    {
        std::lock_guard lock(m_lock);
        previous = std::exchange(m_communicator, std::move(communicator));
    }
    // The previous communicator is released outside the lock: its teardown may
    // wait for a socket thread that is reading this parser's communicator.
}

std::shared_ptr<TSProtocolParserDelegate> TSProtocolParser::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.lock();
}

void TSProtocolParser::setDelegate(const std::shared_ptr<TSProtocolParserDelegate>& delegate)
{
    std::lock_guard lock(m_lock);
    m_delegate = delegate;
}

TSXMLElement TSProtocolParser::serializedParser() const
{
    TSXMLElement element(className());
    element.setAttribute(QStringLiteral("behavior"), QString::number(behavior()));
    if (auto communicator = hardwareCommunicator()) {
        const TSXMLElement connection = communicator->serializedConnectionProperties();
        if (!connection.isNull())
            element.addChild(connection);
    }
    return element;
}

QVariant TSProtocolParser::sendApplicationCommand(const QString& command, TSCommandParams params)
{
    auto receiver = delegate();
    if (!receiver)
        return {};
    // Replaces any parser entry the caller supplied; params is a by-value copy, so the caller's
    // map is unchanged.
    params.insert(TSApplicationCommandParser, parserValue());
    return receiver->executeApplicationCommand(command, params);
}

TSProtocolParser* TSProtocolParser::parserFromParams(const TSCommandParams& params)
{
    // A missing key or an object of another type gives a null pointer.
    return qobject_cast<TSProtocolParser*>(params.value(TSApplicationCommandParser).value<QObject*>());
}

#include "moc_TSProtocolParser.cpp"
