#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "MuscoCommand.h"
#include "MuscoConnectionStatus.h"
#include "TSObject.h"
#include "TSUDPConnection.h"

class MuscoViewController;
class TSDispatchQueue;

// The link to the Musco stadium-lighting controller: one UDP link to the host
// and port of the user defaults ("MuscoEnabled", "MuscoHost", "MuscoPort"),
// the operator's lighting commands kept in "MuscoComands.json", and the
// sending of a command's UDP text. Nothing is ever received.
//
// "connectionStatus" (the raw value of MuscoConnectionStatus) and "message"
// (the time of the last successful send, the last send error, or the empty
// text after a state change) are observable. The link runs on the
// controller's own queue; both properties change on the main thread, so their
// observers run there.
class MuscoController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(MuscoController, TSObject)
public:
    // The user default that turns the link on.
    static inline const QString kEnabledKey = QStringLiteral("MuscoEnabled");

    // documentPath: where the command list is kept; empty keeps no list.
    // Connects when Musco is enabled, then loads the command list.
    explicit MuscoController(const QString& documentPath = defaultDocumentPath(), QObject* parent = nullptr);
    ~MuscoController() override;

    // "MuscoComands.json" in the user's Documents folder; empty when there is none.
    static QString defaultDocumentPath();
    QString documentPath() const { return m_documentPath; }

    MuscoConnectionStatus connectionStatus() const { return m_connectionStatus; }
    void setConnectionStatus(MuscoConnectionStatus status);
    std::optional<QString> message() const { return m_message; }
    void setMessage(const std::optional<QString>& message);

    // The command list in file order. Changes are made on the main thread,
    // directly on this list, and stored with saveCommands().
    QList<MuscoCommand>& commandOptions() { return m_commandOptions; }
    const QList<MuscoCommand>& commandOptions() const { return m_commandOptions; }

    // Opens (or reopens) the link from the user defaults; nothing when Musco
    // is disabled, no host is stored or the port is 0 or less. The port is
    // taken modulo 65536.
    void connect();
    // Cancels and drops the link; the status follows with the cancelled state.
    void disconnect();
    // Splits text at commas, drops empty pieces, trims each piece and sends it
    // as one datagram; nothing without a link.
    void send(const QString& text);

    // Appends the commands of the file. A missing, unreadable or malformed
    // file prints its error and changes nothing.
    void loadCommands();
    // Writes the list atomically. A file that could not be read is set aside
    // as "<name>.unreadable" first, so the operator's list is never lost.
    // False (and printed) when nothing could be written.
    bool saveCommands();
    // A command named "Name" with the text "Action", saved.
    void addCommand();
    // Removes the command at index (within the list) and saves.
    void removeCommand(qsizetype index);

    // The Musco panel of this controller, made on first request; the
    // controller owns it.
    MuscoViewController* connectionViewController();

    // The current link, or null.
    TSUDPConnection* connectionUDP() const { return m_connectionUDP.get(); }

    // "yyyy-MM-dd hh:mm:ss" in the current locale and time zone: hours 01 to
    // 12 without a marker.
    static QString messageForDate(const QDateTime& date);

private:
    static void registerKeys(TSKeyRegistrar<MuscoController>& keys);
    void openConnection(const QString& host, quint16 port);
    void handleStateUpdate(quint64 link, TSUDPConnection::State state);
    void sendCompletion(const std::optional<QString>& error, const QString& text, const QDateTime& sent);

    const QString m_documentPath;
    MuscoConnectionStatus m_connectionStatus = MuscoConnectionStatus::none;
    std::optional<QString> m_message;
    QList<MuscoCommand> m_commandOptions;
    bool m_fileUnreadable = false;
    QPointer<MuscoViewController> m_connectionViewController;
    // The queue before the link: the link is gone before its queue.
    std::shared_ptr<TSDispatchQueue> m_queue;
    std::unique_ptr<TSUDPConnection> m_connectionUDP;
    // The link whose reports count: the current one, or the one just disconnected.
    quint64 m_reportingLink = 0;
    quint64 m_lastLink = 0;
};
