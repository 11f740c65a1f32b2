#pragma once

#include "TSIndexSet.h"
#include "TSXMLNode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

class TSObject;

// Texts for XML.
QString xmlSafeString(const QString& text);          // illegal characters -> space
QString XMLSafeString(const QString& text);          // control and format characters removed
QString xmlSimpleEscape(const QString& text);
QString xmlSimpleUnescape(const QString& text);
QString stringByEscapingXMLEntities(const QString& text);
QString stringByUnescapingXMLEntities(const QString& text);
QString stringByConvertingFromCharacterEscapes(const QString& text);

// Node equivalence: same kind, name, string value and equivalent children;
// elements also the same number of attributes and equivalent attributes
// except those named in ignoring. Attribute order does not matter.
bool isEquivalent(const TSXMLNode& node, const TSXMLNode& other, const QStringList& ignoringAttributeNames = {});

// Index sets in the "|" form of drags within one table ("1|4|7").
QString stringRepresentation(const TSIndexSet& indexes);
TSIndexSet indexSetFromRepresentation(const QString& text);
TSIndexSet indexSetAtLocation(qsizetype location, qsizetype length);
// Index paths of two indexes; NotFound (the largest signed 64-bit integer) otherwise.
constexpr qint64 TSIndexPathNotFound = std::numeric_limits<qint64>::max();
qint64 section(const QList<qsizetype>& indexPath);
qint64 item(const QList<qsizetype>& indexPath);

// A new random UUID: 36 characters, upper-case hexadecimal in 8-4-4-4-12.
QString TSUUIDString();

// The top-level value of JSON data; an invalid QVariant with the parser's
// message in error when it does not parse.
QVariant dictionaryWithJSONData(const QByteArray& data, QString* error = nullptr);
QVariant dictionaryWithJSONString(const QString& text, QString* error = nullptr);

// The value under key, unchanged, or " " when there is none.
QVariant stringValueForKey(const QVariantMap& dictionary, const QString& key, const QString& format = QString());

// The first UTF-16 unit upper-cased (fully, possibly more than one
// character), the rest unchanged.
QString tsCapitalizedString(const QString& text);

// Objects whose to-many keys can be changed by name: "insert<Key>:atIndexes:"
// and "remove<Key>AtIndexes:" with the capitalised key.
class TSIndexedCollectionMutating {
public:
    virtual ~TSIndexedCollectionMutating();
    // False when the object has no collection of that (capitalised) name.
    virtual bool insertAtIndexes(const QString& capitalizedKey, const QVariantList& objects, const TSIndexSet& indexes) = 0;
    virtual bool removeAtIndexes(const QString& capitalizedKey, const TSIndexSet& indexes) = 0;
};

// Raise std::invalid_argument when the object has no such collection; the
// collection is then unchanged.
void insertObjectsInCollectionForKey(TSObject* object, const QVariantList& objects, const QString& key,
                                     const TSIndexSet& indexes);
void removeFromCollectionForKey(TSObject* object, const QString& key, const TSIndexSet& indexes);
