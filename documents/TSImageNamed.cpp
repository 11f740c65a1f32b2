/*
 * Turns a name into an image and keeps each result, null ones included, in a cache shared by all
 * callers. A plain name is looked up in the bundle; a name with the file type prefix is drawn by
 * taking the plain file image back through the same entry point and painting the extension on it.
 */
#include "TSImageNamed.h"

#include "TSBundle.h"
#include "TSCue.h"

#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>

#include <mutex>

Q_LOGGING_CATEGORY(lcImages, "documents.images")

namespace {

// Icons are drawn at this size; the views scale them.
constexpr int kIconSize = 64;

QImage readImage(const QString& name)
{
    const TSBundle& bundle = TSBundle::mainBundle();
    for (const char* extension : {"svg", "png"}) {
        // The first extension with a file in the bundle decides the result: a file that can't be
        // decoded gives a null image, and the loop doesn't go on.
        const QString path = bundle.pathForResource(name, QString::fromLatin1(extension), QStringLiteral("images"));
        if (path.isEmpty())
            continue;
        QImageReader reader(path);
        if (qstrcmp(extension, "svg") == 0)
            reader.setScaledSize(QSize(kIconSize, kIconSize));
        QImage image = reader.read();
        if (image.isNull())
            qCWarning(lcImages, "could not read %s: %s", qPrintable(path), qPrintable(reader.errorString()));
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return QImage();
}

// The file image with the extension on it. Text needs the GUI's fonts:
// without a GUI application the plain file image is answered.
QImage fileTypeImage(const QString& extension)
{
    QImage image = TSImageNamed(QStringLiteral("TSFileType"));
    if (image.isNull() || extension.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return image;
    // QImage is implicitly shared, so painting detaches this copy and leaves the cached file image
    // unmarked.
    QPainter painter(&image);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(kIconSize / 5);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    // The label is cut to five characters and set in a band from y 32, 21 pixels high.
    painter.drawText(QRect(0, kIconSize / 2, kIconSize, kIconSize / 3), Qt::AlignCenter,
                     extension.left(5).toUpper());
    return image;
}

} // namespace

QImage TSImageNamed(const QString& name)
{
    if (name.isEmpty())
        return QImage();
    static std::mutex mutex;
    static QHash<QString, QImage> cache;
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.constFind(name); it != cache.constEnd())
            return *it;
    }
    // The lock is released while the image is made, because fileTypeImage calls back into this
    // function and std::mutex can't be locked twice by one thread.
    QImage image;
    if (name.startsWith(TSCueImageName::fileTypePrefix))
        image = fileTypeImage(name.mid(TSCueImageName::fileTypePrefix.size()));
    else {
        image = readImage(name);
        if (image.isNull())
            qCWarning(lcImages, "no image named %s", qPrintable(name));
    }
    std::lock_guard lock(mutex);
    cache.insert(name, image);
    return image;
}
