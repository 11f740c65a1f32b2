#pragma once

#include "TSApplicationCommands.h"
#include "TSProtocolParser.h"
#include "TSTimeCode.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <mutex>
#include <utility>

// A parser delegate standing for the application: records every command and
// answers the queries from what the test set.
class TSDeckAnsweringDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
    {
        std::lock_guard lock(m_lock);
        m_commands.append({command, params});
        if (command == TSApplicationCommandListMedia)
            return QVariantMap{{TSApplicationCommandListMediaParamMediaFiles, names}};
        if (command == TSApplicationCommandGetCuedMedia)
            return cued;
        if (command == TSApplicationGetState)
            return state;
        return {};
    }
    QList<std::pair<QString, TSCommandParams>> commands() const
    {
        std::lock_guard lock(m_lock);
        return m_commands;
    }
    // The commands that act (queries left out), in order.
    QStringList actions() const
    {
        QStringList result;
        for (const auto& [command, params] : commands())
            if (command != TSApplicationCommandListMedia && command != TSApplicationCommandGetCuedMedia
                && command != TSApplicationGetState)
                result << command;
        return result;
    }
    TSCommandParams lastParams(const QString& command) const
    {
        TSCommandParams found;
        for (const auto& [c, params] : commands())
            if (c == command)
                found = params;
        return found;
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_commands.clear();
    }

    QStringList names;
    QVariantMap cued;
    QVariantMap state;

private:
    mutable std::mutex m_lock;
    QList<std::pair<QString, TSCommandParams>> m_commands;
};

inline TSTimeCode tc(quint64 h, quint64 m, quint64 s, quint64 f)
{
    return TSTimeCode::timecodeWithFrames(f, s, m, h);
}

#include "TSCommTestSupport.h"
#include "TSTestSupport.h"

// Reads the test's side of a pty while the event loop runs, until count
// bytes came or the time is up.
inline QByteArray readWhileRunning(TSPtyPair& pty, qsizetype count, int timeoutMs = 2000)
{
    QByteArray data;
    TSTestSupport::waitUntil([&] {
        data += pty.readMaster(5);
        return count > 0 && data.size() >= count;
    }, timeoutMs);
    return data;
}

#include "TSCommunicationModuleController.h"
#include "TSXMLDocument.h"

// Registers the parser class and makes a device from its stored element, as
// the saved device list does.
inline std::shared_ptr<TSProtocolParser> activateStoredDevice(const TSProtocolParserClass& cls, const QString& xml)
{
    auto controller = TSCommunicationModuleController::sharedController();
    TSProtocolParserClass::registerClass(cls);
    return controller->activateParserForXML(TSXMLDocument::initWithXMLString(xml).rootElement());
}
