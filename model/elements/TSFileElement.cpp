#include "TSFileElement.h"

#include "TSModelStrings.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

TSFileElement::TSFileElement() = default;
TSFileElement::~TSFileElement() = default;

void TSFileElement::registerKeys(TSKeyRegistrar<TSFileElement>& keys)
{
    keys.key(QStringLiteral("source"), &TSFileElement::source, &TSFileElement::setSource)
        .key(QStringLiteral("filePath"), &TSFileElement::filePath, &TSFileElement::setFilePath)
        .key(QStringLiteral("displayName"), &TSFileElement::displayName, &TSFileElement::setFileDisplayName);
}

QString TSFileElement::mediaTypePresentableName()
{
    return TSModelLocalizedString(QStringLiteral("TS_FILE_ELEMENT"));
}

QString TSFileElement::displayName() const
{
    std::lock_guard lock(m_mutex);
    return m_fileDisplayName;
}

void TSFileElement::setFileDisplayName(const QString& name)
{
    willChangeValueForKey(QStringLiteral("displayName"));
    {
        std::lock_guard lock(m_mutex);
        m_fileDisplayName = name;
    }
    didChangeValueForKey(QStringLiteral("displayName"));
}

QUrl TSFileElement::source() const
{
    std::lock_guard lock(m_mutex);
    return m_source;
}

void TSFileElement::setSource(const QUrl& source)
{
    willChangeValueForKey(QStringLiteral("source"));
    {
        std::lock_guard lock(m_mutex);
        m_source = source;
    }
    didChangeValueForKey(QStringLiteral("source"));
}

QString TSFileElement::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_filePath;
}

void TSFileElement::setFilePath(const QString& path)
{
    willChangeValueForKey(QStringLiteral("filePath"));
    {
        std::lock_guard lock(m_mutex);
        m_filePath = path;
    }
    didChangeValueForKey(QStringLiteral("filePath"));
}

QString TSFileElement::exportedMediaPath() const
{
    const QUrl url = source();
    if (url.isEmpty())
        return QString();
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QString TSFileElement::description() const
{
    return QStringLiteral("<%1 %2> source:%3")
        .arg(className(), QString::number(quintptr(this), 16), source().toString());
}

TSXMLElement TSFileElement::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameUrlValue(QStringLiteral("source"), source()));
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("filePath"), filePath()));
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("displayName"), displayName()));
    return element;
}

void TSFileElement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    const QString source = TSXMLReading::attributeText(element, QStringLiteral("source"));
    setSource(source.isEmpty() ? QUrl() : TSXMLValue::urlFromXMLString(source));
    setFilePath(TSXMLReading::attributeString(element, QStringLiteral("filePath")));
    setFileDisplayName(TSXMLReading::attributeString(element, QStringLiteral("displayName")));
}

std::shared_ptr<TSFileElement> TSFileElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSFileElement>(node);
}

TSXMLElement TSFileElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSFileElement"));
}

TSXMLElement TSFileElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSFileElement");
    const QString string = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("source"), string, true},
                       {QStringLiteral("filePath"), string, true},
                       {QStringLiteral("displayName"), string, true}};
    return type.element();
}

void TSFileElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSFileElement>(QStringLiteral("TSFileElement"));
}

void TSFileElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSDisplayElement::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSFileElement*>(&other)) {
        setSource(source->source());
        setFilePath(source->filePath());
        setFileDisplayName(source->displayName());
    }
}
