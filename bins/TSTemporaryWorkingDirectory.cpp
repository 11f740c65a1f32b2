/*
 * Creates an owner-only folder and ties its life to the object's; the mutex guards the stored
 * path, not the folder.
 */
#include "TSTemporaryWorkingDirectory.h"

#include "TSXMLUtilities.h"

#include <QDir>
#include <QFileInfo>

TSTemporaryWorkingDirectory::TSTemporaryWorkingDirectory()
{
    const QString temp = QDir::tempPath();
    QString path = QDir(temp).filePath(TSUUIDString());
    while (QFileInfo::exists(path))
        path = QDir(temp).filePath(TSUUIDString());
    if (!QDir().mkpath(path))
        qWarning("failed to create directory at %s", qPrintable(path));
    else
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The path is stored even when mkpath failed, so a non-empty path does not prove that the
    // folder exists.
    setTempDir(path);
}

TSTemporaryWorkingDirectory::~TSTemporaryWorkingDirectory()
{
    const QString path = tempDir();
    // What is removed is the path that setTempDir stored last.
    if (!path.isEmpty() && QFileInfo::exists(path) && !QDir(path).removeRecursively())
        qWarning("failed to remove %s %s", qPrintable(path), "(could not remove every entry)");
    setTempDir(QString());
}

QString TSTemporaryWorkingDirectory::tempDir() const
{
    std::lock_guard lock(m_mutex);
    return m_tempDir;
}

void TSTemporaryWorkingDirectory::setTempDir(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_tempDir = path;
}
