#include "TSVideoElement.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

TSVideoElement::TSVideoElement() = default;

TSVideoElement::~TSVideoElement() = default;

void TSVideoElement::registerKeys(TSKeyRegistrar<TSVideoElement>& keys)
{
    using E = TSVideoElement;
    keys.key(QStringLiteral("audioVolume"), &E::audioVolume, &E::setAudioVolume)
        .key(QStringLiteral("playRate"), &E::playRate, &E::setPlayRate)
        .key(QStringLiteral("frameRate"), &E::frameRate, &E::setFrameRate)
        .key(QStringLiteral("inPoint"), &E::inPoint, &E::setInPoint)
        .key(QStringLiteral("outPoint"), &E::outPoint, &E::setOutPoint)
        .key(QStringLiteral("endPoint"), &E::endPoint, &E::setEndPoint)
        .key(QStringLiteral("timeScale"), &E::timeScale, &E::setTimeScale)
        .key(QStringLiteral("fieldType"), &E::fieldType, &E::setFieldType);
}

std::shared_ptr<TSVideoElement> TSVideoElement::elementForSource(const QUrl& source)
{
    auto element = std::make_shared<TSVideoElement>();
    element->setSource(source);
    element->setScaleBehavior(3);
    return element;
}

QString TSVideoElement::durationString() const
{
    const qint64 scale = m_timeScale;
    if (scale <= 0)
        return QStringLiteral("");
    const qint64 seconds = qint64((m_outPoint - m_inPoint) / double(scale));
    return QString::asprintf("%02lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

QString TSVideoElement::information() const
{
    const QSizeF size = naturalSize();
    return QStringLiteral("%1 %2 %3 %4 x %5 %6 fps")
        .arg(sourceExtension(), durationString(), format())
        .arg(size.width())
        .arg(size.height())
        .arg(m_frameRate, 0, 'f', 2);
}

void TSVideoElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSImageElement::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSVideoElement*>(&other)) {
        m_audioVolume = source->m_audioVolume;
        m_playRate = source->m_playRate;
        m_frameRate = source->m_frameRate;
        m_inPoint = source->m_inPoint;
        m_outPoint = source->m_outPoint;
        m_endPoint = source->m_endPoint.load();
        m_timeScale = source->m_timeScale.load();
        m_fieldType = source->m_fieldType;
    }
}

TSXMLElement TSVideoElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSImageElement::tsXMLElement();
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("audioVolume"), float(m_audioVolume)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("playRate"), float(m_playRate)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("frameRate"), float(m_frameRate)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("inPoint"), qint64(m_inPoint)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("outPoint"), qint64(m_outPoint)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("endPoint"), qint64(m_endPoint.load())));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("timeScale"), m_timeScale.load()));
    element.addAttribute(tsAttributeWithNameSizeValue(QStringLiteral("naturalSize"), naturalSize()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("fieldType"), m_fieldType));
    return element;
}

void TSVideoElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using TSXMLReading::attributeText;
    TSImageElement::readTSXMLAttributes(element);
    // Absent attributes read as 0, as stored files expect.
    m_audioVolume = TSXMLFloatValue(attributeText(element, QStringLiteral("audioVolume")));
    m_playRate = TSXMLFloatValue(attributeText(element, QStringLiteral("playRate")));
    m_frameRate = TSXMLFloatValue(attributeText(element, QStringLiteral("frameRate")));
    m_inPoint = double(TSXMLIntegerValue(attributeText(element, QStringLiteral("inPoint"))));
    m_outPoint = double(TSXMLIntegerValue(attributeText(element, QStringLiteral("outPoint"))));
    m_endPoint = double(TSXMLIntegerValue(attributeText(element, QStringLiteral("endPoint"))));
    m_timeScale = qint64(TSXMLFloatValue(attributeText(element, QStringLiteral("timeScale"))));
    m_fieldType = TSXMLInt32Value(attributeText(element, QStringLiteral("fieldType")));
    const QString natural = attributeText(element, QStringLiteral("naturalSize"));
    QSizeF size = natural.isNull() ? QSizeF() : TSXMLSizeFromString(natural);
    if (size.width() <= 0)
        size.setWidth(width());
    if (size.height() <= 0)
        size.setHeight(height());
    setNaturalSize(size);
}

std::shared_ptr<TSVideoElement> TSVideoElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSVideoElement>(node);
}

TSXMLElement TSVideoElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSVideoElement"));
}

TSXMLElement TSVideoElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSVideoElement");
    type.baseClassName = QStringLiteral("TSImageElement");
    const QString f = QStringLiteral("xs:float");
    const QString i = QStringLiteral("xs:integer");
    type.attributes = {{QStringLiteral("audioVolume"), f, true},     {QStringLiteral("playRate"), f, true},
                       {QStringLiteral("frameRate"), f, true},       {QStringLiteral("inPoint"), i, true},
                       {QStringLiteral("outPoint"), i, true},        {QStringLiteral("endPoint"), i, true},
                       {QStringLiteral("timeScale"), i, true},       {QStringLiteral("naturalSize"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("fieldType"), QStringLiteral("xs:byte"), true}};
    return type.element();
}

void TSVideoElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSVideoElement>(QStringLiteral("TSVideoElement"));
}
