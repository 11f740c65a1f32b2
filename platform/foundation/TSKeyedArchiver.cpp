/*
 * Converts keyed values and self-encoding objects into a map, which becomes an XML property list
 * at the end. The encode methods bring a value to archive form and store it in m_values; a nested
 * object writes into a child archiver, whose values become a dict in the parent. Parent and
 * children share the first error and the stack of objects being encoded. An error does not stop
 * later calls, but encodedData then returns nothing, so a caller can encode everything and check
 * once.
 */
#include "TSKeyedArchiver.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "TSPropertyList.h"

// TSKeyedUnarchiver looks for these same texts, so changing one makes existing archives
// unreadable.
const QString TSKeyedArchiver::archiverName = QStringLiteral("TSKeyedArchiver");
const QString TSKeyedArchiver::rootKey = QStringLiteral("root");
const QString TSKeyedArchiver::classKey = QStringLiteral("$class");
const QString TSKeyedArchiver::colorClassName = QStringLiteral("TSColor");

namespace {

// The shortest text that reads back as the same double.
QString numberText(double value)
{
    char buffer[64];
    // to_chars ignores the locale and writes no terminating zero, so the length comes from
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Plain dicts carry their keys escaped, so that a "$class" inside a value can
// never pass for an object.
QVariant escapedValue(const QVariant& value)
{
    // Recurses through dicts and lists, so keys are escaped at every depth; other values pass
    // unchanged.
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap source = value.toMap();
        QVariantMap map;
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            map.insert(TSKeyedArchiver::escapedKey(it.key()), escapedValue(it.value()));
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = escapedValue(item);
        return list;
    }
    default:
        return value;
    }
}

} // namespace

// State common to an archiver and its children, which lets an error deep inside a nested object
// reach the outermost archiver. inProgress lists the objects now being encoded, outermost first,
// and does not own them.
struct TSKeyedArchiver::Shared {
    QString error;
    std::vector<const TSCoding*> inProgress;
};

TSKeyedArchiver::TSKeyedArchiver()
    : m_shared(std::make_shared<Shared>())
{
}

TSKeyedArchiver::TSKeyedArchiver(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared))
{
}

TSKeyedArchiver::~TSKeyedArchiver() = default;

QString TSKeyedArchiver::escapedKey(const QString& key)
{
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

QString TSKeyedArchiver::unescapedKey(const QString& key)
{
    // Undoes one escape: "$$name" becomes "$name". A single "$" stays, as it marks a key of the
    // archive's own.
    return key.startsWith(QLatin1String("$$")) ? key.mid(1) : key;
}

QString TSKeyedArchiver::pointText(const QPointF& value)
{
    return QStringLiteral("{%1, %2}").arg(numberText(value.x()), numberText(value.y()));
}

QString TSKeyedArchiver::sizeText(const QSizeF& value)
{
    return QStringLiteral("{%1, %2}").arg(numberText(value.width()), numberText(value.height()));
}

QString TSKeyedArchiver::rectText(const QRectF& value)
{
    return QStringLiteral("{%1, %2}").arg(pointText(value.topLeft()), sizeText(value.size()));
}

void TSKeyedArchiver::setError(const QString& message)
{
    // The first message stays; later ones are dropped.
    if (m_shared->error.isEmpty())
        m_shared->error = message;
}

bool TSKeyedArchiver::encodeValue(const QVariant& value, QVariant& out, const QString& key)
{
    // Colours are handled before the general path because their dict needs a real, unescaped
    // "$class". toRgb brings other colour models to red, green and blue first.
    if (value.metaType().id() == QMetaType::QColor) {
        // An invalid colour is no colour: nothing is written.
        const QColor color = value.value<QColor>().toRgb();
        if (!color.isValid())
            return false;
        QVariantMap map;
        map.insert(classKey, colorClassName);
        map.insert(QStringLiteral("red"), color.redF());
        map.insert(QStringLiteral("green"), color.greenF());
        map.insert(QStringLiteral("blue"), color.blueF());
        map.insert(QStringLiteral("alpha"), color.alphaF());
        out = map;
        return true;
    }
    const QVariant plain = TSPropertyList::normalized(value);
    if (!plain.isValid()) {
        TSError problem;
        // Called only for its explanation of why the value was rejected; the result is not needed.
        TSPropertyList::isValidPropertyList(value, &problem);
        setError(QStringLiteral("the value for \"%1\" cannot be archived: %2").arg(key, problem.localizedDescription()));
        return false;
    }
    out = escapedValue(plain);
    return true;
}

bool TSKeyedArchiver::encodeNested(const TSCoding& object, QVariant& out, const QString& key)
{
    // Compares addresses with the objects still open, so a cycle is caught before it recurses
    // forever. An object used under two separate keys is allowed and is written out in full twice.
    if (std::find(m_shared->inProgress.begin(), m_shared->inProgress.end(), &object) != m_shared->inProgress.end()) {
        setError(QStringLiteral("the object for \"%1\" contains itself").arg(key));
        return false;
    }
    if (int(m_shared->inProgress.size()) >= TSPropertyList::maximumDepth / 2) {
        setError(QStringLiteral("objects are nested too deep at \"%1\"").arg(key));
        return false;
    }
    // The object must be on the stack while it encodes itself, since its own nested calls check
    // that stack.
    m_shared->inProgress.push_back(&object);
    TSKeyedArchiver child(m_shared);
    object.encodeWithCoder(child);
    m_shared->inProgress.pop_back();
    QVariantMap map = child.m_values;
    // Added after the object's own values and without escaping. If the object used the key
    // "$class" itself, that is stored as "$$class" and the two stay apart.
    map.insert(classKey, object.classNameForCoder());
    out = map;
    // This is true even if a value inside the object failed; that failure is kept in the shared
    // error.
    return true;
}

void TSKeyedArchiver::encodeObject(const QVariant& value, const QString& key)
{
    if (!value.isValid())
        return;
    QVariant encoded;
    if (encodeValue(value, encoded, key))
        m_values.insert(escapedKey(key), encoded);
}

void TSKeyedArchiver::encodeObject(const TSCoding* object, const QString& key)
{
    if (!object)
        return;
    QVariant encoded;
    if (encodeNested(*object, encoded, key))
        m_values.insert(escapedKey(key), encoded);
}

void TSKeyedArchiver::encodeObjects(const QList<const TSCoding*>& objects, const QString& key)
{
    QVariantList list;
    for (const TSCoding* object : objects) {
        if (!object)
            continue;
        QVariant encoded;
        // One failed entry drops the whole list, so no shortened array is stored. An empty list is
        // still written as an empty array.
        if (!encodeNested(*object, encoded, key))
            return;
        list.append(encoded);
    }
    m_values.insert(escapedKey(key), list);
}

void TSKeyedArchiver::encodeObject(const QVariant& value)
{
    // An invalid value still takes its slot, so later values keep their places.
    const QString key = QStringLiteral("$%1").arg(m_unkeyedCount++);
    // The counter has already moved on: encoding A, an invalid value and B stores "$0" and "$2".
    if (!value.isValid())
        return;
    QVariant encoded;
    // Stored without escaping. A caller's own key "$0" becomes "$$0", so it cannot overwrite this
    // slot.
    if (encodeValue(value, encoded, key))
        m_values.insert(key, encoded);
}

void TSKeyedArchiver::encodePoint(const QPointF& value, const QString& key)
{
    // Points are stored as plain strings, so the reader parses the text again.
    encodeString(pointText(value), key);
}

void TSKeyedArchiver::encodeSize(const QSizeF& value, const QString& key)
{
    encodeString(sizeText(value), key);
}

void TSKeyedArchiver::encodeRect(const QRectF& value, const QString& key)
{
    encodeString(rectText(value), key);
}

TSError TSKeyedArchiver::error() const
{
    if (m_shared->error.isEmpty())
        return TSError();
    return TSError::withDescription(TSCocoaErrorDomain, TSCoderInvalidValueError, m_shared->error);
}

QVariantMap TSKeyedArchiver::encodedValues() const
{
    return m_values;
}

QByteArray TSKeyedArchiver::encodedData(TSError* error) const
{
    // Values stored before the failure are not written out, so a partial archive never leaves
    // here.
    if (!m_shared->error.isEmpty()) {
        TSSetError(error, this->error());
        return {};
    }
    QVariantMap archive;
    archive.insert(QStringLiteral("$archiver"), archiverName);
    archive.insert(QStringLiteral("$version"), qint64(1));
    archive.insert(QStringLiteral("$top"), m_values);
    return TSPropertyList::dataWithPropertyList(archive, error);
}

QByteArray TSKeyedArchiver::archivedDataWithRootObject(const TSCoding& object, TSError* error)
{
    TSKeyedArchiver archiver;
    archiver.encodeObject(&object, rootKey);
    return archiver.encodedData(error);
}

QByteArray TSKeyedArchiver::archivedDataWithRootObject(const QVariant& value, TSError* error)
{
    TSKeyedArchiver archiver;
    // Checked here because encodeObject skips an invalid value silently, which would give an
    // archive without a root.
    if (!value.isValid()) {
        TSSetError(error, TSError::withDescription(TSCocoaErrorDomain, TSCoderInvalidValueError, QStringLiteral("there is no value to archive")));
        return {};
    }
    archiver.encodeObject(value, rootKey);
    return archiver.encodedData(error);
}
