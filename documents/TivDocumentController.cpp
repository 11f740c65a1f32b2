#include "TivDocumentController.h"

#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSTemplateDocument.h"

#include <QRegularExpression>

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

TSUndoManager* CurrentDocumentUndoManager()
{
    return TivDocumentController::sharedDocumentController().currentDocumentsUndoManager();
}
