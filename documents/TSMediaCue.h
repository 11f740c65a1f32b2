#pragma once

#include "TSCueStandIn.h"
#include "TSMediaPathProviding.h"
#include "TSShapeElement.h"

// A cue that shows a video or image element; on a slide it is the
// background media cue.
class TSMediaCue : public TSCueStandIn<TSMediaCue>, public TSMediaPathProviding {
    TS_OBJECT(TSMediaCue, TSCue)
public:
    static QString identifierKey() { return QString(); }
    QString identifier() const { return QString(); }
    void setIdentifier(const QString&) {}

    std::shared_ptr<TSShapeElement> element() const { return m_element; }
    void setElement(const std::shared_ptr<TSShapeElement>& element) { m_element = element; }

    QString exportedMediaPath() const override
    {
        return m_element && !m_element->source().isEmpty() ? m_element->filepath() : QString();
    }
    bool respondsToUpdateMediaFilePaths() const override { return true; }
    void updateMediaFilePaths(const QVariantList& entries) override
    {
        if (!m_element)
            return;
        for (const QVariant& entry : entries) {
            const QVariantMap e = entry.toMap();
            if (e.value(QStringLiteral("currentPath")).toString() == m_element->filepath()) {
                m_element->setSource(QUrl::fromLocalFile(e.value(QStringLiteral("newPath")).toString()));
                return;
            }
        }
    }

    TSXMLElement tsXMLElement() const override { return tsXMLElementIncludePropertiesForPasteboard(false); }
    TSXMLElement tsXMLElementIncludePropertiesForPasteboard(bool pasteboard) const override
    {
        TSXMLElement element(className());
        if (pasteboard)
            element.addAttribute(TSXMLAttributes::tsAttributeWithNameBoolValue(QStringLiteral("pasteboard"), true));
        if (m_element) {
            TSXMLElement child = m_element->tsXMLElement();
            child.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, QStringLiteral("element")));
            element.addChild(child);
        }
        return element;
    }
    void deserializeWithTSXMLNode(const TSXMLNode& node) override
    {
        const TSXMLElement element = TSXMLReading::requireElement(node, className());
        TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
            if (ivarName != QLatin1String("element"))
                return false;
            if (auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(child.name()))
                m_element = TSXMLObjectCast<TSShapeElement>(factory(child));
            return true;
        });
    }
    std::shared_ptr<TSCue> copy() const override
    {
        auto cue = std::make_shared<TSMediaCue>();
        if (m_element)
            cue->m_element = std::static_pointer_cast<TSShapeElement>(m_element->copy());
        return cue;
    }

private:
    std::shared_ptr<TSShapeElement> m_element;
};
