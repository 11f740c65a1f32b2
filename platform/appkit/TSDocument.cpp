/*
 * Turns a document's contents into file bytes and back, and keeps a count of unsaved changes that
 * drives autosave. Undo manager notifications enter through observeUndoManager and reach
 * updateChangeCount, which changes the count and then asks scheduleAutosave to start a delay.
 * Saving and autosaving share writeToURL, which gets bytes from the subclass and hands them to an
 * atomic write; reading goes through readFromURL to readFromData. A save updates the path, type,
 * date and count after the write has succeeded, so a failed one leaves them as they were.
 */
#include "TSDocument.h"

#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSDocumentController.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDocument, "appkit.document")

namespace {
const QString kDomain = QStringLiteral("TSDocumentErrorDomain");

TSError fileError(qint64 code, const QString& description, const QString& path, const QString& reason = QString())
{
    TSError error = TSError::withDescription(kDomain, code, description, reason);
    QVariantMap info = error.userInfo();
    info.insert(TSFilePathErrorKey, path);
    return TSError(kDomain, code, info);
}
} // namespace

TSDocument::TSDocument()
    : m_undoManager(std::make_shared<TSUndoManager>())
{
    observeUndoManager();
}

TSDocument::~TSDocument() = default;

// fileURL is marked manual because setFileURL announces the change itself through
// changeValueForKey. displayName is computed from fileURL, so the dependency lets its observers
// hear of a new path.
void TSDocument::registerKeys(TSKeyRegistrar<TSDocument>& keys)
{
    keys.key(QStringLiteral("fileURL"), &TSDocument::fileURL, &TSDocument::setFileURL)
        .key(QStringLiteral("displayName"), &TSDocument::displayName)
        .key(QStringLiteral("documentEdited"), &TSDocument::isDocumentEdited)
        .dependsOn(QStringLiteral("displayName"), {QStringLiteral("fileURL")})
        .manualNotification(QStringLiteral("fileURL"));
}

void TSDocument::setUndoManager(std::shared_ptr<TSUndoManager> undoManager)
{
    m_undoManager = std::move(undoManager);
    observeUndoManager();
}

void TSDocument::observeUndoManager()
{
    m_undoOpen = {};
    m_undoClose = {};
    m_didUndo = {};
    m_didRedo = {};
    TSUndoManager* undo = m_undoManager.get();
    if (!undo)
        return;
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    // Nested groups are ignored: the group that brings the level to 1 records the undo count that
    // the close handler compares with.
    m_undoOpen = center.addObserverForName(TSUndoManagerDidOpenUndoGroupNotification, undo, [this, undo](const TSNotification&) {
        if (undo->groupingLevel() == 1)
            m_undoCountAtOpen = undo->undoCount();
    });
    // A top-level group that left an undo step behind is one change.
    m_undoClose = center.addObserverForName(TSUndoManagerDidCloseUndoGroupNotification, undo, [this, undo](const TSNotification&) {
        if (undo->groupingLevel() != 0)
            return;
        // With a count of 3 at open and 4 at close, a step was added. Under a limit of 10 the
        // count cannot rise past 10, so a count equal to the limit is also taken as a change; a
        // limit of 0 skips that test.
        const bool stepAdded = undo->undoCount() > m_undoCountAtOpen
                               || (undo->levelsOfUndo() > 0 && undo->undoCount() == undo->levelsOfUndo());
        if (stepAdded)
            updateChangeCount(TSDocumentChangeType::ChangeDone);
    });
    m_didUndo = center.addObserverForName(TSUndoManagerDidUndoChangeNotification, undo, [this](const TSNotification&) {
        updateChangeCount(TSDocumentChangeType::ChangeUndone);
    });
    m_didRedo = center.addObserverForName(TSUndoManagerDidRedoChangeNotification, undo, [this](const TSNotification&) {
        updateChangeCount(TSDocumentChangeType::ChangeRedone);
    });
}

void TSDocument::setFileURL(const QString& path)
{
    // documentForURL and revertToContentsOfURL compare absolute paths with the stored one, so a
    // relative path must not be kept. An empty path stays empty and makes the document untitled.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == m_fileURL)
        return;
    changeValueForKey(QStringLiteral("fileURL"), m_fileURL, absolute);
}

QString TSDocument::displayName() const
{
    if (m_fileURL.isEmpty())
        return QStringLiteral("Untitled");
    return QFileInfo(m_fileURL).fileName();
}

QByteArray TSDocument::dataOfType(const QString& typeName, TSError* error) const
{
    TSSetError(error, TSError::withDescription(kDomain, 1, QStringLiteral("Documents of the type %1 cannot be written.").arg(typeName)));
    return QByteArray();
}

bool TSDocument::readFromData(const QByteArray&, const QString& typeName, TSError* error)
{
    TSSetError(error, TSError::withDescription(kDomain, 2, QStringLiteral("Documents of the type %1 cannot be read.").arg(typeName)));
    return false;
}

bool TSDocument::readFromURL(const QString& path, const QString& typeName, TSError* error)
{
    TSBackgroundFileWriter::shared().flushFile(path); // the newest save, also one still being written
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TSSetError(error, fileError(3, QStringLiteral("The file \"%1\" could not be opened.").arg(QFileInfo(path).fileName()),
                                    path, file.errorString()));
        return false;
    }
    // Checked before readAll, so an oversized file is refused without loading it. A file of
    // exactly 268435456 bytes (256 MiB) still passes.
    if (file.size() > maximumFileSize) {
        TSSetError(error, fileError(4, QStringLiteral("The file \"%1\" is too large to open.").arg(QFileInfo(path).fileName()),
                                    path));
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll has no failure result of its own, so the device error is what tells a broken read
    // from a short file.
    if (file.error() != QFileDevice::NoError) {
        TSSetError(error, fileError(3, QStringLiteral("The file \"%1\" could not be read.").arg(QFileInfo(path).fileName()),
                                    path, file.errorString()));
        return false;
    }
    return readFromData(data, typeName, error);
}

bool TSDocument::writeToURL(const QString& path, const QString& typeName, TSError* error) const
{
    // Failure is judged by the error and not by empty data, since empty contents can be valid. The
    // local error makes this work when the caller passes null.
    TSError dataError;
    const QByteArray data = dataOfType(typeName, &dataError);
    if (!dataError.isNull()) {
        TSSetError(error, dataError);
        return false;
    }
    return writeFileAtomically(path, [&data](QIODevice& device) { return device.write(data) == data.size(); }, error);
}

bool TSDocument::writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                                     TSError* error) const
{
    QString reason;
    if (!TSAtomicFile::write(path, write, &reason)) {
        TSSetError(error, fileError(5, QStringLiteral("The document \"%1\" could not be saved.").arg(QFileInfo(path).fileName()),
                                    path, reason));
        return false;
    }
    return true;
}

bool TSDocument::saveToURL(const QString& path, const QString& typeName, TSError* error)
{
    if (!writeToURL(path, typeName, error))
        return false;
    setFileURL(path);
    m_fileType = typeName;
    // Read after the write, so the date belongs to the new file. ChangeCleared below also cancels
    // an autosave that is still waiting.
    m_fileModificationDate = QFileInfo(path).lastModified();
    updateChangeCount(TSDocumentChangeType::ChangeCleared);
    return true;
}

bool TSDocument::saveDocument(TSError* error)
{
    if (m_fileURL.isEmpty()) {
        TSSetError(error, TSError::withDescription(kDomain, 6, QStringLiteral("The document \"%1\" has no file.").arg(displayName())));
        return false;
    }
    return saveToURL(m_fileURL, m_fileType, error);
}

bool TSDocument::revertToContentsOfURL(const QString& path, const QString& typeName, TSError* error)
{
    // Edits still waiting for their autosave belong in the file first.
    if (QFileInfo(path).absoluteFilePath() == m_fileURL && !autosaveNow(error))
        return false;
    // The current contents are taken as bytes before the read, because a failing readFromData may
    // already have altered the document. If they cannot be produced, the revert still goes on, but
    // a failed read then has nothing to put back.
    TSError ignored;
    const QByteArray previous = dataOfType(m_fileType.isEmpty() ? typeName : m_fileType, &ignored);
    TSSetError(error, TSError());
    // Registration stays off through the read and a possible restore, so neither becomes an undo
    // step, and is turned on again before the failure return.
    TSUndoManager* undo = m_undoManager.get();
    if (undo)
        undo->disableUndoRegistration();
    const bool read = readFromURL(path, typeName, error);
    if (!read && ignored.isNull() && !previous.isEmpty()) {
        TSError restoreError;
        if (!readFromData(previous, m_fileType.isEmpty() ? typeName : m_fileType, &restoreError))
            qCWarning(lcDocument, "%s: the contents before the failed revert could not be restored: %s",
                      qPrintable(displayName()), qPrintable(restoreError.localizedDescription()));
    }
    if (undo)
        undo->enableUndoRegistration();
    if (!read)
        return false;
    if (undo)
        undo->removeAllActions();
    m_fileType = typeName;
    m_fileModificationDate = QFileInfo(path).lastModified();
    updateChangeCount(TSDocumentChangeType::ChangeCleared);
    return true;
}

bool TSDocument::autosaveNow(TSError* error)
{
    if (!isDocumentEdited() || !autosavesInPlace() || m_fileURL.isEmpty())
        return true;
    // Raising the generation makes timers already running do nothing. If the write fails, the
    // count is left alone, so the document stays edited.
    ++m_autosaveGeneration;
    m_autosavePending = false;
    if (!writeToURL(m_fileURL, m_fileType, error))
        return false;
    m_fileModificationDate = QFileInfo(m_fileURL).lastModified();
    updateChangeCount(TSDocumentChangeType::ChangeAutosaved);
    return true;
}

void TSDocument::autosaveDidFail(const TSError& error)
{
    qCWarning(lcDocument, "%s could not be autosaved: %s", qPrintable(displayName()),
              qPrintable(error.localizedDescription()));
}

void TSDocument::setChangeCount(qint64 count)
{
    if (count == m_changeCount)
        return;
    // documentEdited changes only when the count moves to or from 0: 0 to 1 notifies, 1 to 2 does
    // not. The will call must precede the assignment and the did call follow it.
    const bool wasEdited = isDocumentEdited();
    const bool edited = count != 0;
    if (wasEdited != edited)
        willChangeValueForKey(QStringLiteral("documentEdited"));
    m_changeCount = count;
    if (wasEdited != edited)
        didChangeValueForKey(QStringLiteral("documentEdited"));
}

void TSDocument::updateChangeCount(TSDocumentChangeType change)
{
    switch (change) {
    case TSDocumentChangeType::ChangeDone:
    case TSDocumentChangeType::ChangeRedone:
        setChangeCount(m_changeCount + 1);
        break;
    // The count may go below zero: after a save it is 0, and undoing a step makes it -1. The
    // document then differs from its file and counts as edited; a redo brings it back to 0.
    case TSDocumentChangeType::ChangeUndone:
        setChangeCount(m_changeCount - 1);
        break;
    case TSDocumentChangeType::ChangeCleared:
    case TSDocumentChangeType::ChangeAutosaved:
        ++m_autosaveGeneration;
        m_autosavePending = false;
        setChangeCount(0);
        return;
    }
    scheduleAutosave();
}

void TSDocument::scheduleAutosave()
{
    const TSDocumentController* controller = TSDocumentController::existingSharedController();
    const double delay = controller ? controller->autosavingDelay() : 0;
    if (!isDocumentEdited() || !autosavesInPlace() || m_fileURL.isEmpty() || delay <= 0)
        return;
    // Each change restarts the delay; only the latest timer writes.
    const quint64 generation = ++m_autosaveGeneration;
    m_autosavePending = true;
    if (!m_autosaveContext)
        m_autosaveContext = std::make_unique<QObject>();
    std::weak_ptr<TSDocument> weak = weak_from_this();
    TSDocument* raw = this;
    // The delay is in seconds, so 0.5 becomes 500 ms. Qt drops the call once the context object is
    // destroyed, and the document owns that object. With changes at generations 5, 6 and 7, the
    // first two calls return and the third writes.
    QTimer::singleShot(int(delay * 1000), m_autosaveContext.get(), [weak, raw, generation] {
        // A document that no shared_ptr owns is still alive while its context is.
        std::shared_ptr<TSDocument> keep = weak.lock();
        if (raw->m_autosaveGeneration != generation || !raw->m_autosavePending)
            return;
        TSError error;
        if (!raw->autosaveNow(&error))
            raw->autosaveDidFail(error);
    });
}
