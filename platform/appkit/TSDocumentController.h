#pragma once

#include "TSError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TSDocument;
class TSUndoManager;

// The documents of the application: the file types it knows (a type
// identifier, its file extensions and the document class that reads it),
// the open documents, the current one, and the autosave delay.
//
// One controller is shared (sharedDocumentController): the first one made,
// normally the application's subclass. Used on the main thread.
class TSDocumentController {
public:
    TSDocumentController();
    virtual ~TSDocumentController();
    TSDocumentController(const TSDocumentController&) = delete;
    TSDocumentController& operator=(const TSDocumentController&) = delete;

    // The first controller made (a subclass made later still takes over from
    // a plain one made on demand); a plain one is made when none exists yet.
    static TSDocumentController& sharedDocumentController();
    // The shared controller, or null when none has been made.
    static TSDocumentController* existingSharedController();

    using Factory = std::function<std::shared_ptr<TSDocument>()>;
    // Extensions are matched without regard to case; a type registered again
    // replaces the earlier registration.
    void registerDocumentType(const QString& typeName, const QStringList& extensions, Factory factory);
    QStringList documentTypes() const;
    bool isKnownType(const QString& typeName) const;
    // The first registered type unless a subclass says otherwise.
    virtual QString defaultType() const;
    // The type of a file, by its extension; empty with error set when no type has it.
    QString typeForContentsOfURL(const QString& path, TSError* error = nullptr) const;
    // The extensions of a type ("tiv6"), first the preferred one.
    QStringList fileExtensionsFromType(const QString& typeName) const;

    // A new empty document of the type (not added to the open documents).
    virtual std::shared_ptr<TSDocument> makeUntitledDocumentOfType(const QString& typeName, TSError* error = nullptr);
    // A document read from the file (not added); null with the reading error.
    virtual std::shared_ptr<TSDocument> makeDocumentWithContentsOfURL(const QString& path, const QString& typeName,
                                                                      TSError* error = nullptr);

    // The document of the file: the open one (alreadyOpen), else read with
    // the type of its extension and added. The completion runs before the
    // call returns, with a null document and the error when the file cannot
    // be read; the file itself is left as it was.
    using OpenCompletion =
        std::function<void(std::shared_ptr<TSDocument> document, bool alreadyOpen, const TSError& error)>;
    void openDocumentWithContentsOfURL(const QString& path, bool display, const OpenCompletion& completion);

    // The document kept in a file the program owns: the open document, or the
    // file read, or, when the file is missing, a new document of the type
    // (prepared by prepare when given) saved there. A file that exists but
    // cannot be read is never overwritten: the file is set aside as
    // "<name>.unreadable" (TSAtomicFile::setAsideUnreadableFile, which tells
    // the operator) before the new document is saved in its place. Null with error set when no document can be had.
    // With keepUnsaved, a new document that cannot be saved (a full disk) is
    // still returned, error set, with its path and an unsaved change, so that
    // autosaving writes it once there is room.
    std::shared_ptr<TSDocument> openOrCreateDocumentAtURL(const QString& path, const QString& typeName,
                                                          const std::function<void(TSDocument&)>& prepare = {},
                                                          TSError* error = nullptr, bool keepUnsaved = false);

    void addDocument(const std::shared_ptr<TSDocument>& document);
    void removeDocument(const std::shared_ptr<TSDocument>& document);
    const std::vector<std::shared_ptr<TSDocument>>& documents() const { return m_documents; }
    std::shared_ptr<TSDocument> documentForURL(const QString& path) const;
    bool hasEditedDocuments() const;
    // Saves every edited document that has a file; false when one failed
    // (each failure is presented).
    bool saveAllDocuments();
    // Closes every open document, as the program ends: a document whose
    // autosave is pending is written first (a failure is presented), its
    // undo steps are removed (they may hold elements deleted from it) and the
    // controller lets go of it, the current document too. A document no one
    // else holds is freed here, not when the controller is.
    void closeAllDocuments();

    // The document the operator works on (the slide editor's); observers
    // hear every change, removal of the document included.
    std::shared_ptr<TSDocument> currentDocument() const { return m_current.lock(); }
    void setCurrentDocument(const std::shared_ptr<TSDocument>& document);
    int addCurrentDocumentObserver(std::function<void()> observer);
    void removeCurrentDocumentObserver(int token);
    // The undo manager of the current document, or null.
    TSUndoManager* currentDocumentsUndoManager() const;

    // Seconds between the last change and its autosave; 0 switches autosave off.
    double autosavingDelay() const { return m_autosavingDelay; }
    void setAutosavingDelay(double seconds) { m_autosavingDelay = seconds; }

    // Shows an error to the operator: through the presenter when one is set
    // (the application's alert), else in the log.
    using ErrorPresenter = std::function<void(const TSError& error)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_presenter = std::move(presenter); }
    void presentError(const TSError& error) const;

private:
    struct Type {
        QString name;
        QStringList extensions;
        Factory factory;
    };
    const Type* findType(const QString& typeName) const;

    std::vector<Type> m_types;
    std::vector<std::shared_ptr<TSDocument>> m_documents;
    std::weak_ptr<TSDocument> m_current;
    std::map<int, std::function<void()>> m_currentObservers;
    int m_nextObserverToken = 1;
    void currentDocumentChanged();
    double m_autosavingDelay = 0;
    ErrorPresenter m_presenter;
};
