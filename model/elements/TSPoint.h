/*
 * Declares a path anchor as three points, two selection flags and a link to its path. The inline
 * setters just store their value and register no undo. The has... tests are derived from the
 * coordinates on each call, so there is no separate flag to keep in step when a point changes.
 */
#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QPointF>

#include <memory>

class TSBezierPathElement;

// One anchor of a Bezier path with its two control points: the front one
// shapes the segment towards the next anchor, the behind one the segment
// from the previous anchor. (0, 0), compared exactly, means no control point.
class TSPoint : public TSObject,
                public TSXMLSerializing,
                public TSCopying,
                public TSDuplicating,
                public std::enable_shared_from_this<TSPoint> {
    TS_OBJECT(TSPoint, TSObject)
public:
    TSPoint();
    explicit TSPoint(const QPointF& point);
    ~TSPoint() override;

    QPointF point() const { return m_point; }
    void setPoint(const QPointF& point) { m_point = point; }
    QPointF frontControlPoint() const { return m_frontControlPoint; }
    void setFrontControlPoint(const QPointF& point) { m_frontControlPoint = point; }
    QPointF behindControlPoint() const { return m_behindControlPoint; }
    void setBehindControlPoint(const QPointF& point) { m_behindControlPoint = point; }
    bool frontControlPointSelected() const { return m_frontControlPointSelected; }
    void setFrontControlPointSelected(bool selected) { m_frontControlPointSelected = selected; }
    bool behindControlPointSelected() const { return m_behindControlPointSelected; }
    void setBehindControlPointSelected(bool selected) { m_behindControlPointSelected = selected; }
    // The anchor follows the same rule as the control points: one lying exactly on the origin
    // answers false.
    bool hasPoint() const { return !isNone(m_point); }
    bool hasFrontControlPoint() const { return !isNone(m_frontControlPoint); }
    bool hasBehindControlPoint() const { return !isNone(m_behindControlPoint); }
    TSBezierPathElement* parentPath() const;
    void setParentPath(TSBezierPathElement* path);

    // Copies take the parent path too; duplicates only the three points.
    std::shared_ptr<TSPoint> copy() const;
    void copyPropertiesFrom(const TSPoint& other);
    std::shared_ptr<TSPoint> duplicate() const;
    void duplicatePropertiesFrom(const TSPoint& other);
    // These two let code that knows only the base type copy an anchor; they forward to the typed
    // versions.
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    std::shared_ptr<TSObject> duplicateObject() const override { return duplicate(); }
    QString description() const;

    QString tsXMLClassName() const override { return QStringLiteral("TSPoint"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSPoint> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSPoint>& keys);
    // There is no tolerance: (0, 0.001) is a real control point. To remove one, store exactly (0,
    // 0).
    static bool isNone(const QPointF& p) { return p.x() == 0 && p.y() == 0; }

    QPointF m_point;
    QPointF m_frontControlPoint;
    QPointF m_behindControlPoint;
    // Neither flag is copied, duplicated or written to XML.
    bool m_frontControlPointSelected = false;
    bool m_behindControlPointSelected = false;
    // Not owned. Read it through parentPath, which checks m_parentToken first; setParentPath sets
    // both.
    TSBezierPathElement* m_parentPath = nullptr;
    std::weak_ptr<void> m_parentToken;
};
