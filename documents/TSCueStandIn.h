/*
 * Lets a cue class add one string attribute to the base cue's XML and copying without writing the
 * overrides itself. Derived passes itself as the template argument and supplies identifierKey(),
 * identifier() and setIdentifier(); the macro below generates these with the string behind them.
 * Writing, reading and copying let TSCue do its part first and then handle the identifier through
 * a cast to Derived.
 */
#pragma once

#include "TSCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSerializing.h"

// The common part of the cue kinds of other subsystems that are not built
// yet: the base cue's element with one identifying attribute added.
template <typename Derived>
class TSCueStandIn : public TSCue {
public:
    TSXMLElement tsXMLElement() const override
    {
        TSXMLElement element = TSCue::tsXMLElement();
        // Valid because Derived inherits from TSCueStandIn<Derived>; with another class as the
        // argument the cast would be undefined.
        const Derived& self = static_cast<const Derived&>(*this);
        // An empty key means the kind has no attribute: nothing is written here and, by the same
        // test in deserializeWithTSXMLNode, nothing is read, so the two tests must stay alike.
        if (!Derived::identifierKey().isEmpty())
            element.addAttribute(TSXMLAttributes::attributeWithName(Derived::identifierKey(), self.identifier()));
        return element;
    }
    void deserializeWithTSXMLNode(const TSXMLNode& node) override
    {
        TSCue::deserializeWithTSXMLNode(node);
        const TSXMLElement element = node.toElement();
        if (!Derived::identifierKey().isEmpty())
            static_cast<Derived&>(*this).setIdentifier(TSXMLReading::attributeString(element, Derived::identifierKey()));
    }
    static std::shared_ptr<Derived> initWithTSXMLNode(const TSXMLNode& node) { return readCue<Derived>(node); }
    // Made as Derived, so that a copy requested through a TSCue pointer keeps its kind and has an
    // identifier to fill.
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<Derived>(); }
    void copyPropertiesFrom(const TSCue& source) override
    {
        TSCue::copyPropertiesFrom(source);
        // A source of another kind fails the cast and gives only its TSCue properties; the
        // identifier here then stays as it was.
        if (const auto* other = dynamic_cast<const Derived*>(&source))
            static_cast<Derived&>(*this).setIdentifier(other->identifier());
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
