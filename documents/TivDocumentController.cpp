/*
 * Registers the program's document types, and creates, reopens and batch-edits documents on top of
 * the general document controller. A new presentation is saved twice: once empty to claim its
 * file, then again with its first slide and size. The save window lists the edited documents; its
 * table model stores no rows and asks the controller each time, and the button pressed becomes the
 * response that ends the modal run.
 */
#include "TivDocumentController.h"

#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSDisplaySlide.h"
#include "TSFileUtilities.h"
#include "TSNotificationCenter.h"
#include "TSSlideGrouping.h"
#include "TSTextElement.h"
#include "TSTemplateDocument.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include "TSLocalizedString.h"
#include <QRegularExpression>
#include <QUrl>

namespace {
// Used both for registering the type and for naming new files, so the two agree.
const QString kPresentationExtension = QStringLiteral("tiv6");
}

TivDocumentController::TivDocumentController()
{
    // The XML classes are registered before any document can be made through this controller.
    TSRegisterDocumentXMLClasses();
    // The casts give the factories the base pointer type. All three presentation versions share
    // one factory, so the versions differ by type name and extension and not by class.
    auto presentation = [] { return std::static_pointer_cast<TSDocument>(std::make_shared<TSPresentationDocument>()); };
    auto templates = [] { return std::static_pointer_cast<TSDocument>(std::make_shared<TSTemplateDocument>()); };
    registerDocumentType(TSPresentationDocumentType, {kPresentationExtension}, presentation);
    registerDocumentType(TSPresentationDocumentTypeVersion5, {QStringLiteral("tiv5")}, presentation);
    registerDocumentType(TSPresentationDocumentTypeVersion4, {QStringLiteral("tiv4")}, presentation);
    registerDocumentType(TSTemplateDocumentType, {QStringLiteral("tiv6Template")}, templates);
    registerDocumentType(TSTemplateDocumentTypeVersion5, {QStringLiteral("tiv5Template")}, templates);
    registerDocumentType(TSPlaylistDocumentType, {TSPlaylistFileExtension},
                         [] { return std::static_pointer_cast<TSDocument>(TSPlaylistDocument::makeDocument()); });
}

TivDocumentController::~TivDocumentController() = default;

TivDocumentController& TivDocumentController::sharedDocumentController()
{
    // Built on the first call; the language guarantees a single construction even when several
    // threads arrive together.
    static TivDocumentController controller;
    return controller;
}

QString TivDocumentController::defaultType() const { return TSPresentationDocumentType; }

std::shared_ptr<TSDocument> TivDocumentController::makeUntitledDocumentOfType(const QString& typeName, TSError* error)
{
    // The base class's own error is dropped, so callers see the same code whatever the cause was.
    std::shared_ptr<TSDocument> document = TSDocumentController::makeUntitledDocumentOfType(typeName, nullptr);
    if (!document)
        TSSetError(error, TSErrorWithCode(TSErrorCodeUntitledDocument));
    return document;
}

QString TivDocumentController::uniqueDocumentPathWithName(const QString& name)
{
    // Only turns a title into a usable file name: "Home/Away" becomes "Home-Away.tiv6". It does
    // not look at the disk; addNewDocumentWithName() passes the full path through UniqueFilePath
    // for that.
    QString file = name;
    // A separator left in the name would make it a path into another folder.
    file.replace(QRegularExpression(QStringLiteral("[/\\\\]")), QStringLiteral("-"));
    file.remove(QChar(0));
    // A blank name, or one of dots alone such as "..", which would mean a folder, becomes
    // "Untitled".
    if (file.trimmed().isEmpty() || QRegularExpression(QStringLiteral("^\\.*$")).match(file).hasMatch())
        file = QStringLiteral("Untitled");
    // A name that already ends in ".tiv6" is left alone, while "Final.v2" becomes "Final.v2.tiv6".
    if (!file.endsWith(QLatin1Char('.') + kPresentationExtension))
        file += QLatin1Char('.') + kPresentationExtension;
    return file;
}

namespace {
TivDocumentController::TemplateSlideProvider& templateSlideProvider()
{
    // A static inside a function is built on first use, so the provider can be set before other
    // globals of the program are ready.
    static TivDocumentController::TemplateSlideProvider provider;
    return provider;
}
} // namespace

TivDocumentController::TemplateSlideProvider TivDocumentController::userDefaultTemplateSlideProvider()
{
    return templateSlideProvider();
}

void TivDocumentController::setUserDefaultTemplateSlideProvider(TemplateSlideProvider provider)
{
    templateSlideProvider() = std::move(provider);
}

std::shared_ptr<TSPresentationDocument> TivDocumentController::addNewDocumentWithName(const QString& name, const QString& folder,
                                                                                      TSError* error)
{
    auto document = std::dynamic_pointer_cast<TSPresentationDocument>(makeUntitledDocumentOfType(TSPresentationDocumentType, nullptr));
    if (!document)
        return nullptr;
    addDocument(document);
    // The result is not examined; a folder that could not be made shows up as a failed save below.
    QDir().mkpath(folder);
    const QString path = UniqueFilePath(QDir(folder).filePath(uniqueDocumentPathWithName(name)));
    document->setFileURL(path);
    TSError written;
    if (!document->saveToURL(path, TSPresentationDocumentType, &written)) {
        presentError(written);
        TSSetError(error, written);
        return nullptr;
    }
    return document;
}

std::shared_ptr<TSPresentationDocument> TivDocumentController::newDocumentWithOptions(const NewDocumentOptions& options, TSError* error)
{
    // The slide is asked for first, so without a provider or a slide no document is added and no
    // file is made.
    const TemplateSlideProvider provider = templateSlideProvider();
    std::shared_ptr<TSDisplaySlide> slide = provider ? provider() : nullptr;
    if (!slide)
        return nullptr;
    std::shared_ptr<TSPresentationDocument> document = addNewDocumentWithName(options.name, options.folder, error);
    if (!document)
        return nullptr;
    TSUndoManager* undo = document->undoManager();
    // The setup below must not become steps the user can undo. Nothing returns between this call
    // and the matching enable, which keeps the two balanced.
    if (undo)
        undo->disableUndoRegistration();
    slide->setLabel(QStringLiteral(""));
    // Only text elements get the prompt; other elements of the template slide stay as they are.
    for (const auto& element : slide->displayElements())
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
            text->replaceTextContentsWithString(QStringLiteral("Double-click to edit"));
            text->calculateMaxClickCount();
        }
    // Runs once, after the loop has replaced and recounted every text element.
    slide->buildElementsBuildArray();
    // A slide lives in a group, and the next step takes the group at index 0, so one has to exist.
    if (document->countOfGroups() == 0)
        document->insertObjectInGroupsAtIndex(std::make_shared<TSSlideGrouping>(), 0);
    document->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);
    // A height or width of zero or less means none was asked for, and the document keeps its own.
    // updateForNewDocumentSize() comes after both, so it sees the final size.
    if (options.height > 0)
        document->setHeight(options.height);
    if (options.width > 0)
        document->setWidth(options.width);
    document->updateForNewDocumentSize();
    document->setCategory(options.category);
    if (undo)
        undo->enableUndoRegistration();
    TSError written;
    // addNewDocumentWithName() has already written the file, but without the slide, size and
    // category set since, so it is written again at the same path.
    if (!document->saveToURL(document->fileURL(), TSPresentationDocumentType, &written)) {
        presentError(written);
        TSSetError(error, written);
        return nullptr;
    }
    const QString path = document->fileURL();
    // Posted after the second save, so a receiver that opens the file finds the finished contents.
    TSNotificationCenter::defaultCenter().post(TSNewScoreboardDocumentDidOpen, nullptr, {{QStringLiteral("URL"), QUrl::fromLocalFile(path)}});
    return document;
}

void TivDocumentController::enumerateDocumentsAtPaths(const QStringList& paths,
                                                      const std::function<void(const std::shared_ptr<TSDocument>&)>& block)
{
    if (!block || paths.isEmpty())
        return;
    // The block is captured by reference, so the completions have to run before this method
    // returns.
    for (const QString& path : paths)
        openDocumentWithContentsOfURL(path, true, [this, &block](std::shared_ptr<TSDocument> document, bool, const TSError& error) {
            if (!document) {
                // One file that fails is reported and the loop goes on with the next path.
                presentError(error);
                return;
            }
            block(document);
            // Each document is saved right after the block has worked on it, so its changes reach
            // the file before the next document is handled.
            TSError saved;
            if (!document->saveDocument(&saved))
                presentError(saved);
        });
}

TSUndoManager* CurrentDocumentUndoManager()
{
    return TivDocumentController::sharedDocumentController().currentDocumentsUndoManager();
}

// ---- reopening ----

void TivDocumentController::reopenDocumentForURL(const QString& path, const QString& contentsPath, bool,
                                                 const OpenCompletion& completion)
{
    // An empty path ends the call without running the completion.
    if (path.isEmpty())
        return;
    // A document already open is handed back with true as the second argument, and contentsPath is
    // not read. A document made below is reported with false.
    if (const std::shared_ptr<TSDocument> open = documentForURL(path)) {
        if (completion)
            completion(open, true, TSError());
        return;
    }
    TSError error;
    // The type is judged from the path itself, even when the contents are read from elsewhere. If
    // none is found, nothing is read and this error goes to the completion.
    const QString type = typeForContentsOfURL(path, &error);
    std::shared_ptr<TSDocument> document =
        type.isEmpty() ? nullptr : makeDocumentWithContentsOfURL(contentsPath.isEmpty() ? path : contentsPath, type, &error);
    if (document) {
        // Set to the original path even when contentsPath was read, so later saves go to the
        // user's file.
        document->setFileURL(path);
        // Contents from elsewhere are edits not yet in the file.
        if (!contentsPath.isEmpty() && QFileInfo(contentsPath).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
            document->updateChangeCount(TSDocumentChangeType::ChangeDone);
        addDocument(document);
    }
    // Also runs on failure, with a null document and the error.
    if (completion)
        completion(document, false, error);
}

// ---- the save window ----

namespace {

QString text(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}

// The list's rows, asked of the controller as its data source.
class TSSaveWindowModel : public QAbstractTableModel {
public:
    TSSaveWindowModel(TivDocumentController* controller, QObject* parent) : QAbstractTableModel(parent), c(controller) {}
    // The list is flat. Qt also asks for the children of a row, and the answer to that must be
    // zero.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : c->numberOfRowsInTableView(table); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        return c->tableViewObjectValue(table, QStringLiteral("fileName"), index.row());
    }
    void reload()
    {
        // There is nothing to change between the two calls, as the rows live in the controller.
        // The reset just makes the view ask for them again.
        beginResetModel();
        endResetModel();
    }
    TivDocumentController* c;
    // Passed along so the controller can tell its own save table from others. While it is null the
    // controller answers with no rows.
    const QObject* table = nullptr;
};

} // namespace

// These casts give null for a null pointer, so callers must expect null until makeSaveWindow() has
// run.
QDialog* TivDocumentController::saveWindow() const { return qobject_cast<QDialog*>(m_saveWindow.data()); }
QTableView* TivDocumentController::saveTableView() const { return qobject_cast<QTableView*>(m_saveTableView.data()); }
QPushButton* TivDocumentController::saveWindowCancelButton() const
{
    return qobject_cast<QPushButton*>(m_saveWindowCancelButton.data());
}

std::vector<std::shared_ptr<TSDocument>> TivDocumentController::unsavedDocuments() const
{
    // Collected anew on each call in the order of documents(). Row numbers therefore hold only
    // until a document is edited, saved or closed.
    std::vector<std::shared_ptr<TSDocument>> list;
    for (const std::shared_ptr<TSDocument>& document : documents())
        if (document->isDocumentEdited())
            list.push_back(document);
    return list;
}

int TivDocumentController::numberOfRowsInTableView(const QObject* table) const
{
    if (!table || table != m_saveTableView.data())
        return 0;
    return int(unsavedDocuments().size());
}

QVariant TivDocumentController::tableViewObjectValue(const QObject* table, const QString& columnIdentifier, int row) const
{
    if (!table || table != m_saveTableView.data() || columnIdentifier != QStringLiteral("fileName"))
        return QVariant();
    const std::vector<std::shared_ptr<TSDocument>> list = unsavedDocuments();
    // The list may have shrunk since the view counted its rows, so a row past the end gives an
    // empty value.
    if (row < 0 || row >= int(list.size()))
        return QVariant();
    const QString path = list[row]->fileURL();
    // A document with no file yet is listed by its display name.
    return path.isEmpty() ? list[row]->displayName() : QFileInfo(path).fileName();
}

void TivDocumentController::makeSaveWindow(QWidget* parent)
{
    // The window is made once and reused. On a change of parent its flags are passed along,
    // because setParent() without them would reset them and the dialog would become a plain child
    // widget.
    if (QDialog* window = saveWindow()) {
        if (window->parentWidget() != parent)
            window->setParent(parent, window->windowFlags());
        return;
    }
    auto* window = new QDialog(parent);
    window->setObjectName(QStringLiteral("saveWindow"));
    window->setWindowTitle(text("TS_SAVE_CHANGES", "Save Changes"));
    window->setModal(true);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(text("TS_SAVE_CHANGES_MESSAGE", "These documents have unsaved changes:"), window));
    auto* table = new QTableView(window);
    table->setObjectName(QStringLiteral("saveTableView"));
    auto* model = new TSSaveWindowModel(this, table);
    // Set before the model is attached, though the controller still answers zero rows until
    // m_saveTableView is assigned at the end of this method.
    model->table = table;
    table->setModel(model);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(window);
    auto* cancel = buttons->addButton(text("TS_CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("saveWindowCancelButton"));
    auto* discard = buttons->addButton(text("TS_DONT_SAVE", "Don't Save"), QDialogButtonBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("saveWindowDontSaveButton"));
    auto* save = buttons->addButton(text("TS_SAVE_ALL", "Save All"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveWindowSaveAllButton"));
    save->setDefault(true);
    layout->addWidget(buttons);
    // The buttons are connected one by one instead of through the box's accepted and rejected
    // signals, since there are three outcomes. Tag 1 cancels, 2 saves everything and 0 discards.
    // The window is the context object, so the connections end with it.
    QObject::connect(cancel, &QPushButton::clicked, window, [this] { saveActionFromSaveWindow(1); });
    QObject::connect(save, &QPushButton::clicked, window, [this] { saveActionFromSaveWindow(2); });
    QObject::connect(discard, &QPushButton::clicked, window, [this] { saveActionFromSaveWindow(0); });
    m_saveWindow = window;
    m_saveTableView = table;
    m_saveWindowCancelButton = cancel;
}

void TivDocumentController::saveActionFromSaveWindow(int tag)
{
    // Saving and discarding both end with the stop response; tag 2 differs from 0 only in saving
    // first.
    int response = SaveWindowStopResponse;
    if (tag == 1)
        response = SaveWindowAbortResponse;
    else if (tag == 2)
        saveAllDocuments();
    // done() closes the dialog and makes exec() in runSaveWindowModal() return this response.
    if (QDialog* window = saveWindow())
        window->done(response);
}

int TivDocumentController::runSaveWindowModal(QWidget* parent)
{
    makeSaveWindow(parent);
    // Needed on each run: a new view counted its rows before the controller knew the table and got
    // zero, and a reused one still shows the documents of the last run.
    static_cast<TSSaveWindowModel*>(saveTableView()->model())->reload();
    // Closing with Escape returns QDialog::Rejected, which is 0. The stop response must therefore
    // have another value, or it would be taken for Cancel below.
    const int response = saveWindow()->exec();
    // A window closed by the system ends as Cancel.
    return response == QDialog::Rejected ? SaveWindowAbortResponse : response;
}
