/*
 * Keeps the settings of a live video cue and its two owned objects, the live element and the
 * transition, and carries them through key access, undo, copying and XML. Element, date and
 * transition have getters and setters that work under m_lock, while the target zone goes through
 * an undoable setter. Copying and XML reading assign the fields directly and so register no undo
 * step here. The editing widget comes from a factory that must be installed beforehand.
 */
#include "TSLiveVideoCue.h"

#include "TSLockedValue.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

TSLiveVideoCue::TSLiveVideoCue()
{
    setDisplayName(QStringLiteral("Live Video"));
}

TSLiveVideoCue::~TSLiveVideoCue() = default;

namespace {
TSLiveVideoCue::InputControllerFactory& liveVideoInputControllerFactory()
{
    // A function-local static is built on first use, so the factory can be installed even while
    // other static objects are still being initialised.
    static TSLiveVideoCue::InputControllerFactory factory;
    return factory;
}
} // namespace

void TSLiveVideoCue::setInputControllerFactory(InputControllerFactory factory)
{
    liveVideoInputControllerFactory() = std::move(factory);
}

QWidget* TSLiveVideoCue::inputController()
{
    const InputControllerFactory& factory = liveVideoInputControllerFactory();
    // The factory gets a shared pointer to the cue, so the cue must already be owned by one.
    // Called on a cue without such an owner, or before a factory is installed, this gives null.
    auto self = std::static_pointer_cast<TSLiveVideoCue>(weak_from_this().lock());
    if (!factory || !self)
        return nullptr;
    return factory(self);
}

void TSLiveVideoCue::registerKeys(TSKeyRegistrar<TSLiveVideoCue>& keys)
{
    using C = TSLiveVideoCue;
    // targetZoneUUID is marked for manual notification because its setter makes the change through
    // changeValueForKey.
    keys.key(QStringLiteral("behavior"), &C::behavior, &C::setBehavior)
        .key(QStringLiteral("alignment"), &C::alignment, &C::setAlignment)
        .key(QStringLiteral("element"), &C::element, &C::setElement)
        .key(QStringLiteral("dateAdded"), &C::dateAdded, &C::setDateAdded)
        .key(QStringLiteral("transitionObject"), &C::transitionObject, &C::setTransitionObject)
        .key(QStringLiteral("targetZoneUUID"), &C::targetZoneUUID, &C::setTargetZoneUUID)
        .key(QStringLiteral("parentZoneUUIDForPasteboard"), &C::parentZoneUUIDForPasteboard,
             &C::setParentZoneUUIDForPasteboard)
        .manualNotification(QStringLiteral("targetZoneUUID"));
}

std::shared_ptr<TSLiveVideoElement> TSLiveVideoCue::element() const
{
    return lockedValue(m_lock, m_element);
}

void TSLiveVideoCue::setElement(const std::shared_ptr<TSLiveVideoElement>& element)
{
    setLockedValue(*this, m_lock, QStringLiteral("element"), m_element, element);
}

QDateTime TSLiveVideoCue::dateAdded() const
{
    return lockedValue(m_lock, m_dateAdded);
}

void TSLiveVideoCue::setDateAdded(const QDateTime& date)
{
    setLockedValue(*this, m_lock, QStringLiteral("dateAdded"), m_dateAdded, date);
}

std::shared_ptr<TSTransition> TSLiveVideoCue::transitionObject() const
{
    return lockedValue(m_lock, m_transitionObject);
}

void TSLiveVideoCue::setTransitionObject(const std::shared_ptr<TSTransition>& transition)
{
    setLockedValue(*this, m_lock, QStringLiteral("transitionObject"), m_transitionObject, transition);
}

QString TSLiveVideoCue::parentZoneUUIDForPasteboard() const
{
    return lockedValue(m_lock, m_parentZoneUUIDForPasteboard);
}

void TSLiveVideoCue::setParentZoneUUIDForPasteboard(const QString& uuid)
{
    // Stored under the lock without setLockedValue, so unlike the setters above it passes no key
    // along.
    std::lock_guard lock(m_lock);
    m_parentZoneUUIDForPasteboard = uuid;
}

void TSLiveVideoCue::_setTargetZoneUUID(const QString& uuid)
{
    // The old value must be captured before the change below. The undo step calls this same
    // method, which registers the opposite step in turn: after a change from A to B, undo sets A
    // and leaves a step that sets B, which is the redo.
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_targetZoneUUID](TSLiveVideoCue& cue) { cue._setTargetZoneUUID(old); });
    changeValueForKey(QStringLiteral("targetZoneUUID"), m_targetZoneUUID, uuid.isNull() ? QStringLiteral("") : uuid);
}

void TSLiveVideoCue::setTargetZoneUUID(const QString& uuid)
{
    // The action name is given here and not in _setTargetZoneUUID, so replaying an undo step
    // doesn't name it again.
    _setTargetZoneUUID(uuid);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Target Zone"));
}

void TSLiveVideoCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    const auto* other = dynamic_cast<const TSLiveVideoCue*>(&source);
    // A source of another cue class gives only what TSCue copies.
    if (!other)
        return;
    // The element and transition are fetched and the element copied before this cue's lock is
    // taken, as the source's getters take its own lock.
    const auto element = other->element();
    const auto transition = other->transitionObject();
    std::shared_ptr<TSLiveVideoElement> copied =
        element ? std::static_pointer_cast<TSLiveVideoElement>(element->copy()) : nullptr;
    // The copy must point to this cue, not to the source's. If no shared pointer owns this cue
    // yet, the parent set here is null.
    if (copied)
        copied->setParentCue(weak_from_this().lock());
    m_behavior = other->m_behavior;
    m_alignment = other->m_alignment;
    m_targetZoneUUID = other->m_targetZoneUUID;
    std::lock_guard lock(m_lock);
    m_element = copied;
    m_dateAdded = other->dateAdded();
    // A source without a transition still gives this cue a new default one, so the field isn't
    // null after a copy.
    m_transitionObject = transition ? transition->copy() : std::make_shared<TSTransition>();
}

TSXMLElement TSLiveVideoCue::tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("behavior"), m_behavior));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("alignment"), m_alignment));
    element.addAttribute(tsAttributeWithNameDateValue(QStringLiteral("dateAdded"), dateAdded()));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("targetZoneUUID"), m_targetZoneUUID));
    if (const auto live = this->element()) {
        TSXMLElement child = live->tsXMLElement();
        // The ivarName attribute says which field the child belongs to; deserializeWithTSXMLNode
        // sorts the children by it, not by their tag.
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("element")));
        element.addChild(child);
    }
    const auto transition = transitionObject();
    // A transition of type -1 isn't written, so a cue read back from this XML keeps the transition
    // it had before reading.
    if (transition && transition->transitionType() != -1) {
        TSXMLElement child = transition->tsXMLElement();
        if (!child.isNull()) {
            child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("transitionObject")));
            element.addChild(child);
        }
    }
    // The zone is taken from the parent node at the moment of writing, not from
    // m_parentZoneUUIDForPasteboard, which holds what a reader or the setter put there. A cue
    // without a parent passes a null string.
    if (includeForPasteboard) {
        const auto node = parentNode();
        element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("parentZoneUUIDForPasteboard"),
                                                            node ? node->targetZoneUUID() : QString()));
    }
    return element;
}

void TSLiveVideoCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    m_behavior = TSXMLInt32Value(attributeText(element, QStringLiteral("behavior")));
    m_alignment = TSXMLInt32Value(attributeText(element, QStringLiteral("alignment")));
    m_dateAdded = TSXMLValue::dateFromXMLString(attributeString(element, QStringLiteral("dateAdded")));
    m_targetZoneUUID = attributeString(element, QStringLiteral("targetZoneUUID"));
    // Only the pasteboard form has this attribute; with any other XML the field keeps its value.
    if (hasAttribute(element, QStringLiteral("parentZoneUUIDForPasteboard")))
        m_parentZoneUUIDForPasteboard = attributeText(element, QStringLiteral("parentZoneUUIDForPasteboard"));
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == QLatin1String("element")) {
            // The child's tag picks the class from the registry, so that class must be registered
            // before reading. An unregistered tag, or an object that isn't a TSLiveVideoElement,
            // leaves m_element as it was.
            if (auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(child.name())) {
                if (auto live = TSXMLObjectCast<TSLiveVideoElement>(factory(child))) {
                    live->setParentCue(weak_from_this().lock());
                    m_element = live;
                }
            }
            // True marks the child as belonging to this class even when no object could be made
            // from it; false, at the end, is for names this class doesn't know.
            return true;
        }
        if (ivarName == QLatin1String("transitionObject")) {
            // A failed read keeps the present transition instead of replacing it with null.
            if (auto transition = TSTransition::initWithTSXMLNode(child))
                m_transitionObject = transition;
            return true;
        }
        return false;
    });
}

TSXMLElement TSLiveVideoCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSLiveVideoCue"));
}

TSXMLElement TSLiveVideoCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSLiveVideoCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.childReferences = {QStringLiteral("TSLiveVideoElement"), QStringLiteral("TSTransition")};
    // These are the attributes of the ordinary form. parentZoneUUIDForPasteboard isn't among them,
    // as it is added only for the pasteboard.
    type.attributes = {{QStringLiteral("behavior"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("alignment"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("dateAdded"), QStringLiteral("dateTime-or-empty"), true},
                       {QStringLiteral("targetZoneUUID"), QStringLiteral("xs:string"), false}};
    return type.element();
}

void TSLiveVideoCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSLiveVideoCue>(QStringLiteral("TSLiveVideoCue"));
}
