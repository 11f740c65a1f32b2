#pragma once

#include <QString>

// Posted by TSUndoManager (object: the manager) when a group opens or closes
// and after an undo or redo step.
inline const QString TSUndoManagerCheckpointNotification = QStringLiteral("NSUndoManagerCheckpointNotification");
