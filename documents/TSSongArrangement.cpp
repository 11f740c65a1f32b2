/*
 * Keeps an ordered list of group uuids, with a name and a colour, and makes edits to them undoable
 * and observable. Public methods forward to underscore twins, which check the indexes, register
 * the inverse edit and then change the field between change notifications. Insertion and removal
 * are each other's inverse, and replacement is its own, so undo and redo run through the same
 * code. Building from groups or from XML writes the fields directly and so bypasses both undo and
 * notifications.
 */
#include "TSSongArrangement.h"

#include "TSModelUndo.h"
#include "TSSlideGrouping.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcArrangements, "documents.arrangements")

using namespace TSXMLAttributes;

namespace {
// Serves both as the observed key and as the ivarName in the XML; changing the text would make the
// reader skip lists saved under the old one.
const QString kGroupIDs = QStringLiteral("groupIDs");
}

// A new arrangement gets its own uuid and a fully transparent black; initWithTSXMLNode()
// overwrites both.
TSSongArrangement::TSSongArrangement() : m_uuid(TSUUIDString()), m_color(QColor::fromRgbF(0, 0, 0, 0)) {}

TSSongArrangement::~TSSongArrangement() = default;

void TSSongArrangement::registerKeys(TSKeyRegistrar<TSSongArrangement>& keys)
{
    using A = TSSongArrangement;
    keys.key(QStringLiteral("name"), &A::name, &A::setName)
        .key(QStringLiteral("uuid"), &A::uuid)
        .key(QStringLiteral("color"), &A::color, &A::setColor)
        .key(kGroupIDs, &A::groupIDs, &A::setGroupIDs);
    // These keys announce their changes explicitly, through changeValueForKey() or the
    // willChange/didChange pairs below. The uuid has no setter and needs no entry.
    for (const char* key : {"name", "color", "groupIDs"})
        keys.manualNotification(QString::fromLatin1(key));
}

TSUndoManager* TSSongArrangement::undoManager() const
{
    // The document is held weakly, so this gives null both before a document is set and after it
    // has been destroyed.
    const std::shared_ptr<TSDocument> document = m_document.lock();
    return document ? document->undoManager() : nullptr;
}

std::shared_ptr<TSSongArrangement> TSSongArrangement::arrangementForGroups(const QList<std::shared_ptr<TSSlideGrouping>>& groups)
{
    auto arrangement = std::make_shared<TSSongArrangement>();
    arrangement->m_name = QStringLiteral("New Arrangement");
    // Null groups are skipped, and a group listed twice contributes its uuid twice. The result has
    // no document yet.
    for (const auto& group : groups)
        if (group)
            arrangement->m_groupIDs.append(group->uuid());
    return arrangement;
}

void TSSongArrangement::setName(const QString& name)
{
    _setName(name);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Name"));
}

void TSSongArrangement::_setName(const QString& name)
{
    // The old name is captured before the change. Undo comes back through this method, not
    // setName(), so it registers the redo without setting the action name again.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_name](TSSongArrangement& a) { a._setName(old); });
    changeValueForKey(QStringLiteral("name"), m_name, name);
}

void TSSongArrangement::setColor(const QColor& color)
{
    _setColor(color);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Color"));
}

void TSSongArrangement::_setColor(const QColor& color)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_color](TSSongArrangement& a) { a._setColor(old); });
    changeValueForKey(QStringLiteral("color"), m_color, color);
}

void TSSongArrangement::setGroupIDs(const QStringList& groupIDs)
{
    _setGroupIDs(groupIDs);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Group IDs"));
}

void TSSongArrangement::_setGroupIDs(const QStringList& groupIDs)
{
    // Captures the whole old list, unlike the index-based edits, which keep only the entries they
    // touch.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_groupIDs](TSSongArrangement& a) { a._setGroupIDs(old); });
    changeValueForKey(kGroupIDs, m_groupIDs, groupIDs);
}

void TSSongArrangement::insertObjectInGroupIDsAtIndex(const QString& groupID, qsizetype index)
{
    _insertGroupIDsAtIndexes({groupID}, TSIndexSet(index));
}

void TSSongArrangement::insertGroupIDsAtIndexes(const QStringList& groupIDs, const TSIndexSet& indexes)
{
    _insertGroupIDsAtIndexes(groupIDs, indexes);
}

// The indexes are the positions the new entries have after the insertion, paired with groupIDs in
// ascending order. Either everything is inserted or nothing is; an empty list returns without a
// warning.
void TSSongArrangement::_insertGroupIDsAtIndexes(const QStringList& groupIDs, const TSIndexSet& indexes)
{
    if (groupIDs.isEmpty())
        return;
    bool fits = indexes.count() == groupIDs.size();
    // Each accepted entry lengthens the list by one, so the limit grows along. With 3 entries, {3,
    // 4} fits because 4 is valid once 3 is filled, while {4} alone is refused.
    qsizetype grown = m_groupIDs.size();
    for (qsizetype index : indexes)
        fits = fits && index >= 0 && index <= grown++;
    if (!fits) {
        qCWarning(lcArrangements, "group identifier insertion refused: the indexes do not fit");
        return;
    }
    // Registered only after the check, so a refused insertion leaves no undo step. Removing the
    // same indexes is an exact inverse because they are final positions.
    TSModelUndo::registerUndo(undoManager(), this, [indexes](TSSongArrangement& a) { a._removeGroupIDsAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kGroupIDs);
    qsizetype i = 0;
    // Ascending order puts each entry at its final index: X and Y at {1, 3} in [A, B, C] give [A,
    // X, B, C], then [A, X, B, Y, C].
    for (qsizetype index : indexes)
        m_groupIDs.insert(index, groupIDs[i++]);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kGroupIDs);
}

void TSSongArrangement::removeObjectFromGroupIDsAtIndex(qsizetype index) { _removeGroupIDsAtIndexes(TSIndexSet(index)); }

void TSSongArrangement::removeGroupIDsAtIndexes(const TSIndexSet& indexes) { _removeGroupIDsAtIndexes(indexes); }

void TSSongArrangement::_removeGroupIDsAtIndexes(const TSIndexSet& indexes)
{
    // Unlike insertion, removal drops indexes out of range and goes on with the rest; if none
    // remain, no undo or notification arises.
    TSIndexSet valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_groupIDs.size())
            valid.addIndex(index);
    if (valid.isEmpty())
        return;
    // The entries are saved in index order before removal, the pairing that
    // _insertGroupIDsAtIndexes() expects on undo.
    QStringList removed;
    for (qsizetype index : valid)
        removed.append(m_groupIDs.at(index));
    TSModelUndo::registerUndo(undoManager(), this,
                              [removed, valid](TSSongArrangement& a) { a._insertGroupIDsAtIndexes(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kGroupIDs);
    // Removes from the back so that the lower indexes stay valid: {1, 3} in [A, B, C, D] takes D,
    // then B, and leaves [A, C]. From the front, index 3 would be past the end after the first
    // removal.
    const QList<qsizetype> list = valid.toList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_groupIDs.removeAt(*it);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kGroupIDs);
}

void TSSongArrangement::replaceObjectInGroupIDsAtIndex(qsizetype index, const QString& groupID)
{
    _replaceGroupIDsAtIndexesWithGroupIDs(TSIndexSet(index), {groupID});
}

void TSSongArrangement::replaceGroupIDsAtIndexesWithGroupIDs(const TSIndexSet& indexes, const QStringList& groupIDs)
{
    _replaceGroupIDsAtIndexesWithGroupIDs(indexes, groupIDs);
}

void TSSongArrangement::_replaceGroupIDsAtIndexesWithGroupIDs(const TSIndexSet& indexes, const QStringList& groupIDs)
{
    // The list keeps its length here, so each index must name an existing entry. An empty index
    // set is refused as well.
    bool fits = !indexes.isEmpty() && indexes.count() == groupIDs.size();
    for (qsizetype index : indexes)
        fits = fits && index >= 0 && index < m_groupIDs.size();
    if (!fits) {
        qCWarning(lcArrangements, "group identifier replacement refused: the indexes do not fit");
        return;
    }
    QStringList replaced;
    for (qsizetype index : indexes)
        replaced.append(m_groupIDs.at(index));
    // The inverse is the same replacement with the saved entries, which captures the current ones
    // again for redo.
    TSModelUndo::registerUndo(undoManager(), this, [indexes, replaced](TSSongArrangement& a) {
        a._replaceGroupIDsAtIndexesWithGroupIDs(indexes, replaced);
    });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kGroupIDs);
    qsizetype i = 0;
    for (qsizetype index : indexes)
        m_groupIDs[index] = groupIDs[i++];
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, kGroupIDs);
}

void TSSongArrangement::addGroupIDsObject(const QString& groupID) { insertObjectInGroupIDsAtIndex(groupID, m_groupIDs.size()); }

void TSSongArrangement::addGroupIDs(const QStringList& groupIDs)
{
    // With 3 entries and 2 new ones the range is {3, 4}, the tail positions that the insertion
    // check accepts.
    insertGroupIDsAtIndexes(groupIDs, TSIndexSet::fromRange(m_groupIDs.size(), groupIDs.size()));
}

void TSSongArrangement::removeGroupIDsObject(const QString& groupID)
{
    // Searches again after each removal because the later entries have moved. Each occurrence is a
    // separate removal with its own undo registration and notifications.
    for (qsizetype index = m_groupIDs.indexOf(groupID); index >= 0; index = m_groupIDs.indexOf(groupID))
        removeObjectFromGroupIDsAtIndex(index);
}

void TSSongArrangement::removeGroupIDs(const QStringList& groupIDs)
{
    // Collects the indexes first so that everything goes in one undoable edit: removing A and C
    // from [A, B, A, C] collects {0, 2, 3} and leaves [B].
    TSIndexSet indexes;
    for (qsizetype i = 0; i < m_groupIDs.size(); ++i)
        if (groupIDs.contains(m_groupIDs.at(i)))
            indexes.addIndex(i);
    if (!indexes.isEmpty())
        removeGroupIDsAtIndexes(indexes);
}

// XML.

TSXMLElement TSSongArrangement::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(attributeWithName(QStringLiteral("name"), m_name));
    element.addAttribute(attributeWithName(QStringLiteral("uuid"), m_uuid));
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("color"), m_color));
    QVariantList ids;
    for (const QString& id : m_groupIDs)
        ids.append(id);
    TSXMLElement array = TSXMLCollections::arrayElement(ids);
    // The reader recognises the list by this attribute; a child with neither it nor a class name
    // makes it throw.
    array.addAttribute(attributeWithName(TSXMLNames::ivarName, kGroupIDs));
    element.addChild(array);
    return element;
}

std::shared_ptr<TSSongArrangement> TSSongArrangement::initWithTSXMLNode(const TSXMLNode& node)
{
    auto arrangement = std::make_shared<TSSongArrangement>();
    const TSXMLElement element = TSXMLReading::requireElement(node, QStringLiteral("TSSongArrangement"));
    using namespace TSXMLReading;
    arrangement->m_uuid = attributeString(element, QStringLiteral("uuid"));
    arrangement->m_name = attributeString(element, QStringLiteral("name"));
    const QString color = attributeText(element, QStringLiteral("color"));
    // A missing colour gives an invalid QColor, not the transparent black of a new arrangement.
    arrangement->m_color = color.isNull() ? QColor() : TSColorFromXMLString(color);
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        if (!ivarName.isNull()) {
            if (ivarName == kGroupIDs) {
                QStringList ids;
                // Values that aren't strings are dropped, and the order of the others is kept.
                for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                    if (value.typeId() == QMetaType::QString)
                        ids.append(value.toString());
                arrangement->m_groupIDs = ids;
            }
            // A child naming some other property is skipped without an error.
            continue;
        }
        if (!attributeText(child, TSXMLNames::className).isNull())
            continue; // no property of an arrangement is filled by an object of a named class
        throw TSXMLException(QStringLiteral("Missing ivarName"),
                             QStringLiteral("Unable to init object from child node with no %1 attribute. XML: %2")
                                 .arg(TSXMLNames::ivarName, child.xmlStringWithOptions(TSXMLNodePrettyPrint)));
    }
    return arrangement;
}

TSXMLElement TSSongArrangement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSSongArrangement"));
}

TSXMLElement TSSongArrangement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSSongArrangement");
    type.sequence = true;
    // Covers the array child that tsXMLElement() writes for the uuids.
    type.childReferences = {QStringLiteral("array")};
    const QString string = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("name"), string, true},
                       {QStringLiteral("color"), string, true},
                       {QStringLiteral("uuid"), string, true}};
    return type.element();
}

void TSSongArrangement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSSongArrangement>(QStringLiteral("TSSongArrangement"));
}
