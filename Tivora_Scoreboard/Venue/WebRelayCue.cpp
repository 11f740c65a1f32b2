#include "WebRelayCue.h"

#include "TSXMLClassRegistry.h"

WebRelayCue::WebRelayCue() = default;
WebRelayCue::~WebRelayCue() = default;

void WebRelayCue::registerKeys(TSKeyRegistrar<WebRelayCue>& keys)
{
    keys.key(QStringLiteral("hostURL"), &WebRelayCue::hostURL, &WebRelayCue::setHostURL)
        .key(QStringLiteral("portNumber"), &WebRelayCue::portNumber, &WebRelayCue::setPortNumber);
}

TSXMLElement WebRelayCue::tsXMLElement() const
{
    TSXMLElement element(xmlClassName());
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("hostURL"), m_hostURL));
    element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("portNumber"), QString::number(m_portNumber)));
    return element;
}

void WebRelayCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    if (node.kind() != TSXMLNodeKind::Element)
        return;
    const TSXMLElement element = node.toElement();
    const TSXMLNode host = element.attributeForName(QStringLiteral("hostURL"));
    if (!host.isNull())
        setHostURL(host.stringValue());
    // A port that is missing or not a decimal integer keeps 80.
    bool ok = false;
    const TSXMLNode port = element.attributeForName(QStringLiteral("portNumber"));
    const qint64 value = port.isNull() ? 0 : port.stringValue().trimmed().toLongLong(&ok, 10);
    if (ok)
        setPortNumber(value);
}

void WebRelayCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    if (const auto* relay = dynamic_cast<const WebRelayCue*>(&source)) {
        setHostURL(relay->hostURL());
        setPortNumber(relay->portNumber());
    }
}

void WebRelayCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<WebRelayCue>(xmlClassName());
}
