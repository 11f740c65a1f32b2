#include "TSPreferenceDataController.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "TSAtomicFile.h"
#include "TSPaths.h"
#include "TSXMLDocument.h"
#include "TSXMLError.h"
#include "TSXMLSerializing.h"

Q_LOGGING_CATEGORY(lcPreferenceData, "model.settings")

namespace {

TSPreferenceDataController::ErrorPresenter& errorPresenter()
{
    static TSPreferenceDataController::ErrorPresenter presenter;
    return presenter;
}

TSError fileError(const QString& description, const QString& path, const QString& reason = QString())
{
    QVariantMap info{{TSLocalizedDescriptionKey, description}, {TSFilePathErrorKey, path}};
    if (!reason.isEmpty())
        info.insert(TSLocalizedFailureReasonErrorKey, reason);
    return TSError(QStringLiteral("NSCocoaErrorDomain"), 512, info);
}

} // namespace

TSPreferenceDataController::~TSPreferenceDataController() = default;

void TSPreferenceDataController::setErrorPresenter(ErrorPresenter presenter) { errorPresenter() = std::move(presenter); }

void TSPreferenceDataController::presentError(const TSError& error)
{
    if (errorPresenter())
        errorPresenter()(error);
}

QString TSPreferenceDataController::dataPathForName(const QString& name)
{
    return TSPaths::expandTildeInPath(QStringLiteral("~/Library/Preferences/") + TSPaths::applicationIdentifier()) +
           QLatin1Char('/') + name + QStringLiteral(".xml");
}

QString TSPreferenceDataController::backupPath() const
{
    const QFileInfo info(dataPath());
    const QString suffix = info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_backup") +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool TSPreferenceDataController::readData(const QByteArray& bytes, TSXMLDocument* document, QString* reason) const
{
    TSXMLError error;
    *document = TSXMLDocument::initWithData(bytes, TSXMLNodeOptionsNone, &error);
    const QString kind = dataClassName();
    if (!document->isNull() && !document->rootElement().isNull()
        && (kind.isEmpty() || document->rootElement().name() == kind))
        return true;
    *reason = !error.isEmpty()        ? error.description()
              : document->isNull() || document->rootElement().isNull() ? QStringLiteral("the file holds no settings")
                                      : QStringLiteral("it holds \u201c%1\u201d, not these settings")
                                            .arg(document->rootElement().name());
    return false;
}

bool TSPreferenceDataController::readFile(const QString& path, TSXMLDocument* document, QString* reason)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        qCWarning(lcPreferenceData, "failed to deserialize data (%s) %s", qPrintable(name), qPrintable(*reason));
        return false;
    }
    if (readData(file.readAll(), document, reason))
        return true;
    qCWarning(lcPreferenceData, "failed to deserialize data (%s) %s", qPrintable(name), qPrintable(*reason));
    return false;
}

void TSPreferenceDataController::loadData()
{
    const QString path = dataPath();
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        createNewFile();
        saveData();
        return;
    }
    TSXMLDocument document;
    QString reason;
    if (readFile(path, &document, &reason)) {
        updateDataWithXMLDoc(document);
        return;
    }
    // Never overwrite a file that could not be read: keep it aside, then
    // take the backup, or defaults when there is none.
    // Numbered as the documents' are, so an earlier copy is never lost; the
    // operator is told with the other files set aside.
    const QString aside = TSAtomicFile::setAsideUnreadableFile(path, reason);
    if (aside.isEmpty()) {
        qCWarning(lcPreferenceData, "could not set %s aside; it is left as it is", qPrintable(path));
        presentError(fileError(QStringLiteral("The settings file \u201c%1\u201d could not be read.")
                                   .arg(QFileInfo(path).fileName()),
                               path, reason));
        if (!dataObject())
            createNewFile();
        return;
    }
    TSXMLDocument backup;
    const QString backupFile = backupPath();
    QString backupReason;
    if (QFileInfo::exists(backupFile) && readFile(backupFile, &backup, &backupReason))
        updateDataWithXMLDoc(backup);
    if (!dataObject())
        createNewFile();
    saveData();
}

bool TSPreferenceDataController::saveData()
{
    const TSXMLSerializing* object = dataObject();
    const QString path = dataPath();
    if (!object || path.isEmpty())
        return false;
    TSXMLDocument document(object->tsXMLElement());
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    TSError folderError;
    TSXMLError error;
    const bool folder = TSPaths::makeFolder(QFileInfo(path).absolutePath(), &folderError, 0700);
    if (folder && document.writeToFile(path, TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement, &error)) {
        m_lastSaveError = TSError();
        m_saveFailureShown = false;
        return true;
    }
    const QString reason = folder ? error.description() : folderError.localizedDescription();
    qCWarning(lcPreferenceData, "could not save %s: %s", qPrintable(path), qPrintable(reason));
    m_lastSaveError = fileError(
        QStringLiteral("The settings file \u201c%1\u201d could not be saved.").arg(QFileInfo(path).fileName()), path, reason);
    // One alert per run of failures, not one per changed key.
    if (!m_saveFailureShown) {
        m_saveFailureShown = true;
        presentError(m_lastSaveError);
    }
    return false;
}

bool TSPreferenceDataController::saveDataBackup()
{
    const QString path = dataPath();
    const QString backup = backupPath();
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        QFile::remove(backup);
        return true;
    }
    // The old backup is replaced only once the new copy is complete.
    QString message;
    if (!TSAtomicFile::replaceWithCopy(path, backup, &message)) {
        qCWarning(lcPreferenceData, "could not copy %s to its backup: %s", qPrintable(path), qPrintable(message));
        return false;
    }
    return true;
}

void TSPreferenceDataController::reloadFromBackup()
{
    const QString backup = backupPath();
    if (dataPath().isEmpty() || !QFileInfo::exists(backup))
        return;
    TSXMLDocument document;
    QString reason;
    if (!readFile(backup, &document, &reason)) {
        presentError(fileError(QStringLiteral("The settings file \u201c%1\u201d could not be read.")
                                   .arg(QFileInfo(backup).fileName()),
                               backup, reason));
        return;
    }
    updateDataWithXMLDoc(document);
    QFile::remove(backup);
}

bool TSPreferenceDataController::resetToDefaults()
{
    if (!saveDataBackup())
        return false;
    if (!dataObject())
        createNewFile();
    setDefaultData();
    saveData();
    return true;
}
