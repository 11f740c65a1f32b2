#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "TSObject.h"
#include "TSXMLSerializing.h"

// The copy of a lighting command that a sports macro carries: the command's
// name and its UDP text at the time it was chosen. Stored as an element
// "MuscoAction" with the attributes "name" and "udpString".
class MuscoAction : public TSObject, public TSXMLSerializing {
    TS_OBJECT(MuscoAction, TSObject)
public:
    MuscoAction() = default;
    MuscoAction(const QString& name, const QString& udpString);

    QString name() const { return m_name; }
    void setName(const QString& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }
    QString udpString() const { return m_udpString; }
    void setUdpString(const QString& text) { changeValueForKey(QStringLiteral("udpString"), m_udpString, text); }

    // The serialised properties, in order.
    static QStringList properties() { return {QStringLiteral("name"), QStringLiteral("udpString")}; }

    static QString xmlElementName() { return QStringLiteral("MuscoAction"); }
    QString tsXMLClassName() const override { return xmlElementName(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    // The defaults, then the element's attributes; a node that is no element
    // keeps the defaults.
    static std::shared_ptr<MuscoAction> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<MuscoAction>& keys);

    QString m_name = QStringLiteral("Invalid");
    QString m_udpString = QStringLiteral("NA");
};
