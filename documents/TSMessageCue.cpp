/*
 * Links a cue to a message through a UUID and a weakly held cache of the message object, and
 * carries a dictionary of values with it. Three hooks shared by all cues supply the message list,
 * build the input widget and carry out firing; without them the lookup finds nothing, no widget is
 * made and firing fails. Each public setter calls an underscored twin that records the undo step
 * and stores the value, then names the undo action. Copying and XML reading write the members
 * directly instead.
 */
#include "TSMessageCue.h"

#include "TSMessage.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLSchemaDefinitions.h"

namespace {
// The function-local static is built on the first call, so a hook can be installed even while
// another source file's statics are being initialised. The two functions below work the same way.
std::function<TSMessageCue::MessageList()>& messageListProvider()
{
    static std::function<TSMessageCue::MessageList()> provider;
    return provider;
}
TSMessageCue::InputControllerFactory& messageInputControllerFactory()
{
    static TSMessageCue::InputControllerFactory factory;
    return factory;
}
TSMessageCue::FireHandler& fireHandler()
{
    static TSMessageCue::FireHandler handler;
    return handler;
}
const QString kMessageUUID = QStringLiteral("messageUUID");
const QString kValues = QStringLiteral("values");
} // namespace

void TSMessageCue::registerKeys(TSKeyRegistrar<TSMessageCue>& keys)
{
    keys.key(kMessageUUID, &TSMessageCue::messageUUID, &TSMessageCue::setMessageUUID)
        .variantKey(kValues, [](const TSMessageCue& cue) { return QVariant(cue.values()); },
                    [](TSMessageCue& cue, const QVariant& value) {
                        // The map is wrapped in a new dictionary, so a value set by key is not
                        // shared with the caller. A variant that cannot convert to a map gives an
                        // empty one.
                        cue.setValues(std::make_shared<QVariantMap>(value.toMap()));
                    })
        .manualNotification(kMessageUUID)
        .manualNotification(kValues);
}

TSMessageCue::TSMessageCue()
{
    setDisplayName(QStringLiteral("Message"));
    setMessageUUID(QString(""));
    setValues(std::make_shared<QVariantMap>());
}

TSMessageCue::TSMessageCue(const std::shared_ptr<TSMessage>& message) : TSMessageCue() { setMessage(message); }

TSMessageCue::~TSMessageCue() = default;

std::shared_ptr<TSMessageCue> TSMessageCue::initWithMessage(const std::shared_ptr<TSMessage>& message)
{
    return std::make_shared<TSMessageCue>(message);
}

void TSMessageCue::setMessageListProvider(std::function<MessageList()> provider)
{
    messageListProvider() = std::move(provider);
}

TSMessageCue::MessageList TSMessageCue::allMessages()
{
    return messageListProvider() ? messageListProvider()() : MessageList();
}

void TSMessageCue::setFireHandler(FireHandler handler) { fireHandler() = std::move(handler); }

bool TSMessageCue::fire(const std::shared_ptr<TSMessageCue>& cue)
{
    // True means only that the handler was called, not that it showed anything.
    if (!cue || !fireHandler())
        return false;
    fireHandler()(cue);
    return true;
}

std::shared_ptr<TSMessage> TSMessageCue::message() const
{
    // The cache spares repeated calls the search. Once the message is destroyed the lock yields
    // null, and the list is searched again by UUID; the first match wins.
    if (auto cached = m_message.lock())
        return cached;
    for (const auto& candidate : allMessages())
        if (candidate && candidate->uuid() == m_messageUUID) {
            m_message = candidate;
            return candidate;
        }
    return nullptr;
}

void TSMessageCue::setMessage(const std::shared_ptr<TSMessage>& message)
{
    if (message == m_message.lock())
        return;
    // The pointer is stored before the UUID, so an observer of messageUUID that asks for message()
    // already gets the new one.
    m_message = message;
    setMessageUUID(message ? message->uuid() : QString());
}

void TSMessageCue::_setMessageUUID(const QString& uuid)
{
    // The old value is captured before the change. Undo calls this same method, which registers
    // the value it replaces in turn, and so provides redo.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_messageUUID](TSMessageCue& cue) { cue._setMessageUUID(old); });
    changeValueForKey(kMessageUUID, m_messageUUID, uuid);
}

void TSMessageCue::setMessageUUID(const QString& uuid)
{
    _setMessageUUID(uuid);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("setMessageUUID"));
}

void TSMessageCue::_setValues(const Values& values)
{
    // The undo step holds the old dictionary's pointer, not a copy of its contents. A change that
    // should be undoable must therefore pass in a new dictionary rather than edit the current one.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_values](TSMessageCue& cue) { cue._setValues(old); });
    changeValueForKey(kValues, m_values, values);
}

void TSMessageCue::setValues(const Values& values)
{
    _setValues(values);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("setValues"));
}

void TSMessageCue::setInputControllerFactory(InputControllerFactory factory)
{
    messageInputControllerFactory() = std::move(factory);
}

QWidget* TSMessageCue::inputController()
{
    // The factory needs a shared pointer to the cue, so a cue not owned by one gets null.
    auto self = std::static_pointer_cast<TSMessageCue>(weak_from_this().lock());
    return messageInputControllerFactory() && self ? messageInputControllerFactory()(self) : nullptr;
}

void TSMessageCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // A source of another class passes on only the base properties. Direct assignment records no
    // undo step for these fields.
    if (const auto* other = dynamic_cast<const TSMessageCue*>(&source)) {
        m_messageUUID = other->m_messageUUID;
        m_message = other->m_message;
        // One dictionary for both.
        m_values = other->m_values;
    }
}

TSXMLElement TSMessageCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(kMessageUUID, m_messageUUID));
    // An empty dictionary is still written; only a null one leaves out the child.
    if (m_values) {
        TSXMLElement values = TSXMLCollections::dictionaryElement(*m_values);
        values.setAttribute(TSXMLNames::ivarName, kValues);
        element.addChild(values);
    }
    return element;
}

void TSMessageCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // Reading registers nothing: the cue is not in a document yet.
    m_messageUUID = TSXMLReading::attributeText(element, kMessageUUID);
    // Without a values child, the dictionary the cue already has stays in place.
    for (const TSXMLElement& child : element.childElements())
        if (TSXMLReading::attributeText(child, TSXMLNames::ivarName) == kValues)
            m_values = std::make_shared<QVariantMap>(TSXMLCollections::dictionaryWithTSXMLNode(child));
    // Clearing the cache forces a lookup by the UUID just read. message() caches what it finds, so
    // setMessage sees the same pointer and returns without an undo step. If nothing matches, both
    // sides are null and the UUID is kept for a later lookup.
    m_message.reset();
    setMessage(message());
}

TSXMLElement TSMessageCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSMessageCue"));
}

TSXMLElement TSMessageCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSMessageCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.childReferences = {QStringLiteral("dictionary")};
    type.maxOccurs = QStringLiteral("1");
    type.attributes = {{kMessageUUID, QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSMessageCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSMessageCue>(QStringLiteral("TSMessageCue"));
}
