#include "TSLiveVideoElement.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

TSLiveVideoElement::TSLiveVideoElement() = default;

TSLiveVideoElement::~TSLiveVideoElement() = default;

void TSLiveVideoElement::registerKeys(TSKeyRegistrar<TSLiveVideoElement>& keys)
{
    using E = TSLiveVideoElement;
    keys.key(QStringLiteral("videoSourceModelName"), &E::videoSourceModelName, &E::setVideoSourceModelName)
        .key(QStringLiteral("videoSourceID"), &E::videoSourceID, &E::setVideoSourceID)
        .key(QStringLiteral("videoSourceModelID"), &E::videoSourceModelID, &E::setVideoSourceModelID)
        .key(QStringLiteral("videoFormatIndex"), &E::videoFormatIndex, &E::setVideoFormatIndex)
        .key(QStringLiteral("audioSourceModelName"), &E::audioSourceModelName, &E::setAudioSourceModelName)
        .key(QStringLiteral("audioSourceID"), &E::audioSourceID, &E::setAudioSourceID)
        .key(QStringLiteral("audioSourceModelID"), &E::audioSourceModelID, &E::setAudioSourceModelID)
        .key(QStringLiteral("preserveAspectRatio"), &E::preserveAspectRatio, &E::setPreserveAspectRatio)
        .key(QStringLiteral("audioVolume"), &E::audioVolume, &E::setAudioVolume)
        .key(QStringLiteral("zoneUUID"), &E::zoneUUID, &E::setZoneUUID);
}

void TSLiveVideoElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSImageElement::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSLiveVideoElement*>(&other)) {
        m_videoSourceModelName = source->m_videoSourceModelName;
        m_videoSourceID = source->m_videoSourceID;
        m_videoSourceModelID = source->m_videoSourceModelID;
        m_videoFormatIndex = source->m_videoFormatIndex;
        m_audioSourceModelName = source->m_audioSourceModelName;
        m_audioSourceID = source->m_audioSourceID;
        m_audioSourceModelID = source->m_audioSourceModelID;
        m_preserveAspectRatio = source->m_preserveAspectRatio;
        m_audioVolume = source->m_audioVolume;
        m_zoneUUID = source->m_zoneUUID;
    }
}

TSXMLElement TSLiveVideoElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSImageElement::tsXMLElement();
    element.addAttribute(attributeWithName(QStringLiteral("videoSourceModelName"), m_videoSourceModelName));
    element.addAttribute(attributeWithName(QStringLiteral("videoSourceID"), m_videoSourceID));
    element.addAttribute(attributeWithName(QStringLiteral("videoSourceModelID"), m_videoSourceModelID));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("videoFormatIndex"), m_videoFormatIndex));
    element.addAttribute(attributeWithName(QStringLiteral("audioSourceModelName"), m_audioSourceModelName));
    element.addAttribute(attributeWithName(QStringLiteral("audioSourceID"), m_audioSourceID));
    element.addAttribute(attributeWithName(QStringLiteral("audioSourceModelID"), m_audioSourceModelID));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("preserveAspectRatio"), m_preserveAspectRatio));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("audioVolume"), float(m_audioVolume)));
    element.addAttribute(attributeWithName(QStringLiteral("zoneUUID"), m_zoneUUID));
    return element;
}

void TSLiveVideoElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using namespace TSXMLReading;
    TSImageElement::readTSXMLAttributes(element);
    m_audioVolume = TSXMLFloatValue(attributeText(element, QStringLiteral("audioVolume")));
    m_videoSourceModelName = attributeText(element, QStringLiteral("videoSourceModelName"));
    m_videoSourceID = attributeText(element, QStringLiteral("videoSourceID"));
    m_videoSourceModelID = attributeText(element, QStringLiteral("videoSourceModelID"));
    m_videoFormatIndex = TSXMLIntegerValue(attributeText(element, QStringLiteral("videoFormatIndex")));
    m_audioSourceModelName = attributeText(element, QStringLiteral("audioSourceModelName"));
    m_audioSourceID = attributeText(element, QStringLiteral("audioSourceID"));
    m_audioSourceModelID = attributeText(element, QStringLiteral("audioSourceModelID"));
    m_preserveAspectRatio = TSXMLBoolValue(attributeText(element, QStringLiteral("preserveAspectRatio")));
    m_zoneUUID = attributeText(element, QStringLiteral("zoneUUID"));
}

std::shared_ptr<TSLiveVideoElement> TSLiveVideoElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSLiveVideoElement>(node);
}

TSXMLElement TSLiveVideoElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSLiveVideoElement"));
}

TSXMLElement TSLiveVideoElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSLiveVideoElement");
    type.baseClassName = QStringLiteral("TSImageElement");
    const QString s = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("videoSourceModelName"), s, true},
                       {QStringLiteral("videoSourceID"), s, true},
                       {QStringLiteral("videoSourceModelID"), s, true},
                       {QStringLiteral("videoFormatIndex"), QStringLiteral("xs:integer"), true},
                       {QStringLiteral("audioSourceModelName"), s, true},
                       {QStringLiteral("audioSourceID"), s, true},
                       {QStringLiteral("audioSourceModelID"), s, true},
                       {QStringLiteral("preserveAspectRatio"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("audioVolume"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("zoneUUID"), s, true}};
    return type.element();
}

void TSLiveVideoElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSLiveVideoElement>(QStringLiteral("TSLiveVideoElement"));
}
