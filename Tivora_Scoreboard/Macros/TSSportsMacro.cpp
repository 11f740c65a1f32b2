/*
 * Keeps a macro as its own copy of the XML element it was read from and writes that copy back; a
 * record that holds no element writes a bare one with the class name.
 */
#include "TSSportsMacro.h"

#include "TSXMLClassRegistry.h"

std::shared_ptr<TSSportsMacro> TSSportsMacro::initWithTSXMLNode(const TSXMLNode& node)
{
    auto record = std::make_shared<TSSportsMacro>();
    record->deserializeWithTSXMLNode(node);
    return record;
}

void TSSportsMacro::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSSportsMacro>(QStringLiteral("TSSportsMacro")); }

TSXMLElement TSSportsMacro::tsXMLElement() const
{
    if (m_element.isNull())
        return TSXMLElement(tsXMLClassName());
    // Working on a copy keeps the rename and the attribute removal below away from m_element.
    TSXMLElement element = m_element.copy().toElement();
    element.setName(tsXMLClassName());
    // The list that holds the record adds its own marks again.
    element.removeAttributeForName(TSXMLNames::ivarName);
    return element;
}

void TSSportsMacro::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (!element.isNull())
        m_element = element.copy().toElement();
}
