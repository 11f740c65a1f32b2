/*
 * Asks the desktop's file manager over the D-Bus session bus to show a file, and turns each
 * failure it can detect into false. A missing file ends in a modal alert, while a missing bus or
 * an unsent call leaves just a log line.
 */
#include "RevealFileInFinder.h"

#include "TSLocalizedString.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QUrl>

Q_LOGGING_CATEGORY(lcReveal, "macros.reveal")

bool RevealFileInFinder(const QString& path, QWidget* parent)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        QString format = TSLocalizedString(QStringLiteral("TS_FILE_NOT_LOCATED_GENERIC"), QString(),
                                           QStringLiteral("The file \u201c%@\u201d could not be located."));
        // The placeholder is replaced by hand because QString::arg knows numbered places such as
        // %1, not %@.
        box.setText(format.replace(QStringLiteral("%@"), info.fileName()));
        box.setInformativeText(path);
        box.addButton(TSLocalizedString(QStringLiteral("TS_OK")), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcReveal, "No file browser to show %s: no session bus", qPrintable(path));
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // The URL is built from the absolute path because the receiving process does not share this
    // one's working directory.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Asynchronous: a file browser that does not answer never blocks the operator.
    if (!bus.send(call)) {
        qCInfo(lcReveal, "No file browser to show %s", qPrintable(path));
        return false;
    }
    // True means that the message was queued, not that a window opened.
    return true;
}
