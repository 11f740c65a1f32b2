#include "TSImageElement.h"

#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFileInfo>
#include <QImageReader>

TSImageElement::TSImageElement() = default;

TSImageElement::~TSImageElement() = default;

void TSImageElement::registerKeys(TSKeyRegistrar<TSImageElement>& keys)
{
    using E = TSImageElement;
    keys.key(QStringLiteral("scaleBehavior"), &E::scaleBehavior, &E::setScaleBehavior)
        .key(QStringLiteral("playbackBehavior"), &E::playbackBehavior, &E::setPlaybackBehavior)
        .key(QStringLiteral("goToNextDuration"), &E::goToNextDuration, &E::setGoToNextDuration)
        .key(QStringLiteral("flippedHorizontally"), &E::isFlippedHorizontally, &E::setFlippedHorizontally)
        .key(QStringLiteral("flippedVertically"), &E::isFlippedVertically, &E::setFlippedVertically)
        .key(QStringLiteral("naturalSize"), &E::naturalSize, &E::setNaturalSize)
        .key(QStringLiteral("manufactureName"), &E::manufactureName, &E::setManufactureName)
        .key(QStringLiteral("manufactureURL"), &E::manufactureURL, &E::setManufactureURL)
        .key(QStringLiteral("format"), &E::format, &E::setFormat)
        .manualNotification(QStringLiteral("scaleBehavior"));
}

std::shared_ptr<TSImageElement> TSImageElement::elementForSource(const QUrl& source)
{
    auto element = std::make_shared<TSImageElement>();
    element->setSource(source);
    element->setScaleBehavior(3);
    return element;
}

void TSImageElement::_setScaleBehavior(qint32 behavior)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_scaleBehavior](TSImageElement& e) { e._setScaleBehavior(old); });
    changeValueForKey(QStringLiteral("scaleBehavior"), m_scaleBehavior, behavior);
}

void TSImageElement::setScaleBehavior(qint32 behavior)
{
    _setScaleBehavior(behavior);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SCALE_BEHAVIOR"));
}

QString TSImageElement::sourceExtension() const
{
    return QFileInfo(filepath()).suffix().toLower();
}

QString TSImageElement::information() const
{
    if (m_naturalSize.isEmpty()) {
        QImageReader reader(filepath());
        const QSize size = reader.size();
        if (size.isValid())
            m_naturalSize = QSizeF(size);
    }
    return QStringLiteral("%1 %2 x %3").arg(sourceExtension()).arg(m_naturalSize.width()).arg(m_naturalSize.height());
}

void TSImageElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSShapeElement::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSImageElement*>(&other)) {
        m_scaleBehavior = source->m_scaleBehavior;
        m_playbackBehavior = source->m_playbackBehavior;
        m_goToNextDuration = source->m_goToNextDuration;
        m_flippedHorizontally = source->m_flippedHorizontally;
        m_flippedVertically = source->m_flippedVertically;
        m_scaleSize = source->m_scaleSize;
        m_imageOffset = source->m_imageOffset;
        m_naturalSize = source->m_naturalSize;
        m_manufactureName = source->m_manufactureName;
        m_manufactureURL = source->m_manufactureURL;
        m_format = source->m_format;
    }
}

TSXMLElement TSImageElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSShapeElement::tsXMLElement();
    element.setName(className());
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("scaleBehavior"), m_scaleBehavior));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("playbackBehavior"), qint64(m_playbackBehavior)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("goToNextDuration"), m_goToNextDuration));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("flippedHorizontally"), m_flippedHorizontally));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("flippedVertically"), m_flippedVertically));
    element.addAttribute(attributeWithName(QStringLiteral("scaleSize"), TSXMLStringFromSize(m_scaleSize)));
    element.addAttribute(attributeWithName(QStringLiteral("imageOffset"), TSXMLStringFromPoint(m_imageOffset)));
    element.addAttribute(attributeWithName(QStringLiteral("manufactureURL"), m_manufactureURL));
    element.addAttribute(attributeWithName(QStringLiteral("manufactureName"), m_manufactureName));
    element.addAttribute(attributeWithName(QStringLiteral("format"), m_format));
    return element;
}

void TSImageElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using namespace TSXMLReading;
    TSShapeElement::readTSXMLAttributes(element);
    m_playbackBehavior = quint64(TSXMLInt32Value(attributeText(element, QStringLiteral("playbackBehavior"))));
    const float next = TSXMLFloatValue(attributeText(element, QStringLiteral("goToNextDuration")));
    m_goToNextDuration = next == 0 ? 10.0f : next;
    m_scaleBehavior = TSXMLInt32Value(attributeText(element, QStringLiteral("scaleBehavior")));
    m_flippedHorizontally = TSXMLBoolValue(attributeText(element, QStringLiteral("flippedHorizontally")));
    m_flippedVertically = TSXMLBoolValue(attributeText(element, QStringLiteral("flippedVertically")));
    const QString scale = attributeText(element, QStringLiteral("scaleSize"));
    m_scaleSize = scale.isNull() ? QSizeF(1, 1) : TSXMLSizeFromString(scale);
    if (m_scaleSize == QSizeF(0, 0))
        m_scaleSize = QSizeF(1, 1);
    m_imageOffset = TSXMLPointFromString(attributeString(element, QStringLiteral("imageOffset")));
    m_manufactureURL = attributeString(element, QStringLiteral("manufactureURL"));
    m_manufactureName = attributeString(element, QStringLiteral("manufactureName"));
    m_format = attributeString(element, QStringLiteral("format"));
}

std::shared_ptr<TSImageElement> TSImageElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSImageElement>(node);
}

TSXMLElement TSImageElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSImageElement"));
}

TSXMLElement TSImageElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSImageElement");
    type.baseClassName = QStringLiteral("TSShapeElement");
    type.childReferences = {QStringLiteral("array")};
    type.maxOccurs = QStringLiteral("1");
    const QString s = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("playbackBehavior"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("goToNextDuration"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("scaleBehavior"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("flippedHorizontally"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("flippedVertically"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("scaleSize"), s, true},
                       {QStringLiteral("imageOffset"), s, true},
                       {QStringLiteral("manufactureURL"), s, true},
                       {QStringLiteral("manufactureName"), s, true},
                       {QStringLiteral("format"), s, true}};
    return type.element();
}

void TSImageElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSImageElement>(QStringLiteral("TSImageElement"));
}
