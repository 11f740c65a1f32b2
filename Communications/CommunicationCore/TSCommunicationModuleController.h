#pragma once

#include "TSApplicationCommands.h"
#include "TSProtocolParser.h"

#include <QList>

#include <memory>
#include <mutex>
#include <vector>

struct TSHardwareCommunicatorClass;
#include "TSXMLElement.h"

// The one controller of the communication modules: knows the offered parser
// classes, creates parsers, is the delegate of every parser it creates and
// hands every application command to the one command interpreter.
class TSCommunicationModuleController final : public TSProtocolParserDelegate,
                                              public std::enable_shared_from_this<TSCommunicationModuleController> {
public:
    static std::shared_ptr<TSCommunicationModuleController> sharedController();

    void startupWithAvailableTypes(const QList<quint64>& types);
    void startupWithAvailableParserClasses(const QList<TSProtocolParserClass>& classes);

    QList<TSProtocolParserClass> availableParsers() const;
    QStringList availableProtocols() const;
    std::vector<std::shared_ptr<TSProtocolParser>> activeParsers() const;

    std::shared_ptr<TSProtocolParser> activateParserForClass(const TSProtocolParserClass& cls);
    std::shared_ptr<TSProtocolParser> activateParserForClassOnHardwareWithBehavior(const TSProtocolParserClass& cls,
                                                                                  const TSHardwareCommunicatorClass& hardware,
                                                                                  quint64 behavior);
    // A parser and its communicator from one stored device entry, or none.
    // The names resolve only among the known classes.
    std::shared_ptr<TSProtocolParser> activateParserForXML(const TSXMLElement& element);
    // A parser whose device is gone (removed, or its bundle closed) is no
    // longer kept here: once its last holder lets go, it ends with its
    // communicator, whose thread and sockets end too.
    void releaseParser(const std::shared_ptr<TSProtocolParser>& parser);

    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override;

    std::shared_ptr<TSApplicationCommandInterpreting> commandInterpreter() const;
    void setCommandInterpreter(const std::shared_ptr<TSApplicationCommandInterpreting>& interpreter);

    // The type numbers the application offers for new devices.
    static QList<quint64> standardAvailableTypes();

private:
    TSCommunicationModuleController();
    // Ends the shared controller's parsers with the application object: their
    // communicators stop socket threads, which cannot be done once it is gone.
    static void releaseSharedParsers();
    void appendActiveParser(const std::shared_ptr<TSProtocolParser>& parser);

    mutable std::mutex m_lock;
    bool m_started = false;
    QList<TSProtocolParserClass> m_availableParsers;
    std::vector<std::shared_ptr<TSProtocolParser>> m_activeParsers;
    std::weak_ptr<TSApplicationCommandInterpreting> m_interpreter;
};
