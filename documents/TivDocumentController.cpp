#include "TivDocumentController.h"

#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSDisplaySlide.h"
#include "TSFileUtilities.h"
#include "TSNotificationCenter.h"
#include "TSSlideGrouping.h"
#include "TSTextElement.h"
#include "TSTemplateDocument.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {
const QString kPresentationExtension = QStringLiteral("tiv6");
}

TivDocumentController::TivDocumentController()
{
    TSRegisterDocumentXMLClasses();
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
    static TivDocumentController controller;
    return controller;
}

QString TivDocumentController::defaultType() const { return TSPresentationDocumentType; }

std::shared_ptr<TSDocument> TivDocumentController::makeUntitledDocumentOfType(const QString& typeName, TSError* error)
{
    std::shared_ptr<TSDocument> document = TSDocumentController::makeUntitledDocumentOfType(typeName, nullptr);
    if (!document)
        TSSetError(error, TSErrorWithCode(TSErrorCodeUntitledDocument));
    return document;
}

QString TivDocumentController::uniqueDocumentPathWithName(const QString& name)
{
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[/\\\\]")), QStringLiteral("-"));
    file.remove(QChar(0));
    if (file.trimmed().isEmpty() || QRegularExpression(QStringLiteral("^\\.*$")).match(file).hasMatch())
        file = QStringLiteral("Untitled");
    if (!file.endsWith(QLatin1Char('.') + kPresentationExtension))
        file += QLatin1Char('.') + kPresentationExtension;
    return file;
}

namespace {
TivDocumentController::TemplateSlideProvider& templateSlideProvider()
{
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
    const TemplateSlideProvider provider = templateSlideProvider();
    std::shared_ptr<TSDisplaySlide> slide = provider ? provider() : nullptr;
    if (!slide)
        return nullptr;
    std::shared_ptr<TSPresentationDocument> document = addNewDocumentWithName(options.name, options.folder, error);
    if (!document)
        return nullptr;
    TSUndoManager* undo = document->undoManager();
    if (undo)
        undo->disableUndoRegistration();
    slide->setLabel(QStringLiteral(""));
    for (const auto& element : slide->displayElements())
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
            text->replaceTextContentsWithString(QStringLiteral("Double-click to edit"));
            text->calculateMaxClickCount();
        }
    slide->buildElementsBuildArray();
    if (document->countOfGroups() == 0)
        document->insertObjectInGroupsAtIndex(std::make_shared<TSSlideGrouping>(), 0);
    document->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);
    if (options.height > 0)
        document->setHeight(options.height);
    if (options.width > 0)
        document->setWidth(options.width);
    document->updateForNewDocumentSize();
    document->setCategory(options.category);
    if (undo)
        undo->enableUndoRegistration();
    TSError written;
    if (!document->saveToURL(document->fileURL(), TSPresentationDocumentType, &written)) {
        presentError(written);
        TSSetError(error, written);
        return nullptr;
    }
    const QString path = document->fileURL();
    TSNotificationCenter::defaultCenter().post(TSNewScoreboardDocumentDidOpen, nullptr, {{QStringLiteral("URL"), QUrl::fromLocalFile(path)}});
    return document;
}

void TivDocumentController::enumerateDocumentsAtPaths(const QStringList& paths,
                                                      const std::function<void(const std::shared_ptr<TSDocument>&)>& block)
{
    if (!block || paths.isEmpty())
        return;
    for (const QString& path : paths)
        openDocumentWithContentsOfURL(path, true, [this, &block](std::shared_ptr<TSDocument> document, bool, const TSError& error) {
            if (!document) {
                presentError(error);
                return;
            }
            block(document);
            TSError saved;
            if (!document->saveDocument(&saved))
                presentError(saved);
        });
}

TSUndoManager* CurrentDocumentUndoManager()
{
    return TivDocumentController::sharedDocumentController().currentDocumentsUndoManager();
}
