/*
 * Turns a token into its text form and back, and stores it in keyed archives and in XML. The name
 * and the value are read and written here through their getters and setters, which take the
 * token's lock for the length of one copy. tokenDisplayString() builds the text from them,
 * tokenEditingString() wraps it in "${" and "}", and initWithStorage() undoes both steps.
 */
#include "TSToken.h"

#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

TSToken::~TSToken() = default;

void TSToken::registerKeys(TSKeyRegistrar<TSToken>& keys)
{
    // The two strings are computed from the name and the value, so they are registered without a
    // setter.
    keys.key(QStringLiteral("name"), &TSToken::name, &TSToken::setName)
        .key(QStringLiteral("tokenDisplayString"), &TSToken::tokenDisplayString)
        .key(QStringLiteral("tokenEditingString"), &TSToken::tokenEditingString);
}

std::shared_ptr<TSToken> TSToken::tokenWithName(const QString& name)
{
    // std::nullopt makes a token shown by its bare name, while the overload with a value always
    // sets one, even when it is empty.
    return std::make_shared<TSToken>(name, std::nullopt);
}

std::shared_ptr<TSToken> TSToken::tokenWithName(const QString& name, const QString& value)
{
    return std::make_shared<TSToken>(name, value);
}

bool TSToken::isToken(const QString& text)
{
    // "${}" has exactly 3 characters and is refused, so a token that passes has at least one
    // character between the braces, as "${a}" has.
    return text.size() > 3 && text.startsWith(QLatin1String("${")) && text.endsWith(QLatin1Char('}'));
}

std::shared_ptr<TSToken> TSToken::initWithStorage(const QString& text)
{
    // "${clock: HH:mm}" has 15 characters, so the 12 from index 2 are "clock: HH:mm". The first ":
    // " is at 5, which gives the name "clock" and, from index 7, the value "HH:mm". The colon
    // inside the time does not split, because no space follows it.
    const QString inside = text.mid(2, text.size() - 3);
    const qsizetype split = inside.indexOf(QLatin1String(": "));
    if (split < 0)
        return tokenWithName(inside);
    return tokenWithName(inside.left(split), inside.mid(split + 2));
}

QString TSToken::name() const
{
    std::lock_guard lock(m_lock);
    return m_name;
}

void TSToken::setName(const QString& name)
{
    // Both announcements are made outside the lock: std::mutex is not recursive, so an observer
    // that called name() while it was held would deadlock.
    willChangeValueForKey(QStringLiteral("name"));
    {
        std::lock_guard lock(m_lock);
        m_name = name;
    }
    didChangeValueForKey(QStringLiteral("name"));
}

std::optional<QString> TSToken::value() const
{
    std::lock_guard lock(m_lock);
    return m_value;
}

void TSToken::setValue(const std::optional<QString>& value)
{
    std::lock_guard lock(m_lock);
    m_value = value;
}

QString TSToken::tokenDisplayString() const
{
    // One copy serves both the test and the use, so a change on another thread cannot remove the
    // value between them. An empty value still adds the separator, giving "clock: ".
    const std::optional<QString> v = value();
    return v ? name() + QStringLiteral(": ") + *v : name();
}

QString TSToken::tokenEditingString() const
{
    return QStringLiteral("${") + tokenDisplayString() + QStringLiteral("}");
}

void TSToken::encodeWithCoder(TSKeyedArchiver& coder) const
{
    coder.encodeObject(QVariant(name()));
}

bool TSToken::initWithCoder(TSKeyedUnarchiver& coder)
{
    const QVariant decoded = coder.decodeObject();
    // Anything but a string is refused before the token is touched, so a failed read leaves its
    // name and value as they were.
    if (decoded.metaType().id() != QMetaType::QString)
        return false;
    setName(decoded.toString());
    // The archive holds no value, so one left from before must not be paired with the name just
    // read.
    setValue(std::nullopt);
    return true;
}

void TSToken::registerCoderClass()
{
    TSKeyedUnarchiver::registerClass<TSToken>(QStringLiteral("TSToken"));
}

TSXMLElement TSToken::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(QStringLiteral("TSToken"));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("name"), name()));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("value"), value().value_or(QString())));
    return element;
}

void TSToken::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, QStringLiteral("TSToken"));
    setName(TSXMLReading::attributeString(element, QStringLiteral("name")));
    setValue(TSXMLReading::attributeString(element, QStringLiteral("value")));
}

std::shared_ptr<TSToken> TSToken::initWithTSXMLNode(const TSXMLNode& node)
{
    auto token = std::make_shared<TSToken>();
    token->deserializeWithTSXMLNode(node);
    return token;
}

TSXMLElement TSToken::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSToken"));
}

TSXMLElement TSToken::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSToken");
    type.attributes = {{QStringLiteral("name"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("value"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSToken::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSToken>(QStringLiteral("TSToken"));
}
