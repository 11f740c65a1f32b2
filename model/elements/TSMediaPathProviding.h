#pragma once

#include <QString>
#include <QVariantList>

// Elements and cues that use a media file: the slide gathers their paths and
// tells them when files move (entries "currentPath" and "newPath").
class TSMediaPathProviding {
public:
    virtual ~TSMediaPathProviding() = default;
    // The file's path, or a null string.
    virtual QString exportedMediaPath() const = 0;
    virtual bool respondsToUpdateMediaFilePaths() const { return false; }
    virtual void updateMediaFilePaths(const QVariantList& entries) { (void)entries; }
};
