#include "TSImportHelper.h"

#include <QFileInfo>

const QStringList& TSImportHelper::videoFileTypes()
{
    static const QStringList types = {QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mp4"),
                                      QStringLiteral("mpg"), QStringLiteral("qt"),  QStringLiteral("dv"),
                                      QStringLiteral("mpeg")};
    return types;
}

const QStringList& TSImportHelper::imageFileTypes()
{
    static const QStringList types = {QStringLiteral("BMP"),  QStringLiteral("bmp"),  QStringLiteral("TIFF"),
                                      QStringLiteral("tiff"), QStringLiteral("TIF"),  QStringLiteral("tif"),
                                      QStringLiteral("PNG"),  QStringLiteral("png"),  QStringLiteral("JPEG"),
                                      QStringLiteral("jpeg"), QStringLiteral("JPG"),  QStringLiteral("jpg")};
    return types;
}

const QStringList& TSImportHelper::audioFileTypes()
{
    static const QStringList types = {QStringLiteral("caf"), QStringLiteral("aac"),  QStringLiteral("aif"),
                                      QStringLiteral("aifc"), QStringLiteral("aiff"), QStringLiteral("iff"),
                                      QStringLiteral("m4a"), QStringLiteral("mid"),  QStringLiteral("midi"),
                                      QStringLiteral("mp3"), QStringLiteral("mpa"),  QStringLiteral("wav"),
                                      QStringLiteral("m4p")};
    return types;
}

const QStringList& TSImportHelper::videoImageAudioFileTypes()
{
    static const QStringList types = videoFileTypes() + imageFileTypes() + audioFileTypes();
    return types;
}

int ImportFileTypeForPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return TSImportFileTypeUnknown;
    auto contains = [&](const QStringList& types) { return types.contains(extension, Qt::CaseInsensitive); };
    if (contains(TSImportHelper::imageFileTypes()))
        return TSImportFileTypeImage;
    if (contains(TSImportHelper::videoFileTypes()))
        return TSImportFileTypeVideo;
    if (contains(TSImportHelper::audioFileTypes()))
        return TSImportFileTypeAudio;
    if (extension == QLatin1String("pdf"))
        return TSImportFileTypePDF;
    return TSImportFileTypeUnknown;
}
