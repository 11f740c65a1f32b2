#pragma once

// One scratch file per fuzzing process for readers that only take a path.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

namespace TSFuzz {

class ScratchFolder {
public:
    // Writes the bytes to name inside the folder and answers its path.
    std::string write(const char* name, const uint8_t* data, size_t size)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        if (size && file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            __builtin_trap();
        return path.toStdString();
    }
    std::string path() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir;
};

} // namespace TSFuzz
