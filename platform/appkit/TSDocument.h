#pragma once

#include "TSError.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSUndoManager.h"

#include <QByteArray>
#include <QIODevice>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// How a change reaches the change count (updateChangeCount).
enum class TSDocumentChangeType {
    ChangeDone,      // one more unsaved change
    ChangeUndone,    // one change taken back
    ChangeRedone,    // one change made again
    ChangeCleared,   // the document matches its file (saved or read)
    ChangeAutosaved, // saved in place by autosave
};

// A document: contents that a subclass reads from and writes to bytes of a
// file type, an undo manager, a change count fed by that undo manager, and
// autosave in place after the controller's delay.
//
// Subclasses give dataOfType and readFromData. The machinery around them:
// - writeToURL writes atomically (a temporary file, then a rename), so the old
//   file stays whole until the new one is complete;
// - readFromURL refuses files larger than maximumFileSize;
// - revertToContentsOfURL first writes pending edits of an autosaving
//   document into its file, and on a failed read puts the previous contents
//   back;
// - every closed undo group counts one change, undo and redo count back, and
//   an edited document that autosaves in place and has a file is written
//   there once the controller's autosave delay has passed without a new
//   change.
// Used on the main thread.
class TSDocument : public TSObject, public std::enable_shared_from_this<TSDocument> {
    TS_OBJECT(TSDocument, TSObject)
public:
    TSDocument();
    ~TSDocument() override;

    // The document's undo manager; null when the document keeps none.
    TSUndoManager* undoManager() const { return m_undoManager.get(); }
    void setUndoManager(std::shared_ptr<TSUndoManager> undoManager);
    bool hasUndoManager() const { return m_undoManager != nullptr; }

    // The file (a local path; empty for an untitled document) and its type identifier.
    QString fileURL() const { return m_fileURL; }
    void setFileURL(const QString& path);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    QDateTime fileModificationDate() const { return m_fileModificationDate; }
    // The file name, or "Untitled".
    virtual QString displayName() const;

    // The subclass's file form. The defaults fail with an error naming the type.
    virtual QByteArray dataOfType(const QString& typeName, TSError* error) const;
    virtual bool readFromData(const QByteArray& data, const QString& typeName, TSError* error);

    // Reads the file's bytes into the document.
    virtual bool readFromURL(const QString& path, const QString& typeName, TSError* error);
    // Writes dataOfType atomically to path; the document's own fields are not changed.
    virtual bool writeToURL(const QString& path, const QString& typeName, TSError* error) const;
    // writeToURL, then the document lives in that file: file and type set,
    // change count cleared.
    bool saveToURL(const QString& path, const QString& typeName, TSError* error);
    // Saves to the document's file; an untitled document fails with an error.
    bool saveDocument(TSError* error = nullptr);
    // Reads the file again into this document (see the class comment); the
    // undo actions are removed and the change count cleared on success.
    virtual bool revertToContentsOfURL(const QString& path, const QString& typeName, TSError* error);

    // Whether autosave writes edits into the document's own file.
    virtual bool autosavesInPlace() const { return false; }
    // Writes pending edits now when the document autosaves in place and has
    // a file; true when nothing was pending or the write succeeded.
    bool autosaveNow(TSError* error = nullptr);
    bool hasAutosavePending() const { return m_autosavePending; }

    // Change count.
    void updateChangeCount(TSDocumentChangeType change);
    bool isDocumentEdited() const { return m_changeCount != 0; }
    qint64 changeCount() const { return m_changeCount; }

    // Largest file readFromURL reads.
    static constexpr qint64 maximumFileSize = 256LL * 1024 * 1024;

protected:
    // Called after an autosave failed (the default logs it).
    virtual void autosaveDidFail(const TSError& error);
    // writeToURL's file part: what write puts on the device replaces path
    // atomically; when write or the file fails, path stays as it was and
    // error says the document could not be saved.
    bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, TSError* error) const;

private:
    static void registerKeys(TSKeyRegistrar<TSDocument>& keys);
    void observeUndoManager();
    void scheduleAutosave();
    void setChangeCount(qint64 count);

    std::shared_ptr<TSUndoManager> m_undoManager;
    QString m_fileURL;
    QString m_fileType;
    QDateTime m_fileModificationDate;
    qint64 m_changeCount = 0;
    int m_undoCountAtOpen = 0;
    bool m_autosavePending = false;
    quint64 m_autosaveGeneration = 0;
    std::unique_ptr<QObject> m_autosaveContext;
    TSNotificationToken m_undoClose;
    TSNotificationToken m_undoOpen;
    TSNotificationToken m_didUndo;
    TSNotificationToken m_didRedo;
};
