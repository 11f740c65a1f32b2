/*
 * Stores, copies and serialises one anchor of a path. Reading and writing XML deal with the three
 * points only; the selection flags and the parent link are runtime state. A copy is built as a
 * duplicate plus the parent link, so a field added to duplicatePropertiesFrom reaches both kinds.
 * The link to the parent is a raw pointer paired with a weak token, and parentPath tests the token
 * before it hands the pointer out.
 */
#include "TSPoint.h"

#include "TSBezierPathElement.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

TSPoint::TSPoint() = default;

TSPoint::TSPoint(const QPointF& point) : m_point(point) {}

TSPoint::~TSPoint() = default;

void TSPoint::registerKeys(TSKeyRegistrar<TSPoint>& keys)
{
    // The three has... keys are given a getter only, so they can be read by key but have no
    // setter: they follow from the stored points.
    keys.key(QStringLiteral("point"), &TSPoint::point, &TSPoint::setPoint)
        .key(QStringLiteral("frontControlPoint"), &TSPoint::frontControlPoint, &TSPoint::setFrontControlPoint)
        .key(QStringLiteral("behindControlPoint"), &TSPoint::behindControlPoint, &TSPoint::setBehindControlPoint)
        .key(QStringLiteral("frontControlPointSelected"), &TSPoint::frontControlPointSelected,
             &TSPoint::setFrontControlPointSelected)
        .key(QStringLiteral("behindControlPointSelected"), &TSPoint::behindControlPointSelected,
             &TSPoint::setBehindControlPointSelected)
        .key(QStringLiteral("hasPoint"), &TSPoint::hasPoint)
        .key(QStringLiteral("hasFrontControlPoint"), &TSPoint::hasFrontControlPoint)
        .key(QStringLiteral("hasBehindControlPoint"), &TSPoint::hasBehindControlPoint);
}

TSBezierPathElement* TSPoint::parentPath() const
{
    // The raw pointer may outlive its path. The token expires with the path, so the pointer is not
    // handed out after that.
    return m_parentToken.expired() ? nullptr : m_parentPath;
}

void TSPoint::setParentPath(TSBezierPathElement* path)
{
    m_parentPath = path;
    // Pointer and token have to change together; a null path leaves an empty token, which counts
    // as expired.
    m_parentToken = path ? path->lifetimeToken() : std::weak_ptr<void>();
}

std::shared_ptr<TSPoint> TSPoint::copy() const
{
    auto point = std::make_shared<TSPoint>();
    point->copyPropertiesFrom(*this);
    return point;
}

void TSPoint::copyPropertiesFrom(const TSPoint& other)
{
    // The selection flags are not taken over, so a new copy starts with neither control point
    // selected.
    duplicatePropertiesFrom(other);
    m_parentPath = other.m_parentPath;
    m_parentToken = other.m_parentToken;
}

std::shared_ptr<TSPoint> TSPoint::duplicate() const
{
    auto point = std::make_shared<TSPoint>();
    point->duplicatePropertiesFrom(*this);
    return point;
}

void TSPoint::duplicatePropertiesFrom(const TSPoint& other)
{
    m_point = other.m_point;
    m_frontControlPoint = other.m_frontControlPoint;
    m_behindControlPoint = other.m_behindControlPoint;
}

QString TSPoint::description() const
{
    return QStringLiteral("%1<%2> %3 fcp? %4 bcp? %5")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(TSXMLStringFromPoint(m_point), hasFrontControlPoint() ? QStringLiteral("YES") : QStringLiteral("NO"),
             hasBehindControlPoint() ? QStringLiteral("YES") : QStringLiteral("NO"));
}

TSXMLElement TSPoint::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(attributeWithName(QStringLiteral("point"), TSXMLStringFromPoint(m_point)));
    // A control point at (0, 0) is left out of the element, while the anchor itself is written
    // even at (0, 0).
    if (hasBehindControlPoint())
        element.addAttribute(attributeWithName(QStringLiteral("behindControlPoint"), TSXMLStringFromPoint(m_behindControlPoint)));
    if (hasFrontControlPoint())
        element.addAttribute(attributeWithName(QStringLiteral("frontControlPoint"), TSXMLStringFromPoint(m_frontControlPoint)));
    return element;
}

void TSPoint::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    m_point = TSXMLPointFromString(TSXMLReading::attributeString(element, QStringLiteral("point")));
    // Since absent control points are not written, this relies on a missing attribute turning into
    // (0, 0).
    m_behindControlPoint = TSXMLPointFromString(TSXMLReading::attributeString(element, QStringLiteral("behindControlPoint")));
    m_frontControlPoint = TSXMLPointFromString(TSXMLReading::attributeString(element, QStringLiteral("frontControlPoint")));
}

std::shared_ptr<TSPoint> TSPoint::initWithTSXMLNode(const TSXMLNode& node)
{
    auto point = std::make_shared<TSPoint>();
    point->deserializeWithTSXMLNode(node);
    return point;
}

TSXMLElement TSPoint::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSPoint"));
}

TSXMLElement TSPoint::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSPoint");
    const QString s = QStringLiteral("xs:string");
    // The point attribute, which tsXMLElement writes for each anchor, carries true; the two that
    // it may omit carry false.
    type.attributes = {{QStringLiteral("point"), s, true},
                       {QStringLiteral("behindControlPoint"), s, false},
                       {QStringLiteral("frontControlPoint"), s, false}};
    return type.element();
}

void TSPoint::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPoint>(QStringLiteral("TSPoint"));
}
