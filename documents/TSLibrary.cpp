/*
 * Holds the name, path and optional sync identity of a library, and offers them through typed
 * accessors, through string keys, as printable text and as XML. The accessors generated by the
 * macro are the common path: the key table, the description and the XML writer all go through
 * them, so each read takes the lock. Reading XML instead fills the fields of a new object
 * directly, before anyone else can hold it. The four key names are spelled out separately in the
 * accessors, key table, key list, XML code and schema, so a renamed key must be changed in each.
 */
#include "TSLibrary.h"

#include "TSLocalizedString.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLElement.h"
#include "TSXMLSchemaDefinitions.h"

using namespace TSXMLAttributes;

// Also the starting point for reading XML, so these values are what a node that isn't an element
// gives. The "~" in the path is stored as it stands, not expanded here.
TSLibrary::TSLibrary()
    : m_name(TSLocalizedString(QStringLiteral("TS_DEFAULT"), QString(), QStringLiteral("Default"))),
      m_path(QStringLiteral("~/Documents/Tivora-Scoreboard"))
{
}

// Leaves syncID unset, which is distinct from an id of 0.
TSLibrary::TSLibrary(const QString& name, const QString& path) : m_name(name), m_path(path) {}

TSLibrary::TSLibrary(const QString& name, const QString& path, std::optional<qint64> syncID, const QString& syncLibraryName)
    : m_name(name), m_path(path), m_syncID(syncID), m_syncLibraryName(syncLibraryName)
{
}

std::shared_ptr<TSLibrary> TSLibrary::library() { return std::make_shared<TSLibrary>(); }

std::shared_ptr<TSLibrary> TSLibrary::libraryWithName(const QString& name, const QString& path)
{
    return std::make_shared<TSLibrary>(name, path);
}

std::shared_ptr<TSLibrary> TSLibrary::libraryWithName(const QString& name, const QString& path,
                                                      std::optional<qint64> syncID, const QString& syncLibraryName)
{
    return std::make_shared<TSLibrary>(name, path, syncID, syncLibraryName);
}

// Each field is read and written under the lock; observers are told outside it.
#define TS_LIBRARY_FIELD(Type, Argument, getter, setter, field, key)                                                             \
    Type TSLibrary::getter() const                                                                                     \
    {                                                                                                                  \
        std::lock_guard lock(m_mutex);                                                                                 \
        return field;                                                                                                  \
    }                                                                                                                  \
    void TSLibrary::setter(Argument value)                                                                               \
    {                                                                                                                  \
        willChangeValueForKey(QStringLiteral(key));                                                                    \
        {                                                                                                              \
            std::lock_guard lock(m_mutex);                                                                             \
            field = value;                                                                                             \
        }                                                                                                              \
        didChangeValueForKey(QStringLiteral(key));                                                                     \
    }

// Each line makes a getter and a setter. The setter announces the change before and after the
// locked write, with the lock released both times, so an observer on another thread can't be
// blocked by it. It doesn't compare values: setting the same name again still notifies. The getter
// returns a copy taken under the lock.
TS_LIBRARY_FIELD(QString, const QString&, name, setName, m_name, "name")
TS_LIBRARY_FIELD(QString, const QString&, path, setPath, m_path, "path")
TS_LIBRARY_FIELD(std::optional<qint64>, std::optional<qint64>, syncID, setSyncID, m_syncID, "syncID")
TS_LIBRARY_FIELD(QString, const QString&, syncLibraryName, setSyncLibraryName, m_syncLibraryName, "syncLibraryName")
#undef TS_LIBRARY_FIELD

QVariant TSLibrary::syncIDValue() const
{
    const std::optional<qint64> id = syncID();
    return id ? QVariant(*id) : QVariant();
}

void TSLibrary::setSyncIDValue(const QVariant& value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    // Whatever doesn't convert to a whole number clears the id: "42" stores 42, "abc" stores
    // nothing. The null tests come on top of ok so that a typed null variant can't be taken for
    // the number 0. Going through setSyncID keeps the locking and the notifications.
    setSyncID(value.isValid() && !value.isNull() && ok ? std::optional<qint64>(id) : std::nullopt);
}

void TSLibrary::registerKeys(TSKeyRegistrar<TSLibrary>& keys)
{
    // syncID is registered with the QVariant pair, not the optional one, so that "no id" can be
    // expressed through key access.
    keys.key(QStringLiteral("name"), &TSLibrary::name, &TSLibrary::setName)
        .key(QStringLiteral("path"), &TSLibrary::path, &TSLibrary::setPath)
        .key(QStringLiteral("syncID"), &TSLibrary::syncIDValue, &TSLibrary::setSyncIDValue)
        .key(QStringLiteral("syncLibraryName"), &TSLibrary::syncLibraryName, &TSLibrary::setSyncLibraryName);
}

QStringList TSLibrary::allKeys()
{
    // description() pairs these keys with its values by position, so the order here and there must
    // stay the same.
    return {QStringLiteral("name"), QStringLiteral("path"), QStringLiteral("syncID"), QStringLiteral("syncLibraryName")};
}

QString TSLibrary::description() const
{
    // Read once, so that the test and the number printed below belong to the same id even if
    // another thread changes it in between. The four getters lock separately, so the text as a
    // whole isn't a single snapshot.
    const std::optional<qint64> id = syncID();
    const QStringList values{name(), path(), id ? QString::number(*id) : QStringLiteral("(null)"), syncLibraryName()};
    QString text = QStringLiteral("\r");
    const QStringList keys = allKeys();
    // Passing both strings to one arg() call fills them in a single pass: a name containing "%2"
    // is printed as it is, where chained calls would replace it.
    for (qsizetype i = 0; i < keys.size(); ++i)
        text += QStringLiteral("%1 = %2\r").arg(keys[i], values[i]);
    return text;
}

TSXMLElement TSLibrary::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(attributeWithName(QStringLiteral("name"), name()));
    element.addAttribute(attributeWithName(QStringLiteral("path"), path()));
    // An unset id writes no attribute at all, which is how initWithTSXMLNode tells it from an id
    // of 0.
    if (const std::optional<qint64> id = syncID())
        element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("syncID"), *id));
    // Every library has a sync library name, the empty one by default.
    element.addAttribute(attributeWithName(QStringLiteral("syncLibraryName"), syncLibraryName()));
    return element;
}

std::shared_ptr<TSLibrary> TSLibrary::initWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    auto library = std::make_shared<TSLibrary>();
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return library;
    // From here the element's values replace the constructor's defaults. The fields are set
    // without lock or notification, since the new object has no other user or observer yet.
    library->m_name = attributeString(element, QStringLiteral("name"));
    library->m_path = attributeString(element, QStringLiteral("path"));
    // Null text means no id, and the field then stays unset.
    if (const QString id = attributeText(element, QStringLiteral("syncID")); !id.isNull())
        library->m_syncID = TSXMLIntegerValue(id);
    library->m_syncLibraryName = attributeString(element, QStringLiteral("syncLibraryName"));
    return library;
}

TSXMLElement TSLibrary::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSLibrary"));
}

TSXMLElement TSLibrary::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSLibrary");
    // The last value of each entry tells whether the attribute is required; syncID is optional
    // here because the writer leaves it out when there is no id.
    type.attributes = {{QStringLiteral("name"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("path"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("syncID"), QStringLiteral("xs:integer"), false},
                       {QStringLiteral("syncLibraryName"), QStringLiteral("xs:string"), false}};
    return type.element();
}

void TSLibrary::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSLibrary>(QStringLiteral("TSLibrary")); }
