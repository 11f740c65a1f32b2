/*
 * Keeps a private copy of the schema in the cache folder, points documents at that copy and
 * validates them against it, and rewrites presentation files in the current format. The
 * constructor prepares the folder, settles the path of the copy and refreshes it, and
 * validateDocument() relies on that path. Repair works apart from the schema: it reads a file
 * through the shared document controller, writes it out and retires an older file once the new one
 * is written.
 */
#include "TSXMLSchemaController.h"

#include "TSAtomicFile.h"
#include "TSBundle.h"
#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TSXMLSchema.h"
#include "TivDocumentController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSchema, "documents.schema")

namespace {

// Schema processors recognise the location attribute by this namespace; "xsi" is just the
// customary prefix for it.
const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// Qt reports the rights of the owner and those of the current user as separate flags. Both sets
// are listed because the permissions are compared for equality, and one set alone would not match
// what Qt reads back.
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

QByteArray contentsOf(const QString& path)
{
    // A file that cannot be opened reads as empty, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString TSXMLSchemaController::defaultSchemaBundlePath()
{
    return TSBundle::mainBundle().pathForResource(QStringLiteral("Tivora6"), QStringLiteral("xsd"), QStringLiteral("schemas"));
}

QString TSXMLSchemaController::schemaCacheFolder()
{
    return TSPaths::cachesFolder() + QLatin1Char('/') + TSPaths::applicationIdentifier() + QStringLiteral("/schemas");
}

TSXMLSchemaController::TSXMLSchemaController(const QString& schemaBundlePath) : m_schemaBundlePath(schemaBundlePath)
{
    // The folder is made and restricted before the schema is written into it. Failures here are
    // logged and the controller is still constructed.
    const QString folder = schemaCacheFolder();
    if (!QDir().mkpath(folder))
        qCWarning(lcSchema, "failed to create cache directory: %s", qPrintable(folder));
    // The cache is the user's own: nobody else may plant a schema there.
    else if (QFileInfo(folder).permissions() != kOwnerOnlyFolder && !QFile::setPermissions(folder, kOwnerOnlyFolder))
        qCWarning(lcSchema, "failed to restrict cache directory: %s", qPrintable(folder));
    // The copy keeps the resource's file name, such as "Tivora6.xsd". The path must be set before
    // the copying below, which reads it.
    m_schemaCacheURL = QUrl::fromLocalFile(folder + QLatin1Char('/') + QFileInfo(schemaBundlePath).fileName());
    copySchemaFromBundleToCache();
}

void TSXMLSchemaController::copySchemaFromBundleToCache() const
{
    const QString cached = m_schemaCacheURL.toLocalFile();
    QFile source(m_schemaBundlePath);
    // When the resource cannot be read, a copy from an earlier run is left as it is.
    if (!source.open(QIODevice::ReadOnly)) {
        qCWarning(lcSchema, "error copying schema from bundle to temp folder: %s", qPrintable(source.errorString()));
        return;
    }
    const QByteArray schema = source.readAll();
    // The copy is current when it holds exactly the resource's bytes.
    const QFileInfo info(cached);
    // isFile() follows links, so a link to a regular file needs its own test. Both tests come
    // before the comparison, so contents are read from a regular file only.
    if (info.isFile() && !info.isSymLink() && contentsOf(cached) == schema) {
        if (info.permissions() != kOwnerOnlyFile)
            QFile::setPermissions(cached, kOwnerOnlyFile);
        return;
    }
    // Removing a link deletes the link and leaves its target alone, so the write below makes a new
    // file at this path.
    if (info.isSymLink() || info.isDir())
        QFile::remove(cached);
    QString reason;
    if (!TSAtomicFile::writeData(cached, schema, &reason, TSAtomicFile::Report::Quiet)) {
        qCWarning(lcSchema, "error copying schema from bundle to temp folder: %s", qPrintable(reason));
        return;
    }
    QFile::setPermissions(cached, kOwnerOnlyFile);
}

bool TSXMLSchemaController::validateDocument(TSXMLDocument& document, TSError* error) const
{
    TSXMLElement root = document.rootElement();
    if (root.isNull())
        return false;
    // A prefix the root already knows is kept, so it is not declared a second time.
    if (root.URIForPrefix(QStringLiteral("xsi")).isEmpty())
        root.addNamespace(QStringLiteral("xsi"), kSchemaInstance);
    // Set before the default is looked at, so the document is changed even when no validation
    // follows. The value is the file URL of the cached copy.
    root.setAttributeInNamespace(QStringLiteral("xsi"), QStringLiteral("noNamespaceSchemaLocation"), m_schemaCacheURL.toString());
    if (!TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("validateLibraryDocuments")))
        return true;
    TSXMLError problem;
    // The schema is loaded anew on each call, so a refreshed copy takes effect at once. One that
    // cannot be loaded fails the document instead of letting it pass, and the problem then comes
    // from the loading.
    const TSXMLSchema schema = TSXMLSchema::initWithContentsOfFile(m_schemaCacheURL.toLocalFile(), &problem);
    if (schema.isNull() || !document.validateWithSchema(schema, &problem)) {
        qCWarning(lcSchema, "document %s does not validate: %s", qPrintable(root.name()), qPrintable(problem.description()));
        if (error)
            *error = problem.toError();
        return false;
    }
    return true;
}

bool TSXMLSchemaController::repairPresentationDocumentAtURL(const QString& path, TSError* error) const
{
    const QFileInfo source(path);
    const QString extension = source.suffix();
    QString type = TSPresentationDocumentType;
    QString target = source.absoluteFilePath();
    if (extension == QLatin1String("tiv5") || extension == QLatin1String("tiv4")) {
        type = extension == QLatin1String("tiv5") ? TSPresentationDocumentTypeVersion5 : TSPresentationDocumentTypeVersion4;
        // completeBaseName() drops just the last suffix, so "final.v2.tiv5" becomes
        // "final.v2.tiv6".
        target = source.absolutePath() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".tiv6");
        // Checked before anything is read, so a refused repair costs no loading and touches
        // neither file.
        if (QFileInfo::exists(target)) {
            if (error)
                *error = TSError::withDescription(
                    QStringLiteral("NSCocoaErrorDomain"), 516,
                    QStringLiteral("\u201C%1\u201D could not be repaired because \u201C%2\u201D already exists.")
                        .arg(source.fileName(), QFileInfo(target).fileName()));
            return false;
        }
    }
    TSError readError;
    std::shared_ptr<TSDocument> document =
        TivDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(source.absoluteFilePath(), type, &readError);
    // A document that arrives together with an error is refused as well.
    if (!document || !readError.isNull()) {
        if (error)
            *error = readError;
        return false;
    }
    if (auto presentation = std::dynamic_pointer_cast<TSPresentationDocument>(document))
        presentation->cleanUpAfterImport();
    else {
        // typeid on the object, unlike on the pointer, names the class that was really made.
        const TSDocument& made = *document;
        qCWarning(lcSchema, "Created document of type %s for %s, expected TSPresentationDocument, but got %s", qPrintable(type),
                  qPrintable(QUrl::fromLocalFile(path).toString()), typeid(made).name());
    }
    TSError writeError;
    // The current type is passed whatever was read, and this is what turns an older file into
    // version 6.
    const bool written = document->writeToURL(target, TSPresentationDocumentType, &writeError);
    document.reset();
    if (!written || !writeError.isNull()) {
        if (error)
            *error = writeError;
        return false;
    }
    // Reached only after a successful write, so a failed one leaves the old file in place. If the
    // move to the Trash fails, that is logged and the repair still succeeds, with both files
    // present. A file rewritten in place has equal paths and skips this.
    if (target != source.absoluteFilePath()) {
        QFile old(source.absoluteFilePath());
        if (!old.moveToTrash())
            qCWarning(lcSchema, "failed to trash file: %s\n%s", qPrintable(QUrl::fromLocalFile(path).toString()),
                      qPrintable(old.errorString()));
    }
    return true;
}
