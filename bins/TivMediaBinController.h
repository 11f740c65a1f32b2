#pragma once

#include "TSPlaylistController.h"

#include <QSizeF>
#include <QString>

#include <optional>

// One media cue of a playlist, as far as its neighbours read it.
struct TivMediaBinItem {
    enum class ElementKind { Other, Video, Image };
    QString displayName;
    QString UUID;
    ElementKind elementKind = ElementKind::Other;
    QSizeF naturalSize;
    double durationSeconds = 0; // videos
    double frameRate = 0;       // videos
};

class TivMediaBinController : public TSPlaylistController {
    Q_OBJECT
public:
    using TSPlaylistController::TSPlaylistController;

    // The children of the playlist the communication modules work on, in
    // order; none when no such playlist is set.
    virtual std::optional<QList<TivMediaBinItem>> commModulePlaylist() const { return std::nullopt; }
    // Trigger the item after / before the last triggered one.
    virtual void triggerNext() {}
    virtual void triggerPrevious() {}
};
