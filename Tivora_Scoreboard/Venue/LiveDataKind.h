#pragma once

#include <QByteArray>

#include "LiveDataImporter.h"

// The kind of a game-statistics document by its elements: the last Stat Crew
// root or "boxscore" in document order decides; unidentified when
// malformed. Qt Core only, so that it is read alone too.
SportsDataType liveDataKindOfDocument(const QByteArray& document);
