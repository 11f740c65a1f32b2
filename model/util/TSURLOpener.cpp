/*
 * Passes an address to xdg-open in a child process and shows an alert when that fails early.
 * open() returns at once; the outcome arrives later through the process's signals, which end in
 * report() or in silence. An installed handler takes the address before any process is made. The
 * handler and the current alert are function-level statics, shared by all callers.
 */
#include "TSURLOpener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

#include "TSLocalizedString.h"

Q_LOGGING_CATEGORY(lcURLOpener, "model.open")

namespace {

constexpr qsizetype kMaximumErrorText = 64 * 1024;

QString text(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}

std::function<void(const QUrl&)>& handler()
{
    static std::function<void(const QUrl&)> installed;
    return installed;
}

// The pointer clears itself when the box is deleted on closing, so no caller meets a dead box.
QPointer<QMessageBox>& current()
{
    static QPointer<QMessageBox> box;
    return box;
}

// Local files become plain paths, other addresses their encoded form; the opener and the alert get
// the same text.
QString shownAddress(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}

void report(const QUrl& url, QWidget* window, const QString& reason)
{
    qCWarning(lcURLOpener, "%s could not be opened: %s", qPrintable(shownAddress(url)), qPrintable(reason));
    // Null when no window is active either; the alert then blocks the whole application instead of
    // one window.
    QWidget* parent = window ? window->window() : QApplication::activeWindow();
    // Closing the earlier alert first keeps at most one on screen.
    if (QMessageBox* open = current())
        open->close();
    const bool local = url.isLocalFile();
    auto* box = new QMessageBox(QMessageBox::Warning,
                                local ? text("TS_FILE_MANAGER_NOT_STARTED", "The file manager could not be started.")
                                      : text("TS_BROWSER_NOT_STARTED", "The browser could not be started."),
                                QString(), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("openFailedAlert"));
    box->setText(box->windowTitle());
    const QString advice =
        local ? text("TS_OPEN_FILE_YOURSELF", "Open %1 yourself in a file manager.")
              : text("TS_OPEN_PAGE_YOURSELF", "Open %1 in a browser yourself, or set a default browser that starts "
                                              "on this computer (xdg-settings set default-web-browser).");
    // The address goes in with a single arg() call, and the reason is joined outside it. Another
    // arg() would take a "%20" in the address for a place marker.
    box->setInformativeText(reason + QStringLiteral("\n\n") + advice.arg(shownAddress(url)));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    current() = box;
    // Returns without waiting for the answer; the box deletes itself when closed.
    box->open();
}

} // namespace

namespace TSURLOpener {

QString failureReason(int exitStatus, const QString& errorLine)
{
    QString reason;
    switch (exitStatus) {
    case 2: reason = text("TS_OPEN_STATUS_MISSING", "The file does not exist."); break;
    case 3: reason = text("TS_OPEN_STATUS_NO_TOOL", "No program to open it is installed."); break;
    default:
        // Also takes the -1 that open() passes for a crashed process.
        reason = text("TS_OPEN_STATUS_FAILED", "The program that opens it ended with status %1.").arg(exitStatus);
        break;
    }
    const QString line = errorLine.trimmed();
    if (!line.isEmpty())
        reason += QLatin1Char(' ') + text("TS_OPEN_STATUS_SAID", "It said: %1").arg(line.left(400));
    return reason;
}

void open(const QUrl& url, QWidget* window)
{
    if (handler()) {
        handler()(url);
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        report(url, window, text("TS_OPEN_NO_OPENER", "xdg-open, which starts the desktop's browser and file manager, is not installed."));
        return;
    }
    // The window may be destroyed before the process ends; this pointer then turns null and
    // report() falls back to the active window.
    QPointer<QWidget> asked(window);
    // Owned by the application, not the window, so closing the window does not end the opener.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({shownAddress(url)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Shared because the handlers below run after open() has returned.
    auto started = std::make_shared<QElapsedTimer>();
    auto errors = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        const QByteArray more = process->readAllStandardError();
        // Output past the limit is still read but dropped, so it does not pile up in the process
        // object.
        if (errors->size() < kMaximumErrorText)
            errors->append(more.left(kMaximumErrorText - errors->size()));
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, asked](QProcess::ProcessError error) {
        // Other errors, such as a crash, are left to the finished handler; a failed start never
        // reaches it, so this one reports and cleans up itself.
        if (error != QProcess::FailedToStart)
            return;
        report(url, asked, text("TS_OPEN_NOT_STARTED", "xdg-open could not be started: %1").arg(process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, url, asked, started, errors](int exitCode, QProcess::ExitStatus status) {
                         // Stands before the early returns so every ending frees the process;
                         // deletion waits for the event loop.
                         process->deleteLater();
                         // A browser that stays up keeps the opener running; only
                         // a quick failure is the opener's answer.
                         if (started->elapsed() > kFailureWindowMs)
                             return;
                         if (status == QProcess::NormalExit && exitCode == 0)
                             return;
                         QString last;
                         const QList<QByteArray> lines = errors->split('\n');
                         // Walks back to the last line that is not blank: "a\nb\n" splits into
                         // "a", "b" and an empty piece, and gives "b".
                         for (auto it = lines.crbegin(); it != lines.crend() && last.isEmpty(); ++it)
                             last = QString::fromLocal8Bit(*it).trimmed();
                         report(url, asked, failureReason(status == QProcess::NormalExit ? exitCode : -1, last));
                     });
    // The clock runs before the process starts, because the finished handler measures from it.
    started->start();
    process->start();
}

QMessageBox* visibleAlert()
{
    QMessageBox* box = current();
    // A box that exists but is hidden counts as none.
    return box && box->isVisible() ? box : nullptr;
}

void setHandler(std::function<void(const QUrl&)> replacement) { handler() = std::move(replacement); }

} // namespace TSURLOpener
