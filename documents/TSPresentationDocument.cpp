#include "TSPresentationDocument.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "TSUndoManager.h"

namespace {
const QString kDomain = QStringLiteral("TSPresentationDocument");
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
}

TSPresentationDocument::TSPresentationDocument() : m_undoManager(std::make_unique<TSUndoManager>()) {}
TSPresentationDocument::~TSPresentationDocument() = default;

void TSPresentationDocument::insertSlideWithLabel(const QString& label, int index)
{
    m_slideLabels.insert(qBound(0, index, int(m_slideLabels.size())), label);
}

std::shared_ptr<TSPresentationDocument> TSPresentationDocument::initWithContentsOfURL(const QString& path,
                                                                                      const QString& type,
                                                                                      TSError* error)
{
    if (type != TSPresentationDocumentType) {
        TSSetError(error, TSError::withDescription(kDomain, 1, QStringLiteral("Unknown document type %1.").arg(type)));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        TSSetError(error, TSError::withDescription(kDomain, 2, QStringLiteral("The file %1 cannot be read.").arg(path)));
        return nullptr;
    }
    QXmlStreamReader xml(&file);
    auto doc = std::make_shared<TSPresentationDocument>();
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!root) {
            if (xml.name() != QLatin1String("presentation"))
                break;
            root = true;
            const auto attrs = xml.attributes();
            doc->m_docType = attrs.value(QLatin1String("docType")).toInt();
            doc->m_width = attrs.value(QLatin1String("width")).toInt();
            doc->m_height = attrs.value(QLatin1String("height")).toInt();
        } else if (xml.name() == QLatin1String("slide")) {
            doc->m_slideLabels.append(xml.attributes().value(QLatin1String("label")).toString());
        }
    }
    if (!root || xml.hasError()) {
        TSSetError(error, TSError::withDescription(kDomain, 3, QStringLiteral("The file %1 is not a presentation.").arg(path)));
        return nullptr;
    }
    doc->m_path = path;
    return doc;
}

bool TSPresentationDocument::writeToURL(const QString& path, const QString& type, TSError* error) const
{
    if (type != TSPresentationDocumentType) {
        TSSetError(error, TSError::withDescription(kDomain, 1, QStringLiteral("Unknown document type %1.").arg(type)));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TSSetError(error, TSError::withDescription(kDomain, 4, file.errorString()));
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("presentation"));
    xml.writeAttribute(QStringLiteral("docType"), QString::number(m_docType));
    xml.writeAttribute(QStringLiteral("width"), QString::number(m_width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(m_height));
    xml.writeStartElement(QStringLiteral("group"));
    for (const QString& label : m_slideLabels) {
        xml.writeStartElement(QStringLiteral("slide"));
        xml.writeAttribute(QStringLiteral("label"), label);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (!file.commit()) {
        TSSetError(error, TSError::withDescription(kDomain, 4, file.errorString()));
        return false;
    }
    return true;
}
