/*
 * Manages an ordered group of slides with a name, colour and hot key, and makes edits to it
 * undoable and observable. The insert, remove and replace methods hand over to underscored twins
 * that check the indexes, register the inverse call and then change the list between a will and a
 * did notification. Slides that enter this way pass through adopt, which settles their UUID, group
 * and document. Undo calls the twins again, so each replay registers its own inverse. Copying,
 * addSlides and reading XML fill the list directly, without notifications.
 */
#include "TSSlideGrouping.h"

#include "TSModelUndo.h"
#include "TSTemplateDocument.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGroups, "documents.groups")

using namespace TSXMLAttributes;

namespace {
// Serves as the notification key and as the ivarName in XML, so it must stay equal to the key set
// in registerKeys.
const QString kGroupingSlides = QStringLiteral("slides");

QColor colorAttribute(const TSXMLElement& element, const QString& name)
{
    const QString text = TSXMLReading::attributeText(element, name);
    // A missing attribute gives an invalid QColor and is not parsed.
    return text.isNull() ? QColor() : TSColorFromXMLString(text);
}
} // namespace

// Every new group gets a fresh UUID and a grey of about 85 of 255 per channel. The 1.0 matters:
// the integer division 1 / 3 would give 0, hence black.
TSSlideGrouping::TSSlideGrouping()
    : m_name(TSModelUndo::localizedActionName("TS_GROUP")),
      m_uuid(TSUUIDString()),
      m_color(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3, 1))
{
}

TSSlideGrouping::~TSSlideGrouping() = default;

void TSSlideGrouping::registerKeys(TSKeyRegistrar<TSSlideGrouping>& keys)
{
    using G = TSSlideGrouping;
    // The uuid has no setter here, so it can be read by key but not written.
    keys.key(QStringLiteral("name"), &G::name, &G::setName)
        .key(QStringLiteral("uuid"), &G::uuid)
        .key(QStringLiteral("hotKey"), &G::hotKey, &G::setHotKey)
        .key(QStringLiteral("color"), &G::color, &G::setColor)
        .key(QStringLiteral("slides"), &G::slides, &G::setSlides);
    for (const char* key : {"name", "hotKey", "color", "slides"})
        keys.manualNotification(QString::fromLatin1(key));
}

TSUndoManager* TSSlideGrouping::undoManager() const
{
    const std::shared_ptr<TSDocument> document = m_document.lock();
    // The group holds its document weakly and does not keep it alive. Without one, as in a group
    // just read from XML, the undo manager is null.
    return document ? document->undoManager() : nullptr;
}

void TSSlideGrouping::setDocument(const std::shared_ptr<TSDocument>& document)
{
    m_document = document;
    // No null test is needed: every way into m_slides refuses or drops null slides. Slides
    // inserted later get the document from adopt.
    for (const auto& slide : m_slides)
        slide->setDocument(document);
}

// Setters.

void TSSlideGrouping::setName(const QString& name)
{
    _setName(name);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Name"));
}

void TSSlideGrouping::_setName(const QString& name)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_name](TSSlideGrouping& g) { g._setName(old); });
    changeValueForKey(QStringLiteral("name"), m_name, name);
}

void TSSlideGrouping::setColor(const QColor& color)
{
    _setColor(color);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Color"));
}

void TSSlideGrouping::_setColor(const QColor& color)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_color](TSSlideGrouping& g) { g._setColor(old); });
    changeValueForKey(QStringLiteral("color"), m_color, color);
}

void TSSlideGrouping::setHotKey(const QString& hotKey)
{
    // The undo step can call this setter itself, since the stored key is already lower case and
    // passes through toLower unchanged. No action name is set here.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_hotKey](TSSlideGrouping& g) { g.setHotKey(old); });
    changeValueForKey(QStringLiteral("hotKey"), m_hotKey, hotKey.toLower());
}

void TSSlideGrouping::setSlides(const SlideList& slides)
{
    _setSlides(slides);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Slides"));
}

void TSSlideGrouping::_setSlides(const SlideList& slides)
{
    // The captured list holds shared pointers, so slides dropped by this call live on for as long
    // as the undo step does.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_slides](TSSlideGrouping& g) { g._setSlides(old); });
    SlideList kept;
    for (const auto& slide : slides)
        if (slide)
            kept.append(slide);
    changeValueForKey(kGroupingSlides, m_slides, kept);
}

// Slides.

bool TSSlideGrouping::isUUIDTaken(const QString& uuid, const TSDisplaySlide* except) const
{
    // Compares with the group's own slides and, if the document is a template document, with that
    // document's slides as well.
    SlideList others = m_slides;
    if (auto document = std::dynamic_pointer_cast<TSTemplateDocument>(m_document.lock()))
        others += document->slides();
    // A slide is no clash with itself, even when the document already lists it. The null test is
    // needed because a replacement empties an entry just before it calls adopt.
    for (const auto& other : others)
        if (other && other.get() != except && other->UUID() == uuid)
            return true;
    return false;
}

// Prepares a slide for this group. A slide that is put back by undo keeps its UUID unless another
// slide has taken it since; a second slide with the same UUID gets a new one. The group must be
// owned by a shared_ptr, or shared_from_this throws, which is why the callers test weak_from_this
// first.
void TSSlideGrouping::adopt(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (slide->UUID().isEmpty() || isUUIDTaken(slide->UUID(), slide.get()))
        slide->refreshUUID();
    slide->setGroup(std::static_pointer_cast<TSSlideGroupingBase>(shared_from_this()));
    slide->setDocument(m_document.lock());
}

void TSSlideGrouping::insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index)
{
    _insertObjectInSlidesAtIndex(slide, index);
}

void TSSlideGrouping::_insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index)
{
    // An index equal to the size is allowed and appends. Refusal comes before the undo
    // registration, so a refused call leaves no step behind.
    if (!slide || index < 0 || index > m_slides.size() || weak_from_this().expired()) {
        qCWarning(lcGroups, "slide insertion at %lld refused", qlonglong(index));
        return;
    }
    TSModelUndo::registerUndo(undoManager(), this, [index](TSSlideGrouping& g) { g._removeObjectFromSlidesAtIndex(index); });
    adopt(slide);
    const TSIndexSet at(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kGroupingSlides);
    m_slides.insert(index, slide);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kGroupingSlides);
}

void TSSlideGrouping::insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes)
{
    _insertSlidesAtIndexes(slides, indexes);
}

void TSSlideGrouping::_insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes)
{
    // An empty list does nothing and logs nothing, whatever the indexes are.
    if (slides.isEmpty())
        return;
    bool fits = indexes.count() == slides.size() && !slides.contains(nullptr) && !weak_from_this().expired();
    qsizetype grown = m_slides.size();
    // Indexes are positions in the finished list and are taken in ascending order, so the limit
    // grows by one with each slide. With two slides, {1, 3} fits, as 1 <= 2 and 3 <= 3, while {1,
    // 4} fails because 4 > 3.
    for (qsizetype index : indexes)
        fits = fits && index >= 0 && index <= grown++;
    if (!fits) {
        qCWarning(lcGroups, "insertion of %lld slides refused: the indexes do not fit", qlonglong(slides.size()));
        return;
    }
    TSModelUndo::registerUndo(undoManager(), this, [indexes](TSSlideGrouping& g) { g._removeSlidesAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kGroupingSlides);
    qsizetype i = 0;
    // Inserting x and y at {1, 3} into a, b gives a, x, b, y. Adopting inside the loop lets each
    // slide be compared with those already inserted, so two slides of one batch cannot keep the
    // same UUID.
    for (qsizetype index : indexes) {
        adopt(slides[i]);
        m_slides.insert(index, slides[i++]);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kGroupingSlides);
}

void TSSlideGrouping::removeObjectFromSlidesAtIndex(qsizetype index) { _removeObjectFromSlidesAtIndex(index); }

void TSSlideGrouping::_removeObjectFromSlidesAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_slides.size())
        return;
    // The copy keeps the slide alive past removeAt, and the undo step needs it for the
    // reinsertion.
    const auto slide = m_slides.at(index);
    TSModelUndo::registerUndo(undoManager(), this,
                              [slide, index](TSSlideGrouping& g) { g._insertObjectInSlidesAtIndex(slide, index); });
    const TSIndexSet at(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, at, kGroupingSlides);
    m_slides.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, at, kGroupingSlides);
}

void TSSlideGrouping::removeSlidesAtIndexes(const TSIndexSet& indexes) { _removeSlidesAtIndexes(indexes); }

void TSSlideGrouping::_removeSlidesAtIndexes(const TSIndexSet& indexes)
{
    // Indexes out of range are dropped here, whereas insertion refuses the whole call. The undo
    // step must use the reduced set, since reinsertion wants as many indexes as slides: with three
    // slides, {1, 7} becomes {1}.
    TSIndexSet valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_slides.size())
            valid.addIndex(index);
    if (valid.isEmpty())
        return;
    // Collected before anything is removed and in the order of the indexes, so each slide returns
    // to its own place on undo.
    SlideList removed;
    for (qsizetype index : valid)
        removed.append(m_slides.at(index));
    TSModelUndo::registerUndo(undoManager(), this,
                              [removed, valid](TSSlideGrouping& g) { g._insertSlidesAtIndexes(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kGroupingSlides);
    const QList<qsizetype> list = valid.toList();
    // Runs from the highest index down, so that the remaining indexes stay correct. Removing {1,
    // 3} from a, b, c, d upwards would move d to 2 before its turn.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_slides.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kGroupingSlides);
}

void TSSlideGrouping::replaceObjectInSlidesAtIndex(qsizetype index, const std::shared_ptr<TSDisplaySlide>& slide)
{
    _replaceSlidesAtIndexesWithSlides(TSIndexSet(index), SlideList{slide});
}

void TSSlideGrouping::replaceSlidesAtIndexesWithSlides(const TSIndexSet& indexes, const SlideList& slides)
{
    _replaceSlidesAtIndexesWithSlides(indexes, slides);
}

void TSSlideGrouping::_replaceSlidesAtIndexesWithSlides(const TSIndexSet& indexes, const SlideList& slides)
{
    // Either all slides are replaced or none: an empty set, a wrong count, a null slide or an
    // index out of range refuses the call. The list keeps its length, so the limit is the current
    // size throughout.
    bool fits = !indexes.isEmpty() && indexes.count() == slides.size() && !slides.contains(nullptr)
                && !weak_from_this().expired();
    for (qsizetype index : indexes)
        fits = fits && index >= 0 && index < m_slides.size();
    if (!fits) {
        qCWarning(lcGroups, "slide replacement refused: the indexes do not fit");
        return;
    }
    SlideList replaced;
    for (qsizetype index : indexes)
        replaced.append(m_slides.at(index));
    // The inverse is the same operation with the outgoing slides, in index order, which the step
    // also keeps alive.
    TSModelUndo::registerUndo(undoManager(), this, [indexes, replaced](TSSlideGrouping& g) {
        g._replaceSlidesAtIndexesWithSlides(indexes, replaced);
    });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kGroupingSlides);
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        m_slides[index] = nullptr; // the replaced slide's UUID is free again
        adopt(slides[i]);
        m_slides[index] = slides[i++];
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kGroupingSlides);
}

void TSSlideGrouping::addSlides(const SlideList& slides)
{
    for (const auto& slide : slides) {
        if (!slide)
            continue;
        // Slides appended earlier in this call are already in the list and count as taken. Null
        // slides are skipped, and no undo step is registered.
        if (slide->UUID().isEmpty() || isUUIDTaken(slide->UUID(), slide.get()))
            slide->refreshUUID();
        m_slides.append(slide);
    }
}

// Copies and descriptions.

std::shared_ptr<TSSlideGrouping> TSSlideGrouping::copy() const
{
    auto group = std::make_shared<TSSlideGrouping>();
    group->m_name = m_name;
    group->m_uuid = m_uuid;
    group->m_color = m_color;
    group->m_hotKey = m_hotKey;
    // Copies the pointers, not the slides: both groups refer to the same slide objects, whose
    // group is left unchanged. The UUID is the same too, and the copy has no document until
    // setDocument is called.
    group->m_slides = m_slides;
    return group;
}

QString TSSlideGrouping::description() const
{
    return QStringLiteral("<%1: %2>, name: %3")
        .arg(className(), QString::asprintf("%p", static_cast<const void*>(this)), m_name);
}

QList<std::shared_ptr<TSSlideGrouping>> TSSlideGrouping::groupsForSlidesBasedOnLabels(const SlideList& slides)
{
    QList<std::shared_ptr<TSSlideGrouping>> groups;
    if (slides.isEmpty())
        return groups;
    std::shared_ptr<TSSlideGrouping> current;
    for (const auto& slide : slides) {
        if (!slide)
            continue;
        const QString label = slide->label();
        // A new group starts at the first slide and wherever a non-empty label differs from the
        // current name. Labels "Verse", "", "Verse", "Chorus", "Verse" give three groups of three,
        // one and one slides: an empty label continues the run, and a label that returns later
        // opens a group of its own.
        if (!current || (!label.isEmpty() && label != current->name())) {
            current = std::make_shared<TSSlideGrouping>();
            current->m_name = label;
            groups.append(current);
        }
        // Goes through adopt, so the slide now points to the new group. That group has no document
        // yet, so the slide's document becomes null until setDocument is called on the group.
        current->insertObjectInSlidesAtIndex(slide, current->countOfSlides());
    }
    return groups;
}

// XML.

TSXMLElement TSSlideGrouping::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(attributeWithName(QStringLiteral("name"), m_name));
    element.addAttribute(attributeWithName(QStringLiteral("uuid"), m_uuid));
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("color"), m_color));
    element.addAttribute(attributeWithName(QStringLiteral("hotKey"), m_hotKey));
    QVariantList slides;
    for (const auto& slide : m_slides)
        slides.append(QVariant::fromValue(slide));
    TSXMLElement array = TSXMLCollections::arrayElement(slides);
    // Without this tag the reader would not recognise the array as the group's slides.
    array.addAttribute(attributeWithName(TSXMLNames::ivarName, kGroupingSlides));
    element.addChild(array);
    return element;
}

std::shared_ptr<TSSlideGrouping> TSSlideGrouping::initWithTSXMLNode(const TSXMLNode& node)
{
    auto group = std::make_shared<TSSlideGrouping>();
    const TSXMLElement element = TSXMLReading::requireElement(node, QStringLiteral("TSSlideGrouping"));
    using namespace TSXMLReading;
    const QString uuid = attributeString(element, QStringLiteral("uuid"));
    // A missing or empty uuid leaves the fresh one from the constructor.
    if (!uuid.isEmpty())
        group->m_uuid = uuid;
    group->setName(attributeString(element, QStringLiteral("name")));
    // Without the attribute the colour becomes invalid; the constructor's grey does not remain.
    group->m_color = colorAttribute(element, QStringLiteral("color"));
    group->m_hotKey = attributeString(element, QStringLiteral("hotKey")).toLower();
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        // Tests for null, not for empty, so an empty ivarName counts as present. Named children
        // other than "slides" are passed over without an error; a child with neither an ivarName
        // nor a class name ends the reading with an exception.
        if (!ivarName.isNull()) {
            if (ivarName == kGroupingSlides) {
                SlideList slides;
                // Array entries that are not display slides are dropped. The slides get their
                // group here and their document later, when setDocument is called on the group.
                for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                    if (auto slide = TSXMLObjectCast<TSDisplaySlide>(value)) {
                        slide->setGroup(std::static_pointer_cast<TSSlideGroupingBase>(group));
                        slides.append(slide);
                    }
                group->m_slides = slides;
            }
            continue;
        }
        if (!attributeText(child, TSXMLNames::className).isNull())
            continue; // a group has no property that an object of a named class fills
        throw TSXMLException(QStringLiteral("Missing ivarName"),
                             QStringLiteral("Unable to init object from child node with no %1 attribute. XML: %2")
                                 .arg(TSXMLNames::ivarName, child.xmlStringWithOptions(TSXMLNodePrettyPrint)));
    }
    return group;
}

TSXMLElement TSSlideGrouping::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSSlideGrouping"));
}

TSXMLElement TSSlideGrouping::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSSlideGrouping");
    type.sequence = true;
    type.childReferences = {QStringLiteral("array")};
    const QString string = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("name"), string, true},
                       {QStringLiteral("color"), string, true},
                       {QStringLiteral("uuid"), string, true},
                       {QStringLiteral("hotKey"), string, false}};
    return type.element();
}

void TSSlideGrouping::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSSlideGrouping>(QStringLiteral("TSSlideGrouping"));
}

std::shared_ptr<TSSlideGrouping> TSSlideGroupingOfSlide(const TSDisplaySlide& slide)
{
    // Null when the slide has no group or when its group is of another type.
    return std::dynamic_pointer_cast<TSSlideGrouping>(slide.group());
}
