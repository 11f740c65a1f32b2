#pragma once

#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>

// What the cues read of a media file: its metadata items, its duration as a
// count of time-scale units (the time scale is the video stream's time base,
// else the first stream's), and the properties of its video streams.
// Reading is synchronous and opens local files only.
struct TSMediaAsset {
    bool isOpen = false;
    QString errorString;
    // Metadata items in file order: the container's, then each stream's.
    // Keys are the file's own ("artist", reverse-DNS keys of QuickTime
    // metadata) in lower case.
    QList<QPair<QString, QString>> metadata;
    qint64 durationValue = 0;
    qint64 timeScale = 0;
    // Video streams (attached cover pictures left out): the largest width and
    // height, the last stream's frame rate and its format name.
    bool hasVideo = false;
    QSizeF size;
    double frameRate = 0;
    QString formatName;

    // The duration in whole seconds (the fraction cut off).
    qint64 wholeSeconds() const { return timeScale > 0 ? durationValue / timeScale : 0; }
    // The value of the first item with that key; a null string when none.
    QString metadataValue(const QString& key) const;

    static TSMediaAsset assetWithPath(const QString& path);
};

// The name a codec goes by in media descriptions ("H.264", "Apple ProRes 422").
QString TSMediaFormatNameForCodec(int codecID, int profile);
