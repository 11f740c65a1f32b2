/*
 * Holds the state every slide element shares (identity, name, lock, persistence, opacity, delay
 * and an in and an out transition) and gives it undo, change notices, copying and XML reading and
 * writing. Edits go through public setters that name the undo action and private ones that record
 * the old value and can be replayed. The slide, or failing that the parent cue, supplies the undo
 * manager, so the element has to be attached before its edits can be undone. Copying and reading
 * write the fields directly, with neither undo nor notices. A new stored property has to be added
 * to the copy, both XML writers, the reader and the schema alike.
 */
#include "TSDisplayElement.h"

#include "TSCue.h"
#include "TSDisplaySlide.h"
#include "TSModelStrings.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

using namespace TSXMLAttributes;

// A new element starts with its own UUID and two blank transitions, so neither transition pointer
// is null until a setter stores a null one.
TSDisplayElement::TSDisplayElement()
    : m_UUID(TSUUIDString())
    , m_transitionIn(TSTransition::blankTransition())
    , m_transitionOut(TSTransition::blankTransition())
{
    // The transitions get a plain pointer to this element, since no shared pointer to an object
    // exists while its constructor runs. Their document follows later, from setSlide.
    m_transitionIn->setParentElement(this);
    m_transitionOut->setParentElement(this);
}

TSDisplayElement::~TSDisplayElement() = default;

// The registered setters are the public ones, so a change made by key name is undoable and named
// just like a direct call. Keys given only a getter, such as elementType, can't be set this way.
// The keys in the loop at the end are marked manual because their private setters already send the
// notice; a new undoable key belongs in that list too.
void TSDisplayElement::registerKeys(TSKeyRegistrar<TSDisplayElement>& keys)
{
    keys.key(QStringLiteral("UUID"), &TSDisplayElement::UUID, &TSDisplayElement::setUUID)
        .key(QStringLiteral("displayName"), &TSDisplayElement::displayName, &TSDisplayElement::setDisplayName)
        .key(QStringLiteral("locked"), &TSDisplayElement::isLocked, &TSDisplayElement::setLocked)
        .key(QStringLiteral("persistent"), &TSDisplayElement::isPersistent, &TSDisplayElement::setPersistent)
        .key(QStringLiteral("fromTemplate"), &TSDisplayElement::isFromTemplate, &TSDisplayElement::setFromTemplate)
        .key(QStringLiteral("typeID"), &TSDisplayElement::typeID, &TSDisplayElement::setTypeID)
        .key(QStringLiteral("displayDelay"), &TSDisplayElement::displayDelay, &TSDisplayElement::setDisplayDelay)
        .key(QStringLiteral("opacity"), &TSDisplayElement::opacity, &TSDisplayElement::setOpacity)
        .key(QStringLiteral("transitionInObject"), &TSDisplayElement::transitionInObject,
             &TSDisplayElement::setTransitionInObject)
        .key(QStringLiteral("transitionOutObject"), &TSDisplayElement::transitionOutObject,
             &TSDisplayElement::setTransitionOutObject)
        .key(QStringLiteral("arrayControllerIndex"), &TSDisplayElement::arrayControllerIndex,
             &TSDisplayElement::setArrayControllerIndex)
        .key(QStringLiteral("localizedName"), &TSDisplayElement::localizedName)
        .key(QStringLiteral("isBezierPath"), &TSDisplayElement::isBezierPath)
        .key(QStringLiteral("elementType"), &TSDisplayElement::elementType)
        .key(QStringLiteral("information"), &TSDisplayElement::information);
    // The private setters announce their own changes.
    for (const char* key : {"displayName", "locked", "persistent", "displayDelay", "opacity", "transitionInObject",
                            "transitionOutObject"})
        keys.manualNotification(QString::fromLatin1(key));
}

QString TSDisplayElement::toolTip() const
{
    // The lookup key is built from the class name, so a class named TSBezierPathElement needs a
    // string under TSBezierPathElement_TOOLTIP.
    return TSModelLocalizedString(className() + QStringLiteral("_TOOLTIP"));
}

void TSDisplayElement::setUUID(const QString& uuid)
{
    // An element always has an identity: no string or the empty one gets a new UUID.
    m_UUID = uuid.isEmpty() ? TSUUIDString() : uuid;
}

QString TSDisplayElement::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    // The placeholder is only returned, not stored: m_displayName stays empty, and code that must
    // tell an unnamed element from a named one has to look at the field.
    return TSModelLocalizedString(QStringLiteral("TS_NONE"));
}

// Announced but not undoable, unlike the setters generated further down. The notice goes out even
// when the new value equals the old one.
void TSDisplayElement::setFromTemplate(bool fromTemplate)
{
    willChangeValueForKey(QStringLiteral("fromTemplate"));
    m_fromTemplate = fromTemplate;
    didChangeValueForKey(QStringLiteral("fromTemplate"));
}

void TSDisplayElement::setTypeID(qint64 typeID)
{
    willChangeValueForKey(QStringLiteral("typeID"));
    m_typeID = typeID;
    didChangeValueForKey(QStringLiteral("typeID"));
}

// Undoable setters: the private setter registers itself with the old value
// and announces the change; the public one names the action.

#define TS_ELEMENT_SETTER(Public, Private, Type, Field, Key, Action)                                                \
    void TSDisplayElement::Private(Type value)                                                                       \
    {                                                                                                                \
        const std::decay_t<Type> old = Field;                                                                        \
        TSModelUndo::registerUndo(undoManager(), this, [old](TSDisplayElement& e) { e.Private(old); });              \
        changeValueForKey(QStringLiteral(Key), Field, value);                                                        \
    }                                                                                                                \
    void TSDisplayElement::Public(Type value)                                                                        \
    {                                                                                                                \
        Private(value);                                                                                              \
        TSModelUndo::setActionName(undoManager(), QStringLiteral(Action));                                           \
    }

// Each line yields a pair of setters. Setting opacity from 1 to 0.5 records a call of
// _setOpacity(1); running that call records 0.5 in turn, which is what makes the step repeatable
// in both directions. The old value is copied before the field changes, because afterwards it is
// gone. The replayed call is the private setter, so it leaves the action name alone.
TS_ELEMENT_SETTER(setPersistent, _setPersistent, bool, m_persistent, "persistent", "Set Persistence")
TS_ELEMENT_SETTER(setLocked, _setLocked, bool, m_locked, "locked", "Set Locked State")
TS_ELEMENT_SETTER(setDisplayName, _setDisplayName, const QString&, m_displayName, "displayName", "Set Display Name")
TS_ELEMENT_SETTER(setDisplayDelay, _setDisplayDelay, double, m_displayDelay, "displayDelay", "Set Display Delay")
TS_ELEMENT_SETTER(setOpacity, _setOpacity, double, m_opacity, "opacity", "Set Opacity")

#undef TS_ELEMENT_SETTER

void TSDisplayElement::adoptTransition(const std::shared_ptr<TSTransition>& transition)
{
    // Null is a legal transition for the setters: it is stored as it is and there is nothing to
    // link.
    if (!transition)
        return;
    transition->setParentElement(this);
    // Without a slide there is no document to hand over yet; setSlide catches up once the element
    // is placed.
    const std::shared_ptr<TSDisplaySlide> s = slide();
    if (s)
        transition->setDocument(s->document());
}

void TSDisplayElement::_setTransitionInObject(const std::shared_ptr<TSTransition>& transition)
{
    // This pointer is captured by the undo step and keeps the replaced transition alive until that
    // step is dropped. Undoing stores the same object again, and adoptTransition links it to this
    // element and the current document once more.
    const std::shared_ptr<TSTransition> old = m_transitionIn;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSDisplayElement& e) { e._setTransitionInObject(old); });
    willChangeValueForKey(QStringLiteral("transitionInObject"));
    m_transitionIn = transition;
    // Linked before the closing notice, so that observers who react to it find a transition that
    // already knows its parent and document.
    adoptTransition(transition);
    didChangeValueForKey(QStringLiteral("transitionInObject"));
}

void TSDisplayElement::setTransitionInObject(const std::shared_ptr<TSTransition>& transition)
{
    _setTransitionInObject(transition);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Transition In"));
}

void TSDisplayElement::_setTransitionOutObject(const std::shared_ptr<TSTransition>& transition)
{
    const std::shared_ptr<TSTransition> old = m_transitionOut;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSDisplayElement& e) { e._setTransitionOutObject(old); });
    willChangeValueForKey(QStringLiteral("transitionOutObject"));
    m_transitionOut = transition;
    adoptTransition(transition);
    didChangeValueForKey(QStringLiteral("transitionOutObject"));
}

void TSDisplayElement::setTransitionOutObject(const std::shared_ptr<TSTransition>& transition)
{
    _setTransitionOutObject(transition);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Transition Out"));
}

// Swaps both transitions at once without an undo step or a change notice. Either may be null. Only
// the parent is linked here, no document is handed over, which is the difference from
// adoptTransition.
void TSDisplayElement::silentlySetTransitionIn(const std::shared_ptr<TSTransition>& in,
                                               const std::shared_ptr<TSTransition>& out)
{
    m_transitionIn = in;
    m_transitionOut = out;
    if (in)
        in->setParentElement(this);
    if (out)
        out->setParentElement(this);
}

// Attaching to a slide passes its document on to both transitions; a null slide passes a null
// document, so the transitions let go of the former one. Transitions set later get the document
// from adoptTransition.
void TSDisplayElement::setSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_slide = slide;
    const std::shared_ptr<TSDocument> document = slide ? slide->document() : nullptr;
    if (m_transitionIn)
        m_transitionIn->setDocument(document);
    if (m_transitionOut)
        m_transitionOut->setDocument(document);
}

// The slide takes precedence over the cue. An element on a slide that has no document gets null at
// once, even if it also has a parent cue. With neither slide nor cue the result is null as well.
TSUndoManager* TSDisplayElement::undoManager() const
{
    if (const std::shared_ptr<TSDisplaySlide> s = slide()) {
        const std::shared_ptr<TSDocument> document = s->document();
        return document ? document->undoManager() : nullptr;
    }
    if (const std::shared_ptr<TSCue> cue = parentCue())
        return cue->undoManager();
    return nullptr;
}

// The drawing and resizing defaults do nothing; element classes with something to show or scale
// override them.
void TSDisplayElement::drawInView(TSGraphicsContext&, const QPaintDevice*, quint64) {}

void TSDisplayElement::renderContentsForSlideSize(TSGraphicsContext&, const QSizeF&, quint64) {}

void TSDisplayElement::resizeToSize(const QSizeF&, const QSizeF&, bool) {}

// Creates an empty element of the same class and lets copyPropertiesFrom fill it. A subclass that
// doesn't override newElementOfSameClass yields an object of a parent class, which can't hold the
// subclass's own fields; that is only logged, and the copy still goes ahead with what fits.
std::shared_ptr<TSDisplayElement> TSDisplayElement::copy() const
{
    std::shared_ptr<TSDisplayElement> element = newElementOfSameClass();
    if (element->className() != className())
        qWarning("%s does not answer newElementOfSameClass with its own class; its copy is a %s",
                 qPrintable(className()), qPrintable(element->className()));
    element->copyPropertiesFrom(*this);
    return element;
}

// The copy gets a fresh UUID, so original and copy can live in the same document. The slide is not
// taken over: the copy stays unattached until setSlide is called on it.
void TSDisplayElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    m_UUID = TSUUIDString();
    m_displayDelay = other.m_displayDelay;
    // The stored name: an unnamed element stays unnamed (not "None").
    m_displayName = other.m_displayName;
    m_locked = other.m_locked;
    m_persistent = other.m_persistent;
    // load() is needed because one atomic can't be assigned from another; the plain value can.
    m_typeID = other.m_typeID.load();
    m_opacity = other.m_opacity;
    m_fromTemplate = other.m_fromTemplate.load();
    // Transitions are duplicated rather than shared, since each one points back to a single parent
    // element. A null one becomes a blank one, so a copy has both even where its source did not.
    m_transitionIn = other.m_transitionIn ? other.m_transitionIn->copy() : TSTransition::blankTransition();
    m_transitionIn->setParentElement(this);
    m_transitionOut = other.m_transitionOut ? other.m_transitionOut->copy() : TSTransition::blankTransition();
    m_transitionOut->setParentElement(this);
}

QVariant TSDisplayElement::pasteboardPropertyListForType(const QString& type) const
{
    // An invalid variant is the answer for any type other than the element's own; otherwise the
    // text is the same XML that tsXMLElement builds, which elementFromPasteboardText can read
    // back.
    if (type != elementPasteboardType())
        return QVariant();
    return tsXMLElement().xmlStringWithOptions(TSXMLNodePrettyPrint);
}

// Accepts the XML as a string or as UTF-8 bytes and throws for anything else, an invalid variant
// included. The read function decides which class is created, so this code serves all element
// classes.
std::shared_ptr<TSDisplayElement> TSDisplayElement::elementFromPasteboardText(
    const QVariant& propertyList, const QString& className, std::shared_ptr<TSDisplayElement> (*read)(const TSXMLNode&))
{
    QString text;
    if (propertyList.metaType().id() == QMetaType::QByteArray)
        text = QString::fromUtf8(propertyList.toByteArray());
    else if (propertyList.metaType().id() == QMetaType::QString)
        text = propertyList.toString();
    else
        throw TSXMLException(QStringLiteral("Unknown property list format"),
                             QStringLiteral("%1 doesn't know how to handle property list of type %2")
                                 .arg(className, QString::fromLatin1(propertyList.metaType().name())));
    // A parse error is not reported on its own: reading then meets no element.
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(text);
    const TSXMLElement root = document.isNull() ? TSXMLElement() : document.rootElement();
    return read(root);
}

void TSDisplayElement::setNilValueForKey(const QString& key)
{
    // A plain double can't hold nil, so nil for opacity means 0, fully transparent. It goes
    // through the public setter and can therefore be undone.
    if (key == QLatin1String("opacity")) {
        setOpacity(0);
        return;
    }
    TSObject::setNilValueForKey(key);
}

// XML.

TSXMLElement TSDisplayElement::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(attributeWithName(QStringLiteral("displayName"), displayName()));
    element.addAttribute(attributeWithName(QStringLiteral("UUID"), m_UUID));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("typeID"), m_typeID));
    // Stored as double but written in single precision: a delay of 0.1 goes out as the nearest
    // float, about 0.1000000015. Opacity is treated the same way.
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("displayDelay"), float(m_displayDelay)));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("locked"), m_locked));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("persistent"), m_persistent));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("fromTemplate"), m_fromTemplate));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("opacity"), float(m_opacity)));
    // Blank transitions (type -1) leave no trace in the file.
    auto addTransition = [&](const std::shared_ptr<TSTransition>& transition, const char* ivar) {
        if (!transition || transition->transitionType() == -1)
            return;
        TSXMLElement child = transition->tsXMLElement();
        // Both transitions are written as the same kind of child, so this attribute is what tells
        // the reader which of the two it has found.
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QString::fromLatin1(ivar)));
        element.addChild(child);
    };
    addTransition(m_transitionIn, "transitionInObject");
    addTransition(m_transitionOut, "transitionOutObject");
    return element;
}

// Writes the element straight to the stream if its class supports that, else through the inherited
// writer. The extra attribute is the caller's label for this child, such as the ivar name, and an
// empty name means there is none.
void TSDisplayElement::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName,
                                         const QString& extraValue) const
{
    if (!streamsTSXMLElement()) {
        TSXMLSerializing::writeTSXMLElement(writer, extraName, extraValue);
        return;
    }
    writer.startElement(tsXMLClassName());
    writeTSXMLAttributes(writer);
    // Has to come after the element's own attributes and before the first child, because a start
    // tag can't take attributes once its content has begun.
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    writeTSXMLChildren(writer);
    writer.endElement();
}

// The streaming counterpart of the attributes in tsXMLElement. Names, order and float narrowing
// match it, so that both ways give the same data; change them together.
void TSDisplayElement::writeTSXMLAttributes(TSXMLStreamWriter& writer) const
{
    using namespace TSXMLStreaming;
    writeStringAttribute(writer, QLatin1StringView("displayName"), displayName());
    writeStringAttribute(writer, QLatin1StringView("UUID"), m_UUID);
    writeIntegerAttribute(writer, QLatin1StringView("typeID"), m_typeID);
    writeFloatAttribute(writer, QLatin1StringView("displayDelay"), float(m_displayDelay));
    writeBoolAttribute(writer, QLatin1StringView("locked"), m_locked);
    writeBoolAttribute(writer, QLatin1StringView("persistent"), m_persistent);
    writeBoolAttribute(writer, QLatin1StringView("fromTemplate"), m_fromTemplate);
    writeFloatAttribute(writer, QLatin1StringView("opacity"), float(m_opacity));
}

void TSDisplayElement::writeTSXMLChildren(TSXMLStreamWriter& writer) const
{
    // Blank transitions (type -1) leave no trace in the file.
    if (m_transitionIn && m_transitionIn->transitionType() != -1)
        m_transitionIn->writeTSXMLElement(writer, TSXMLStreaming::ivarName, QStringLiteral("transitionInObject"));
    if (m_transitionOut && m_transitionOut->transitionType() != -1)
        m_transitionOut->writeTSXMLElement(writer, TSXMLStreaming::ivarName, QStringLiteral("transitionOutObject"));
}

// Reads attributes first, then offers each child to readTSXMLChild. An element saved with blank
// transitions has no such children and simply keeps the blank ones from its constructor.
void TSDisplayElement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    readTSXMLAttributes(element);
    TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        const bool taken = readTSXMLChild(ivarName, child);
        // Reading a child may have replaced a transition with a new object that has no link to
        // this element yet, so both links are renewed after every child. Repeating it for
        // unchanged transitions does no harm.
        if (m_transitionIn)
            m_transitionIn->setParentElement(this);
        if (m_transitionOut)
            m_transitionOut->setParentElement(this);
        return taken;
    });
}

void TSDisplayElement::readTSXMLAttributes(const TSXMLElement& element)
{
    m_displayName = TSXMLReading::attributeString(element, QStringLiteral("displayName"));
    // A missing or empty UUID would collide with every other such element.
    const QString uuid = TSXMLReading::attributeString(element, QStringLiteral("UUID"));
    m_UUID = uuid.isEmpty() ? TSUUIDString() : uuid;
    m_typeID = TSXMLIntegerValue(TSXMLReading::attributeText(element, QStringLiteral("typeID")));
    m_displayDelay = double(TSXMLFloatValue(TSXMLReading::attributeText(element, QStringLiteral("displayDelay"))));
    m_locked = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("locked")));
    m_persistent = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("persistent")));
    m_fromTemplate = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("fromTemplate")));
    // Opacity may be missing from the XML. The element then keeps the value it has, whereas
    // converting the absent text would overwrite it.
    if (TSXMLReading::hasAttribute(element, QStringLiteral("opacity")))
        m_opacity = double(TSXMLFloatValue(TSXMLReading::attributeText(element, QStringLiteral("opacity"))));
}

// Matches on the ivar name, not on the child's tag. The result says whether the child was used;
// false leaves an unknown name to the caller.
bool TSDisplayElement::readTSXMLChild(const QString& ivarName, const TSXMLElement& child)
{
    if (ivarName == QLatin1String("transitionInObject")) {
        m_transitionIn = TSTransition::initWithTSXMLNode(child);
        return true;
    }
    if (ivarName == QLatin1String("transitionOutObject")) {
        m_transitionOut = TSTransition::initWithTSXMLNode(child);
        return true;
    }
    return false;
}

std::shared_ptr<TSDisplayElement> TSDisplayElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSDisplayElement>(node);
}

TSXMLElement TSDisplayElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSDisplayElement"));
}

TSXMLElement TSDisplayElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSDisplayElement");
    type.childReferences = {QStringLiteral("TSTransition")};
    // Two, for the in and the out transition.
    type.maxOccurs = QStringLiteral("2");
    const QString string = QStringLiteral("xs:string"), boolean = QStringLiteral("xs:boolean");
    type.attributes = {
        {QStringLiteral("displayName"), string, true},
        {QStringLiteral("UUID"), string, true},
        {QStringLiteral("typeID"), QStringLiteral("xs:integer"), true},
        {QStringLiteral("displayDelay"), QStringLiteral("xs:float"), true},
        {QStringLiteral("locked"), boolean, true},
        {QStringLiteral("persistent"), boolean, true},
        {QStringLiteral("fromTemplate"), boolean, true},
        {QStringLiteral("opacity"), QStringLiteral("xs:float"), false},
    };
    return type.element();
}

void TSDisplayElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSDisplayElement>(QStringLiteral("TSDisplayElement"));
}
