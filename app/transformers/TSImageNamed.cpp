/*
 * Finds an image by name, first among the bundle's images and then, for names starting with "NS",
 * among the icons of the widget style. Results are kept in a cache shared by all threads, and each
 * image found carries its name as embedded text, which TSImageName reads back.
 */
#include "TSImageNamed.h"

#include <QApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QStyle>

#include "TSBundle.h"

namespace {

const char kNameKey[] = "TSImageName";

QImage standardImage(const QString& name)
{
    // Matched by exact name; an "NS" name outside this table gives a null image.
    static const QHash<QString, QStyle::StandardPixmap> table = {
        {QStringLiteral("NSRemoveTemplate"), QStyle::SP_TitleBarCloseButton},
        {QStringLiteral("NSQuickLookTemplate"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("NSStopProgressTemplate"), QStyle::SP_BrowserStop},
        {QStringLiteral("NSRefreshTemplate"), QStyle::SP_BrowserReload},
        {QStringLiteral("NSGoLeftTemplate"), QStyle::SP_ArrowLeft},
        {QStringLiteral("NSGoRightTemplate"), QStyle::SP_ArrowRight},
        {QStringLiteral("NSFolder"), QStyle::SP_DirIcon},
        {QStringLiteral("NSCaution"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("NSInfo"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("NSTrashEmpty"), QStyle::SP_TrashIcon},
        {QStringLiteral("NSTrashFull"), QStyle::SP_TrashIcon},
        {QStringLiteral("NSComputer"), QStyle::SP_ComputerIcon},
        {QStringLiteral("NSNetwork"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("NSMultipleDocuments"), QStyle::SP_FileIcon},
    };
    const auto it = table.constFind(name);
    // Styles need a widget application.
    if (it == table.constEnd() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QImage();
    return QApplication::style()->standardIcon(*it).pixmap(32, 32).toImage();
}

QImage loadImage(const QString& name)
{
    const TSBundle& bundle = TSBundle::mainBundle();
    // The png is preferred. One that is absent or cannot be decoded leads on to the svg of the
    // same name.
    for (const char* extension : {"png", "svg"}) {
        const QString path = bundle.pathForResource(name, QString::fromLatin1(extension), QStringLiteral("images"));
        if (path.isEmpty())
            continue;
        QImageReader reader(path);
        QImage image = reader.read();
        if (!image.isNull())
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Reached only when the bundle gave nothing, so a bundle image called NSFolder takes the place
    // of the style's icon.
    if (name.startsWith(QLatin1String("NS")))
        return standardImage(name);
    return QImage();
}

} // namespace

QImage TSImageNamed(const QString& name)
{
    if (name.isEmpty())
        return QImage();
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    {
        // The lock is released before loading, so a slow read does not hold up other lookups. Two
        // threads may then load the same name; the later insert replaces the earlier.
        QMutexLocker lock(&mutex);
        if (const auto it = cache.constFind(name); it != cache.constEnd())
            return *it;
    }
    QImage image = loadImage(name);
    if (!image.isNull())
        image.setText(QString::fromLatin1(kNameKey), name);
    QMutexLocker lock(&mutex);
    // Null images are stored too, so a name once not found is not looked for again.
    cache.insert(name, image);
    return image;
}

QString TSImageName(const QImage& image) { return image.isNull() ? QString() : image.text(QString::fromLatin1(kNameKey)); }
