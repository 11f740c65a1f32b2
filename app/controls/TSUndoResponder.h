#pragma once

#include <QWidget>

class TSUndoManager;

// A view that can answer the undo manager for Undo and Redo while it or a
// view inside it has focus. Null means "ask the view that contains me".
class TSUndoResponder {
public:
    virtual ~TSUndoResponder() = default;
    virtual TSUndoManager* responderUndoManager() const = 0;

    // The first manager that the focus widget and the views containing it
    // answer, up to and including top; null when none answers.
    static TSUndoManager* undoManagerForFocus(QWidget* focus, const QWidget* top = nullptr)
    {
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            if (auto* responder = dynamic_cast<TSUndoResponder*>(w))
                if (TSUndoManager* manager = responder->responderUndoManager())
                    return manager;
            if (w == top || w->isWindow())
                break;
        }
        return nullptr;
    }
};
