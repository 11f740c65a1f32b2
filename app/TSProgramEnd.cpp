#include "TSProgramEnd.h"

#include "TSDocumentController.h"
#include "TSUndoManager.h"
#include "TivWindowController.h"

#include <QCoreApplication>
#include <QEvent>

void TSProgramEnd::endSharedObjects()
{
    if (TSDocumentController* documents = TSDocumentController::existingSharedController())
        documents->closeAllDocuments();
    // The steps of windows without a document (a deleted element among them).
    TivWindowController::sharedUndoManager().removeAllActions();
    // What the closed documents' views and pages handed to deleteLater.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
