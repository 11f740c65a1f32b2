/*
 * Keeps the general settings as a map in memory that mirrors one property list on disk.
 * Construction loads the map, getters read from it with a default for absent values, and setters
 * go through setValue, which changes the map and writes it out whole before the change signal is
 * emitted. A file that cannot be read is moved away first, and if that fails a flag blocks saving
 * until a later reload clears it.
 */
#include "TSAppGeneralSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "TSPaths.h"
#include "TSError.h"
#include "TSPropertyList.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcGeneral, "app.settings")

namespace {
const QString kUserDataPath = QStringLiteral("userDataPath");
const QString kMediaRepositoryPath = QStringLiteral("mediaRepositoryPath");
const QString kLogoFilePath = QStringLiteral("logoFilePath");
const QString kPreserveLogoAspectRatio = QStringLiteral("preserveLogoAspectRatio");
} // namespace

TSAppGeneralSettings& TSAppGeneralSettings::sharedSettings()
{
    // Created on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static TSAppGeneralSettings* settings = new TSAppGeneralSettings(TSPaths::preferencesFolder());
    return *settings;
}

TSAppGeneralSettings::TSAppGeneralSettings(const QString& folder, QObject* parent)
    : QObject(parent), m_path(folder + QStringLiteral("/GeneralSettings.plist"))
{
    reload();
}

void TSAppGeneralSettings::reload()
{
    // Starting from an empty map means a missing file leaves the getters on their defaults.
    // Reloading emits no change signals.
    m_values.clear();
    m_writeBlocked = false;
    if (!QFileInfo::exists(m_path))
        return;
    TSError error;
    const QVariant value = TSPropertyList::propertyListWithContentsOfFile(m_path, &error);
    if (value.typeId() == QMetaType::QVariantMap) {
        // The whole dictionary is kept, so keys this class does not use survive the next save.
        m_values = value.toMap();
        return;
    }
    // Never overwrite a file we could not read: set it aside first.
    const QString aside = m_path + QStringLiteral(".unreadable");
    // QFile::rename does not replace an existing file, so an earlier set-aside copy has to go
    // first; only the newest one is kept.
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside))
        m_writeBlocked = true;
    qCWarning(lcGeneral, "general settings %s could not be read (%s); set aside", qPrintable(m_path), qPrintable(error.localizedDescription()));
}

QString TSAppGeneralSettings::defaultUserDataPath()
{
    const QString support = TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TivAppSupport"));
    if (support.isEmpty())
        return QString();
    return TSPaths::expandTildeInPath(support) + QStringLiteral("/Scoreboard.tivsb");
}

QString TSAppGeneralSettings::defaultMediaRepositoryPath() { return TSPaths::sharedMediaFolder(); }

QString TSAppGeneralSettings::userDataPath() const
{
    const QVariant value = m_values.value(kUserDataPath);
    // Only an absent key gives the default; a stored empty string is returned as empty.
    // mediaRepositoryPath differs: there an empty string also falls back.
    return value.isValid() ? value.toString() : defaultUserDataPath();
}

void TSAppGeneralSettings::setUserDataPath(const QString& path)
{
    setValue(kUserDataPath, path);
    // Emitted even when the path is unchanged or the save failed, so receivers should tolerate
    // repeats.
    emit userDataPathChanged(path);
}

QString TSAppGeneralSettings::mediaRepositoryPath() const
{
    const QString path = m_values.value(kMediaRepositoryPath).toString();
    return path.isEmpty() ? defaultMediaRepositoryPath() : path;
}

QString TSAppGeneralSettings::logoFilePath() const { return m_values.value(kLogoFilePath).toString(); }

void TSAppGeneralSettings::setLogoFilePath(const QString& path)
{
    setValue(kLogoFilePath, path);
    emit logoFilePathChanged(path);
}

bool TSAppGeneralSettings::preserveLogoAspectRatio() const
{
    return m_values.value(kPreserveLogoAspectRatio, true).toBool();
}

void TSAppGeneralSettings::setValue(const QString& key, const QVariant& value)
{
    // The map changes before the write, so a failed save still leaves the new value in effect for
    // this run.
    m_values.insert(key, value);
    save();
}

void TSAppGeneralSettings::save()
{
    if (m_writeBlocked) {
        qCWarning(lcGeneral, "general settings not saved: %s could not be set aside", qPrintable(m_path));
        return;
    }
    TSError error;
    // The folder must exist before the file can be written; mode 0700 limits it to its owner.
    TSPaths::makeFolder(QFileInfo(m_path).absolutePath(), &error, 0700);
    if (!TSPropertyList::writePropertyListToFile(m_values, m_path, &error))
        qCWarning(lcGeneral, "general settings not saved: %s", qPrintable(error.localizedDescription()));
}
