#pragma once

#include <QWidget>

#include <functional>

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

// A plain view that answers the manager its function gives (null: ask the
// view that contains it), for panels whose edits go to a model's manager.
class TSUndoResponderWidget : public QWidget, public TSUndoResponder {
public:
    explicit TSUndoResponderWidget(std::function<TSUndoManager*()> manager, QWidget* parent = nullptr)
        : QWidget(parent), m_manager(std::move(manager))
    {
    }
    TSUndoManager* responderUndoManager() const override { return m_manager ? m_manager() : nullptr; }

private:
    std::function<TSUndoManager*()> m_manager;
};
