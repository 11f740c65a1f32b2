#pragma once

#include <QImage>
#include <QString>

// The application's image of that name: resources/images/<name>.png or .svg,
// else, for the system's "NS..." names, the matching standard icon of the
// style. A null image when there is none. Each image carries its name as the
// text "TSImageName", so that a view can say which one it shows.
QImage TSImageNamed(const QString& name);
// The name an image of TSImageNamed was loaded under; empty for any other.
QString TSImageName(const QImage& image);
