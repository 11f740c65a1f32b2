/*
 * Links a cue to a clock through the clock's uuid, which is what gets copied and written to XML,
 * while m_timer is a weak shortcut to the clock object. When the shortcut is empty, timer() asks
 * the shared TSClockController for the uuid and keeps what it finds. m_mutex guards the uuid and
 * is released before observers are told of a change.
 */
#include "TSTimerCue.h"

#include "TSClock.h"
#include "TSClockController.h"
#include "TSCueReplacementRules.h"
#include "TSDisplaySlide.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

TSTimerCue::TSTimerCue()
{
    setDisplayName(QStringLiteral("Timer"));
    setActionType(actionStart);
}

TSTimerCue::~TSTimerCue() = default;

namespace {
TSTimerCue::InputControllerFactory& inputControllerFactory()
{
    // One factory serves all cues. As a function-local static it is built on first use, so
    // registration does not depend on the order of static initialisation.
    static TSTimerCue::InputControllerFactory factory;
    return factory;
}
} // namespace

void TSTimerCue::setInputControllerFactory(InputControllerFactory factory) { inputControllerFactory() = std::move(factory); }

QWidget* TSTimerCue::inputController()
{
    const InputControllerFactory& factory = inputControllerFactory();
    // The factory needs shared ownership of the cue; a cue not held by a shared_ptr, such as one
    // on the stack, gets no view.
    auto self = std::static_pointer_cast<TSTimerCue>(weak_from_this().lock());
    if (!factory || !self)
        return nullptr;
    return factory(self);
}

std::shared_ptr<TSTimerCue> TSTimerCue::initWithTimer(const std::shared_ptr<TSClock>& clock)
{
    auto cue = std::make_shared<TSTimerCue>();
    cue->setTimer(clock);
    return cue;
}

void TSTimerCue::registerKeys(TSKeyRegistrar<TSTimerCue>& keys)
{
    keys.key(QStringLiteral("timerUUID"), &TSTimerCue::timerUUID, &TSTimerCue::setTimerUUID);
}

QString TSTimerCue::timerUUID() const
{
    std::lock_guard lock(m_mutex);
    return m_timerUUID;
}

void TSTimerCue::setTimerUUID(const QString& uuid)
{
    willChangeValueForKey(QStringLiteral("timerUUID"));
    {
        // The lock must end before didChangeValueForKey, since an observer that reads timerUUID()
        // would otherwise block on it.
        std::lock_guard lock(m_mutex);
        m_timerUUID = uuid;
    }
    didChangeValueForKey(QStringLiteral("timerUUID"));
}

std::shared_ptr<TSClock> TSTimerCue::timer() const
{
    if (auto held = m_timer.lock())
        return held;
    auto found = TSClockController::sharedController().clockWithUUID(timerUUID());
    // A failed lookup is not remembered, so a clock added later is found by a later call. Once a
    // held clock is destroyed, the weak pointer empties and the search starts again.
    if (found)
        m_timer = found;
    return found;
}

void TSTimerCue::setTimer(const std::shared_ptr<TSClock>& clock)
{
    // Returning early keeps observers of timerUUID from being told about a change that did not
    // happen.
    if (clock == m_timer.lock() && clock)
        return;
    m_timer = clock;
    if (clock)
        setTimerUUID(clock->uuid());
}

QString TSTimerCue::displayName() const
{
    // Looked up by uuid only: a cue read from a document finds its clock on first use.
    if (auto held = m_timer.lock())
        return held->name();
    // Without a uuid the controller is not asked, and the cue's own name is shown, "Timer" unless
    // it was renamed.
    if (!timerUUID().isEmpty()) {
        if (auto found = timer())
            return found->name();
    }
    return TSCue::displayName();
}

QString TSTimerCue::description() const
{
    return QStringLiteral("<TSTimerCue: %1>, name:%2, timerUUID:%3").arg(UUID(), displayName(), timerUUID());
}

void TSTimerCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    if (const auto* other = dynamic_cast<const TSTimerCue*>(&source)) {
        // The source's lock is released before this cue's lock is taken, so the two are never held
        // together. A source of another class contributes just the base properties.
        setTimerUUID(other->timerUUID());
        m_timer = other->m_timer;
    }
}

TSXMLElement TSTimerCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    element.setName(QStringLiteral("TSTimerCue"));
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("timerUUID"), timerUUID()));
    return element;
}

void TSTimerCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    // The clock itself is found again by uuid when first asked for.
    std::lock_guard lock(m_mutex);
    // Assigned directly, without the change notifications that setTimerUUID sends.
    m_timerUUID = attributeString(element, QStringLiteral("timerUUID"));
}

TSXMLElement TSTimerCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTimerCue"));
}

TSXMLElement TSTimerCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTimerCue");
    type.baseClassName = QStringLiteral("TSCue");
    // Must name the same attribute that tsXMLElement writes and deserializeWithTSXMLNode reads.
    type.attributes = {{QStringLiteral("timerUUID"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSTimerCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTimerCue>(QStringLiteral("TSTimerCue"));
    TSRegisterCueReplacementRule(
        QStringLiteral("TSTimerCue"), [](const TSCue& existing, const TSCue& added) -> std::optional<bool> {
            // The answer has three states. An existing cue of another class gives no answer; an
            // existing timer cue for clock A gives true for an added timer cue for A, and false
            // for one for B or for a cue of another class.
            const auto* e = dynamic_cast<const TSTimerCue*>(&existing);
            if (!e)
                return std::nullopt;
            const auto* n = dynamic_cast<const TSTimerCue*>(&added);
            return n && n->timerUUID() == e->timerUUID();
        });
}
