#pragma once

#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSUndoManager.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"

#include <QString>

#include <memory>

// A document with an undo manager and a slide on it.
struct TSModelTestDocument {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    TSModelTestDocument() { slide->setDocument(document); }
    TSUndoManager* undo() const { return document->undoManager(); }

    // Runs change as one undo step; answers the step's action name.
    template <typename F>
    QString step(F&& change)
    {
        undo()->beginUndoGrouping();
        change();
        undo()->endUndoGrouping();
        return undo()->undoActionName();
    }
};

inline TSXMLElement TSParseElement(const QString& xml)
{
    return TSXMLDocument::initWithXMLString(xml).rootElement();
}

template <typename F>
QString TSRaisedName(F&& f, QString* reason = nullptr)
{
    try {
        f();
    } catch (const TSXMLException& e) {
        if (reason)
            *reason = e.reason();
        return e.name();
    }
    return QString();
}
