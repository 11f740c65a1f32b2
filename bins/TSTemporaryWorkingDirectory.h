#pragma once

#include <QString>
#include <QUrl>

#include <mutex>

// A private scratch folder in the temporary folder that exists exactly as
// long as this object: made at construction (a fresh UUID name), removed with
// its contents at destruction.
class TSTemporaryWorkingDirectory {
public:
    TSTemporaryWorkingDirectory();
    ~TSTemporaryWorkingDirectory();
    TSTemporaryWorkingDirectory(const TSTemporaryWorkingDirectory&) = delete;
    TSTemporaryWorkingDirectory& operator=(const TSTemporaryWorkingDirectory&) = delete;

    QString directoryPath() const { return tempDir(); }
    QUrl directoryURL() const { return QUrl::fromLocalFile(tempDir()); }
    QString tempDir() const;
    void setTempDir(const QString& path);

private:
    mutable std::mutex m_mutex;
    QString m_tempDir;
};
