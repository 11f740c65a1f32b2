#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The file types the media import knows, the media folder and the section
// labels of text import. The base lists are built once (safe from any thread).
class TSImportHelper {
public:
    // The managed media repository (the general settings' path, unchanged).
    static QString mediaFolder();
    static const QStringList& textFileTypes();
    static const QStringList& audioFileTypes();
    static const QStringList& videoFileTypes();
    static const QStringList& imageFileTypes();
    static const QStringList& quartzComposerFileTypes();
    static const QStringList& downloadFileTypes();
    // The video, then the image types (made anew on each call).
    static QStringList videoImageFileTypes();
    // The video, then the image, then the audio types.
    static QStringList videoImageAudioFileTypes();
    static QStringList slideImportLabelArray();
    static QString preprocessSongSelectUsrFileString(const QString& text, const QString& delimiter);
    static QString preprocessSongSelectUsrFileString(const QString& text, const QString& delimiter,
                                                     const QVariantMap& documentMetadata);
};

// The import kind of a file; the numbers are fixed.
enum TSImportFileType : int {
    ImportFileTypeUnknown = -1,
    ImportFileTypePresentation = 1,
    ImportFileTypeText = 2,
    ImportFileTypeImage = 3,
    ImportFileTypeVideo = 4,
    ImportFileTypeAudio = 5,
    ImportFileTypeZip = 6,
    ImportFileTypeSongDownload = 7,
    ImportFileTypePowerPoint = 8,
    ImportFileTypeKeynote = 9,
    ImportFileTypeFolder = 11,
    ImportFileTypeQuartzComposer = 12,
    ImportFileTypePDF = 14,
    ImportFileTypePlaylist = 15,
    // The older names.
    TSImportFileTypeUnknown = ImportFileTypeUnknown,
    TSImportFileTypeImage = ImportFileTypeImage,
    TSImportFileTypeVideo = ImportFileTypeVideo,
    TSImportFileTypeAudio = ImportFileTypeAudio,
    TSImportFileTypePDF = ImportFileTypePDF,
};
int ImportFileTypeForPath(const QString& path);

// The type identifier of an existing file from our own table (folders,
// packages, documents, PDF by its header); empty when the path names nothing.
QString TSTypeIdentifierForPath(const QString& path);
// Folders the program treats as one document (bundles).
bool TSIsFilePackageAtPath(const QString& path);

// What the operator dropped or picked (paths or file URLs, files and folders
// mixed) as the flat list of files to import: folders are listed depth-first,
// packages taken whole, hidden names and missing paths dropped; a folder
// reached twice (a link to an ancestor) is listed once. A drop of "/" gives nothing.
QStringList ValidFilesFromImport(const QList<QVariant>& items);
QStringList ValidFilesFromImport(const QStringList& paths);
