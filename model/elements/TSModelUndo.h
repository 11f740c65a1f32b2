#pragma once

#include "TSUndoManager.h"

#include <QString>

#include <functional>
#include <memory>

// How model setters register their inverse. The inverse holds the object
// weakly: undoing after the object is gone does nothing. An object that no
// std::shared_ptr owns registers nothing (its values are still stored and
// notified).
namespace TSModelUndo {

template <typename T, typename Action>
void registerUndo(TSUndoManager* undoManager, T* self, Action action)
{
    if (!undoManager)
        return;
    auto weak = self->weak_from_this();
    if (weak.expired())
        return;
    undoManager->registerUndo(static_cast<const void*>(self), [weak, action]() {
        if (auto base = weak.lock())
            action(*static_cast<T*>(base.get()));
    });
}

inline void setActionName(TSUndoManager* undoManager, const QString& name)
{
    if (undoManager)
        undoManager->setActionName(name);
}

// The localised text of an action-name key (default table).
QString localizedActionName(const char* key);

} // namespace TSModelUndo
