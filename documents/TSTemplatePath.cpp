/*
 * Keeps a template document's path together with a slide index and turns the pair into XML and
 * back. Writing puts both values on one element as attributes; reading builds a default object and
 * fills it through deserializeWithTSXMLNode. The attribute names recur in the key registration,
 * the writer, the reader and the schema type, so a renamed one has to change in all four.
 */
#include "TSTemplatePath.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

TSTemplatePath::~TSTemplatePath() = default;

void TSTemplatePath::registerKeys(TSKeyRegistrar<TSTemplatePath>& keys)
{
    keys.key(QStringLiteral("templateFilePath"), &TSTemplatePath::templateFilePath, &TSTemplatePath::setTemplateFilePath)
        .key(QStringLiteral("templateSlideIndex"), &TSTemplatePath::templateSlideIndex,
             &TSTemplatePath::setTemplateSlideIndex);
}

std::shared_ptr<TSTemplatePath> TSTemplatePath::templatePathWithFilePath(const QString& path, quint64 index)
{
    auto templatePath = std::make_shared<TSTemplatePath>();
    templatePath->setTemplateFilePath(path);
    templatePath->setTemplateSlideIndex(index);
    return templatePath;
}

QString TSTemplatePath::templateFilePath() const
{
    // The return value is copied before the lock is released, so a concurrent setTemplateFilePath
    // cannot replace the string during the copy.
    std::lock_guard lock(m_lock);
    return m_templateFilePath;
}

void TSTemplatePath::setTemplateFilePath(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_templateFilePath = path;
}

QString TSTemplatePath::description() const
{
    // The mutex is not recursive and templateFilePath() takes it, so this method must not already
    // hold it when it calls the getter.
    return QString::asprintf("<TSTemplatePath: %p> path:", static_cast<const void*>(this)) + templateFilePath()
        + QStringLiteral(", index:") + QString::number(m_templateSlideIndex);
}

TSXMLElement TSTemplatePath::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(QStringLiteral("TSTemplatePath"));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("templateFilePath"), templateFilePath()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("templateSlideIndex"), qint64(m_templateSlideIndex)));
    return element;
}

void TSTemplatePath::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // The node is checked before either field is written, so a rejected one leaves the object as
    // it was.
    const TSXMLElement element = TSXMLReading::requireElement(node, QStringLiteral("TSTemplatePath"));
    setTemplateFilePath(TSXMLReading::attributeString(element, QStringLiteral("templateFilePath")));
    const qint64 index = TSXMLIntegerValue(TSXMLReading::attributeText(element, QStringLiteral("templateSlideIndex")));
    // Clamped before the cast to unsigned: -3 becomes slide 0, where a bare cast would give
    // 18446744073709551613.
    m_templateSlideIndex = index > 0 ? quint64(index) : 0;
}

std::shared_ptr<TSTemplatePath> TSTemplatePath::initWithTSXMLNode(const TSXMLNode& node)
{
    auto path = std::make_shared<TSTemplatePath>();
    path->deserializeWithTSXMLNode(node);
    return path;
}

TSXMLElement TSTemplatePath::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTemplatePath"));
}

TSXMLElement TSTemplatePath::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTemplatePath");
    type.attributes = {{QStringLiteral("templateFilePath"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("templateSlideIndex"), QStringLiteral("xs:short"), true}};
    return type.element();
}

void TSTemplatePath::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTemplatePath>(QStringLiteral("TSTemplatePath"));
}
