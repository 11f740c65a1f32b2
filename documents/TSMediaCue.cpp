/*
 * Implements the cue that shows an image, PDF or video file: building it from a file, editing it,
 * tagging, copying and XML. A file is first read into a TSMediaFileInfo, which applyFileInfo turns
 * into an element and, for video, into properties filled from the TSMediaAsset. Tags have two
 * forms, the resolved list and the comma-separated text read from XML; m_tagsResolved says which
 * one counts, and updateTagsFromDeserializedString moves from the text to the list. Undoable
 * setters register the old value before they change anything. The tree writer, the streaming
 * writer, the reader and the schema name the same attributes and must be changed together.
 */
#include "TSMediaCue.h"

#include "TSImageElement.h"
#include "TSImportHelper.h"
#include "TSLockedValue.h"
#include "TSMediaAsset.h"
#include "TSModelUndo.h"
#include "TSNotificationCenter.h"
#include "TSVideoElement.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"
#include "TSXMLValueForms.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcMediaCue, "documents.mediacue")

namespace {

std::mutex s_prefixMutex;
QString s_vendorPrefix = QStringLiteral("com.tivora.stockmedia");

// Brings a path written on another system into slash form. "D:\Shows\clip.mov" becomes
// "D:/Shows/clip.mov" and then "/Shows/clip.mov". The drive is cut off only when a backslash was
// found, so a colon in a local file name survives.
QString normalisedForeignPath(QString path)
{
    if (path.contains(QLatin1Char('\\'))) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype colon = path.indexOf(QLatin1Char(':'));
        if (colon >= 0 && colon < path.size() - 1)
            path = path.mid(colon + 1);
    }
    // One pass is not enough: it turns four slashes into two, so the replacement repeats until no
    // pair is left.
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

} // namespace

// Looks for the new place of a moved file. The entries are tried in order and the first match
// wins, so a specific entry must come before a broader one. A null string means that no entry
// applied, which callers take as leaving the path alone.
QString TSRepairedMediaPath(const QString& sourcePath, const QVariantList& entries)
{
    if (sourcePath.isEmpty())
        return QString();
    const QString path = normalisedForeignPath(sourcePath);
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        QString current = entry.value(QStringLiteral("currentPath")).toString();
        const QString newPath = entry.value(QStringLiteral("newPath")).toString();
        if (current.isEmpty() || newPath.isEmpty())
            continue;
        // Trailing slashes would defeat the comparisons below, which add their own; the size check
        // keeps the root path "/" from becoming empty.
        while (current.size() > 1 && current.endsWith(QLatin1Char('/')))
            current.chop(1);
        if (path == current)
            return newPath;
        // A folder that moved: the file keeps its place inside it.
        if (path.startsWith(current + QLatin1Char('/')))
            return QDir::cleanPath(newPath + path.mid(current.size()));
        // A foreign path names the tail of the local one.
        if (path.startsWith(QLatin1Char('/')) && current.endsWith(path))
            return newPath;
    }
    return QString();
}

TSMediaCue::TSMediaCue()
{
    setDisplayName(QStringLiteral("Graphic"));
}

TSMediaCue::~TSMediaCue() = default;

// Publishes the properties under string keys. filePath has no setter here because it is derived
// from the element. behavior and targetZoneUUID are marked manual; their setters report the change
// themselves through changeValueForKey.
void TSMediaCue::registerKeys(TSKeyRegistrar<TSMediaCue>& keys)
{
    using C = TSMediaCue;
    keys.key(QStringLiteral("element"), &C::element, &C::setElement)
        .key(QStringLiteral("dateAdded"), &C::dateAdded, &C::setDateAdded)
        .key(QStringLiteral("transitionObject"), &C::transitionObject, &C::setTransitionObject)
        .key(QStringLiteral("alignment"), &C::alignment, &C::setAlignment)
        .key(QStringLiteral("behavior"), &C::behavior, &C::setBehavior)
        .key(QStringLiteral("targetZoneUUID"), &C::targetZoneUUID, &C::setTargetZoneUUID)
        .key(QStringLiteral("descendantUUID"), &C::descendantUUID, &C::setDescendantUUID)
        .key(QStringLiteral("parentZoneUUIDForPasteboard"), &C::parentZoneUUIDForPasteboard,
             &C::setParentZoneUUIDForPasteboard)
        .key(QStringLiteral("nextCueUUID"), &C::nextCueUUID, &C::setNextCueUUID)
        .key(QStringLiteral("tags"), &C::tags, &C::setTags)
        .key(QStringLiteral("filePath"), &C::filePath)
        .manualNotification(QStringLiteral("behavior"))
        .manualNotification(QStringLiteral("targetZoneUUID"));
}

bool TSMediaFileInfo::isMedia() const
{
    return type == TSImportFileTypeImage || type == TSImportFileTypeVideo || type == TSImportFileTypePDF;
}

// Does the slow part of making a cue without touching one. The asset is opened for video alone, so
// for other types it stays unset and applyFileInfo must test it before use.
TSMediaFileInfo TSMediaFileInfo::read(const QString& path)
{
    TSMediaFileInfo info;
    info.path = path;
    info.type = ImportFileTypeForPath(path);
    if (info.type == TSImportFileTypeVideo)
        info.asset = TSMediaAsset::assetWithPath(path);
    return info;
}

std::shared_ptr<TSMediaCue> TSMediaCue::initWithFilePath(const QString& path)
{
    return initWithFileInfo(TSMediaFileInfo::read(path));
}

// Returns null for a file that is not media or when no element results. The cue has to be owned by
// a shared pointer before applyFileInfo runs, since that hands the element a parent taken from
// weak_from_this, which is empty inside a constructor.
std::shared_ptr<TSMediaCue> TSMediaCue::initWithFileInfo(const TSMediaFileInfo& info)
{
    if (!info.isMedia())
        return nullptr;
    auto cue = std::make_shared<TSMediaCue>();
    cue->applyFileInfo(info);
    return cue->element() ? cue : nullptr;
}

// Atomic accessors.

std::shared_ptr<TSShapeElement> TSMediaCue::element() const
{
    return lockedValue(m_lock, m_element);
}

void TSMediaCue::setElement(const std::shared_ptr<TSShapeElement>& element)
{
    setLockedValue(*this, m_lock, QStringLiteral("element"), m_element, element);
}

QDateTime TSMediaCue::dateAdded() const
{
    return lockedValue(m_lock, m_dateAdded);
}

void TSMediaCue::setDateAdded(const QDateTime& date)
{
    setLockedValue(*this, m_lock, QStringLiteral("dateAdded"), m_dateAdded, date);
}

std::shared_ptr<TSTransition> TSMediaCue::transitionObject() const
{
    return lockedValue(m_lock, m_transitionObject);
}

void TSMediaCue::setTransitionObject(const std::shared_ptr<TSTransition>& transition)
{
    setLockedValue(*this, m_lock, QStringLiteral("transitionObject"), m_transitionObject, transition);
}

QString TSMediaCue::parentZoneUUIDForPasteboard() const
{
    return lockedValue(m_lock, m_parentZoneUUIDForPasteboard);
}

void TSMediaCue::setParentZoneUUIDForPasteboard(const QString& uuid)
{
    std::lock_guard lock(m_lock);
    m_parentZoneUUIDForPasteboard = uuid;
}

QString TSMediaCue::descendantUUID() const
{
    return lockedValue(m_lock, m_descendantUUID);
}

void TSMediaCue::setDescendantUUID(const QString& uuid)
{
    std::lock_guard lock(m_lock);
    m_descendantUUID = uuid;
}

QString TSMediaCue::nextCueUUID() const
{
    return lockedValue(m_lock, m_nextCueUUID);
}

void TSMediaCue::setNextCueUUID(const QString& uuid)
{
    setLockedValue(*this, m_lock, QStringLiteral("nextCueUUID"), m_nextCueUUID, uuid);
}

// The next cue is held weakly, so linking cues in a ring does not keep them alive. The UUID set
// alongside is the part that the XML carries.
void TSMediaCue::setNextCue(const std::shared_ptr<TSCue>& cue)
{
    if (cue == m_nextCue.lock())
        return;
    m_nextCue = cue;
    setNextCueUUID(cue ? cue->UUID() : QString());
}

QList<std::shared_ptr<TSTag>> TSMediaCue::tags() const
{
    return lockedValue(m_lock, m_tags);
}

void TSMediaCue::setTags(const QList<std::shared_ptr<TSTag>>& tags)
{
    // Both notifications are sent outside the lock, so an observer may call tags() from its
    // handler without waiting on a lock its own thread holds.
    willChangeValueForKey(QStringLiteral("tags"));
    {
        std::lock_guard lock(m_lock);
        m_tags = tags;
        m_tagsResolved = true;
    }
    didChangeValueForKey(QStringLiteral("tags"));
}

// Undoable setters.

void TSMediaCue::setBehavior(quint64 behavior)
{
    // The old value is captured before the change. Undo calls this same setter, which registers
    // the value being replaced, and that gives redo.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_behavior](TSMediaCue& cue) { cue.setBehavior(old); });
    changeValueForKey(QStringLiteral("behavior"), m_behavior, behavior);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_BEHAVIOR"));
}

// Does the work for the public setter and for undo, which comes here directly and so does not set
// the action name again. A null UUID is stored as the empty string.
void TSMediaCue::_setTargetZoneUUID(const QString& uuid)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_targetZoneUUID](TSMediaCue& cue) { cue._setTargetZoneUUID(old); });
    changeValueForKey(QStringLiteral("targetZoneUUID"), m_targetZoneUUID, uuid.isNull() ? QStringLiteral("") : uuid);
}

void TSMediaCue::setTargetZoneUUID(const QString& uuid)
{
    _setTargetZoneUUID(uuid);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Target Zone"));
}

// The transition the cue holds at this moment is given the same document.
void TSMediaCue::setParentDocument(const std::shared_ptr<TSDocument>& document)
{
    TSCue::setParentDocument(document);
    if (const auto transition = transitionObject())
        transition->setDocument(document);
}

// Files.

QString TSMediaCue::filePath() const
{
    const auto element = this->element();
    if (!element || element->source().isEmpty())
        return QString();
    return element->filepath();
}

QStringList TSMediaCue::fileTypes() const
{
    return TSImportHelper::videoFileTypes() + TSImportHelper::imageFileTypes();
}

QString TSMediaCue::fileExtension() const
{
    return QFileInfo(filePath()).suffix();
}

QString TSMediaCue::exportedMediaPath() const
{
    return filePath();
}

QString TSMediaCue::information() const
{
    const auto element = this->element();
    return element ? element->information() : QString();
}

// Takes the same route as a new cue: for a media file the display name and the element are both
// replaced. To move a file while keeping the element, use updateMediaFilePaths.
void TSMediaCue::updateFilePath(const QString& path)
{
    applyFileInfo(TSMediaFileInfo::read(path));
}

// Runs in a fixed order: file name, element, then video properties. The name must be set first
// because readMediaProperties may replace it with a product name from the metadata. Info that is
// not media leaves name and element alone at first, but a video element already held still has its
// properties read.
void TSMediaCue::applyFileInfo(const TSMediaFileInfo& info)
{
    if (info.isMedia()) {
        // Only the last suffix is dropped: "intro.v2.mov" gives "intro.v2".
        setDisplayName(QFileInfo(info.path).completeBaseName());
        const QUrl url = QUrl::fromLocalFile(info.path);
        std::shared_ptr<TSShapeElement> element;
        if (info.type == TSImportFileTypeVideo)
            element = TSVideoElement::elementForSource(url);
        else
            element = TSImageElement::elementForSource(url);
        // The parent is set before the element is published, so observers of the element key find
        // it already attached.
        element->setParentCue(weak_from_this().lock());
        setElement(element);
    }
    // A cue that keeps its video reads the file it was given, whatever it is.
    if (const auto video = std::dynamic_pointer_cast<TSVideoElement>(element()))
        readMediaProperties(info.path, info.asset ? *info.asset : TSMediaAsset::assetWithPath(info.path), video);
}

QString TSMediaCue::vendorMetadataKeyPrefix()
{
    std::lock_guard lock(s_prefixMutex);
    return s_vendorPrefix;
}

// The prefix is shared by all cues and guarded by its own mutex. A change affects later reads;
// properties already taken from a file stay as they are.
void TSMediaCue::setVendorMetadataKeyPrefix(const QString& prefix)
{
    std::lock_guard lock(s_prefixMutex);
    s_vendorPrefix = prefix;
}

// Fills the video element from an asset in two stages, metadata first and measurements second.
// Items are taken in file order, so when both a contributor and a producer are present the later
// one supplies the manufacturer name.
void TSMediaCue::readMediaProperties(const QString& path, const TSMediaAsset& asset, const std::shared_ptr<TSVideoElement>& element)
{
    // Asset keys are in lower case, so the prefix has to be too. It is read once, before the loop,
    // so that all items are compared with the same prefix.
    const QString prefix = vendorMetadataKeyPrefix().toLower();
    for (const auto& [key, value] : asset.metadata) {
        if (key == QLatin1String("contributor") || key == prefix + QStringLiteral(".product.producer")) {
            element->setManufactureName(value);
        } else if (key == prefix + QStringLiteral(".product.producer.url")) {
            element->setManufactureURL(value);
        } else if (key == prefix + QStringLiteral(".product")) {
            // An empty product name must not wipe out the name taken from the file.
            if (!value.isEmpty())
                setDisplayName(value);
        } else if (key == prefix + QStringLiteral(".product.series")) {
            if (value == QLatin1String("Mini-Movies")) {
                // This series is shown in the foreground. Going through setBehavior means that the
                // switch also registers an undo step.
                setBehavior(2);
                element->setPlaybackBehavior(0);
                element->setScaleBehavior(0);
            }
        }
    }
    // Without an open asset the measurements would all be zero, so the element keeps the ones it
    // had.
    if (!asset.isOpen) {
        qCWarning(lcMediaCue, "AVKeyValueStatusFailed for %s, %s", qPrintable(path), qPrintable(asset.errorString));
        return;
    }
    // End and out point are counts of time-scale units, not seconds, and mean nothing without the
    // time scale set below. Ten seconds at a scale of 600 are stored as 6000.
    element->setEndPoint(double(asset.durationValue));
    element->setOutPoint(double(asset.durationValue));
    element->setTimeScale(asset.timeScale);
    element->setHeight(asset.size.height());
    element->setWidth(asset.size.width());
    element->setNaturalSize(asset.size);
    element->setFrameRate(asset.frameRate);
    element->setFormat(XMLSafeString(asset.formatName));
    element->setFieldType(0);
}

// Points the existing element at the repaired path. No media file is read here, and an empty
// result leaves the source unchanged.
void TSMediaCue::updateMediaFilePaths(const QVariantList& entries)
{
    const auto element = this->element();
    if (!element)
        return;
    const QString repaired = TSRepairedMediaPath(element->filepath(), entries);
    if (!repaired.isEmpty())
        element->setSource(QUrl::fromLocalFile(repaired));
}

// Tags.

bool TSMediaCue::isTagged(const std::shared_ptr<TSTag>& tag) const
{
    if (!tag)
        return false;
    for (const auto& held : tags())
        if (held && held->isEqual(*tag))
            return true;
    return false;
}

// Refuses null and tags already carried before anything reaches the undo stack, so a repeated call
// leaves no empty step behind.
void TSMediaCue::addTag(const std::shared_ptr<TSTag>& tag)
{
    if (!tag || isTagged(tag))
        return;
    _addTag(tag);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ADD_TAG"));
}

// Shared by addTag and the undo of a removal. It does not check for duplicates; that is the
// caller's part. The notification goes out after the lock is released, so that handlers can read
// the tags.
void TSMediaCue::_addTag(const std::shared_ptr<TSTag>& tag)
{
    TSModelUndo::registerUndo(undoManager(), this, [tag](TSMediaCue& cue) { cue.removeTag(tag); });
    {
        std::lock_guard lock(m_lock);
        m_tags.append(tag);
        m_tagsResolved = true;
    }
    TSNotificationCenter::defaultCenter().post(TSTaggingDidTag, this);
}

void TSMediaCue::removeTag(const std::shared_ptr<TSTag>& tag)
{
    _removeTag(tag);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_REMOVE_TAG"));
}

void TSMediaCue::_removeTag(const std::shared_ptr<TSTag>& tag)
{
    if (!tag)
        return;
    // The count is carried out of the locked block because undo registration and the notification
    // must happen unlocked, and only when something was removed.
    qsizetype removed = 0;
    {
        std::lock_guard lock(m_lock);
        removed = m_tags.removeIf([&](const std::shared_ptr<TSTag>& held) { return held && held->isEqual(*tag); });
        m_tagsResolved = true;
    }
    if (removed == 0)
        return;
    // Only a removal that happened is undone: undo never adds a tag the cue
    // did not carry.
    TSModelUndo::registerUndo(undoManager(), this, [tag](TSMediaCue& cue) { cue._addTag(tag); });
    TSNotificationCenter::defaultCenter().post(TSTaggingDidUnTag, this);
}

void TSMediaCue::removeAllTags()
{
    {
        std::lock_guard lock(m_lock);
        m_tagsResolved = true;
        // A cue with no tags in its list sends no notification; the early return also releases the
        // lock.
        if (m_tags.isEmpty())
            return;
        m_tags.clear();
    }
    TSNotificationCenter::defaultCenter().post(TSTaggingDidUnTag, this);
}

// Second half of reading tags: deserializing keeps just the text, and this looks the names up once
// the tagging controller can answer for them. "Intro,Loop" asks for two tags. Null text means that
// nothing was read, and the current tags stay.
void TSMediaCue::updateTagsFromDeserializedString()
{
    if (m_storedTagString.isNull())
        return;
    const QStringList names = m_storedTagString.split(QLatin1Char(','));
    if (names.isEmpty())
        return;
    setTags(TSTaggingController::sharedController().tagsForNames(names));
}

// Other answers.

int TSMediaCue::mediaCueSortByName(const TSMediaCue& other) const
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    const int result = collator.compare(displayName(), other.displayName());
    if (result != 0)
        return result < 0 ? -1 : 1;
    // Forced ordering: names that compare equal still get an order.
    const int exact = QString::compare(displayName(), other.displayName());
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

// A missing source takes precedence over the behavior, so the caution icon also appears on
// foreground cues.
QString TSMediaCue::iconImageName() const
{
    const auto element = this->element();
    if (element && element->elementSourceNotFound())
        return TSCueImageName::caution;
    if (m_behavior == 2)
        return QStringLiteral("TSPresentationVideo");
    return QStringLiteral("TBVideoImageBin");
}

// Looks at the disk on each call. The suffix is lowered, so "clip.MOV" and "clip.mov" share an
// icon.
QString TSMediaCue::tableViewIconName() const
{
    const QString path = filePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return TSCueImageName::caution;
    return TSCueImageName::fileTypePrefix + QFileInfo(path).suffix().toLower();
}

QString TSMediaCue::description() const
{
    return QString::asprintf("<%s %p> ", qPrintable(className()), static_cast<const void*>(this)) + displayName();
}

// Copying.

void TSMediaCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    const auto* other = dynamic_cast<const TSMediaCue*>(&source);
    if (!other)
        return;
    m_targetZoneUUID = other->m_targetZoneUUID;
    const auto element = other->element();
    const auto transition = other->transitionObject();
    auto copied = element ? std::static_pointer_cast<TSShapeElement>(element->copy()) : nullptr;
    // The copied element must point to this cue, not to the one it came from.
    if (copied)
        copied->setParentCue(weak_from_this().lock());
    std::lock_guard lock(m_lock);
    // Records which cue this one was copied from.
    m_descendantUUID = other->UUID();
    m_element = copied;
    m_dateAdded = other->dateAdded();
    m_behavior = other->m_behavior;
    m_alignment = other->m_alignment;
    m_transitionObject = transition ? transition->copy() : std::make_shared<TSTransition>();
    m_tags = other->tags();
    m_tagsResolved = other->m_tagsResolved;
    // Names not yet looked up travel as text, so the copy can resolve them later or write them
    // back unchanged.
    if (!m_tagsResolved)
        m_storedTagString = other->m_storedTagString;
}

// XML.

TSXMLElement TSMediaCue::tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    QStringList tagNames;
    for (const auto& tag : tags())
        if (tag)
            tagNames.append(tag->name());
    // Names read from a file that were never resolved against the known tags
    // are kept as they were.
    const QString tagText = m_tagsResolved || m_storedTagString.isNull() ? tagNames.join(QLatin1Char(',')) : m_storedTagString;
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("behavior"), qint64(m_behavior)));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("nextCueUUID"), nextCueUUID()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("alignment"), qint64(m_alignment)));
    element.addAttribute(tsAttributeWithNameDateValue(QStringLiteral("dateAdded"), dateAdded()));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("tags"), tagText));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("targetZoneUUID"), m_targetZoneUUID));
    if (includeForPasteboard) {
        element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("descendantUUID"), descendantUUID()));
        const auto node = parentNode();
        element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("parentZoneUUIDForPasteboard"),
                                                            node ? node->targetZoneUUID() : QString()));
    }
    if (const auto shown = this->element()) {
        TSXMLElement child = shown->tsXMLElement();
        // The ivar name tells the reader which field a child belongs to, as the tag name gives
        // only its class.
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("element")));
        element.addChild(child);
    }
    const auto transition = transitionObject();
    // A transition of type -1 is left out; on reading, a cue without this child keeps the
    // transition object it already has.
    if (transition && transition->transitionType() != -1) {
        TSXMLElement child = transition->tsXMLElement();
        if (!child.isNull()) {
            child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("transitionObject")));
            element.addChild(child);
        }
    }
    return element;
}

// Writes the document form straight to a stream, without building the tree. Attribute names, order
// and tag text follow the tree version above and have to stay in step with it.
void TSMediaCue::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName, const QString& extraValue) const
{
    // A subclass may have content of its own that this body would drop, so only an exact
    // TSMediaCue is written here.
    if (typeid(*this) != typeid(TSMediaCue)) {
        TSCue::writeTSXMLElement(writer, extraName, extraValue);
        return;
    }
    using namespace TSXMLStreaming;
    QStringList tagNames;
    for (const auto& tag : tags())
        if (tag)
            tagNames.append(tag->name());
    const QString tagText = m_tagsResolved || m_storedTagString.isNull() ? tagNames.join(QLatin1Char(',')) : m_storedTagString;
    writer.startElement(className());
    writeTSXMLCueAttributes(writer);
    writeIntegerAttribute(writer, QLatin1StringView("behavior"), qint64(m_behavior));
    writeStringAttribute(writer, QLatin1StringView("nextCueUUID"), nextCueUUID());
    writeIntegerAttribute(writer, QLatin1StringView("alignment"), qint64(m_alignment));
    writeDateAttribute(writer, QLatin1StringView("dateAdded"), dateAdded());
    writeStringAttribute(writer, QLatin1StringView("tags"), tagText);
    writeStringAttribute(writer, QLatin1StringView("targetZoneUUID"), m_targetZoneUUID);
    // The extra attribute is how a parent labels this cue with its field name; it must be written
    // before the first child element is started.
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    if (const auto shown = this->element())
        shown->writeTSXMLElement(writer, ivarName, QStringLiteral("element"));
    const auto transition = transitionObject();
    if (transition && transition->transitionType() != -1)
        transition->writeTSXMLElement(writer, ivarName, QStringLiteral("transitionObject"));
    writer.endElement();
}

// Sets the fields directly, so loading registers no undo steps and sends no change notifications
// from here. Tags remain as text until updateTagsFromDeserializedString is called.
void TSMediaCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    m_behavior = TSXMLUnsignedIntegerValue(attributeText(element, QStringLiteral("behavior")));
    m_nextCueUUID = attributeText(element, QStringLiteral("nextCueUUID"));
    m_alignment = TSXMLUnsignedIntegerValue(attributeText(element, QStringLiteral("alignment")));
    m_dateAdded = TSXMLValue::dateFromXMLString(attributeString(element, QStringLiteral("dateAdded")));
    m_storedTagString = attributeText(element, QStringLiteral("tags"));
    // Empty text has nothing to look up and counts as resolved; other text is kept and written
    // back as it stands until it is resolved or the tags are edited.
    m_tagsResolved = m_storedTagString.isEmpty();
    m_targetZoneUUID = attributeString(element, QStringLiteral("targetZoneUUID"));
    // The two pasteboard attributes are absent from the document form, so a missing one leaves its
    // field untouched instead of clearing it.
    if (hasAttribute(element, QStringLiteral("descendantUUID")))
        m_descendantUUID = attributeText(element, QStringLiteral("descendantUUID"));
    if (hasAttribute(element, QStringLiteral("parentZoneUUIDForPasteboard")))
        m_parentZoneUUIDForPasteboard = attributeText(element, QStringLiteral("parentZoneUUIDForPasteboard"));
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == QLatin1String("element")) {
            // The tag name selects the class, which lets one field hold an image or a video
            // element. An unregistered class, or an object that is not a shape element, leaves
            // m_element as it was.
            if (auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(child.name())) {
                if (auto shown = TSXMLObjectCast<TSShapeElement>(factory(child))) {
                    shown->setParentCue(weak_from_this().lock());
                    m_element = shown;
                }
            }
            return true;
        }
        if (ivarName == QLatin1String("transitionObject")) {
            if (auto transition = TSTransition::initWithTSXMLNode(child))
                m_transitionObject = transition;
            return true;
        }
        return false;
    });
}

TSXMLElement TSMediaCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSMediaCue"));
}

// Describes the document form, so the two pasteboard attributes are not listed. An attribute added
// to the writers belongs here as well.
TSXMLElement TSMediaCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSMediaCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.childReferences = {QStringLiteral("TSTransition"), QStringLiteral("TSImageElement"),
                            QStringLiteral("TSVideoElement"), QStringLiteral("TSQuartzComposerElement")};
    const QString s = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("behavior"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("nextCueUUID"), s, true},
                       {QStringLiteral("alignment"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("dateAdded"), QStringLiteral("dateTime-or-empty"), true},
                       {QStringLiteral("tags"), s, true},
                       {TSXMLNames::ivarName, s, false},
                       {QStringLiteral("targetZoneUUID"), s, false}};
    return type.element();
}

// Makes the class known to the registry under the same name that the schema and the written
// elements use; readers find classes by that name.
void TSMediaCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSMediaCue>(QStringLiteral("TSMediaCue"));
}
