/*
 * Models an effect as objects whose parameters can be read and changed by key, undone, copied and
 * stored as XML. Modes and variables are built either from engine records (_fxMode, _fxVar) or
 * from XML. A keyed change passes through undoableSet, which finds the undo manager by climbing
 * from the variable to its effect and on to the element that holds the effect, so setParentElement
 * has to link that chain first. The XML keeps the selected mode and the effect's variables; the
 * list of modes and the descriptive texts are left out.
 */
#include "TSEffect.h"

#include "TSDisplayElement.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"
#include "mxFX.h"

#include <cstring>

namespace {

// Reads a fixed-size character field that may lack a terminating zero: strnlen stops at the
// field's end. A 4-byte field holding "Blur" gives all four letters, while one holding "Hi" and a
// zero gives two.
QString fieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

// Marks a child element with the name of the property it belongs to. The deserialize methods
// choose by this name, so it must be the same string on both sides, such as "selectedMode". The
// element is taken by value, so the caller's own object is not changed.
TSXMLElement withIvarName(TSXMLElement element, const QString& name)
{
    element.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, name));
    return element;
}

} // namespace

// The list shares the variable objects rather than copying them. Null entries are dropped, so
// three entries with one null among them give a list of two.
QVariantList TSEffectVariablesToVariantList(const QList<std::shared_ptr<TSEffectVariable>>& variables)
{
    QVariantList list;
    for (const auto& variable : variables)
        if (variable)
            list.append(QVariant::fromValue(variable));
    return list;
}

// Keeps the order of the list but skips members that are not effect variables, so a foreign object
// in an XML array costs only itself and not the whole list.
QList<std::shared_ptr<TSEffectVariable>> TSEffectVariablesFromVariantList(const QVariantList& list)
{
    QList<std::shared_ptr<TSEffectVariable>> variables;
    for (const QVariant& member : list)
        if (auto variable = TSXMLObjectCast<TSEffectVariable>(member))
            variables.append(variable);
    return variables;
}

// ---- TSEffectVariable ----

TSEffectVariable::TSEffectVariable() = default;
TSEffectVariable::~TSEffectVariable() = default;

// Common path of the keyed setters. The old value has to be read before store runs, otherwise undo
// would restore the new one. The undo step sets the old value by key, which comes back through
// this function and registers the opposite step, and that is what makes redo work. With a value of
// 0.2 changed to 0.7, undo sets 0.2 and registers 0.7. Without an undo manager the value is just
// stored.
template <typename T>
void TSEffectVariable::undoableSet(T& self, const QString& key, const QVariant& value,
                                   const std::function<void(T&, const QVariant&)>& store)
{
    TSUndoManager* undo = self.undoManager();
    if (undo) {
        const QVariant old = self.valueForKey(key);
        TSModelUndo::registerUndo(undo, &self, [key, old](T& v) { v.setValueForKey(key, old); });
    }
    store(self, value);
    TSModelUndo::setActionName(undo, TSModelUndo::localizedActionName("TS_EFFECT_VALUE"));
}

// The key string given to undoableSet must equal the one registered beside it, because undo reads
// and writes the property under that name. Code that calls setType, setName or
// setVariableDescription directly bypasses undoableSet.
void TSEffectVariable::registerKeys(TSKeyRegistrar<TSEffectVariable>& keys)
{
    using V = TSEffectVariable;
    keys.variantKey(
            QStringLiteral("type"), [](const V& v) { return QVariant(v.type()); },
            [](V& v, const QVariant& value) {
                undoableSet<V>(v, QStringLiteral("type"), value, [](V& s, const QVariant& x) { s.setType(x.toInt()); });
            })
        .variantKey(
            QStringLiteral("name"), [](const V& v) { return QVariant(v.name()); },
            [](V& v, const QVariant& value) {
                undoableSet<V>(v, QStringLiteral("name"), value, [](V& s, const QVariant& x) { s.setName(x.toString()); });
            })
        .variantKey(
            QStringLiteral("variableDescription"), [](const V& v) { return QVariant(v.variableDescription()); },
            [](V& v, const QVariant& value) {
                undoableSet<V>(v, QStringLiteral("variableDescription"), value,
                               [](V& s, const QVariant& x) { s.setVariableDescription(x.toString()); });
            });
}

// Picks the class from the record's type: 2 gives a colour variable, any other number a float
// variable. The factories fill in the values only; name, description and type are set here for
// both, so calling a factory directly leaves those three unset. The type number is kept as it
// came, even when it only led to the float fallback.
std::shared_ptr<TSEffectVariable> TSEffectVariable::effectVariableForObject(const _fxVar& record)
{
    std::shared_ptr<TSEffectVariable> variable;
    if (record.type == 2)
        variable = TSEffectColorVariable::colorVariableForObject(record);
    else
        variable = TSEffectFloatVariable::floatVariableForObject(record);
    variable->setName(fieldText(record.label, sizeof(record.label)));
    variable->setVariableDescription(fieldText(record.desc, sizeof(record.desc)));
    variable->setType(record.type);
    return variable;
}

// Null as long as the variable has no parent effect, or the effect no living parent element. Keyed
// changes then still take place but cannot be undone.
TSUndoManager* TSEffectVariable::undoManager() const
{
    auto effect = parentEffect();
    return effect ? effect->undoManager() : nullptr;
}

// The parent effect is not copied, so changes to the copy are not undoable until setParentElement
// of the effect that receives it has linked it.
std::shared_ptr<TSEffectVariable> TSEffectVariable::copy() const
{
    auto variable = newVariableOfSameClass();
    variable->copyPropertiesFrom(*this);
    return variable;
}

void TSEffectVariable::copyPropertiesFrom(const TSEffectVariable& other)
{
    setType(other.type());
    setName(other.name());
    setVariableDescription(other.variableDescription());
}

// The element is named by tsXMLClassName(), not by a fixed string, so subclasses can call this
// first and append their own attributes. The description is not written, and readAttributes leaves
// it as it is.
TSXMLElement TSEffectVariable::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("type"), m_type));
    element.addAttribute(attributeWithName(QStringLiteral("name"), m_name));
    return element;
}

void TSEffectVariable::readAttributes(const TSXMLElement& element)
{
    m_type = TSXMLInt32Value(TSXMLReading::attributeText(element, QStringLiteral("type")));
    m_name = TSXMLReading::attributeString(element, QStringLiteral("name"));
}

// Serves the subclasses too: they extend readAttributes, which is called here, and need no
// deserialize method of their own.
void TSEffectVariable::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // A variable read from anything but an element keeps its initial values.
    if (node.isNull() || node.kind() != TSXMLNodeKind::Element)
        return;
    readAttributes(node.toElement());
}

std::shared_ptr<TSEffectVariable> TSEffectVariable::initWithTSXMLNode(const TSXMLNode& node)
{
    auto variable = std::make_shared<TSEffectVariable>();
    variable->deserializeWithTSXMLNode(node);
    return variable;
}

TSXMLElement TSEffectVariable::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSEffectVariable"));
}

TSXMLElement TSEffectVariable::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSEffectVariable");
    type.attributes = {{QStringLiteral("type"), QStringLiteral("xs:integer"), true},
                       {QStringLiteral("name"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSEffectVariable::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSEffectVariable>(QStringLiteral("TSEffectVariable"));
}

// ---- TSEffectFloatVariable ----

TSEffectFloatVariable::TSEffectFloatVariable() = default;
TSEffectFloatVariable::~TSEffectFloatVariable() = default;

void TSEffectFloatVariable::registerKeys(TSKeyRegistrar<TSEffectFloatVariable>& keys)
{
    using V = TSEffectFloatVariable;
    // The accessors handed to the registrar are used after this function has returned, so they
    // capture the name and the member pointers by value; only this outer helper may hold keys by
    // reference.
    auto floatKey = [&keys](const QString& name, float (V::*getter)() const, void (V::*setter)(float)) {
        keys.variantKey(
            name, [getter](const V& v) { return QVariant((v.*getter)()); },
            [name, setter](V& v, const QVariant& value) {
                // No value stores 0.
                undoableSet<V>(v, name, value.isValid() ? value : QVariant(0.0f),
                               [setter](V& s, const QVariant& x) { (s.*setter)(x.toFloat()); });
            });
    };
    floatKey(QStringLiteral("min"), &V::min, &V::setMin);
    floatKey(QStringLiteral("max"), &V::max, &V::setMax);
    floatKey(QStringLiteral("defValue"), &V::defValue, &V::setDefValue);
    floatKey(QStringLiteral("value"), &V::value, &V::setValue);
}

// A float uses only component 0 of each of the record's arrays. Nothing checks that the value lies
// between min and max.
std::shared_ptr<TSEffectFloatVariable> TSEffectFloatVariable::floatVariableForObject(const _fxVar& record)
{
    auto variable = std::make_shared<TSEffectFloatVariable>();
    variable->m_min = record.min[0];
    variable->m_max = record.max[0];
    variable->m_defValue = record.defValue[0];
    variable->m_value = record.value[0];
    return variable;
}

// Goes through the key instead of writing m_value, so a reset is undoable and seen like any other
// keyed change. With a default of 0.5 and a value of 0.9, the value becomes 0.5 and undo brings
// back 0.9.
void TSEffectFloatVariable::setDefaults()
{
    setValueForKey(QStringLiteral("value"), QVariant(m_defValue));
}

// A source of another class passes on just type, name and description; the four numbers here then
// stay as they were.
void TSEffectFloatVariable::copyPropertiesFrom(const TSEffectVariable& other)
{
    TSEffectVariable::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSEffectFloatVariable*>(&other)) {
        m_min = source->m_min;
        m_max = source->m_max;
        m_defValue = source->m_defValue;
        m_value = source->m_value;
    }
}

QString TSEffectFloatVariable::description() const
{
    return QStringLiteral("<%1 %2> %3")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(TSXMLFormatDouble(double(m_value)));
}

TSXMLElement TSEffectFloatVariable::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSEffectVariable::tsXMLElement();
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("min"), m_min));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("max"), m_max));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("defValue"), m_defValue));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("value"), m_value));
    return element;
}

// Writes the fields directly, not by key, so loading registers no undo steps. The four names must
// match those written by tsXMLElement.
void TSEffectFloatVariable::readAttributes(const TSXMLElement& element)
{
    TSEffectVariable::readAttributes(element);
    auto number = [&](const char* name) { return TSXMLFloatValue(TSXMLReading::attributeText(element, QString::fromLatin1(name))); };
    m_min = number("min");
    m_max = number("max");
    m_defValue = number("defValue");
    m_value = number("value");
}

std::shared_ptr<TSEffectFloatVariable> TSEffectFloatVariable::initWithTSXMLNode(const TSXMLNode& node)
{
    auto variable = std::make_shared<TSEffectFloatVariable>();
    variable->deserializeWithTSXMLNode(node);
    return variable;
}

TSXMLElement TSEffectFloatVariable::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSEffectFloatVariable"));
}

// Only the attributes this class adds are listed; type and name come with the base type, just as
// tsXMLElement builds on the superclass's element. A new attribute has to be added in both places
// and in readAttributes.
TSXMLElement TSEffectFloatVariable::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSEffectFloatVariable");
    type.baseClassName = QStringLiteral("TSEffectVariable");
    const QString f = QStringLiteral("xs:float");
    type.attributes = {{QStringLiteral("min"), f, true},
                       {QStringLiteral("max"), f, true},
                       {QStringLiteral("defValue"), f, true},
                       {QStringLiteral("value"), f, true}};
    return type.element();
}

void TSEffectFloatVariable::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSEffectFloatVariable>(QStringLiteral("TSEffectFloatVariable"));
}

// ---- TSEffectColorVariable ----

TSEffectColorVariable::TSEffectColorVariable() = default;
TSEffectColorVariable::~TSEffectColorVariable() = default;

void TSEffectColorVariable::registerKeys(TSKeyRegistrar<TSEffectColorVariable>& keys)
{
    using V = TSEffectColorVariable;
    keys.variantKey(
            QStringLiteral("value"), [](const V& v) { return QVariant(v.value()); },
            [](V& v, const QVariant& value) {
                undoableSet<V>(v, QStringLiteral("value"), value,
                               [](V& s, const QVariant& x) { s.setValue(x.value<QColor>()); });
            })
        .variantKey(
            QStringLiteral("defValue"), [](const V& v) { return QVariant(v.defValue()); },
            [](V& v, const QVariant& value) {
                undoableSet<V>(v, QStringLiteral("defValue"), value,
                               [](V& s, const QVariant& x) { s.setDefValue(x.value<QColor>()); });
            });
}

// Components 0 to 3 are red, green, blue and alpha as fractions of 1, so 1, 0, 0, 0.5 is a
// half-transparent red. The current value starts out equal to the default.
std::shared_ptr<TSEffectColorVariable> TSEffectColorVariable::colorVariableForObject(const _fxVar& record)
{
    auto variable = std::make_shared<TSEffectColorVariable>();
    const QColor color = QColor::fromRgbF(record.defValue[0], record.defValue[1], record.defValue[2], record.defValue[3]);
    variable->m_defValue = color;
    variable->m_value = color;
    return variable;
}

// The default colour is not part of the XML, so a variable read from there may have no valid one.
// The check keeps its current colour instead of replacing it with an invalid one.
void TSEffectColorVariable::setDefaults()
{
    if (m_defValue.isValid())
        setValueForKey(QStringLiteral("value"), QVariant(m_defValue));
}

// The colours are copied only from another colour variable; any other source leaves both untouched
// and supplies the common properties alone.
void TSEffectColorVariable::copyPropertiesFrom(const TSEffectVariable& other)
{
    TSEffectVariable::copyPropertiesFrom(other);
    if (const auto* source = dynamic_cast<const TSEffectColorVariable*>(&other)) {
        m_defValue = source->m_defValue;
        m_value = source->m_value;
    }
}

TSXMLElement TSEffectColorVariable::tsXMLElement() const
{
    TSXMLElement element = TSEffectVariable::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameColorValue(QStringLiteral("value"), m_value));
    return element;
}

// Sets the current colour only. m_defValue is left alone because the XML holds no default, which
// is the case setDefaults guards against.
void TSEffectColorVariable::readAttributes(const TSXMLElement& element)
{
    TSEffectVariable::readAttributes(element);
    m_value = TSColorFromXMLString(TSXMLReading::attributeText(element, QStringLiteral("value")));
}

std::shared_ptr<TSEffectColorVariable> TSEffectColorVariable::initWithTSXMLNode(const TSXMLNode& node)
{
    auto variable = std::make_shared<TSEffectColorVariable>();
    variable->deserializeWithTSXMLNode(node);
    return variable;
}

TSXMLElement TSEffectColorVariable::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSEffectColorVariable"));
}

TSXMLElement TSEffectColorVariable::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSEffectColorVariable");
    type.baseClassName = QStringLiteral("TSEffectVariable");
    type.attributes = {{QStringLiteral("value"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSEffectColorVariable::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSEffectColorVariable>(QStringLiteral("TSEffectColorVariable"));
}

// ---- TSEffectMode ----

TSEffectMode::TSEffectMode() = default;
TSEffectMode::~TSEffectMode() = default;

void TSEffectMode::registerKeys(TSKeyRegistrar<TSEffectMode>& keys)
{
    keys.key(QStringLiteral("name"), &TSEffectMode::name, &TSEffectMode::setName)
        .key(QStringLiteral("modeDescription"), &TSEffectMode::modeDescription, &TSEffectMode::setModeDescription)
        .key(QStringLiteral("variableObjects"), &TSEffectMode::variableObjects);
}

// Copies everything it needs out of the record. A count of zero or less, or a null array, gives a
// mode with an empty variable list; a count of 3 reads vars[0] to vars[2], so the array must hold
// at least numVars records.
std::shared_ptr<TSEffectMode> TSEffectMode::effectModeForObject(const _fxMode& record)
{
    auto mode = std::make_shared<TSEffectMode>();
    mode->m_name = fieldText(record.name, sizeof(record.name));
    mode->m_modeDescription = fieldText(record.desc, sizeof(record.desc));
    if (record.numVars > 0 && record.vars) {
        QList<std::shared_ptr<TSEffectVariable>> variables;
        variables.reserve(record.numVars);
        for (int i = 0; i < record.numVars; ++i)
            variables.append(TSEffectVariable::effectVariableForObject(record.vars[i]));
        mode->m_variableObjects = variables;
    }
    return mode;
}

// Each variable resets itself by its own rule: a float always takes its default, a colour only a
// valid one.
void TSEffectMode::setDefaults()
{
    for (const auto& variable : m_variableObjects)
        if (variable)
            variable->setDefaults();
}

std::shared_ptr<TSEffectMode> TSEffectMode::copy() const
{
    auto mode = std::make_shared<TSEffectMode>();
    mode->copyPropertiesFrom(*this);
    return mode;
}

// The variables are copied one by one, not shared, so a change in one mode's variable does not
// show in the other. Null entries are dropped on the way.
void TSEffectMode::copyPropertiesFrom(const TSEffectMode& other)
{
    setName(other.name());
    setModeDescription(other.modeDescription());
    QList<std::shared_ptr<TSEffectVariable>> variables;
    for (const auto& variable : other.m_variableObjects)
        if (variable)
            variables.append(variable->copy());
    setVariableObjects(variables);
}

// An empty variable list writes no child at all, so a reader finds either one array or nothing.
// The mode's description is not stored.
TSXMLElement TSEffectMode::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("name"), m_name));
    if (!m_variableObjects.isEmpty())
        element.addChild(withIvarName(TSXMLCollections::arrayElement(TSEffectVariablesToVariantList(m_variableObjects)),
                                      QStringLiteral("variableObjects")));
    return element;
}

// The visitor answers whether it took the child: true for "variableObjects", false for names this
// class does not know.
void TSEffectMode::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    setName(TSXMLReading::attributeString(element, QStringLiteral("name")));
    TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName != QLatin1String("variableObjects"))
            return false;
        setVariableObjects(TSEffectVariablesFromVariantList(TSXMLCollections::arrayWithTSXMLNode(child)));
        return true;
    });
}

std::shared_ptr<TSEffectMode> TSEffectMode::initWithTSXMLNode(const TSXMLNode& node)
{
    auto mode = std::make_shared<TSEffectMode>();
    mode->deserializeWithTSXMLNode(node);
    return mode;
}

TSXMLElement TSEffectMode::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSEffectMode"));
}

// The single array child stands for variableObjects, which tsXMLElement writes at most once; hence
// the limit of 1.
TSXMLElement TSEffectMode::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSEffectMode");
    type.childReferences = {QStringLiteral("array")};
    type.maxOccurs = QStringLiteral("1");
    type.attributes = {{QStringLiteral("name"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSEffectMode::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSEffectMode>(QStringLiteral("TSEffectMode"));
}

// ---- TSEffect ----

TSEffect::TSEffect() : m_UUID(TSUUIDString()) {}
TSEffect::~TSEffect() = default;

void TSEffect::registerKeys(TSKeyRegistrar<TSEffect>& keys)
{
    keys.key(QStringLiteral("UUID"), &TSEffect::UUID, &TSEffect::setUUID)
        .key(QStringLiteral("displayName"), &TSEffect::displayName, &TSEffect::setDisplayName)
        .key(QStringLiteral("effectDescription"), &TSEffect::effectDescription, &TSEffect::setEffectDescription)
        .key(QStringLiteral("selectedMode"), &TSEffect::selectedMode, &TSEffect::setSelectedMode)
        .key(QStringLiteral("effectVariables"), &TSEffect::effectVariables)
        .key(QStringLiteral("effectModes"), &TSEffect::effectModes)
        .variantKey(QStringLiteral("effectValues"), [](const TSEffect& e) {
            // Computed anew at each read and without a setter. The values are asked for by key
            // because floats and colours hold different types under the same name. Variables of
            // 0.5 and 2 give a list of those two numbers in the same order; null variables are
            // left out, so positions can shift against effectVariables.
            QVariantList values;
            for (const auto& v : e.effectVariables())
                if (v)
                    values.append(v->valueForKey(QStringLiteral("value")));
            return QVariant(values);
        })
        .dependsOn(QStringLiteral("effectValues"), {QStringLiteral("effectVariables"), QStringLiteral("selectedMode")});
}

// Replaces the list without linking the new variables to this effect; that happens in
// setParentElement, which therefore has to run after this for their changes to be undoable.
void TSEffect::setEffectVariables(const QList<std::shared_ptr<TSEffectVariable>>& variables)
{
    m_effectVariables = variables;
}

// The element is held as a plain pointer, so it may be used only while its lifetime token lives.
// Once the element is destroyed the token expires and null is answered in place of a dangling
// pointer. An empty token, as stored for a null parent, counts as expired too.
TSDisplayElement* TSEffect::parentElement() const
{
    return m_parentToken.expired() ? nullptr : m_parentElement;
}

// Pointer and token are set together, since parentElement() trusts the pointer only through the
// token. The effect must already be held by a shared_ptr, otherwise weak_from_this() yields
// nothing and the variables are given a null parent. Only the variables present at this moment are
// linked.
void TSEffect::setParentElement(TSDisplayElement* element)
{
    m_parentElement = element;
    m_parentToken = element ? element->lifetimeToken() : std::weak_ptr<void>();
    auto self = weak_from_this().lock();
    for (const auto& variable : m_effectVariables)
        if (variable)
            variable->setParentEffect(self);
}

TSUndoManager* TSEffect::undoManager() const
{
    const TSDisplayElement* element = parentElement();
    return element ? element->undoManager() : nullptr;
}

// Resets the effect's own variables and those of the modes in the list, each through its key. One
// call can therefore register several undo steps, one for each linked variable that changes.
void TSEffect::setDefaults()
{
    for (const auto& variable : m_effectVariables)
        if (variable)
            variable->setDefaults();
    for (const auto& mode : m_effectModes)
        if (mode)
            mode->setDefaults();
}

std::shared_ptr<TSEffect> TSEffect::copy() const
{
    auto effect = std::make_shared<TSEffect>();
    effect->copyPropertiesFrom(*this);
    return effect;
}

// Unlike a copied display element, the copy keeps the UUID, because it names the engine's effect
// and not this object. The parent element is not copied; the new owner has to call
// setParentElement.
void TSEffect::copyPropertiesFrom(const TSEffect& other)
{
    m_UUID = other.m_UUID;
    m_displayName = other.m_displayName;
    m_effectDescription = other.m_effectDescription;
    // The copy's modes are its own, so that editing one element's mode
    // leaves the other's alone.
    m_effectModes.clear();
    m_selectedMode.reset();
    for (const auto& mode : other.m_effectModes) {
        auto copied = mode ? mode->copy() : nullptr;
        // A null mode is copied as null, so each mode keeps its position in the list.
        m_effectModes.append(copied);
        // Compares objects, not names, so the copy's selection points into its own list: with
        // modes A and B and B selected, the copy selects its own B, not the source's.
        if (mode && mode == other.m_selectedMode)
            m_selectedMode = copied;
    }
    // The selected mode need not be in the list; after reading XML the list is empty while a mode
    // may be selected. Such a mode gets a copy of its own, so the selection is not lost.
    if (!m_selectedMode && other.m_selectedMode)
        m_selectedMode = other.m_selectedMode->copy();
    QList<std::shared_ptr<TSEffectVariable>> variables;
    for (const auto& variable : other.m_effectVariables)
        if (variable)
            variables.append(variable->copy());
    m_effectVariables = variables;
}

QString TSEffect::description() const
{
    QStringList variables;
    for (const auto& v : m_effectVariables)
        if (v)
            variables.append(v->valueForKey(QStringLiteral("value")).toString());
    // The name and the joined values go into one arg() call, which replaces both places at once.
    // With separate calls, a name containing "%4" would be taken for a placeholder.
    return QStringLiteral("<%1 %2> %3 modes: (%4)")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(m_displayName, variables.join(QStringLiteral(", ")));
}

// Of the modes only the selected one is stored, as a full element with its variables. Neither
// child is written when there is nothing to put in it.
TSXMLElement TSEffect::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(attributeWithName(QStringLiteral("UUID"), m_UUID));
    element.addAttribute(attributeWithName(QStringLiteral("displayName"), m_displayName));
    if (m_selectedMode)
        element.addChild(withIvarName(m_selectedMode->tsXMLElement(), QStringLiteral("selectedMode")));
    if (!m_effectVariables.isEmpty())
        element.addChild(withIvarName(TSXMLCollections::arrayElement(TSEffectVariablesToVariantList(m_effectVariables)),
                                      QStringLiteral("effectVariables")));
    return element;
}

// Children are recognised by their property name, so their order in the XML does not matter. The
// variables read here have no parent effect yet; setParentElement has to follow before their
// changes can be undone.
void TSEffect::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    // The UUID names the engine's effect: one missing stays empty.
    m_UUID = TSXMLReading::attributeString(element, QStringLiteral("UUID"));
    m_displayName = TSXMLReading::attributeString(element, QStringLiteral("displayName"));
    TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == QLatin1String("selectedMode")) {
            setSelectedMode(TSEffectMode::initWithTSXMLNode(child));
            return true;
        }
        if (ivarName == QLatin1String("effectVariables")) {
            setEffectVariables(TSEffectVariablesFromVariantList(TSXMLCollections::arrayWithTSXMLNode(child)));
            return true;
        }
        return false;
    });
    // Neither the mode list nor the description is in the XML. Clearing them keeps an object that
    // is read into a second time from showing those of its previous effect.
    m_effectModes.clear();
    m_effectDescription.clear();
}

std::shared_ptr<TSEffect> TSEffect::initWithTSXMLNode(const TSXMLNode& node)
{
    auto effect = std::make_shared<TSEffect>();
    effect->deserializeWithTSXMLNode(node);
    return effect;
}

TSXMLElement TSEffect::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSEffect"));
}

// The two child references match what tsXMLElement can write: a TSEffectMode for the selected mode
// and an array for the variables. A further kind of child has to be added here as well as in the
// writer and the reader.
TSXMLElement TSEffect::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSEffect");
    type.childReferences = {QStringLiteral("TSEffectMode"), QStringLiteral("array")};
    type.attributes = {{QStringLiteral("UUID"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("displayName"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSEffect::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSEffect>(QStringLiteral("TSEffect"));
}
