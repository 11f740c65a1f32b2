/*
 * Keeps the registered document types and the open documents, and looks a path up among the open
 * ones before reading its file. Opening then finds a type by extension, builds a document through
 * that type's factory, reads the file and adds the result to the list. One controller is the
 * shared one, held in a file-level pointer that the constructor and destructor maintain. The
 * current document is held weakly, so it does not live on because of that role, and observers are
 * told when it is set or removed here.
 */
#include "TSDocumentController.h"

#include "TSAtomicFile.h"
#include "TSDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDocumentController, "appkit.documents")

namespace {
// The same domain string as in TSDocument.cpp. The codes there run from 1 to 6 and here they are
// 10 and 11, so a new code must be unused in both.
const QString kControllerDomain = QStringLiteral("TSDocumentErrorDomain");
TSDocumentController* s_shared = nullptr;
bool s_sharedIsOnDemand = false;
} // namespace

// The first controller becomes the shared one; a later one takes its place only if the present one
// was made on demand.
TSDocumentController::TSDocumentController()
{
    if (!s_shared || s_sharedIsOnDemand) {
        s_shared = this;
        s_sharedIsOnDemand = false;
    }
}

TSDocumentController::~TSDocumentController()
{
    if (s_shared == this)
        s_shared = nullptr;
}

TSDocumentController& TSDocumentController::sharedDocumentController()
{
    if (!s_shared) {
        // The constructor sets the flag to false, so it must be set to true after construction.
        // The pointer is assigned again because the static is built once: if another controller
        // took over and was destroyed, a later call comes back to this same object.
        static TSDocumentController onDemand;
        s_shared = &onDemand;
        s_sharedIsOnDemand = true;
    }
    return *s_shared;
}

TSDocumentController* TSDocumentController::existingSharedController() { return s_shared; }

void TSDocumentController::registerDocumentType(const QString& typeName, const QStringList& extensions, Factory factory)
{
    for (Type& type : m_types)
        if (type.name == typeName) {
            // Replacing in place keeps the type's position, which matters because the first type
            // is the default.
            type.extensions = extensions;
            type.factory = std::move(factory);
            return;
        }
    m_types.push_back(Type{typeName, extensions, std::move(factory)});
}

QStringList TSDocumentController::documentTypes() const
{
    QStringList names;
    for (const Type& type : m_types)
        names.append(type.name);
    return names;
}

const TSDocumentController::Type* TSDocumentController::findType(const QString& typeName) const
{
    for (const Type& type : m_types)
        if (type.name == typeName)
            return &type;
    return nullptr;
}

bool TSDocumentController::isKnownType(const QString& typeName) const { return findType(typeName) != nullptr; }

QString TSDocumentController::defaultType() const { return m_types.empty() ? QString() : m_types.front().name; }

QString TSDocumentController::typeForContentsOfURL(const QString& path, TSError* error) const
{
    const QString name = QFileInfo(path).fileName();
    // The longest matching extension wins ("a.tiv6Template" over "a.tiv6").
    const Type* best = nullptr;
    // Starting at 0 with a strict comparison skips empty extensions and lets the first registered
    // type win a tie. For "b.TAR.GZ" with "gz" and "tar.gz" registered, the lengths are 2 and 6,
    // so the second wins.
    qsizetype bestLength = 0;
    for (const Type& type : m_types)
        for (const QString& extension : type.extensions)
            if (extension.size() > bestLength && name.size() > extension.size()
                && name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) {
                best = &type;
                bestLength = extension.size();
            }
    if (best)
        return best->name;
    TSSetError(error, TSError::withDescription(kControllerDomain, 10,
                                               QStringLiteral("The file \"%1\" is not of a type this program opens.").arg(name)));
    return QString();
}

QStringList TSDocumentController::fileExtensionsFromType(const QString& typeName) const
{
    const Type* type = findType(typeName);
    return type ? type->extensions : QStringList();
}

std::shared_ptr<TSDocument> TSDocumentController::makeUntitledDocumentOfType(const QString& typeName, TSError* error)
{
    const Type* type = findType(typeName);
    // An unknown type, a type with no factory and a factory that returns null all end in the same
    // error.
    std::shared_ptr<TSDocument> document = type && type->factory ? type->factory() : nullptr;
    if (!document) {
        TSSetError(error, TSError::withDescription(kControllerDomain, 11, QStringLiteral("Documents of the type %1 cannot be made.").arg(typeName)));
        return nullptr;
    }
    document->setFileType(typeName);
    return document;
}

std::shared_ptr<TSDocument> TSDocumentController::makeDocumentWithContentsOfURL(const QString& path, const QString& typeName,
                                                                                TSError* error)
{
    std::shared_ptr<TSDocument> document = makeUntitledDocumentOfType(typeName, error);
    if (!document)
        return nullptr;
    TSUndoManager* undo = document->undoManager();
    if (undo)
        undo->disableUndoRegistration();
    const bool read = document->readFromURL(path, typeName, error);
    if (undo)
        undo->enableUndoRegistration();
    if (!read)
        return nullptr;
    // The path is set only after the read worked, and clearing the count drops changes counted
    // while reading. The document is not in the list yet; callers add it.
    document->setFileURL(path);
    document->updateChangeCount(TSDocumentChangeType::ChangeCleared);
    return document;
}

void TSDocumentController::openDocumentWithContentsOfURL(const QString& path, bool, const OpenCompletion& completion)
{
    if (std::shared_ptr<TSDocument> open = documentForURL(path)) {
        if (completion)
            completion(open, true, TSError());
        return;
    }
    TSError error;
    std::shared_ptr<TSDocument> document;
    const QString typeName = typeForContentsOfURL(path, &error);
    if (!typeName.isEmpty())
        document = makeDocumentWithContentsOfURL(path, typeName, &error);
    // Added before the completion runs, so a lookup by path inside it finds the document. The
    // completion is called before this method returns, with a null document and the error on
    // failure.
    if (document)
        addDocument(document);
    if (completion)
        completion(document, false, document ? TSError() : error);
}

std::shared_ptr<TSDocument> TSDocumentController::openOrCreateDocumentAtURL(const QString& path, const QString& typeName,
                                                                            const std::function<void(TSDocument&)>& prepare,
                                                                            TSError* error, bool keepUnsaved)
{
    if (std::shared_ptr<TSDocument> open = documentForURL(path))
        return open;
    const QFileInfo info(path);
    // exists follows links and is false for one whose target is missing, so isSymLink is asked as
    // well to bring such a link into this branch.
    if (info.exists() || info.isSymLink()) {
        TSError readError;
        if (std::shared_ptr<TSDocument> document = makeDocumentWithContentsOfURL(path, typeName, &readError)) {
            addDocument(document);
            return document;
        }
        const QString aside = TSAtomicFile::setAsideUnreadableFile(path, readError.localizedDescription());
        // Going on from here would save a new document over a file that could be neither read nor
        // moved.
        if (aside.isEmpty()) {
            qCWarning(lcDocumentController, "%s cannot be read (%s) nor set aside; it is left as it is",
                      qPrintable(path), qPrintable(readError.localizedDescription()));
            TSSetError(error, readError);
            return nullptr;
        }
        qCWarning(lcDocumentController, "%s cannot be read (%s); kept as %s", qPrintable(path),
                  qPrintable(readError.localizedDescription()), qPrintable(aside));
    }
    std::shared_ptr<TSDocument> document = makeUntitledDocumentOfType(typeName, error);
    if (!document)
        return nullptr;
    if (prepare) {
        TSUndoManager* undo = document->undoManager();
        if (undo)
            undo->disableUndoRegistration();
        prepare(*document);
        if (undo)
            undo->enableUndoRegistration();
    }
    if (!document->saveToURL(path, typeName, error)) {
        if (!keepUnsaved)
            return nullptr;
        // The document is kept in memory with its path. ChangeDone marks it edited so that
        // saveAllDocuments tries again, and it comes after setFileURL because scheduleAutosave
        // does nothing without a path. The error stays set although a document is returned.
        document->setFileURL(path);
        document->setFileType(typeName);
        document->updateChangeCount(TSDocumentChangeType::ChangeDone);
    }
    addDocument(document);
    return document;
}

void TSDocumentController::addDocument(const std::shared_ptr<TSDocument>& document)
{
    if (document && std::find(m_documents.begin(), m_documents.end(), document) == m_documents.end())
        m_documents.push_back(document);
}

void TSDocumentController::removeDocument(const std::shared_ptr<TSDocument>& document)
{
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
    if (m_current.lock() == document) {
        m_current.reset();
        currentDocumentChanged();
    }
}

void TSDocumentController::setCurrentDocument(const std::shared_ptr<TSDocument>& document)
{
    if (m_current.lock() == document && (document || m_current.expired()))
        return;
    m_current = document;
    currentDocumentChanged();
}

int TSDocumentController::addCurrentDocumentObserver(std::function<void()> observer)
{
    const int token = m_nextObserverToken++;
    m_currentObservers.emplace(token, std::move(observer));
    return token;
}

void TSDocumentController::removeCurrentDocumentObserver(int token) { m_currentObservers.erase(token); }

void TSDocumentController::currentDocumentChanged()
{
    // An observer may remove itself or another while it runs.
    const auto observers = m_currentObservers;
    // The loop runs over a copy, so the map may change meanwhile. The lookup by token skips an
    // observer removed earlier in the same round; one added during the round is first called at
    // the next change.
    for (const auto& [token, observer] : observers)
        if (m_currentObservers.count(token) && observer)
            observer();
}

std::shared_ptr<TSDocument> TSDocumentController::documentForURL(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    // The same absolute form that setFileURL stores, so a relative path and its full path find the
    // same document.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& document : m_documents)
        if (!document->fileURL().isEmpty() && document->fileURL() == wanted)
            return document;
    return nullptr;
}

bool TSDocumentController::hasEditedDocuments() const
{
    return std::any_of(m_documents.begin(), m_documents.end(), [](const auto& d) { return d->isDocumentEdited(); });
}

bool TSDocumentController::saveAllDocuments()
{
    bool all = true;
    // The copy keeps the loop valid if saving changes the list. After a failure the loop goes on
    // with the rest; untitled documents are skipped and do not turn the result to false.
    for (const auto& document : std::vector(m_documents)) {
        if (!document->isDocumentEdited() || document->fileURL().isEmpty())
            continue;
        TSError error;
        if (!document->saveDocument(&error)) {
            presentError(error);
            all = false;
        }
    }
    return all;
}

void TSDocumentController::closeAllDocuments()
{
    // The copy is needed because removeDocument erases from m_documents. Only waiting autosaves
    // are written; other edits need saveAllDocuments beforehand. A failed autosave is presented
    // and the document is closed all the same.
    for (const auto& document : std::vector(m_documents)) {
        if (document->hasAutosavePending()) {
            TSError error;
            if (!document->autosaveNow(&error))
                presentError(error);
        }
        if (TSUndoManager* undo = document->undoManager())
            undo->removeAllActions();
        removeDocument(document);
    }
    // The current document need not be in the list, and in that case the loop has not cleared it.
    if (const std::shared_ptr<TSDocument> current = m_current.lock()) {
        if (TSUndoManager* undo = current->undoManager())
            undo->removeAllActions();
        setCurrentDocument(nullptr);
    }
}

TSUndoManager* TSDocumentController::currentDocumentsUndoManager() const
{
    const std::shared_ptr<TSDocument> current = m_current.lock();
    return current ? current->undoManager() : nullptr;
}

void TSDocumentController::presentError(const TSError& error) const
{
    if (m_presenter) {
        m_presenter(error);
        return;
    }
    qCWarning(lcDocumentController, "%s %s", qPrintable(error.localizedDescription()),
              qPrintable(error.localizedFailureReason()));
}
