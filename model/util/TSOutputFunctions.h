#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class TSUserDefaults;

// The single place where the application asks for the slide size and the
// output's colour, read from the display settings at the moment of the call.

// Where the output functions read the display settings: the render bridge
// registers its display and edge-blend settings when the program starts.
// Without a source the output has no size and no colour.
struct TSOutputSettingsSource {
    std::function<qint64()> outputWidth;
    std::function<qint64()> outputHeight;
    std::function<std::optional<QColor>()> screenColor;
    // The edge blend's aspect ratio (x, y) while edge blending is on.
    std::function<std::optional<std::pair<qint64, qint64>>()> edgeBlendAspectRatio;
};
void TSSetOutputSettingsSource(TSOutputSettingsSource source);

// Registers the "standard_defaults.plist" resource as the registration
// defaults; a missing or unreadable file registers nothing (and is logged).
void RegisterStandardDefaults();
qint64 OutputWidth();
qint64 OutputHeight();
std::optional<QColor> OutputScreenColor();
// The slide size: with edge blending on (and aspect Y above 0) the width
// follows the blend's aspect ratio at the output height.
QSizeF OutputDocumentSize();
QSizeF OutputSize();

// Colours in the user defaults, stored as keyed archives.
void setColorForKey(TSUserDefaults& defaults, const QColor& color, const QString& key);
std::optional<QColor> colorForKey(const TSUserDefaults& defaults, const QString& key);
