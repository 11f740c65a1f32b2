/*
 * Keeps one UDP link and one JSON command list, and turns the link's callbacks into two observable
 * properties. connect() reads the user defaults and openConnection() starts a numbered link on
 * m_queue. State and send callbacks are posted from there to this object's thread, where
 * handleStateUpdate() and sendCompletion() set the status and the message. The constructor loads
 * the list, saveCommands() writes it back whole, and m_fileUnreadable keeps a file that could not
 * be read from being overwritten.
 */
#include "MuscoController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cstdio>

#include "TSAtomicFile.h"
#include "MuscoURLComponents.h"
#include "MuscoViewController.h"
#include "VenuePanelObservers.h"
#include "TSDateFormatter.h"
#include "TSDispatchQueue.h"
#include "TSError.h"
#include "TSPaths.h"
#include "TSUserDefaults.h"

namespace {

void printLine(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    // Flushed per line, since output to a pipe or file is otherwise held back in a buffer.
    std::fflush(stdout);
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

MuscoController::MuscoController(const QString& documentPath, QObject* parent)
    : QObject(parent), m_documentPath(documentPath),
      m_queue(std::make_shared<TSDispatchQueue>(QStringLiteral("com.tessmoor.musco")))
{
    connect();
    loadCommands();
}

MuscoController::~MuscoController()
{
    // The panel goes first, while the controller it watches is still whole. The QPointer is null
    // if the panel was already deleted elsewhere, and deleting null does nothing.
    delete m_connectionViewController;
    m_connectionUDP.reset();
    // Runs the link's last work; what it posts back is dropped with this object.
    m_queue->shutdown();
}

void MuscoController::registerKeys(TSKeyRegistrar<MuscoController>& keys)
{
    keys.key(QStringLiteral("connectionStatus"), [](const MuscoController& c) { return int(c.connectionStatus()); });
    keys.key(QStringLiteral("message"), [](const MuscoController& c) {
        return c.message() ? QVariant(*c.message()) : QVariant();
    });
    // Both setters announce their own change with willChangeValueForKey() and
    // didChangeValueForKey(), hence the manual notification.
    keys.manualNotification(QStringLiteral("connectionStatus")).manualNotification(QStringLiteral("message"));
}

QString MuscoController::defaultDocumentPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Never a file of the working folder.
    if (documents.isEmpty() || QDir::isRelativePath(documents))
        return QString();
    return QDir(documents).filePath(QStringLiteral("MuscoComands.json"));
}

MuscoViewController* MuscoController::connectionViewController()
{
    // The QPointer turns null if the panel is destroyed elsewhere; the next request then makes and
    // observes a new one.
    if (!m_connectionViewController) {
        auto* panel = new MuscoViewController;
        panel->setConnectionController(this);
        observeLinkForPanel(this, panel, &MuscoViewController::updateStatus, &MuscoViewController::updateLastSentMessage);
        m_connectionViewController = panel;
    }
    return m_connectionViewController;
}

// Does not compare with the old value, so setting the same status again still notifies the
// observers.
void MuscoController::setConnectionStatus(MuscoConnectionStatus status)
{
    willChangeValueForKey(QStringLiteral("connectionStatus"));
    m_connectionStatus = status;
    didChangeValueForKey(QStringLiteral("connectionStatus"));
}

void MuscoController::setMessage(const std::optional<QString>& message)
{
    willChangeValueForKey(QStringLiteral("message"));
    m_message = message;
    didChangeValueForKey(QStringLiteral("message"));
}

void MuscoController::connect()
{
    if (!TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("MuscoEnabled")))
        return;
    const std::optional<MuscoURLComponents> components = MuscoURLComponents::fromUserDefaults();
    if (!components)
        return;
    // Keeps the low 16 bits: 8080 stays 8080, 65537 becomes 1.
    const auto port = quint16(components->port & 0xFFFF);
    // An available link is cancelled here, one in another state is replaced by openConnection().
    // The cancelled report is queued and arrives after m_reportingLink has moved to the new link,
    // so it does not overwrite the new status.
    if (m_connectionStatus == MuscoConnectionStatus::available)
        disconnect();
    openConnection(components->host, port);
}

void MuscoController::disconnect()
{
    if (m_connectionUDP)
        m_connectionUDP->cancel();
    // m_reportingLink stays as it is, so the cancelled state of this link still passes
    // handleStateUpdate() and updates the status.
    m_connectionUDP.reset();
}

void MuscoController::openConnection(const QString& host, quint16 port)
{
    // A link still held is replaced: it is cancelled without further reports.
    if (m_connectionUDP)
        m_connectionUDP->setStateUpdateHandler({});
    // The handler captures this number by value, so a report can be matched to its link even after
    // m_connectionUDP holds another one.
    const quint64 link = ++m_lastLink;
    m_reportingLink = link;
    m_connectionUDP = std::make_unique<TSUDPConnection>(host, port, m_queue);
    m_connectionUDP->setStateUpdateHandler([this, link](TSUDPConnection::State state, const QString&) {
        // The handler runs on m_queue. The queued call moves the work to this object's thread,
        // where the properties may change.
        QMetaObject::invokeMethod(this, [this, link, state] { handleStateUpdate(link, state); }, Qt::QueuedConnection);
    });
    // Started last, so the handler is in place for the first state.
    m_connectionUDP->start();
}

void MuscoController::handleStateUpdate(quint64 link, TSUDPConnection::State state)
{
    // Drops late reports of a replaced link: once link 2 is opened, a report still queued from
    // link 1 fails this test.
    if (link != m_reportingLink)
        return;
    MuscoConnectionStatus status = MuscoConnectionStatus::unavailable;
    switch (state) {
    case TSUDPConnection::State::setup:
        printLine(QStringLiteral("\"State: Setup\""));
        status = MuscoConnectionStatus::unavailable;
        break;
    case TSUDPConnection::State::preparing:
        printLine(QStringLiteral("\"State: Preparing\""));
        status = MuscoConnectionStatus::none;
        break;
    case TSUDPConnection::State::ready:
        printLine(QStringLiteral("\"State: Retup\""));
        status = MuscoConnectionStatus::available;
        break;
    case TSUDPConnection::State::cancelled:
        printLine(QStringLiteral("\"State: Cancelled\""));
        status = MuscoConnectionStatus::none;
        break;
    // Waiting counts as a failure here: the status reads unavailable until a later state says
    // otherwise.
    case TSUDPConnection::State::waiting:
    case TSUDPConnection::State::failed:
        printLine(QStringLiteral("\"ERROR! State not defined!\""));
        status = MuscoConnectionStatus::unavailable;
        break;
    }
    setConnectionStatus(status);
    // Set after the status, so an observer of the status still reads the former message.
    setMessage(QString(QLatin1String("")));
}

void MuscoController::send(const QString& text)
{
    // "A1, B2,,C3" gives the pieces "A1", " B2" and "C3", sent after trimming as three datagrams.
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!m_connectionUDP)
            continue;
        m_connectionUDP->send(trimmed.toUtf8(), [this, trimmed](const std::optional<QString>& error) {
            // Taken in the callback, before posting, so a busy main thread does not delay the time
            // shown.
            const QDateTime sent = QDateTime::currentDateTime();
            QMetaObject::invokeMethod(this, [this, error, trimmed, sent] { sendCompletion(error, trimmed, sent); },
                                      Qt::QueuedConnection);
        });
    }
}

void MuscoController::sendCompletion(const std::optional<QString>& error, const QString& text, const QDateTime& sent)
{
    if (!error) {
        setMessage(messageForDate(sent));
        // The link may have been dropped while this call was queued, so it is tested before its
        // endpoint is read.
        if (m_connectionUDP)
            printLine(QStringLiteral("UDP Data: ") + text + QLatin1Char('\r') + QStringLiteral(" Sent to: ") +
                      m_connectionUDP->endpoint());
        return;
    }
    printLine(QStringLiteral("ERROR! Error when data (Type: Data) sending. NWError: \n ") + *error);
    setMessage(*error);
    // The link object is kept; connect() or a later state report can change the status again.
    setConnectionStatus(MuscoConnectionStatus::unavailable);
}

QString MuscoController::messageForDate(const QDateTime& date)
{
    static const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Made anew on each call, so a changed default locale takes effect.
    const TSDateFormatter formatter(pattern, QLocale().name());
    return formatter.stringFromDate(date);
}

void MuscoController::loadCommands()
{
    if (m_documentPath.isEmpty())
        return;
    QFile file(m_documentPath);
    // None yet: the first save makes it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells saveCommands() to set the file aside before it writes a new one.
        m_fileUnreadable = true;
        printLine(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be opened: %2").arg(fileName(m_documentPath), file.errorString()));
        return;
    }
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    // fromRawData() copies nothing: the bytes belong to the mapping, which has to last until
    // decoding is done. An empty file or a failed mapping is read with readAll() instead.
    const QByteArray data = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : file.readAll();
    QString error;
    const std::optional<QList<MuscoCommand>> commands = MuscoCommand::decodeList(data, &error);
    if (!commands) {
        // Set aside at once and named to the operator; the next save writes
        // a new one. One that cannot be moved stays as it is, unwritten.
        if (mapped)
            file.unmap(const_cast<uchar*>(mapped));
        file.close();
        // An empty result means the file could not be moved. The flag then stays set and the next
        // save tries again.
        m_fileUnreadable = TSAtomicFile::setAsideUnreadableFile(m_documentPath, error).isEmpty();
        return;
    }
    m_fileUnreadable = false;
    // Appends rather than replaces, so loading the same file a second time would double the list.
    m_commandOptions.append(*commands);
}

bool MuscoController::saveCommands()
{
    if (m_documentPath.isEmpty())
        return false;
    // If the file has gone since it was read, there is nothing left to set aside and the save goes
    // ahead.
    if (m_fileUnreadable && QFileInfo::exists(m_documentPath)) {
        // Told in this window, so not announced again.
        const QString aside = TSAtomicFile::setAsideUnreadableFile(m_documentPath, QString(), TSAtomicFile::Report::Quiet);
        if (aside.isEmpty()) {
            printLine(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be set aside; the command list is not saved.")
                          .arg(fileName(m_documentPath)));
            return false;
        }
        printLine(QStringLiteral("The unreadable command file was set aside as \u201C%1\u201D.").arg(fileName(aside)));
    }
    // Cleared only once the old file is out of the way; the failure above returns with the flag
    // still set.
    m_fileUnreadable = false;
    const QByteArray json = MuscoCommand::encodeList(m_commandOptions);
    QString reason;
    // A new account may have no Documents folder yet.
    const QString folder = QFileInfo(m_documentPath).absolutePath();
    TSError folderError;
    if (!QFileInfo(folder).isDir() && !TSPaths::makeFolder(folder, &folderError, 0755)) {
        printLine(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be saved: %2")
                      .arg(fileName(m_documentPath), folderError.localizedDescription()));
        return false;
    }
    // On failure the list in memory keeps its changes, so a later save can still store them.
    if (!TSAtomicFile::writeData(m_documentPath, json, &reason)) {
        printLine(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be saved: %2").arg(fileName(m_documentPath), reason));
        return false;
    }
    return true;
}

void MuscoController::addCommand()
{
    m_commandOptions.append(MuscoCommand{QStringLiteral("Name"), QStringLiteral("Action")});
    saveCommands();
}

void MuscoController::removeCommand(qsizetype index)
{
    // removeAt() needs a valid index: with 3 commands, 0 to 2 pass, while -1 and 3 change nothing.
    if (index < 0 || index >= m_commandOptions.size())
        return;
    m_commandOptions.removeAt(index);
    saveCommands();
}

#include "moc_MuscoController.cpp"
