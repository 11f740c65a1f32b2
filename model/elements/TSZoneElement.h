#pragma once

#include "TSShapeElement.h"

#include <atomic>

// Supplies the undo manager of zone elements (the zone canvas's controller).
class TSZoneUndoManagerDelegate {
public:
    virtual ~TSZoneUndoManagerDelegate() = default;
    virtual TSUndoManager* undoManager() const = 0;
};

// One output zone on the zone editor's canvas: a tinted rectangle with the
// zone's name across its middle; layerIndex is the engine's zone number.
class TSZoneElement : public TSShapeElement {
    TS_OBJECT(TSZoneElement, TSShapeElement)
public:
    TSZoneElement();
    ~TSZoneElement() override;
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSZoneElement>(); }

    quint64 layerIndex() const { return m_layerIndex; }
    void setLayerIndex(quint64 index) { changeValueForKey(QStringLiteral("layerIndex"), m_layerIndex, index); }
    // Not owned; the owner keeps it alive while the zone is edited.
    TSZoneUndoManagerDelegate* undoManagerDelegate() const { return m_undoManagerDelegate; }
    void setUndoManagerDelegate(TSZoneUndoManagerDelegate* delegate) { m_undoManagerDelegate = delegate; }
    TSUndoManager* undoManager() const override;

    // The stored name, or "" (never the "none" text).
    QString displayName() const override { return storedDisplayName(); }
    // The fill, with the stroke following as a lighter, opaque tint.
    void setFillColor(const QColor& color);
    QVariantMap labelAttributes() const { return m_labelAttributes; }
    // The rectangle the label is drawn in: 60 high across the middle.
    QRectF labelRect() const;

    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSZoneElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSZoneElement>& keys);
    std::atomic<quint64> m_layerIndex{0};
    std::atomic<TSZoneUndoManagerDelegate*> m_undoManagerDelegate{nullptr};
    QVariantMap m_labelAttributes;
};
