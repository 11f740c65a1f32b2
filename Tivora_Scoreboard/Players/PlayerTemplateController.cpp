#include "PlayerTemplateController.h"

#include "PlayerCue.h"
#include "TSAtomicFile.h"
#include "TSBundle.h"
#include "TSDisplaySlide.h"
#include "TSDocumentController.h"
#include "TSImageElement.h"
#include "TSPresentationDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcPlayerTemplates, "players.templates")

PlayerTemplateController::PlayerTemplateController() : m_playerCue(std::make_shared<PlayerCue>()) {}

PlayerTemplateController::~PlayerTemplateController() = default;

QString PlayerTemplateController::defaultTemplatePath()
{
    return TSBundle::mainBundle().pathForResource(QStringLiteral("PlayerProfiles"), QStringLiteral("tiv6"));
}

void PlayerTemplateController::openDocument()
{
    if (!m_documentFilePath)
        return;
    const QString path = *m_documentFilePath;
    if (!QFileInfo::exists(path)) {
        const QString resource = defaultTemplatePath();
        if (!resource.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QString reason;
            if (!TSAtomicFile::replaceWithCopy(resource, path, &reason))
                qCWarning(lcPlayerTemplates).noquote() << "Could not copy resource file: " + resource + ": " + reason;
        }
    }
    TSDocumentController::sharedDocumentController().openDocumentWithContentsOfURL(
        path, false, [this](std::shared_ptr<TSDocument> document, bool, const TSError&) { adoptDocument(document); });
}

void PlayerTemplateController::keepDocument(const std::shared_ptr<TSPresentationDocument>& document)
{
    if (const std::shared_ptr<TSPresentationDocument> previous = m_document.lock(); previous && previous != document) {
        if (TSDocumentController* controller = TSDocumentController::existingSharedController())
            controller->removeDocument(previous);
    }
    m_document = document;
    m_playerCue->setDocument(document);
}

void PlayerTemplateController::adoptDocument(const std::shared_ptr<TSDocument>& document)
{
    if (auto presentation = std::dynamic_pointer_cast<TSPresentationDocument>(document))
        keepDocument(presentation);
    else
        createDocument();
}

void PlayerTemplateController::createDocument()
{
    TSDocumentController& controller = TSDocumentController::sharedDocumentController();
    TSError error;
    auto document = std::dynamic_pointer_cast<TSPresentationDocument>(
        controller.makeUntitledDocumentOfType(TSPresentationDocumentType, &error));
    if (!document || !m_documentFilePath)
        return;
    const QString path = *m_documentFilePath;
    // A file there could not be opened: it is set aside, never written over.
    bool writable = true;
    if (QFileInfo::exists(path)) {
        writable = !TSAtomicFile::setAsideUnreadableFile(path).isEmpty();
        if (!writable)
            qCWarning(lcPlayerTemplates, "%s cannot be opened nor set aside; the new template has no file",
                      qPrintable(path));
    }
    if (writable && !document->saveToURL(path, TSPresentationDocumentType, &error))
        qCWarning(lcPlayerTemplates, "Could not save %s: %s", qPrintable(path), qPrintable(error.localizedDescription()));
    // The document controller keeps the document alive (it is held weakly here).
    controller.addDocument(document);
    keepDocument(document);
    addDefaultSlide(document);
}

void PlayerTemplateController::addDefaultSlide(const std::shared_ptr<TSPresentationDocument>& document)
{
    if (!document)
        return;
    auto slide = std::make_shared<TSDisplaySlide>();
    const QString resources = TSBundle::mainBundle().resourcePath();
    if (!resources.isEmpty()) {
        const QString person = QDir(resources).filePath(QStringLiteral("Person.png"));
        if (QFileInfo::exists(person)) {
            if (std::shared_ptr<TSImageElement> element = TSImageElement::elementForSource(QUrl::fromLocalFile(person))) {
                element->setDisplayName(QStringLiteral("photo_file_path"));
                element->setBounds(QRectF(50, 40, 160, 160));
                slide->addElement(element);
            }
        }
    }
    // A presentation document keeps its slides in groups: the first one takes it.
    document->addScoreboardSlide(slide);
}
