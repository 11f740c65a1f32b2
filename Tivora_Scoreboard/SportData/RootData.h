#pragma once

#include "TSCoding.h"
#include "TSDynamicText.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TSDocument;
class TSKeyedArchiver;
class TSKeyedUnarchiver;

// The base of every record of the players document. Every persisted value is
// a string reached by key; propertyKeys() lists, per class, the keys that are
// coded and written as XML attributes, in order. Reading a key the record
// lacks answers nothing (never a warning), so any key path can be asked.
// Records are not safe for concurrent use: importers that parse on a worker
// thread hand their records to the main thread before applying them. A text
// element bound to a record (a player card) shows stringForKey of its key.
class RootData : public TSObject,
                 public TSCoding,
                 public TSXMLSerializing,
                 public TSDynamicText,
                 public std::enable_shared_from_this<RootData> {
    TS_OBJECT(RootData, TSObject)
public:
    RootData();
    ~RootData() override;

    // The players document that holds the record (weak); containers pass it on.
    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    virtual void setDocument(const std::weak_ptr<TSDocument>& document);

    QString dataID() const { return m_dataID; }
    void setDataID(const QString& dataID);

    QVariant valueForUndefinedKey(const QString& key) const override;

    // The value at keyPath as text; " " when it is missing, empty or not text.
    QString stringForKey(const QString& keyPath) const override;
    bool respondsToStringForKey() const override { return true; }
    bool respondsToStringValueForKeyWithFormat() const override { return false; }
    QString stringValueForKey(const QString& key, const QString& format) const override
    {
        (void)format;
        return stringForKey(key);
    }
    // Stores value under key only when it is present, not empty and differs
    // from stringForKey(key); imports never clear a value.
    virtual void updateStringValueForKey(const QString& key, const std::optional<QString>& value);
    // The same for a whole number, stored as its decimal text.
    virtual void updateIntegerValueForKey(const QString& key, std::optional<qint64> value);

    // The persisted keys of the class, in order; "dataID" first.
    virtual QStringList propertyKeys() const;

    // "Tivora_Scoreboard." followed by the class name: the XML element name
    // and the archive's class name.
    QString qualifiedClassName() const;

    // Keyed coding: the string values of propertyKeys().
    QString classNameForCoder() const override { return qualifiedClassName(); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    bool initWithCoder(TSKeyedUnarchiver& coder) override;
    virtual void decodeValuesFrom(TSKeyedUnarchiver& coder);

    // XML: one element named qualifiedClassName(), the string values of
    // propertyKeys() as attributes in order.
    static std::shared_ptr<RootData> initWithTSXMLNode(const TSXMLNode& node);
    QString tsXMLClassName() const override { return qualifiedClassName(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

    // Registers the record classes with the XML class registry and the keyed
    // unarchiver (done once; safe to call again).
    static void registerClasses();

protected:
    // A record of class T read from node: its defaults, then the element's
    // values when node is an element.
    template <class T>
    static std::shared_ptr<T> readFromTSXMLNode(const TSXMLNode& node)
    {
        auto record = std::make_shared<T>();
        if (node.kind() == TSXMLNodeKind::Element)
            record->deserializeWithTSXMLNode(node);
        return record;
    }

    // Keys whose strings live in one table, for records with many of them
    // (the statistics classes): each key reads and writes storedString().
    template <class T>
    static void registerStoredStrings(TSKeyRegistrar<T>& keys, const QStringList& names)
    {
        for (const QString& name : names) {
            keys.variantKey(
                name, [name](const T& self) { return QVariant(self.storedString(name)); },
                [name](T& self, const QVariant& value) { self.setStoredString(name, value.toString()); });
        }
    }
    QString storedString(const QString& key) const { return m_storedStrings.value(key); }
    void setStoredString(const QString& key, const QString& value);
    // Gives every key of names the same first value, without notifying.
    void initStoredStrings(const QStringList& names, const QString& value);

    // Whether value is text (empty included): the values that are coded.
    static bool isString(const QVariant& value);

private:
    static void registerKeys(TSKeyRegistrar<RootData>& keys);

    std::weak_ptr<TSDocument> m_document;
    QString m_dataID;
    QHash<QString, QString> m_storedStrings;
};

// Texts of the sport data records.
namespace SportDataText {
// Whether text is a whole decimal number (optional sign, digits only).
std::optional<qint64> wholeNumber(const QString& text);
// Every word's first letter upper case, the others lower case. Words begin
// after white space and after any of separators.
QString capitalized(const QString& text, const QString& separators = QString());
// Blanks and line breaks trimmed from both ends.
QString trimmed(const QString& text);
} // namespace SportDataText
