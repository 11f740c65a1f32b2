#pragma once

#include "TSDocumentController.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QStringList>

#include <functional>

#include <memory>

class QDialog;
class QPushButton;
class QTableView;
class QWidget;
class TSDisplaySlide;
class TSPresentationDocument;
class TSUndoManager;

inline const QString TSNewScoreboardDocumentDidOpen = QStringLiteral("TSNewScoreboardDocumentDidOpen");

// The application's document controller: presentation documents (tiv6, and
// tiv5 and tiv4 read through the upgrade stylesheets) by default, and
// template documents (tiv6Template, tiv5Template).
class TivDocumentController : public TSDocumentController {
public:
    TivDocumentController();
    ~TivDocumentController() override;
    static TivDocumentController& sharedDocumentController();

    QString defaultType() const override;
    // A failure is the error of code 5.
    std::shared_ptr<TSDocument> makeUntitledDocumentOfType(const QString& typeName, TSError* error = nullptr) override;
    // This program keeps no document library.
    QString libraryDirectory() const { return QString(); }
    // A file name for a new document from a typed name: ".tiv6" appended
    // unless present. Folder separators become "-", and a name that is empty
    // or only dots becomes "Untitled", so the name can never reach outside
    // the folder it is placed in.
    static QString uniqueDocumentPathWithName(const QString& name);

    // A new presentation named after name in the folder, written there at
    // once. The file never replaces another: a taken name gets a counter
    // ("Song-1.tiv6"). Null when no document could be made (error left
    // empty) or the write failed (error set; the document stays open).
    std::shared_ptr<TSPresentationDocument> addNewDocumentWithName(const QString& name, const QString& folder,
                                                                   TSError* error = nullptr);
    // What the new-document sheet gives.
    struct NewDocumentOptions {
        QString name;
        QString folder;
        qint64 width = 0;
        qint64 height = 0;
        QString category;
    };
    // The new-document command after the sheet's OK: the document with one
    // slide (the user's default template slide, unlabelled, its texts
    // reading "Double-click to edit"), the sheet's size and category,
    // written, then TSNewScoreboardDocumentDidOpen posted with its path.
    std::shared_ptr<TSPresentationDocument> newDocumentWithOptions(const NewDocumentOptions& options, TSError* error = nullptr);
    // The template controller's userDefaultTemplateSlide; without one no new document is made.
    using TemplateSlideProvider = std::function<std::shared_ptr<TSDisplaySlide>()>;
    static TemplateSlideProvider userDefaultTemplateSlideProvider();
    static void setUserDefaultTemplateSlideProvider(TemplateSlideProvider provider);

    // Opens each file, gives it to the block and saves it.
    void enumerateDocumentsAtPaths(const QStringList& paths, const std::function<void(const std::shared_ptr<TSDocument>&)>& block);
    // Opens a document again after a restart from contentsPath (its
    // autosaved contents) as the document of path. An untitled document
    // (empty path) is not restored: nothing happens and the completion is
    // not called.
    void reopenDocumentForURL(const QString& path, const QString& contentsPath, bool display, const OpenCompletion& completion);
    // Reverting is the document's own business: nothing at the controller level.
    void revertDocumentToSaved() {}

    // The save window: a list of the documents with unsaved changes, and
    // Cancel, Don't Save and Save All.
    static constexpr int SaveWindowAbortResponse = -1001;
    static constexpr int SaveWindowStopResponse = -1000;
    // Rows and values of the save window's list; other tables have none.
    int numberOfRowsInTableView(const QObject* table) const;
    QVariant tableViewObjectValue(const QObject* table, const QString& columnIdentifier, int row) const;
    // Ends the window's session: tag 1 aborts, tag 2 saves every document
    // first, any other tag stops without saving.
    void saveActionFromSaveWindow(int tag);
    // Shows the save window modally over parent; the response it ended with.
    int runSaveWindowModal(QWidget* parent = nullptr);
    QDialog* saveWindow() const;
    QTableView* saveTableView() const;
    QPushButton* saveWindowCancelButton() const;

    // No document library: nothing matches.
    QString pathForDocumentMatchingTitle(const QString&, const QString&, const QString&, const QString&, const QString&) const
    {
        return QString();
    }

private:
    void makeSaveWindow(QWidget* parent);
    std::vector<std::shared_ptr<TSDocument>> unsavedDocuments() const;

    QPointer<QObject> m_saveWindow, m_saveTableView, m_saveWindowCancelButton;
};

// The undo manager of the current document, or null.
TSUndoManager* CurrentDocumentUndoManager();
