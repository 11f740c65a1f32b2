/*
 * Holds one key with its text and derives two switch numbers when the text is set to a whole
 * number. Setters announce a change around a locked assignment, getters copy under the same lock,
 * and the JSON and XML forms are built on those getters. XML reading goes through the keyed
 * setters, so a value read there derives the switches again, which is why they are not written.
 */
#include "CustomScoreObject.h"

#include "TSScoreCard.h"

CustomScoreObject::CustomScoreObject() : m_key(QStringLiteral("Unknown")), m_value(QStringLiteral(" ")) {}

void CustomScoreObject::registerKeys(TSKeyRegistrar<CustomScoreObject>& keys)
{
    keys.key(QStringLiteral("controlType"), &CustomScoreObject::controlType, &CustomScoreObject::setControlType)
        .key(QStringLiteral("key"), &CustomScoreObject::key, &CustomScoreObject::setKey)
        .key(QStringLiteral("value"), &CustomScoreObject::value, &CustomScoreObject::setValue)
        .key(QStringLiteral("switch_0"), &CustomScoreObject::switch0, &CustomScoreObject::setSwitch0)
        .key(QStringLiteral("switch_1"), &CustomScoreObject::switch1, &CustomScoreObject::setSwitch1);
}

std::shared_ptr<CustomScoreObject> CustomScoreObject::initWithTSXMLNode(const TSXMLNode& node)
{
    auto object = std::make_shared<CustomScoreObject>();
    if (node.kind() == TSXMLNodeKind::Element)
        object->deserializeWithTSXMLNode(node);
    return object;
}

std::shared_ptr<CustomScoreObject> CustomScoreObject::initWithJSONObject(const QJsonObject& json, TSError* error)
{
    auto object = std::make_shared<CustomScoreObject>();
    QString key, value;
    if (!TSScoreCardJSON::readString(json, QStringLiteral("key"), key, error)
        || !TSScoreCardJSON::readString(json, QStringLiteral("value"), value, error))
        return nullptr;
    object->m_key = key;
    object->m_value = value;
    return object;
}

// Takes the field by reference so that the copy is made while the lock is held; a parameter by
// value would be copied before the lock is taken.
template <typename Field>
static Field lockedRead(std::recursive_mutex& mutex, const Field& field)
{
    std::lock_guard lock(mutex);
    return field;
}

// The lock covers the assignment alone, so this code does not hold it while the notices run. There
// is no test for equality: setting the present value again still sends both notices.
#define CHANGE_LOCKED(key, field, value)            \
    do {                                            \
        willChangeValueForKey(QStringLiteral(key)); \
        {                                           \
            std::lock_guard lock(m_mutex);          \
            field = value;                          \
        }                                           \
        didChangeValueForKey(QStringLiteral(key));  \
    } while (false)

qint64 CustomScoreObject::controlType() const { return lockedRead(m_mutex, m_controlType); }
void CustomScoreObject::setControlType(qint64 type) { CHANGE_LOCKED("controlType", m_controlType, type); }
QString CustomScoreObject::key() const { return lockedRead(m_mutex, m_key); }
void CustomScoreObject::setKey(const QString& key) { CHANGE_LOCKED("key", m_key, key); }
QString CustomScoreObject::value() const { return lockedRead(m_mutex, m_value); }
qint64 CustomScoreObject::switch0() const { return lockedRead(m_mutex, m_switch0); }
void CustomScoreObject::setSwitch0(qint64 value) { CHANGE_LOCKED("switch_0", m_switch0, value); }
qint64 CustomScoreObject::switch1() const { return lockedRead(m_mutex, m_switch1); }
void CustomScoreObject::setSwitch1(qint64 value) { CHANGE_LOCKED("switch_1", m_switch1, value); }

// The text is stored and announced first, so during the "value" notices the switches still hold
// their earlier state. "1" gives switch_0 = 0 and switch_1 = 1, "0" gives 1 and 0, and "7" gives 1
// and 7. Text that is not a whole number leaves both as they were.
void CustomScoreObject::setValue(const QString& value)
{
    CHANGE_LOCKED("value", m_value, value);
    if (const auto n = TSScoreCardText::integerValue(value)) {
        setSwitch0(*n == 1 ? 0 : 1);
        setSwitch1(*n);
    }
}

QString CustomScoreObject::stringValueForKey(const QString& key, const QString& format) const
{
    Q_UNUSED(format);
    // The key table is asked first, so valueForKey is not called for an unregistered key. Such a
    // key and a number such as controlType both show as a single space.
    if (!keyTable().find(key))
        return QStringLiteral(" ");
    const QVariant value = valueForKey(key);
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QStringLiteral(" ");
}

void CustomScoreObject::encodeJSON(QJsonObject& object) const
{
    object.insert(QStringLiteral("key"), key());
    object.insert(QStringLiteral("value"), value());
}

TSXMLElement CustomScoreObject::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("key"), key()));
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("value"), value()));
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("controlType"), controlType()));
    return element;
}

void CustomScoreObject::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    for (const QString& name : {QStringLiteral("key"), QStringLiteral("value")}) {
        if (TSXMLReading::hasAttribute(element, name))
            setValueForKey(name, TSXMLReading::attributeText(element, name));
    }
    // The range is checked here and not in setControlType: a "4" in the XML is ignored and the
    // present type stays.
    const auto type = TSScoreCardText::integerValue(TSXMLReading::attributeText(element, QStringLiteral("controlType")));
    if (type && *type >= 0 && *type <= 3)
        setControlType(*type);
}
