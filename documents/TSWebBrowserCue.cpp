/*
 * Adds a web address to what TSCue stores and takes the cue's name from it. Copying, writing XML
 * and reading XML each run the TSCue step first and then carry the address through url() and
 * setUrl(), which guard it with the cue's own lock.
 */
#include "TSWebBrowserCue.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

TSWebBrowserCue::TSWebBrowserCue()
{
    setDisplayName(QStringLiteral("Web"));
}

TSWebBrowserCue::~TSWebBrowserCue() = default;

void TSWebBrowserCue::registerKeys(TSKeyRegistrar<TSWebBrowserCue>& keys)
{
    // displayName() is computed from the address, so the name is declared as dependent on the
    // "url" key.
    keys.key(QStringLiteral("url"), &TSWebBrowserCue::url, &TSWebBrowserCue::setUrl)
        .dependsOn(QStringLiteral("displayName"), {QStringLiteral("url")});
}

QUrl TSWebBrowserCue::url() const
{
    std::lock_guard lock(m_lock);
    return m_url;
}

void TSWebBrowserCue::setUrl(const QUrl& url)
{
    std::lock_guard lock(m_lock);
    m_url = url;
}

QString TSWebBrowserCue::displayName() const
{
    const QUrl address = url();
    // An empty address falls back to the name kept by TSCue, which the constructor sets to "Web".
    return address.isEmpty() ? TSCue::displayName() : address.host();
}

void TSWebBrowserCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // The source may be another kind of cue. Then just the TSCue properties are copied and this
    // cue keeps the address it has.
    if (const auto* other = dynamic_cast<const TSWebBrowserCue*>(&source))
        setUrl(other->url());
}

TSXMLElement TSWebBrowserCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameUrlValue(QStringLiteral("url"), url()));
    return element;
}

void TSWebBrowserCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSCue::deserializeWithTSXMLNode(node);
    const QString text = TSXMLReading::attributeText(node.toElement(), QStringLiteral("url"));
    // Empty text sets an empty address without going through the parser, so reading into a cue
    // that already had an address clears it.
    setUrl(text.isEmpty() ? QUrl() : TSXMLValue::urlFromXMLString(text));
}

TSXMLElement TSWebBrowserCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSWebBrowserCue"));
}

TSXMLElement TSWebBrowserCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSWebBrowserCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.attributes = {{QStringLiteral("url"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSWebBrowserCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSWebBrowserCue>(QStringLiteral("TSWebBrowserCue"));
}
