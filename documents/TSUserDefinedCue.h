#pragma once

#include <QString>
#include <QStringList>

// Cues made from a file the user chose (media and audio cues).
class TSUserDefinedCue {
public:
    virtual ~TSUserDefinedCue() = default;
    // Points the cue at the file; a file of a type the cue cannot play
    // changes nothing.
    virtual void updateFilePath(const QString& path) = 0;
    virtual QString filePath() const = 0;
    // The extensions the cue plays.
    virtual QStringList fileTypes() const = 0;
};
