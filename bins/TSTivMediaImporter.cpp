/*
 * Brings files into the media folder, each into a subfolder chosen by its type, by hard link or by
 * move. _copyFilesToMediaFolder works file by file, settles name collisions by keeping the
 * existing file, taking a free name or replacing, and reports what was moved, already there or
 * unsupported. It can run on a worker thread, so the progress panel and the failure alert are
 * handled on the main thread. Panel and notice object are made on first use and kept; the variants
 * with a completion run an importer of their own in the background.
 */
#include "TSTivMediaImporter.h"

#include "TSBackgroundWork.h"
#include "TSError.h"
#include "TSFileUtilities.h"
#include "TSImportHelper.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMainThreadWork.h"
#include "TSNoticeObject.h"
#include "TSPaths.h"
#include "TSTivMediaOrganizer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

using TSLocalized::L;

// Copies a file or, by recursion, a whole folder. QFile::copy refuses an existing target, but
// mkpath accepts an existing folder, so folders are merged. The first failure ends the copy and
// leaves in place what was copied so far.
bool copyItem(const QString& path, const QString& newPath)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return QFile::copy(path, newPath);
    if (!QDir().mkpath(newPath))
        return false;
    const QDir dir(path);
    // Hidden and system entries have to be asked for or they would be left behind. NoDotAndDotDot
    // keeps the recursion from entering the folder itself or its parent.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!copyItem(dir.filePath(name), QDir(newPath).filePath(name)))
            return false;
    return true;
}

// A move that also crosses file systems (copy, then remove the source).
bool moveItem(const QString& path, const QString& newPath)
{
    // rename would silently replace an existing file, so a taken name is refused first.
    if (QFileInfo::exists(newPath))
        return false;
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(newPath).constData()) == 0)
        return true;
    // EXDEV means that the paths are on different file systems, the one case where a copy is
    // tried; on other errors the source stays as it was.
    if (errno != EXDEV || !copyItem(path, newPath))
        return false;
    // The source goes only after a complete copy. The result does not tell whether this removal
    // worked.
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    return true;
}

void setError(TSError* error, const QString& description)
{
    // Callers that do not need the reason pass null.
    if (error)
        *error = TSError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 512, description);
}

// The first free "<base>-N.<ext>" in the folder (N from 1), or the name itself.
QString freeNameInFolder(const QString& folder, const QString& fileName)
{
    const QString candidate = QDir(folder).filePath(fileName);
    // exists follows links, so a dangling link looks absent although its name is taken; isSymLink
    // catches it.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
        return candidate;
    return UniqueFilePath(candidate);
}

QString displayName(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

// A hard link gives the same file a second name: no data is copied, and a change written in place
// shows under both. When linking fails, as it does across file systems, the item is copied and the
// two are then independent.
bool hardLinkItemAtPath(const QString& path, const QString& newPath, TSError* error)
{
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(newPath).constData()) == 0)
        return true;
    // errno is read at once, because the file checks below may overwrite it.
    const QString linkError = QString::fromLocal8Bit(std::strerror(errno));
    // A taken name ends the call here, since copyItem would merge into an existing folder.
    if (QFileInfo::exists(newPath)) {
        setError(error, linkError);
        return false;
    }
    if (copyItem(path, newPath))
        return true;
    setError(error, QStringLiteral("could not link or copy %1 to %2: %3").arg(path, newPath, linkError));
    return false;
}

TSTivMediaImporter::TSTivMediaImporter() = default;

TSTivMediaImporter::~TSTivMediaImporter()
{
    // The panel is a widget and must be deleted on the main thread, while the importer may end on
    // a worker. The closure holds the two pointers and not this, so it does not depend on the
    // importer's life.
    TSNoticeObject* notice = m_mediaNoticeObject;
    QDialog* panel = m_progressWindow;
    if (notice || panel)
        TSMainThread::runOnMain([notice, panel] {
            delete notice;
            delete panel;
        });
}

TSTivMediaImporter& TSTivMediaImporter::sharedImporter()
{
    // The shared importer is not deleted, so its destructor does not run at exit.
    static TSTivMediaImporter* shared = new TSTivMediaImporter;
    return *shared;
}

QString TSTivMediaImporter::potentialRelativeImportedPathForFile(const QString& path)
{
    // Only type and file name count, so /a/logo.png and /b/logo.png both give Images/logo.png and
    // would collide. An unknown type gives a null string, which the caller treats as a failure.
    QString folder;
    switch (ImportFileTypeForPath(path)) {
    case ImportFileTypeImage: folder = QStringLiteral("Images"); break;
    case ImportFileTypeVideo:
    case ImportFileTypeQuartzComposer: folder = QStringLiteral("Video"); break;
    case ImportFileTypeAudio: folder = QStringLiteral("Audio"); break;
    case ImportFileTypePDF: folder = QStringLiteral("PDF"); break;
    default:
        qWarning("Unknown file type %s", qPrintable(path));
        return QString();
    }
    return folder + QLatin1Char('/') + QFileInfo(path).fileName();
}

QDialog* TSTivMediaImporter::progressWindow()
{
    // Widgets are built here, so the call belongs on the main thread, as in showProgress. The
    // panel has no parent; the destructor deletes it.
    if (!m_progressWindow) {
        auto* panel = new QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        panel->setObjectName(QStringLiteral("TSImportProgress"));
        panel->setWindowTitle(L("TS_IMPORT"));
        auto* layout = new QVBoxLayout(panel);
        m_progressText = new QLabel(panel);
        m_progressText->setObjectName(QStringLiteral("progressText"));
        m_progressText->setMinimumWidth(320);
        m_progressIndicator = new QProgressBar(panel);
        // A range of 0 to 0 makes the bar show activity without a percentage.
        m_progressIndicator->setRange(0, 0);
        layout->addWidget(m_progressText);
        layout->addWidget(m_progressIndicator);
        m_progressWindow = panel;
    }
    return m_progressWindow;
}

void TSTivMediaImporter::showProgress(bool shown)
{
    TSRunOnMainUnlessQuitting([this, shown] {
        // Widgets need a QApplication; under a plain QCoreApplication no panel is built.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        QDialog* panel = progressWindow();
        if (!shown) {
            panel->hide();
            return;
        }
        if (QScreen* screen = QGuiApplication::primaryScreen())
            panel->move(screen->availableGeometry().center() - QPoint(panel->sizeHint().width() / 2, panel->sizeHint().height() / 2));
        panel->show();
        panel->raise();
        panel->activateWindow();
    });
}

void TSTivMediaImporter::setProgressText(const QString& text)
{
    TSRunOnMainUnlessQuitting([this, text] {
        // Until the panel has been built there is no label, and the text is dropped.
        if (m_progressText)
            m_progressText->setText(text);
    });
}

int TSTivMediaImporter::collisionAnswer(const QString& source)
{
    // The notice is made on the main thread and reused for later collisions.
    if (!m_mediaNoticeObject)
        TSRunOnMainUnlessQuitting([this] { m_mediaNoticeObject = new TSNoticeObject; });
    TSNoticeObject* notice = m_mediaNoticeObject;
    if (!notice)
        return 0; // quitting: keep what is there, replace nothing
    notice->setNotice(TSLocalizedString(QStringLiteral("TS_MOVE_MEDIA_ALERT")).arg(displayName(source)));
    notice->setCancelTitle(TSLocalizedString(QStringLiteral("TS_USE_EXISTING"), QString(), QStringLiteral("Use Existing")));
    notice->setDefaultTitle(L("TS_REPLACE"));
    notice->setSecondaryTitle(L("TS_KEEP_BOTH"));
    notice->setCheckBoxTitle(L("TS_APPLY_TO_ALL"));
    // The progress panel floats above other windows: it gives way while the
    // question is asked, so that nothing covers the question.
    bool progressShown = false;
    // progressShown is captured by reference and read further down, so this relies on the closure
    // having finished when the call returns.
    TSRunOnMainUnlessQuitting([this, &progressShown] {
        if (m_progressWindow && m_progressWindow->isVisible()) {
            progressShown = true;
            m_progressWindow->hide();
        }
    });
    const int answer = notice->modalResponse();
    if (progressShown)
        showProgress(true);
    return answer;
}

bool TSTivMediaImporter::_copyFilesToMediaFolder(const QStringList& files, const QString& prefix,
                                                 QVariantMap* filesChanged, bool getUserPermission, bool link)
{
    TSTivMediaOrganizer organizer;
    organizer.setUpMediaRepository();
    const QString root = organizer.basePathForMedia();
    // A kept notice still has the response of an earlier batch, so it is set back to -1 before a
    // new one.
    if (m_mediaNoticeObject)
        m_mediaNoticeObject->setModalResponse(-1);
    showProgress(true);

    QVariantList moved;
    QStringList existing, unsupported;
    auto bring = [link](const QString& from, const QString& to, TSError* error) {
        return link ? hardLinkItemAtPath(from, to, error) : moveItem(from, to);
    };
    // Called only after a file was brought in, so a file that failed appears in none of the three
    // lists.
    auto record = [&](const QString& source, const QString& destination) {
        QString current = source;
        if (!prefix.isEmpty())
            current.remove(prefix);
        moved.append(QVariantMap{{QStringLiteral("newPath"), destination}, {QStringLiteral("currentPath"), current}});
    };

    // Each file sets outcome anew, so the return value tells how the last one went. An unsupported
    // file or one that is already there counts as success.
    bool outcome = true;
    for (const QString& source : files) {
        if (!QFileInfo::exists(source)) {
            qWarning("Error: asked to process nonexistant file.");
            outcome = false;
            continue;
        }
        if (ImportFileTypeForPath(source) == ImportFileTypeUnknown) {
            unsupported.append(source);
            outcome = true;
            continue;
        }
        const QString relative = potentialRelativeImportedPathForFile(source);
        if (relative.isEmpty() || root.isEmpty()) {
            outcome = false;
            continue;
        }
        const QString destination = QDir(root).filePath(relative);
        // A file already in its place must be caught before the collision check: it would collide
        // with itself, and replacing would move it to the trash before trying to bring it in.
        // cleanPath evens out doubled slashes and dot segments.
        if (QDir::cleanPath(destination) == QDir::cleanPath(source)) {
            existing.append(destination);
            outcome = true;
            continue;
        }
        setProgressText(TSLocalizedString(QStringLiteral("TS_IMPORTING_FILE")).arg(displayName(source)));
        if (!QFileInfo::exists(destination)) {
            TSError error;
            if (bring(source, destination, &error)) {
                record(source, destination);
                outcome = true;
            } else {
                const QString name = QFileInfo(source).fileName();
                TSRunOnMainUnlessQuitting([name] {
                    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                        return;
                    QMessageBox box(QMessageBox::Warning, QString(), TSLocalizedString(QStringLiteral("TS_COULD_NOT_RENAME")).arg(name));
                    box.setObjectName(QStringLiteral("couldNotRenameAlert"));
                    box.exec();
                });
                outcome = false;
            }
            continue;
        }
        // Without permission to ask, both files are kept: if logo.png is taken, the new one comes
        // in as logo-1.png or under the next free number. With permission, m_doNotWarnOnOverwrite
        // settles on the existing file without a question.
        int answer = NewName;
        if (getUserPermission)
            answer = m_doNotWarnOnOverwrite ? UseExisting : collisionAnswer(source);
        if (answer == UseExisting) {
            existing.append(destination);
            outcome = true;
        } else if (answer == NewName) {
            const QString free = UniqueFilePath(destination);
            outcome = bring(source, free, nullptr);
            if (outcome)
                record(source, free);
        } else {
            // The old file has to be moved aside first, since both the link and moveItem refuse a
            // taken name. If that fails, bringing in the new file fails too and the old one stays.
            // freeNameInFolder finds a name that does not clash with earlier trash entries.
            const QString trash = TSPaths::expandTildeInPath(QStringLiteral("~/.trash"));
            QDir().mkpath(trash);
            if (!moveItem(destination, freeNameInFolder(trash, QFileInfo(destination).fileName())))
                qWarning("Did not move old file to trash when writing over");
            TSError error;
            outcome = bring(source, destination, &error);
            if (outcome)
                record(source, destination);
            else
                qWarning("linkItemAtPath: failed when writing over old file, %s", qPrintable(error.localizedDescription()));
        }
    }
    showProgress(false);
    if (filesChanged)
        *filesChanged = QVariantMap{{QStringLiteral("movedFiles"), moved},
                                    {QStringLiteral("existingFiles"), existing},
                                    {QStringLiteral("unsupportedFiles"), unsupported}};
    return outcome;
}

void TSTivMediaImporter::copyFilesToMediaFolder(const QStringList& files, Completion completion)
{
    // The closure makes its own importer and does not capture this, so the importer it was called
    // on may be gone by then, and no panel or notice is shared between the two. The completion
    // gets copies of the results on the main thread, because the worker's locals end with the
    // closure.
    TSBackgroundWork::start([files, completion] {
        TSTivMediaImporter importer;
        QVariantMap changes;
        const bool ok = importer.copyFilesToMediaFolder(files, &changes, false);
        if (completion)
            dispatchMain([completion, ok, changes] { completion(ok, changes); });
    });
}

void TSTivMediaImporter::moveFilesToMediaFolder(const QStringList& files, Completion completion)
{
    // Follows the same course as the background copy, but through the importer's move.
    TSBackgroundWork::start([files, completion] {
        TSTivMediaImporter importer;
        QVariantMap changes;
        const bool ok = importer.moveFilesToMediaFolder(files, &changes, false);
        if (completion)
            dispatchMain([completion, ok, changes] { completion(ok, changes); });
    });
}

#include "moc_TSTivMediaImporter.cpp"
