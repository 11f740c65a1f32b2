#pragma once

#include <QString>

// The class a TSObject class derives from, known once the class's key table
// has been built (an object of it exists or its staticKeyTable was asked);
// "" for TSObject and for classes not known.
QString TSSuperclassNameOfClass(const QString& className);
