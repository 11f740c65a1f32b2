/*
 * Keeps a playlist tree with its tags and deletion records, and moves it between memory and XML.
 * Reading upgrades older data step by step, checks the root, then fills this object with undo
 * recording paused. Writing has two paths, an element tree and a stream, which must yield the same
 * content. The root node links back to its document, which works only once a shared pointer owns
 * the document, so the link is made by makeDocument or on first access. Only the deletions list
 * has a lock here; the root, tags and version have none.
 */
#include "TSPlaylistDocument.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSDocumentCue.h"
#include "TSEvent.h"
#include "TSMediaCue.h"
#include "TSModelUndo.h"
#include "TSPlaylistNode.h"
#include "TSTaggingController.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLDocumentTranslation.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>

Q_LOGGING_CATEGORY(lcPlaylistDocument, "documents.playlists")

using namespace TSXMLAttributes;

namespace {
// These names label the document's child elements in the file, and the reader finds them by the
// same text. Changing one would make existing files lose that part on reading. The first is also
// the key announced to observers.
const QString kRootNode = QStringLiteral("rootNode");
const QString kDeletions = QStringLiteral("deletions");
const QString kTags = QStringLiteral("tags");
} // namespace

// TSDeletion.

std::shared_ptr<TSDeletion> TSDeletion::deletionWithUUID(const QString& uuid)
{
    return deletionWithUUID(uuid, QDateTime::currentDateTime());
}

std::shared_ptr<TSDeletion> TSDeletion::deletionWithUUID(const QString& uuid, const QDateTime& date)
{
    // The fields are set without the lock because no other thread can hold the new object yet.
    auto deletion = std::make_shared<TSDeletion>();
    deletion->m_uuid = uuid;
    deletion->m_date = date;
    return deletion;
}

QString TSDeletion::uuid() const
{
    std::lock_guard lock(m_mutex);
    return m_uuid;
}

void TSDeletion::setUuid(const QString& uuid)
{
    std::lock_guard lock(m_mutex);
    m_uuid = uuid;
}

QDateTime TSDeletion::date() const
{
    std::lock_guard lock(m_mutex);
    return m_date;
}

void TSDeletion::setDate(const QDateTime& date)
{
    std::lock_guard lock(m_mutex);
    m_date = date;
}

TSXMLElement TSDeletion::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(attributeWithName(QStringLiteral("uuid"), uuid()));
    const QDateTime when = date();
    // An invalid date is written as an empty string, and initWithTSXMLNode turns an empty string
    // back into an invalid date, so a record without a date survives a round trip.
    element.addAttribute(attributeWithName(QStringLiteral("date"), when.isValid() ? TSXMLValue::stringFromDate(when) : QString()));
    return element;
}

std::shared_ptr<TSDeletion> TSDeletion::initWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, QStringLiteral("TSDeletion"));
    auto deletion = std::make_shared<TSDeletion>();
    deletion->m_uuid = attributeString(element, QStringLiteral("uuid"));
    const QString date = attributeString(element, QStringLiteral("date"));
    deletion->m_date = date.isEmpty() ? QDateTime() : TSXMLValue::dateFromXMLString(date);
    return deletion;
}

TSXMLElement TSDeletion::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSDeletion"));
}

TSXMLElement TSDeletion::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSDeletion");
    // The date type has to admit empty text because tsXMLElement writes it for an invalid date.
    type.attributes = {{QStringLiteral("uuid"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("date"), QStringLiteral("dateTime-or-empty"), true}};
    return type.element();
}

void TSDeletion::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSDeletion>(QStringLiteral("TSDeletion")); }

// TSPlaylistDocument.

void TSRegisterPlaylistXMLClasses()
{
    static std::once_flag once;
    // Each document's constructor comes through here, so nothing inside the call may construct a
    // TSPlaylistDocument: entering call_once again on the same flag from within it would deadlock.
    std::call_once(once, [] {
        TSPlaylistNode::registerXMLClass();
        TSEvent::registerXMLClass();
        TSDeletion::registerXMLClass();
        // The document's tags list holds them.
        TSTag::registerXMLClass();
        TSPlaylistDocument::registerXMLClass();
    });
}

TSPlaylistDocument::TSPlaylistDocument() : m_rootNode(TSPlaylistNode::rootNode())
{
    TSRegisterPlaylistXMLClasses();
    setUndoManager(std::make_shared<TSUndoManager>());
}

TSPlaylistDocument::~TSPlaylistDocument() { qCDebug(lcPlaylistDocument).noquote() << "dealloc" << description(); }

std::shared_ptr<TSPlaylistDocument> TSPlaylistDocument::makeDocument()
{
    auto document = std::make_shared<TSPlaylistDocument>();
    // weak_from_this gives nothing during construction, so the link can be made only after
    // make_shared has returned.
    document->attachRoot();
    return document;
}

// Points the root back at this document, and does nothing when the link is already right. It is
// const because the getter rootNode calls it, which also links a document that was made without
// makeDocument.
void TSPlaylistDocument::attachRoot() const
{
    if (!m_rootNode)
        return;
    const std::shared_ptr<const TSDocument> self = weak_from_this().lock();
    if (!self)
        return;
    if (m_rootNode->document().get() != self.get())
        m_rootNode->setDocument(std::const_pointer_cast<TSDocument>(self));
}

std::shared_ptr<TSPlaylistNode> TSPlaylistDocument::rootNode() const
{
    attachRoot();
    return m_rootNode;
}

void TSPlaylistDocument::setRootNode(const std::shared_ptr<TSPlaylistNode>& node)
{
    _setRootNode(node);
    // Named after the change, so that the name goes to the undo step just registered. Undo and
    // redo run _setRootNode directly and do not come through here.
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Root Node"));
}

void TSPlaylistDocument::_setRootNode(const std::shared_ptr<TSPlaylistNode>& node)
{
    const std::shared_ptr<TSPlaylistNode> old = m_rootNode;
    // Undoing calls this same method with the old root, which registers the opposite change and so
    // provides redo. The closure's shared pointer keeps the old tree alive while the step exists.
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this, old] { _setRootNode(old); });
    willChangeValueForKey(kRootNode);
    // The old root is unlinked before the new one is attached. If both are the same node,
    // attachRoot restores the link that was just cleared; the other order would leave it without a
    // document.
    if (old)
        old->setDocument(nullptr);
    m_rootNode = node;
    attachRoot();
    didChangeValueForKey(kRootNode);
}

TSPlaylistDocument::DeletionList TSPlaylistDocument::deletions() const
{
    // The caller gets its own list, but the records in it are shared, which is why TSDeletion has
    // a mutex of its own.
    std::lock_guard lock(m_deletionsMutex);
    return m_deletions;
}

void TSPlaylistDocument::setDeletions(const DeletionList& deletions)
{
    std::lock_guard lock(m_deletionsMutex);
    m_deletions = deletions;
}

void TSPlaylistDocument::addDeletionsUUID(const QString& uuid)
{
    // The list's lock is taken before a record's lock. TSDeletion never reaches for the list's
    // lock, so the two cannot wait on each other. Removing the same UUID twice leaves one record
    // with the later date.
    std::lock_guard lock(m_deletionsMutex);
    for (const auto& deletion : m_deletions)
        if (deletion->uuid() == uuid) {
            deletion->setDate(QDateTime::currentDateTime());
            return;
        }
    m_deletions.append(TSDeletion::deletionWithUUID(uuid));
}

void TSPlaylistDocument::removeDeletionUUID(const QString& uuid)
{
    // Goes from the end so that a removal does not shift the indexes still to be checked, and
    // duplicates go too. With records A, B, A and the UUID A, index 2 is removed, index 1 stays
    // and index 0 is removed, leaving B.
    for (qsizetype i = deletions().size() - 1; i >= 0; --i)
        if (deletions().at(i)->uuid() == uuid)
            removeObjectFromDeletionsAtIndex(i);
}

void TSPlaylistDocument::insertDeletions(const DeletionList& records, const TSIndexSet& indexes)
{
    {
        std::lock_guard lock(m_deletionsMutex);
        // A mismatch between records and indexes changes nothing and marks no change.
        if (records.size() != indexes.count())
            return;
        qsizetype i = 0;
        // Each insertion sees the ones before it: X at 0 and then Y at 2 turn A, B into X, A, B
        // and then X, A, Y, B. An index past the end appends.
        for (qsizetype index : indexes)
            m_deletions.insert(std::clamp<qsizetype>(index, 0, m_deletions.size()), records.at(i++));
    }
    // Called after the lock is released, since a reaction that reads deletions() on this thread
    // would otherwise block on the mutex.
    updateChangeCount(TSDocumentChangeType::ChangeDone);
}

void TSPlaylistDocument::removeObjectFromDeletionsAtIndex(qsizetype index) { removeDeletionsAtIndexes(TSIndexSet(index)); }

void TSPlaylistDocument::removeDeletionsAtIndexes(const TSIndexSet& indexes)
{
    {
        std::lock_guard lock(m_deletionsMutex);
        const QList<qsizetype> list = indexes.toList();
        // The indexes are taken from the back of their list: with 1 and 3, position 3 goes first
        // and 1 still names the same record. Indexes outside the list are skipped.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it >= 0 && *it < m_deletions.size())
                m_deletions.removeAt(*it);
    }
    updateChangeCount(TSDocumentChangeType::ChangeDone);
}

// Tree walks.

namespace {
void addMediaPath(QStringList& files, const QUrl& source)
{
    if (source.isEmpty())
        return;
    files.append(source.isLocalFile() ? source.toLocalFile() : source.path());
}
} // namespace

QStringList TSPlaylistDocument::fileListFromObject(const QList<std::shared_ptr<TSPlaylistNode>>& nodes)
{
    QStringList files;
    for (const auto& node : nodes) {
        // Skipping a hot folder leaves out everything beneath it as well, because the recursion
        // never enters it.
        if (!node || node->type() == TSPlaylistNode::HotFolderType)
            continue;
        for (const TSPlaylistNode::Child& child : node->children()) {
            if (auto media = std::dynamic_pointer_cast<TSMediaCue>(child)) {
                if (auto element = media->element())
                    addMediaPath(files, element->source());
            } else if (auto audio = std::dynamic_pointer_cast<TSAudioCue>(child)) {
                if (auto element = audio->element())
                    addMediaPath(files, element->source());
            } else if (auto inner = TSPlaylistNodeCast(child)) {
                files.append(fileListFromObject({inner}));
            }
        }
    }
    return files;
}

QStringList TSPlaylistDocument::allMediaFiles() const
{
    QList<std::shared_ptr<TSPlaylistNode>> nodes;
    // Only the root's child nodes are passed on; a cue placed directly under the root adds no
    // path.
    for (const TSPlaylistNode::Child& child : rootNode()->children())
        if (auto node = TSPlaylistNodeCast(child))
            nodes.append(node);
    return fileListFromObject(nodes);
}

namespace {
// Descends through groups and visits the direct children of every other node it meets. For root,
// group, playlist, cue, the group is entered and the playlist's cue visited. A visited child may
// itself be a node and is not entered, so visitors cast to the class they want. Unlike
// fileListFromObject, this does not leave out hot folders.
void walkNonGroups(const std::shared_ptr<TSPlaylistNode>& node, const std::function<void(const TSPlaylistNode::Child&)>& visit)
{
    for (const TSPlaylistNode::Child& child : node->children()) {
        auto inner = TSPlaylistNodeCast(child);
        if (!inner)
            continue;
        if (inner->type() == TSPlaylistNode::GroupType)
            walkNonGroups(inner, visit);
        else
            for (const TSPlaylistNode::Child& item : inner->children())
                visit(item);
    }
}
} // namespace

void TSPlaylistDocument::updateMediaPaths(const QVariantList& changes)
{
    walkNonGroups(rootNode(), [&](const TSPlaylistNode::Child& item) {
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
            media->updateMediaFilePaths(changes);
    });
}

void TSPlaylistDocument::updateChildrenWithPath(const QString& folder)
{
    walkNonGroups(rootNode(), [&](const TSPlaylistNode::Child& item) {
        auto cue = std::dynamic_pointer_cast<TSDocumentCue>(item);
        if (!cue)
            return;
        // Only the last suffix is replaced: /old/a.b.tiv5 moved to the folder /new becomes
        // /new/a.b.tiv6.
        const QString name = QFileInfo(cue->filePath()).completeBaseName() + QStringLiteral(".tiv6");
        cue->setFilePath(QDir(folder).filePath(name));
        // A cue without a stored name keeps it empty; one with a name gets the file's base name,
        // a.b in the example above.
        if (!cue->storedDisplayName().isEmpty())
            cue->setDisplayName(QFileInfo(name).completeBaseName());
    });
}

// File form.

namespace {
// Shared by dataOfType and writeToURL, whose output has to match byte for byte.
constexpr TSXMLNodeOptions kFileOptions = TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement;

bool isWritableType(const QString& typeName, TSError* error)
{
    if (typeName == TSPlaylistDocumentType)
        return true;
    TSSetError(error, TSError::withDescription(TessmoorErrorDomain, TSErrorCodeUnwritableType,
                                               QStringLiteral("Unable to create data of Type: %1").arg(typeName)));
    return false;
}
} // namespace

// A null document is the sign of failure, and dataOfType passes it on as empty bytes.
TSXMLDocument TSPlaylistDocument::fileXMLDocument(const QString& typeName, TSError* error) const
{
    if (!isWritableType(typeName, error))
        return TSXMLDocument();
    // The document's element goes into the document first and fills in place.
    TSXMLDocument document{TSXMLElement(className())};
    TSXMLElement root = document.rootElement();
    fillTSXMLElement(root);
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document;
}

QByteArray TSPlaylistDocument::dataOfType(const QString& typeName, TSError* error) const
{
    const TSXMLDocument document = fileXMLDocument(typeName, error);
    return document.isNull() ? QByteArray() : document.xmlDataWithOptions(kFileOptions);
}

bool TSPlaylistDocument::writeToURL(const QString& path, const QString& typeName, TSError* error) const
{
    // A big playlist's bytes go to the file as they are made, without a tree
    // and never whole in memory: the bytes of dataOfType.
    if (!isWritableType(typeName, error))
        return false;
    return writeFileAtomically(path,
                               [this](QIODevice& device) {
                                   TSXMLStreamWriter writer(device, kFileOptions);
                                   writer.writeStartDocument(QLatin1StringView("1.0"), QLatin1StringView("utf-8"), true);
                                   writeTSXMLElement(writer);
                                   return writer.finish();
                               },
                               error);
}

namespace {
// The order of the tests matters. A root known to be of another kind is refused first, even if it
// has a versionNumber. Then the class itself is accepted, and only after that do a versionNumber
// or a child labelled rootNode count as evidence.
bool isPlaylistRoot(const TSXMLElement& root)
{
    if (TSXMLReading::isElementOfAnotherKind(root, QStringLiteral("TSPlaylistDocument")))
        return false;
    if (TSXMLReading::isElementOfClass(root, QStringLiteral("TSPlaylistDocument")))
        return true;
    if (!root.attributeForName(QStringLiteral("versionNumber")).isNull())
        return true;
    for (const TSXMLElement& child : root.childElements())
        if (TSXMLReading::attributeText(child, TSXMLNames::ivarName) == QLatin1String("rootNode"))
            return true;
    return false;
}
} // namespace

bool TSPlaylistDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    // Version 4 data has no direct way to the current form: it is translated to version 5 and that
    // result to version 6. Current data has no steps.
    QStringList steps;
    if (typeName == TSPlaylistDocumentTypeVersion5)
        steps = {TSUpgradeTiv5ToTiv6};
    else if (typeName == TSPlaylistDocumentTypeVersion4)
        steps = {TSUpgradeTiv4ToTiv5, TSUpgradeTiv5ToTiv6};
    else if (typeName != TSPlaylistDocumentType)
        return true;
    TSXMLError xmlError;
    TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &xmlError);
    if (document.isNull() || document.rootElement().isNull()) {
        TSSetError(error, xmlError.isEmpty() ? TSDeserializationError(QStringLiteral("The file holds no XML document."))
                                             : xmlError.toError());
        return false;
    }
    // Each translation works on the result of the one before. A failed step returns before
    // anything in this document has changed.
    for (const QString& step : steps) {
        document = translatedDocumentUsingXSLFile(document, step, error);
        if (document.isNull())
            return false;
    }
    // Well-formed XML of another kind (a property list, another of the
    // program's documents, a page) is not read as an empty playlist: a root
    // of another name is read when it is none of the program's other kinds
    // and holds what a playlist holds.
    if (const QString rootName = document.rootElement().name(); !isPlaylistRoot(document.rootElement())) {
        TSSetError(error, TSDeserializationError(QStringLiteral("The file holds \u201c%1\u201d, not a playlist.").arg(rootName)));
        return false;
    }
    TSUndoManager* undo = undoManager();
    // Loading must not leave undo steps behind. Recording is switched back on only if it was on
    // before, so a caller that had paused it finds it still paused.
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    bool ok = true;
    try {
        deserializeWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        // The exception is turned into an error here instead of returning at once, so that the
        // code below still restores undo recording.
        TSSetError(error, TSDeserializationError(exception.reason()));
        ok = false;
    }
    if (pause)
        undo->enableUndoRegistration();
    return ok;
}

QString TSPlaylistDocument::description() const
{
    return QStringLiteral("<%1<0x%2> %3>").arg(className(), QString::number(quintptr(this), 16), fileURL());
}

TSXMLElement TSPlaylistDocument::tsXMLElement() const
{
    TSXMLElement element(className());
    fillTSXMLElement(element);
    return element;
}

// Must stay in step with writeTSXMLElement: the same attributes and children in the same order, or
// dataOfType and writeToURL would produce different files.
void TSPlaylistDocument::fillTSXMLElement(TSXMLElement& element) const
{
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("versionNumber"), m_versionNumber));
    if (m_rootNode) {
        TSXMLElement root = m_rootNode->appendTSXMLElementTo(element);
        // The label goes on after the node has written its own attributes. The reader recognises
        // the root by this label, not by its position or element name.
        root.addAttribute(attributeWithName(TSXMLNames::ivarName, kRootNode));
    }
    TSXMLElement deletionList(QStringLiteral("array"));
    for (const auto& deletion : deletions())
        deletionList.addChild(deletion->tsXMLElement());
    deletionList.addAttribute(attributeWithName(TSXMLNames::ivarName, kDeletions));
    element.addChild(deletionList);
    TSXMLElement tagList = TSXMLCollections::arrayElement(m_tags);
    tagList.addAttribute(attributeWithName(TSXMLNames::ivarName, kTags));
    element.addChild(tagList);
}

void TSPlaylistDocument::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName,
                                           const QString& extraValue) const
{
    using namespace TSXMLStreaming;
    writer.startElement(className());
    writeIntegerAttribute(writer, QLatin1StringView("versionNumber"), m_versionNumber);
    // Lets an enclosing object label this element, as is done for the root node below. When the
    // document is the file's root, no name is passed and nothing is written.
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    if (m_rootNode)
        m_rootNode->TSPlaylistNode::writeTSXMLElement(writer, ivarName, kRootNode);
    writer.startElement(QLatin1StringView("array"));
    writer.writeAttribute(ivarName, kDeletions);
    for (const auto& deletion : deletions())
        deletion->writeTSXMLElement(writer);
    writer.endElement();
    TSXMLCollections::writeArray(writer, m_tags, ivarName, kTags);
    writer.endElement();
}

std::shared_ptr<TSPlaylistDocument> TSPlaylistDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    // makeDocument comes first because its constructor registers the classes that the children are
    // read with, and its shared pointer lets attachRoot link the root during reading.
    std::shared_ptr<TSPlaylistDocument> document = makeDocument();
    TSXMLReading::requireElement(node, QStringLiteral("TSPlaylistDocument"));
    document->deserializeWithTSXMLNode(node);
    return document;
}

void TSPlaylistDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, className());
    // Replaces the default of 600 in any case: "600" gives 600, and text that is no number gives
    // 0.
    m_versionNumber = attributeString(element, QStringLiteral("versionNumber")).toLongLong();
    // Children are matched by label, so their order does not matter. A part that is absent from
    // the XML keeps the value the document already had.
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        if (ivarName == kRootNode) {
            std::shared_ptr<TSPlaylistNode> root = TSPlaylistNode::initWithTSXMLNode(child);
            // The replaced root must not go on pointing at this document. The member is assigned
            // directly, not through setRootNode, so reading announces no key change and registers
            // no undo step here.
            if (m_rootNode && m_rootNode != root)
                m_rootNode->setDocument(nullptr);
            m_rootNode = root;
            attachRoot();
        } else if (ivarName == kDeletions) {
            DeletionList list;
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (auto deletion = TSXMLObjectCast<TSDeletion>(value))
                    list.append(deletion);
            setDeletions(list);
        } else if (ivarName == kTags) {
            // Tags stay as the generic values the collection reader made, with no filter by class,
            // and are written back from the same list.
            m_tags = TSXMLCollections::arrayWithTSXMLNode(child);
        } else if (ivarName.isNull() && !attributeText(child, TSXMLNames::className).isNull()) {
            // An object of a named class fills no property of a playlist document.
            qCInfo(lcPlaylistDocument).noquote() << "eachChild.name:" << child.name();
        }
    }
}

TSXMLElement TSPlaylistDocument::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSPlaylistDocument"));
}

TSXMLElement TSPlaylistDocument::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSPlaylistDocument");
    // The writers produce at most three children: the root node and the arrays for deletions and
    // tags. Another child would need this limit raised.
    type.maxOccurs = QStringLiteral("3");
    type.childReferences = {QStringLiteral("TSPlaylistNode"), QStringLiteral("array")};
    type.attributes = {{QStringLiteral("versionNumber"), QStringLiteral("xs:integer"), true}};
    return type.element();
}

void TSPlaylistDocument::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPlaylistDocument>(QStringLiteral("TSPlaylistDocument"));
}
