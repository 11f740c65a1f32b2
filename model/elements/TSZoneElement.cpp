/*
 * Draws a zone as a half-strength rectangle with its name on top, and stores its layer index in
 * XML. Setting the fill colour also derives the stroke colour, and undo goes through whichever
 * manager the delegate supplies. The label's font, colour and centring are fixed at construction;
 * its shadow is added anew for each drawing.
 */
#include "TSZoneElement.h"

#include "TSAttributedString.h"
#include "TSGraphicsContext.h"
#include "TSLayoutManager.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFontDatabase>

TSZoneElement::TSZoneElement()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(50.0);
    font.setBold(true);
    TSParagraphStyle centred;
    centred.alignment = TSTextAlignment::Center;
    m_labelAttributes = {{TSTextAttributeName::font, font},
                         {TSTextAttributeName::foregroundColor, QColor(Qt::white)},
                         {TSTextAttributeName::paragraphStyle, QVariant::fromValue(centred)}};
}

TSZoneElement::~TSZoneElement() = default;

void TSZoneElement::registerKeys(TSKeyRegistrar<TSZoneElement>& keys)
{
    keys.key(QStringLiteral("layerIndex"), &TSZoneElement::layerIndex, &TSZoneElement::setLayerIndex);
}

TSUndoManager* TSZoneElement::undoManager() const
{
    // The pointer is atomic and is read once, so the null test and the call use the same delegate.
    // Without a delegate there is no undo manager.
    TSZoneUndoManagerDelegate* delegate = m_undoManagerDelegate;
    return delegate ? delegate->undoManager() : nullptr;
}

void TSZoneElement::setFillColor(const QColor& color)
{
    TSShapeElement::setFillColor(color);
    // Reads the fill back from the base class, so the stroke follows the colour in effect. Each
    // channel moves halfway to white: 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6.
    const QColor fill = fillColor().toRgb();
    QColor stroke = QColor::fromRgbF(float(fill.redF() + (1 - fill.redF()) * 0.5),
                                     float(fill.greenF() + (1 - fill.greenF()) * 0.5),
                                     float(fill.blueF() + (1 - fill.blueF()) * 0.5), 1.0f);
    setStrokeColor(stroke);
}

QRectF TSZoneElement::labelRect() const
{
    QRectF r = bounds();
    // QRectF::setY moves the top edge and leaves the bottom in place, which alters the height, so
    // the height must be set afterwards. Bounds from 0 to 200 give a label from 70 to 130.
    r.setY(r.y() + r.height() * 0.5 - 30);
    r.setHeight(60);
    return r;
}

void TSZoneElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    // The half-strength hint goes to the shape alone, and the label is drawn afterwards so that it
    // lies above the fill.
    TSShapeElement::drawInView(context, view, hints | TSDrawingHintHalfStrength);
    const QString name = storedDisplayName();
    if (name.isEmpty())
        return;
    // Unrotated and at full strength, with a small dark shadow.
    QVariantMap attributes = m_labelAttributes;
    TSTextShadow shadow;
    shadow.offset = QSizeF(1, -1);
    shadow.blurRadius = 2.0;
    attributes.insert(TSTextAttributeName::shadow, QVariant::fromValue(shadow));
    const QRectF rect = labelRect();
    TSLayoutManager& manager = TSLayoutManager::sharedLayoutManager();
    // The layout manager is shared and its container size may be left from other text, so it is
    // set right before this layout.
    manager.setContainerSize(rect.size());
    context.saveGState();
    manager.layout(TSAttributedString(name, attributes))->draw(context.painter(), rect.topLeft());
    context.restoreGState();
}

void TSZoneElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSShapeElement::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSZoneElement*>(&other)) {
        m_layerIndex = source->layerIndex();
        // Copies the bare pointer, so the delegate must outlive the copy's use of it as well.
        m_undoManagerDelegate = source->undoManagerDelegate();
    }
}

TSXMLElement TSZoneElement::tsXMLElement() const
{
    TSXMLElement element = TSShapeElement::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("layerIndex"), qint64(layerIndex())));
    return element;
}

void TSZoneElement::readTSXMLAttributes(const TSXMLElement& element)
{
    TSShapeElement::readTSXMLAttributes(element);
    // Stored directly, without the notification that setLayerIndex goes through.
    m_layerIndex = quint64(TSXMLIntegerValue(TSXMLReading::attributeText(element, QStringLiteral("layerIndex"))));
}

std::shared_ptr<TSZoneElement> TSZoneElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSZoneElement>(node);
}

TSXMLElement TSZoneElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSZoneElement"));
}

TSXMLElement TSZoneElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSZoneElement");
    type.baseClassName = QStringLiteral("TSShapeElement");
    type.attributes = {{QStringLiteral("layerIndex"), QStringLiteral("xs:integer"), false}};
    return type.element();
}

void TSZoneElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSZoneElement>(QStringLiteral("TSZoneElement"));
}
