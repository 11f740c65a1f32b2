#pragma once

#include <QImage>
#include <QString>

// The application's image of a name, from the bundle's "images" folder
// (<name>.svg, else <name>.png), read once and kept. A name of the form
// "filetype:<extension>" gives the file image with the extension written on
// it. An empty or unknown name gives a null image (an unknown one is logged
// once).
QImage TSImageNamed(const QString& name);
