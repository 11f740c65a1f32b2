#include "TSAtomicFile.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>

namespace {
bool fail(QSaveFile& out, const QString& text, QString* message)
{
    if (message)
        *message = text;
    out.cancelWriting();
    return false;
}

bool finish(QSaveFile& out, QString* message)
{
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return fail(out, out.errorString(), message);
    if (!out.commit()) {
        if (message)
            *message = out.errorString();
        return false;
    }
    return true;
}
} // namespace

bool TSAtomicFile::writeData(const QString& path, const QByteArray& data, QString* message)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (message)
            *message = out.errorString();
        return false;
    }
    if (out.write(data) != data.size())
        return fail(out, out.errorString(), message);
    return finish(out, message);
}

bool TSAtomicFile::replaceWithCopy(const QString& source, const QString& destination, QString* message)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (message)
            *message = in.errorString();
        return false;
    }
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        if (message)
            *message = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            return fail(out, in.errorString(), message);
        if (out.write(chunk) != chunk.size())
            return fail(out, out.errorString(), message);
    }
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return finish(out, message);
}
