/*
 * Holds the settings of one transition, announces and records their changes for undo, and turns
 * them into names, XML and the engine's type numbers. A public setter calls its private twin,
 * which registers the old value with the undo manager and then changes the field; the manager is
 * found through the weak document link, so an unattached transition has none. Loading from XML,
 * copying and updateGroupIndex() write the fields directly and bypass that path. The attribute
 * names and the field list recur in the copy, both XML writers, the reader and the schema, which
 * have to change together.
 */
#include "TSTransition.h"

#include "TSDisplayElement.h"
#include "TSDocument.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QLocale>
#include <typeinfo>

using namespace TSXMLAttributes;

namespace {

// The two types that take motion and the centre cell. Motion and direction queries as well as
// translateForDirection() rest on this one test.
bool isCentreType(qint64 type) { return type == 91 || type == 101; }

// Knows the base types only. A number that translateForDirection() has already combined with a
// direction, such as 113, has no entry and gives null, which nameForType() turns into a null
// string.
const char* nameKeyForType(qint64 type)
{
    switch (type) {
    case -1: return "TS_TRANSITION_DEFAULT";
    case 0: return "TS_TRANSITION_DESSOLVE";
    case 1: return "TS_TRANSITION_CUBE";
    case 2: return "TS_TRANSITION_FLIP";
    case 3: return "TS_TRANSITION_DOOR";
    case 4: return "TS_TRANSITION_SWAP";
    case 6: return "TS_TRANSITION_RIPPLE";
    case 7: return "TS_TRANSITION_FADE";
    case 8: return "TS_TRANSITION_IRIS";
    case 10: return "TS_TRANSITION_CUT";
    case 91: return "TS_TRANSITION_CENTER_FLY";
    case 101: return "TS_TRANSITION_CENTER";
    case 110: return "TS_TRANSITION_WIPE";
    case 120: return "TS_TRANSITION_MOVE";
    case 130: return "TS_TRANSITION_PUSH";
    case 140: return "TS_TRANSITION_REVEAL";
    default: return nullptr;
    }
}

} // namespace

TSTransition::TSTransition() = default;

TSTransition::~TSTransition() = default;

void TSTransition::registerKeys(TSKeyRegistrar<TSTransition>& keys)
{
    // Keys given a getter and a setter can be written by name, which
    // populateValuesFromDictionary() needs for the visual ones. The keys with a getter alone are
    // computed values. The spellings must match keysForValuesToObserve() and the strings used in
    // the setters.
    keys.key(QStringLiteral("transitionType"), &TSTransition::transitionType, &TSTransition::setTransitionType)
        .key(QStringLiteral("transitionDirection"), &TSTransition::transitionDirection, &TSTransition::setTransitionDirection)
        .key(QStringLiteral("transitionDuration"), &TSTransition::transitionDuration, &TSTransition::setTransitionDuration)
        .key(QStringLiteral("motionEnabled"), &TSTransition::motionEnabled, &TSTransition::setMotionEnabled)
        .key(QStringLiteral("motionDuration"), &TSTransition::motionDuration, &TSTransition::setMotionDuration)
        .key(QStringLiteral("motionSpeed"), &TSTransition::motionSpeed, &TSTransition::setMotionSpeed)
        .key(QStringLiteral("slideBuildAction"), &TSTransition::slideBuildAction, &TSTransition::setSlideBuildAction)
        .key(QStringLiteral("slideBuildDelay"), &TSTransition::slideBuildDelay, &TSTransition::setSlideBuildDelay)
        .key(QStringLiteral("groupIndex"), &TSTransition::groupIndex, &TSTransition::setGroupIndex)
        .key(QStringLiteral("orderIndex"), &TSTransition::orderIndex, &TSTransition::setOrderIndex)
        .key(QStringLiteral("transitionName"), &TSTransition::transitionName)
        .key(QStringLiteral("transitionNameWithDirection"), &TSTransition::transitionNameWithDirection)
        .key(QStringLiteral("transitionIn"), &TSTransition::transitionIn)
        .key(QStringLiteral("specialTransitionType"), &TSTransition::specialTransitionType)
        .key(QStringLiteral("hasMotion"), &TSTransition::hasMotion)
        .key(QStringLiteral("allDirectionsAvailable"), &TSTransition::allDirectionsAvailable)
        .key(QStringLiteral("hasDirection"), &TSTransition::hasDirection)
        .key(QStringLiteral("cornerDirectionsAvailable"), &TSTransition::cornerDirectionsAvailable)
        .key(QStringLiteral("iconImage"), &TSTransition::iconImage);
    // These four answers are worked out from the type alone, so a change of type is also a change
    // of each of them.
    for (const char* key : {"hasMotion", "hasDirection", "cornerDirectionsAvailable", "allDirectionsAvailable"})
        keys.dependsOn(QString::fromLatin1(key), {QStringLiteral("transitionType")});
    // The private setters announce their keys themselves.
    for (const QString& key : keysForValuesToObserve())
        keys.manualNotification(key);
    // The build keys are not among the visual keys of keysForValuesToObserve(), so they need their
    // own pass; their private setters announce them in the same way.
    for (const char* key : {"slideBuildAction", "slideBuildDelay", "groupIndex", "orderIndex"})
        keys.manualNotification(QString::fromLatin1(key));
}

// Keeps the member defaults: type -1, direction 3 and a duration of 1.0, with no document or
// parent.
std::shared_ptr<TSTransition> TSTransition::blankTransition() { return std::make_shared<TSTransition>(); }

// The type here is 0, dissolve, and not -1, the type that carries the name "default". The new
// object has no document yet, so this first change finds no undo manager.
std::shared_ptr<TSTransition> TSTransition::defaultTransition()
{
    auto transition = std::make_shared<TSTransition>();
    transition->setTransitionType(0);
    return transition;
}

// Starts from a blank transition, so a key missing from the dictionary leaves the member default
// in place.
std::shared_ptr<TSTransition> TSTransition::transitionObjectWithDictionary(const QVariantMap& dictionary)
{
    auto transition = blankTransition();
    transition->populateValuesFromDictionary(dictionary);
    return transition;
}

// The list serves two callers: registerKeys() marks these keys as announced by hand, and
// populateValuesFromDictionary() accepts these keys and no others. A key added here therefore
// needs a registered setter that announces its own change.
const QStringList& TSTransition::keysForValuesToObserve()
{
    static const QStringList keys = {
        QStringLiteral("transitionType"), QStringLiteral("transitionDuration"), QStringLiteral("transitionDirection"),
        QStringLiteral("motionEnabled"),  QStringLiteral("motionDuration"),     QStringLiteral("motionSpeed"),
    };
    return keys;
}

QString TSTransition::pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.transitionInfo"); }

QStringList TSTransition::readableTypesForPasteboard() { return {pasteboardType()}; }

// Setters.

void TSTransition::_setTransitionType(qint64 type)
{
    const qint64 old = m_transitionType;
    // The old value is captured before the field changes. The undo step runs this same method, so
    // undoing registers the opposite step in turn.
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTransition& t) { t._setTransitionType(old); });
    willChangeValueForKey(QStringLiteral("transitionType"));
    // The name with direction is derived from the type, so it is announced along with it. The two
    // announcements nest: the last one opened is the first one closed, and the field changes
    // inside both.
    willChangeValueForKey(QStringLiteral("transitionNameWithDirection"));
    m_transitionType = type;
    didChangeValueForKey(QStringLiteral("transitionNameWithDirection"));
    didChangeValueForKey(QStringLiteral("transitionType"));
}

// The action name is set here and not in the private setter, so an undo step, which calls the
// private one, does not set a name again.
void TSTransition::setTransitionType(qint64 type)
{
    _setTransitionType(type);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_TRANSITION_TYPE"));
}

// Generates the private and public setter of one field. The private one registers the old value
// and then changes the field with notification; the public one adds the action name. For example,
// setMotionSpeed(2.0) on a speed of 0.0 registers a step that calls _setMotionSpeed(0.0). The undo
// step must go through Private, since Public would set the action name while undoing. The type
// setter is written out above because it announces a second key.
#define TS_TRANSITION_SETTER(Public, Private, Type, Field, Key, ActionKey)                                           \
    void TSTransition::Private(Type value)                                                                            \
    {                                                                                                                 \
        const Type old = Field;                                                                                       \
        TSModelUndo::registerUndo(undoManager(), this, [old](TSTransition& t) { t.Private(old); });                   \
        changeValueForKey(QStringLiteral(Key), Field, value);                                                         \
    }                                                                                                                 \
    void TSTransition::Public(Type value)                                                                             \
    {                                                                                                                 \
        Private(value);                                                                                               \
        TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName(ActionKey));                       \
    }

TS_TRANSITION_SETTER(setTransitionDuration, _setTransitionDuration, double, m_transitionDuration, "transitionDuration",
                     "TS_TRANSITION_DURATION")
TS_TRANSITION_SETTER(setTransitionDirection, _setTransitionDirection, qint32, m_transitionDirection,
                     "transitionDirection", "TS_TRANSITION_DIRECTION")
TS_TRANSITION_SETTER(setMotionEnabled, _setMotionEnabled, bool, m_motionEnabled, "motionEnabled", "TS_MOTION_ENABLED")
TS_TRANSITION_SETTER(setMotionDuration, _setMotionDuration, double, m_motionDuration, "motionDuration", "TS_MOTION_DURATION")
TS_TRANSITION_SETTER(setMotionSpeed, _setMotionSpeed, double, m_motionSpeed, "motionSpeed", "TS_MOTION_SPEED")
TS_TRANSITION_SETTER(setSlideBuildDelay, _setSlideDelay, double, m_slideBuildDelay, "slideBuildDelay",
                     "TS_SLIDE_BUILD_DELAY")
TS_TRANSITION_SETTER(setGroupIndex, _setGroupIndex, quint64, m_groupIndex, "groupIndex", "TS_SLIDE_BUILD_ORDER")
TS_TRANSITION_SETTER(setOrderIndex, _setOrderIndex, quint64, m_orderIndex, "orderIndex", "TS_SLIDE_BUILD_ORDER")

#undef TS_TRANSITION_SETTER

void TSTransition::_setSlideBuildAction(qint32 action)
{
    // Written by hand without a macro twin, because the public setter below treats action 0 as a
    // special case.
    const qint32 old = m_slideBuildAction;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTransition& t) { t._setSlideBuildAction(old); });
    changeValueForKey(QStringLiteral("slideBuildAction"), m_slideBuildAction, action);
}

// An element without a build action belongs to no click group, so clearing the action clears the
// group too; the order index stays as it is. The grouping makes both changes one undo step: from
// action 1 in group 2, a single undo brings back both values.
void TSTransition::setSlideBuildAction(qint32 action)
{
    TSUndoManager* undo = undoManager();
    if (action == 0) {
        if (undo)
            undo->beginUndoGrouping();
        // The private setters are used so that the name of the group change is not set along the
        // way; the one name for the whole step follows at the end.
        _setGroupIndex(0);
        _setSlideBuildAction(0);
        if (undo)
            undo->endUndoGrouping();
    } else {
        _setSlideBuildAction(action);
    }
    TSModelUndo::setActionName(undo, TSModelUndo::localizedActionName("TS_SLIDE_BUILD_ACTION"));
}

// Links.

std::shared_ptr<TSDocument> TSTransition::document() const { return m_document.lock(); }

// Held weakly, so a transition does not keep its document alive. undoManager() starts to answer
// once this link is set and answers null again when the document is gone.
void TSTransition::setDocument(const std::shared_ptr<TSDocument>& document) { m_document = document; }

TSDisplayElement* TSTransition::parentElement() const
{
    // The token is tested before the raw pointer is handed out, since the pointer itself does not
    // show that its element has been destroyed.
    return m_parentToken.expired() ? nullptr : m_parentElement;
}

// Pointer and token are set together and must stay a pair. A null element stores an empty token,
// which counts as expired, so parentElement() answers null.
void TSTransition::setParentElement(TSDisplayElement* element)
{
    m_parentElement = element;
    m_parentToken = element ? element->lifetimeToken() : std::weak_ptr<void>();
}

std::shared_ptr<TSTransition> TSTransition::previousObject() const { return m_previousObject.lock(); }

void TSTransition::setPreviousObject(const std::shared_ptr<TSTransition>& transition) { m_previousObject = transition; }

std::shared_ptr<TSTransition> TSTransition::nextObject() const { return m_nextObject.lock(); }

void TSTransition::setNextObject(const std::shared_ptr<TSTransition>& transition) { m_nextObject = transition; }

// Computed values.

QString TSTransition::nameForType(qint64 type) const
{
    const char* key = nameKeyForType(type);
    return key ? TSModelUndo::localizedActionName(key) : QString();
}

QString TSTransition::transitionName() const { return nameForType(m_transitionType); }

QString TSTransition::transitionNameWithDirection() const
{
    const QString name = transitionName();
    // A type without a name stays a null string here instead of becoming a bare ": In" or ": Out".
    if (name.isNull())
        return QString();
    return name + (transitionIn() ? QStringLiteral(": In") : QStringLiteral(": Out"));
}

// Decided by identity: true only if the live parent holds this very object as its in transition. A
// copy has no parent, so it answers false and its name with direction ends in ": Out".
bool TSTransition::transitionIn() const
{
    const TSDisplayElement* parent = parentElement();
    return parent && parent->transitionInObject().get() == this;
}

// The text is built from the parent's current state at each call. With reveal type 1 and a click
// count of 3 it reads "3 Bullet Reveal(s)".
QString TSTransition::specialTransitionType() const
{
    const TSDisplayElement* parent = parentElement();
    if (!parent)
        return QStringLiteral("");
    // Only text elements reveal; every other element answers reveal type 0.
    switch (parent->revealType()) {
    case 1: return QStringLiteral("%1 Bullet Reveal(s)").arg(parent->maxClickCount());
    case 2: return QStringLiteral("%1 Text Reveal(s)").arg(parent->maxClickCount());
    default: return QStringLiteral("");
    }
}

bool TSTransition::hasMotion() const { return isCentreType(m_transitionType); }

bool TSTransition::allDirectionsAvailable() const { return isCentreType(m_transitionType); }

// Lists the base types that translateForDirection() can combine with a direction. A type added
// here needs a branch there as well, or its number passes through unchanged.
bool TSTransition::hasDirection() const
{
    switch (m_transitionType) {
    case 91: case 101: case 110: case 120: case 130: case 140: return true;
    default: return false;
    }
}

// Push, type 130, moves along the four edges only, in line with the four directions that
// translateForDirection() maps for it.
bool TSTransition::cornerDirectionsAvailable() const { return hasDirection() && m_transitionType != 130; }

QImage TSTransition::iconImage() const
{
    return TSMediaCueTransitionImageTransformer().transformedValue(QVariant::fromValue(m_transitionType)).value<QImage>();
}

TSUndoManager* TSTransition::undoManager() const
{
    const std::shared_ptr<TSDocument> doc = document();
    return doc ? doc->undoManager() : nullptr;
}

void TSTransition::populateValuesFromDictionary(const QVariantMap& dictionary)
{
    TSUndoManager* undo = undoManager();
    // Remembers whether registration was on, so that a caller who had already switched it off
    // finds it still off afterwards.
    const bool wasEnabled = undo && undo->isUndoRegistrationEnabled();
    if (wasEnabled)
        undo->disableUndoRegistration();
    // Only the visual keys are looked up; an entry such as groupIndex in the dictionary is
    // ignored. The values go in through the key setters, so observers still hear of them.
    for (const QString& key : keysForValuesToObserve())
        if (dictionary.contains(key))
            setValueForKey(key, dictionary.value(key));
    if (wasEnabled)
        undo->enableUndoRegistration();
}

// Folds type and direction into one number, since the engine's form has no separate direction.
// Without a direction the receiver itself comes back, so a caller must not change the result as if
// it were its own copy.
std::shared_ptr<TSTransition> TSTransition::translateForDirection() const
{
    if (!hasDirection()) {
        // The receiver itself; a transition no shared_ptr owns answers a copy.
        if (auto self = std::const_pointer_cast<TSTransition>(weak_from_this().lock()))
            return self;
        return copy();
    }
    // The changes go to a copy, and the receiver keeps its base type. The copy has no document, so
    // the setters below find no undo manager and leave the document's undo history alone.
    std::shared_ptr<TSTransition> result = copy();
    // Motion applies to the centre types only; it is switched off for the rest and restored at the
    // end for those two.
    result->setMotionEnabled(false);
    const qint64 type = m_transitionType;
    const qint32 direction = m_transitionDirection;
    qint64 translated = type;
    if (type == 110 || type == 120 || type == 140) {
        // Directions 0 to 7 are added as they stand. These types have no number for the centre
        // cell, so 8 is treated like 3: a wipe gives 113 for both.
        translated = direction == 8 ? type + 3 : type + direction;
    } else if (isCentreType(type)) {
        // The centre types number all nine cells row by row, with the centre as the fifth. The
        // outer cells before it keep their index and those after it move up by one: for 91,
        // direction 3 gives 94, direction 8 gives 95 and direction 4 gives 96.
        if (direction == 8)
            translated = type + 4;
        else if (quint32(direction) < 4)
            translated = type + direction;
        else
            translated = type + direction + 1;
    } else if (type == 130) {
        // Push has four numbers, one for each edge cell of the grid: 1 above, 3 left, 4 right and
        // 6 below. A corner or the centre falls back to 130, the number of direction 3.
        switch (direction) {
        case 1: translated = 132; break;
        case 3: translated = 130; break;
        case 4: translated = 131; break;
        case 6: translated = 133; break;
        default: translated = 130; break;
        }
    }
    result->setTransitionType(translated);
    if (isCentreType(type))
        result->setMotionEnabled(m_motionEnabled);
    return result;
}

void TSTransition::updateGroupIndex(quint64 group, quint64 order, qint32 action)
{
    m_groupIndex = group;
    m_orderIndex = order;
    m_slideBuildAction = action;
}

// Copies the settings and none of the links: document, parent and neighbours stay as they were in
// the receiver. The fields are written directly, without undo or notification. A new setting has
// to be added here, or copies lose it.
void TSTransition::copyPropertiesFrom(const TSTransition& other)
{
    m_transitionType = other.m_transitionType;
    m_transitionDirection = other.m_transitionDirection;
    m_motionEnabled = other.m_motionEnabled;
    m_transitionDuration = other.m_transitionDuration;
    m_motionDuration = other.m_motionDuration;
    m_motionSpeed = other.m_motionSpeed;
    m_slideBuildAction = other.m_slideBuildAction;
    m_slideBuildDelay = other.m_slideBuildDelay;
    m_groupIndex = other.m_groupIndex;
    m_orderIndex = other.m_orderIndex;
}

void TSTransition::duplicatePropertiesFrom(const TSTransition& other) { copyPropertiesFrom(other); }

std::shared_ptr<TSTransition> TSTransition::copy() const
{
    auto transition = std::make_shared<TSTransition>();
    transition->copyPropertiesFrom(*this);
    return transition;
}

std::shared_ptr<TSTransition> TSTransition::duplicate() const
{
    auto transition = std::make_shared<TSTransition>();
    transition->duplicatePropertiesFrom(*this);
    return transition;
}

QString TSTransition::description() const
{
    // The casts give each argument the exact type its format letter expects, which a variadic call
    // does not check by itself.
    return QString::asprintf("TSTransition %p Type: %lld group: %d index: %d", static_cast<const void*>(this),
                             static_cast<long long>(m_transitionType), int(m_groupIndex), int(m_orderIndex));
}

QStringList TSTransition::writableTypesForPasteboard() const { return {pasteboardType()}; }

int TSTransition::writingOptionsForType(const QString&) { return 512; }

QVariant TSTransition::pasteboardPropertyListForType(const QString& type) const
{
    // Any other type gets an invalid QVariant; the XML is built only when the transition's own
    // type is asked for.
    if (type != pasteboardType())
        return QVariant();
    return tsXMLElement().xmlStringWithOptions(TSXMLNodePrettyPrint);
}

// XML.

TSXMLElement TSTransition::tsXMLElement() const
{
    // Builds the element as a tree. Names, order and value kinds match writeTSXMLElement(), so
    // both ways describe a transition alike; keep the two lists in step.
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("transitionType"), m_transitionType));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("transitionDirection"), m_transitionDirection));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("transitionDuration"), m_transitionDuration));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("motionEnabled"), m_motionEnabled));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("motionDuration"), m_motionDuration));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("motionSpeed"), m_motionSpeed));
    // The unsigned indexes are written as signed numbers; the reader casts them back.
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("groupIndex"), qint64(m_groupIndex)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("orderIndex"), qint64(m_orderIndex)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("slideBuildAction"), m_slideBuildAction));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("slideBuildDelay"), m_slideBuildDelay));
    return element;
}

void TSTransition::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName,
                                     const QString& extraValue) const
{
    // This fast path knows the attributes of this class alone. An object of a derived class goes
    // to the general writer, since the fixed list below would leave out whatever that class adds.
    if (typeid(*this) != typeid(TSTransition)) {
        TSXMLSerializing::writeTSXMLElement(writer, extraName, extraValue);
        return;
    }
    using namespace TSXMLStreaming;
    writer.startElement(tsXMLClassName());
    writeIntegerAttribute(writer, QLatin1StringView("transitionType"), m_transitionType);
    writeIntegerAttribute(writer, QLatin1StringView("transitionDirection"), m_transitionDirection);
    writeDoubleAttribute(writer, QLatin1StringView("transitionDuration"), m_transitionDuration);
    writeBoolAttribute(writer, QLatin1StringView("motionEnabled"), m_motionEnabled);
    writeDoubleAttribute(writer, QLatin1StringView("motionDuration"), m_motionDuration);
    writeDoubleAttribute(writer, QLatin1StringView("motionSpeed"), m_motionSpeed);
    writeIntegerAttribute(writer, QLatin1StringView("groupIndex"), qint64(m_groupIndex));
    writeIntegerAttribute(writer, QLatin1StringView("orderIndex"), qint64(m_orderIndex));
    writeIntegerAttribute(writer, QLatin1StringView("slideBuildAction"), m_slideBuildAction);
    writeDoubleAttribute(writer, QLatin1StringView("slideBuildDelay"), m_slideBuildDelay);
    // The extra attribute comes last, and only if the caller gave it a name.
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    writer.endElement();
}

// Fills the fields directly, so loading neither registers undo steps nor notifies observers. The
// links are not part of the XML and stay untouched.
void TSTransition::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, tsXMLClassName());
    auto text = [&](const char* name) { return TSXMLReading::attributeText(element, QString::fromLatin1(name)); };
    // For type, duration and direction, a missing attribute keeps the value the object already
    // has, which for a new transition is -1, 1.0 and 3.
    if (TSXMLReading::hasAttribute(element, QStringLiteral("transitionType")))
        m_transitionType = TSXMLIntegerValue(text("transitionType"));
    if (TSXMLReading::hasAttribute(element, QStringLiteral("transitionDuration")))
        m_transitionDuration = TSXMLDoubleValue(text("transitionDuration"));
    if (TSXMLReading::hasAttribute(element, QStringLiteral("transitionDirection")))
        m_transitionDirection = qint32(TSXMLIntegerValue(text("transitionDirection")));
    m_motionEnabled = TSXMLBoolValue(text("motionEnabled"));
    m_motionSpeed = TSXMLDoubleValue(text("motionSpeed"));
    m_motionDuration = TSXMLDoubleValue(text("motionDuration"));
    // Reverses the signed form used in writing, so an index above the signed range, written as a
    // negative number, returns to its unsigned value.
    m_groupIndex = quint64(TSXMLIntegerValue(text("groupIndex")));
    m_orderIndex = quint64(TSXMLIntegerValue(text("orderIndex")));
    m_slideBuildAction = qint32(TSXMLIntegerValue(text("slideBuildAction")));
    m_slideBuildDelay = TSXMLDoubleValue(text("slideBuildDelay"));
}

// Starts from a new transition, so the member defaults stand behind the attributes that may be
// missing.
std::shared_ptr<TSTransition> TSTransition::initWithTSXMLNode(const TSXMLNode& node)
{
    auto transition = std::make_shared<TSTransition>();
    transition->deserializeWithTSXMLNode(node);
    return transition;
}

TSXMLElement TSTransition::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTransition"));
}

// Describes the attributes that the two writers produce and deserializeWithTSXMLNode() reads, plus
// the ivar name. A new attribute belongs here too, with the schema type that fits its written
// form.
TSXMLElement TSTransition::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTransition");
    const QString integer = QStringLiteral("xs:integer"), real = QStringLiteral("xs:float");
    type.attributes = {
        {QStringLiteral("transitionType"), integer, true},   {QStringLiteral("transitionDirection"), integer, true},
        {QStringLiteral("transitionDuration"), real, true},  {QStringLiteral("motionEnabled"), QStringLiteral("xs:boolean"), true},
        {QStringLiteral("motionDuration"), real, true},      {QStringLiteral("motionSpeed"), real, true},
        {QStringLiteral("groupIndex"), integer, true},       {QStringLiteral("orderIndex"), integer, true},
        {QStringLiteral("slideBuildAction"), integer, true}, {QStringLiteral("slideBuildDelay"), real, true},
        {TSXMLNames::ivarName, QStringLiteral("xs:string"), false},
    };
    return type.element();
}

void TSTransition::registerXMLClass()
{
    // The registered name has to equal tsXMLClassName(), the element name the writers use.
    TSXMLClassRegistry::registerModelClass<TSTransition>(QStringLiteral("TSTransition"));
}

// Negative if a comes first, positive if b does, 0 for equal places. Group 1 order 5 comes before
// group 2 order 0, since the order index counts only within one group.
int CompareTransitionBuildOrder(const TSTransition& a, const TSTransition& b, void*)
{
    // Compared as signed numbers, so an index with its top bit set sorts before 0. Testing with <
    // instead of subtracting avoids overflow between distant values.
    const qint64 ga = qint64(a.groupIndex()), gb = qint64(b.groupIndex());
    if (ga != gb)
        return ga < gb ? -1 : 1;
    const qint64 oa = qint64(a.orderIndex()), ob = qint64(b.orderIndex());
    if (oa != ob)
        return oa < ob ? -1 : 1;
    return 0;
}
