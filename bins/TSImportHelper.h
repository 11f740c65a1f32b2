#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The file types the media import knows, by extension.
class TSImportHelper {
public:
    static const QStringList& videoFileTypes();
    static const QStringList& imageFileTypes();
    static const QStringList& audioFileTypes();
    // The video, then the image, then the audio types.
    static const QStringList& videoImageAudioFileTypes();
};

// The import type number of a file by its extension: 3 image, 4 video,
// 5 audio, 14 PDF, -1 for a file the import does not recognise.
enum TSImportFileType : int {
    TSImportFileTypeUnknown = -1,
    TSImportFileTypeImage = 3,
    TSImportFileTypeVideo = 4,
    TSImportFileTypeAudio = 5,
    TSImportFileTypePDF = 14,
};
int ImportFileTypeForPath(const QString& path);

// What the operator dropped or picked (paths or file URLs, files and folders
// mixed) as the flat list of files to import: folders are listed depth-first,
// packages (bundle folders such as ".tivsb") taken whole, hidden names and
// missing paths dropped. A drop of "/" gives nothing.
QStringList ValidFilesFromImport(const QList<QVariant>& items);
QStringList ValidFilesFromImport(const QStringList& paths);
