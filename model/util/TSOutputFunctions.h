#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <optional>

class TSUserDefaults;

// The single place where the application asks for the slide size and the
// output's colour, read from the display settings at the moment of the call.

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
