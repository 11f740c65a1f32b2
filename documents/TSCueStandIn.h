#pragma once

#include "TSCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSerializing.h"

// The common part of the cue kinds the slide model tells apart, until the
// cues of the documents subsystem exist in full: a cue written as an element
// named by its class with one identifying attribute.
template <typename Derived>
class TSCueStandIn : public TSCue, public TSXMLSerializing {
public:
    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override
    {
        TSXMLElement element(className());
        const Derived& self = static_cast<const Derived&>(*this);
        if (!Derived::identifierKey().isEmpty())
            element.addAttribute(TSXMLAttributes::attributeWithName(Derived::identifierKey(), self.identifier()));
        return element;
    }
    void deserializeWithTSXMLNode(const TSXMLNode& node) override
    {
        const TSXMLElement element = TSXMLReading::requireElement(node, className());
        if (!Derived::identifierKey().isEmpty())
            static_cast<Derived&>(*this).setIdentifier(TSXMLReading::attributeString(element, Derived::identifierKey()));
    }
    static std::shared_ptr<Derived> initWithTSXMLNode(const TSXMLNode& node)
    {
        auto cue = std::make_shared<Derived>();
        cue->deserializeWithTSXMLNode(node);
        return cue;
    }
    std::shared_ptr<TSCue> copy() const override
    {
        auto cue = std::make_shared<Derived>();
        cue->setIdentifier(static_cast<const Derived&>(*this).identifier());
        return cue;
    }
    static void registerXMLClass() { TSXMLClassRegistry::registerModelClass<Derived>(Derived::staticKeyTable().className()); }
};

// Declares a stand-in cue class with a string identifier under key.
#define TS_CUE_STAND_IN(Class, Key, Getter)                                                                   \
    class Class : public TSCueStandIn<Class> {                                                                \
        TS_OBJECT(Class, TSCue)                                                                               \
    public:                                                                                                   \
        static QString identifierKey() { return QStringLiteral(Key); }                                        \
        QString Getter() const { return m_identifier; }                                                       \
        QString identifier() const { return m_identifier; }                                                   \
        void setIdentifier(const QString& value) { m_identifier = value; }                                    \
                                                                                                              \
    private:                                                                                                  \
        QString m_identifier;                                                                                 \
    };
