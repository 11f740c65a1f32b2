#include "TSSportsAdvertisement.h"

#include "TSXMLClassRegistry.h"

std::shared_ptr<TSSportsAdvertisement> TSSportsAdvertisement::initWithTSXMLNode(const TSXMLNode& node)
{
    auto record = std::make_shared<TSSportsAdvertisement>();
    record->deserializeWithTSXMLNode(node);
    return record;
}

void TSSportsAdvertisement::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSSportsAdvertisement>(QStringLiteral("TSSportsAdvertisement")); }

TSXMLElement TSSportsAdvertisement::tsXMLElement() const
{
    if (m_element.isNull())
        return TSXMLElement(tsXMLClassName());
    TSXMLElement element = m_element.copy().toElement();
    element.setName(tsXMLClassName());
    // The list that holds the record adds its own marks again.
    element.removeAttributeForName(TSXMLNames::ivarName);
    return element;
}

void TSSportsAdvertisement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (!element.isNull())
        m_element = element.copy().toElement();
}
