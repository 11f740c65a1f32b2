/*
 * Keeps an undoable, observable list of slides laid out for one output size, and reads and writes
 * it as XML. A slide edit runs from a public method to an underscore-named one, which checks any
 * indexes it takes, registers the inverse edit and then alters the list between a pair of change
 * announcements. An inverse edit registers its own inverse when it runs, so undo and redo share
 * one path. Reading goes from bytes through upgrade stylesheets and a check of the root element to
 * direct member assignment, with undo registration paused. Slides link back to the document, so
 * edits that add or drop slides also set or clear that link, which needs the document to be owned
 * by a shared_ptr.
 */
#include "TSTemplateDocument.h"

#include "TSDisplaySlide.h"
#include "TSModelUndo.h"
#include "TSOutputFunctions.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSTimeline.h"
#include "TSTimelineCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLDocument.h"
#include "TSXMLDocumentTranslation.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <mutex>

Q_LOGGING_CATEGORY(lcTemplateDocument, "documents.template")

using namespace TSXMLAttributes;

namespace {

// Serves both as the observed key and as the name that marks the slide array in the file. It has
// to match the key registered in registerKeys, and another value would leave the slides of files
// already written unread.
const QString kSlides = QStringLiteral("slides");

QString sizeDescription(qint64 width, qint64 height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

// The indexes of the set that lie inside a list of count items.
TSIndexSet validIndexes(const TSIndexSet& indexes, qsizetype count)
{
    TSIndexSet valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < count)
            valid.addIndex(index);
    return valid;
}

// Whether inserting count items at the ascending indexes into a list of size
// items keeps every index inside the growing list.
bool insertionFits(const TSIndexSet& indexes, qsizetype count, qsizetype size)
{
    // The indexes are positions in the finished list, so the limit rises by one with each
    // insertion. For a list of 3 items, {3, 4} fits: 3 is within 3, then 4 is within 4. {4} alone
    // does not, because 4 is beyond 3.
    if (indexes.count() != count)
        return false;
    qsizetype grown = size;
    for (qsizetype index : indexes) {
        if (index < 0 || index > grown)
            return false;
        ++grown;
    }
    return true;
}

} // namespace

TSTemplateDocument::TSTemplateDocument()
{
    // Done here so that the XML classes are known before a document can read or write anything;
    // repeated calls cost only a once check.
    TSRegisterDocumentXMLClasses();
    const QSizeF size = OutputDocumentSize();
    m_lastDocumentSize = size;
    // The width and height are whole numbers while m_lastDocumentSize keeps any fraction: an
    // output 1365.5 wide gives a width of 1365.
    m_width = qint64(std::trunc(size.width()));
    m_height = qint64(std::trunc(size.height()));
}

TSTemplateDocument::~TSTemplateDocument() = default;

void TSTemplateDocument::registerKeys(TSKeyRegistrar<TSTemplateDocument>& keys)
{
    using D = TSTemplateDocument;
    keys.key(QStringLiteral("docType"), &D::docType, &D::setDocType)
        .key(QStringLiteral("versionNumber"), &D::versionNumber, &D::setVersionNumber)
        .key(QStringLiteral("documentSizeDescription"), &D::documentSizeDescription, &D::setDocumentSizeDescription)
        .key(QStringLiteral("height"), &D::height, &D::setHeight)
        .key(QStringLiteral("width"), &D::width, &D::setWidth)
        .key(QStringLiteral("slides"), &D::slides, &D::setSlides)
        .key(QStringLiteral("lastDocumentSize"), &D::lastDocumentSize, &D::setLastDocumentSize);
    // The setters of these four keys announce their changes themselves, and the slide list also
    // changes through methods other than its setter.
    for (const char* key : {"documentSizeDescription", "height", "width", "slides"})
        keys.manualNotification(QString::fromLatin1(key));
}

std::shared_ptr<TSTemplateDocument> TSTemplateDocument::self()
{
    // Null while no shared_ptr owns the document, which includes the time its constructor runs.
    return std::static_pointer_cast<TSTemplateDocument>(weak_from_this().lock());
}

std::shared_ptr<TSTemplateDocument> TSTemplateDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    TSXMLReading::requireElement(node, QStringLiteral("TSTemplateDocument"));
    // The document must be owned by a shared_ptr before it reads, because the slides it adopts
    // take their link from weak_from_this.
    auto document = std::make_shared<TSTemplateDocument>();
    document->deserializeWithTSXMLNode(node);
    return document;
}

void TSTemplateDocument::upgradeDocumentToLatestVersion() { m_versionNumber = currentVersionNumber; }

// Size.

void TSTemplateDocument::setWidth(qint64 width)
{
    // Undo calls _setWidth directly, so the action name is set only for a change made through this
    // method.
    _setWidth(width);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_WIDTH"));
}

void TSTemplateDocument::_setWidth(qint64 width)
{
    // The capture copies the present width, so registration has to come before the change. When
    // the undo runs, this same line records the newer value for redo.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_width](TSTemplateDocument& d) { d._setWidth(old); });
    changeValueForKey(QStringLiteral("width"), m_width, width);
}

void TSTemplateDocument::setHeight(qint64 height)
{
    _setHeight(height);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_HEIGHT"));
}

void TSTemplateDocument::_setHeight(qint64 height)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_height](TSTemplateDocument& d) { d._setHeight(old); });
    changeValueForKey(QStringLiteral("height"), m_height, height);
}

void TSTemplateDocument::setLastDocumentSize(const QSizeF& size)
{
    // Undoable like the width and height, so that undoing a resize also brings back the size from
    // which the next layout starts.
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_lastDocumentSize](TSTemplateDocument& d) { d.setLastDocumentSize(old); });
    m_lastDocumentSize = size;
}

void TSTemplateDocument::setDocumentSizeDescription(const QString& description) { _setDocumentSizeDescription(description); }

void TSTemplateDocument::_setDocumentSizeDescription(const QString& description)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_documentSizeDescription](TSTemplateDocument& d) {
        d._setDocumentSizeDescription(old);
    });
    changeValueForKey(QStringLiteral("documentSizeDescription"), m_documentSizeDescription, description);
}

void TSTemplateDocument::setDocumentSizeDescriptionWithWidthHeight(qint64, qint64)
{
    // The text comes from the stored width and height, so both have to be set before this call, as
    // resizeToSize does.
    setDocumentSizeDescription(sizeDescription(m_width, m_height));
}

void TSTemplateDocument::updateForNewDocumentSize()
{
    const QSizeF size{double(m_width), double(m_height)};
    // The slides are scaled from the last laid-out size, so that size may be replaced only
    // afterwards. With a last size of 1024 x 768 and a document now 1920 x 1080, the slides go
    // from the first to the second; a further call then starts from 1920 x 1080.
    resizeToSize(size, m_lastDocumentSize, true);
    setLastDocumentSize(size);
}

void TSTemplateDocument::resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes)
{
    // The list keeps the same slides, but their contents change, so the whole key is announced
    // around the loop for observers of the list.
    willChangeValueForKey(kSlides);
    for (const auto& slide : m_slides)
        slide->resizeToSize(newSize, oldSize, shouldScaleFontSizes);
    didChangeValueForKey(kSlides);
    // The conversion drops a fraction: 1079.9 is stored as 1079. Both setters must run before the
    // description is rebuilt from the stored values.
    setWidth(qint64(newSize.width()));
    setHeight(qint64(newSize.height()));
    setDocumentSizeDescriptionWithWidthHeight(m_width, m_height);
}

// Slides.

void TSTemplateDocument::adoptSlides(const SlideList& slides)
{
    m_slides = slides;
    // Without an owning shared_ptr this is null, and the slides would be left without a document.
    const std::shared_ptr<TSDocument> me = weak_from_this().lock();
    for (const auto& slide : m_slides)
        slide->setDocument(me);
}

void TSTemplateDocument::setSlides(const SlideList& slides)
{
    _setSlides(slides);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Slides"));
}

void TSTemplateDocument::_setSlides(const SlideList& slides)
{
    // The captured list holds shared pointers, so the replaced slides stay alive for as long as
    // the undo entry does.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_slides](TSTemplateDocument& d) { d._setSlides(old); });
    willChangeValueForKey(kSlides);
    // The old slides are released before the new ones are adopted. In the other order, a slide
    // present in both lists would end up without a document.
    for (const auto& slide : m_slides)
        slide->setDocument(nullptr);
    // Null entries are dropped because adoptSlides calls into each slide without a check.
    SlideList kept;
    for (const auto& slide : slides)
        if (slide)
            kept.append(slide);
    adoptSlides(kept);
    didChangeValueForKey(kSlides);
}

void TSTemplateDocument::insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index)
{
    _insertObjectInSlidesAtIndex(slide, index);
}

void TSTemplateDocument::_insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index)
{
    // An index equal to the size is allowed and appends. A refused insertion returns before
    // anything is registered, so it leaves no undo step behind.
    if (!slide || index < 0 || index > m_slides.size()) {
        qCWarning(lcTemplateDocument, "slide insertion at %lld of %lld refused", qlonglong(index), qlonglong(m_slides.size()));
        return;
    }
    TSModelUndo::registerUndo(undoManager(), this, [index](TSTemplateDocument& d) { d._removeObjectFromSlidesAtIndex(index); });
    const TSIndexSet at(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kSlides);
    slide->setDocument(weak_from_this().lock());
    m_slides.insert(index, slide);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, at, kSlides);
}

void TSTemplateDocument::addSlidesObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    insertObjectInSlidesAtIndex(slide, m_slides.size());
}

void TSTemplateDocument::insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes)
{
    _insertSlidesAtIndexes(slides, indexes);
}

void TSTemplateDocument::_insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes)
{
    if (slides.isEmpty())
        return;
    // Null slides are refused along with misfit indexes, since the loop below calls into each one.
    // The insertion is all or nothing.
    if (!insertionFits(indexes, slides.size(), m_slides.size()) || slides.contains(nullptr)) {
        qCWarning(lcTemplateDocument, "insertion of %lld slides refused: the indexes do not fit", qlonglong(slides.size()));
        return;
    }
    // The indexes name the final positions of the new slides, so removing the same set is the
    // exact inverse. X and Y put at {1, 3} into A B C give A X B Y C, and removing 1 and 3
    // restores A B C.
    TSModelUndo::registerUndo(undoManager(), this, [indexes](TSTemplateDocument& d) { d._removeSlidesAtIndexes(indexes); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kSlides);
    const std::shared_ptr<TSDocument> me = weak_from_this().lock();
    qsizetype i = 0;
    // The indexes have to come in ascending order, with slides[i] belonging to the i-th of them;
    // each insertion shifts only the slides behind it.
    for (qsizetype index : indexes) {
        slides[i]->setDocument(me);
        m_slides.insert(index, slides[i++]);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, kSlides);
}

void TSTemplateDocument::removeObjectFromSlidesAtIndex(qsizetype index) { _removeObjectFromSlidesAtIndex(index); }

void TSTemplateDocument::_removeObjectFromSlidesAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_slides.size())
        return;
    // This copy of the pointer keeps the slide alive once it has left the list, and the undo entry
    // needs it to put the same object back.
    const std::shared_ptr<TSDisplaySlide> slide = m_slides.at(index);
    TSModelUndo::registerUndo(undoManager(), this,
                              [slide, index](TSTemplateDocument& d) { d._insertObjectInSlidesAtIndex(slide, index); });
    const TSIndexSet at(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, at, kSlides);
    slide->setDocument(nullptr);
    m_slides.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, at, kSlides);
}

void TSTemplateDocument::removeSlidesAtIndexes(const TSIndexSet& indexes) { _removeSlidesAtIndexes(indexes); }

void TSTemplateDocument::_removeSlidesAtIndexes(const TSIndexSet& indexes)
{
    // Indexes outside the list are left out rather than failing the whole removal. The undo entry
    // also uses the reduced set, so its count matches the removed slides.
    const TSIndexSet valid = validIndexes(indexes, m_slides.size());
    if (m_slides.isEmpty() || valid.isEmpty())
        return;
    SlideList removed;
    // Collected in ascending order, so that the i-th removed slide pairs with the i-th index when
    // undo inserts them again.
    for (qsizetype index : valid)
        removed.append(m_slides.at(index));
    TSModelUndo::registerUndo(undoManager(), this,
                              [removed, valid](TSTemplateDocument& d) { d._insertSlidesAtIndexes(removed, valid); });
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kSlides);
    // Removal runs from the highest index down, so the lower ones stay correct. For {1, 3},
    // removing 1 first would move the slide at 3 to 2.
    const QList<qsizetype> list = valid.toList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        m_slides.at(*it)->setDocument(nullptr);
        m_slides.removeAt(*it);
    }
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, valid, kSlides);
}

// This is an ordinary undoable removal; on an empty list it returns early and registers nothing.
void TSTemplateDocument::removeAllSlides() { removeSlidesAtIndexes(TSIndexSet::fromRange(0, m_slides.size())); }

void TSTemplateDocument::moveSlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to) { _moveSlidesAtIndexes(from, to); }

void TSTemplateDocument::_moveSlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to)
{
    // The move is refused if even one source index is outside the list. Targets are positions in
    // the finished list, so they are checked against what remains after removal: moving {0, 1} of
    // 5 slides to {3, 4} starts from 3 remaining slides and fits.
    if (from.isEmpty() || validIndexes(from, m_slides.size()) != from
        || !insertionFits(to, from.count(), m_slides.size() - from.count())) {
        qCWarning(lcTemplateDocument, "slide move refused: the indexes do not fit");
        return;
    }
    // Since both sets are final positions, swapping them reverses the move. A B C D E with {0, 1}
    // moved to {3, 4} becomes C D E A B, and moving {3, 4} to {0, 1} restores it.
    TSModelUndo::registerUndo(undoManager(), this, [from, to](TSTemplateDocument& d) { d._moveSlidesAtIndexes(to, from); });
    // Announced as a change of the whole key, because a move is both a removal and an insertion.
    // The slides never leave the document, so their links stay untouched.
    willChangeValueForKey(kSlides);
    SlideList moving;
    const QList<qsizetype> list = from.toList();
    for (qsizetype index : list)
        moving.append(m_slides.at(index));
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_slides.removeAt(*it);
    qsizetype i = 0;
    for (qsizetype index : to)
        m_slides.insert(index, moving[i++]);
    didChangeValueForKey(kSlides);
}

void TSTemplateDocument::copySlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to) { _copySlidesAtIndexes(from, to); }

void TSTemplateDocument::_copySlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to)
{
    // Unlike in a move, the originals stay, so the targets are checked against the full present
    // size.
    if (from.isEmpty() || validIndexes(from, m_slides.size()) != from || !insertionFits(to, from.count(), m_slides.size())) {
        qCWarning(lcTemplateDocument, "slide copy refused: the indexes do not fit");
        return;
    }
    // Undo removes the copies, and that removal registers their reinsertion, so redo brings back
    // the same copies instead of making new ones.
    TSModelUndo::registerUndo(undoManager(), this, [to](TSTemplateDocument& d) { d._removeSlidesAtIndexes(to); });
    TSUndoManager* undo = undoManager();
    SlideList copies;
    const std::shared_ptr<TSDocument> me = weak_from_this().lock();
    // All copies are made before the first insertion; inserting in between would shift the slides
    // that the remaining source indexes refer to.
    for (qsizetype index : from) {
        auto copy = m_slides.at(index)->copy();
        // The copy starts with an empty hot key. Registration is off meanwhile, so that clearing
        // it adds no step of its own to the undo of the copy.
        if (undo)
            undo->disableUndoRegistration();
        copy->setHotKey(QString());
        if (undo)
            undo->enableUndoRegistration();
        copy->setDocument(me);
        copies.append(copy);
    }
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, to, kSlides);
    qsizetype i = 0;
    for (qsizetype index : to)
        m_slides.insert(index, copies[i++]);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, to, kSlides);
}

void TSTemplateDocument::duplicateSlidesAtIndexes(const TSIndexSet& indexes) { _duplicateSlidesAtIndexes(indexes); }

void TSTemplateDocument::_duplicateSlidesAtIndexes(const TSIndexSet& indexes)
{
    const TSIndexSet valid = validIndexes(indexes, m_slides.size());
    if (valid.isEmpty())
        return;
    // The duplicates form one block right behind the last selected slide. For {0, 2} in A B C D,
    // the last index is 2 and the count 2, so the run is {3, 4} and the result A B C A C D. The
    // run starts no later than the end of the list, so it needs no fit check.
    const TSIndexSet run = TSIndexSet::fromRange(valid.lastIndex() + 1, valid.count());
    TSModelUndo::registerUndo(undoManager(), this, [run](TSTemplateDocument& d) { d.removeSlidesAtIndexes(run); });
    SlideList copies;
    const std::shared_ptr<TSDocument> me = weak_from_this().lock();
    for (qsizetype index : valid) {
        auto copy = m_slides.at(index)->copy();
        copy->setDocument(me);
        copies.append(copy);
    }
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, run, kSlides);
    qsizetype i = 0;
    for (qsizetype index : run)
        m_slides.insert(index, copies[i++]);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, run, kSlides);
}

// Media paths, naming.

QStringList TSTemplateDocument::attachedMediaPaths() const
{
    QStringList paths;
    // The slides' lists are joined in slide order without merging, so a path used by two slides
    // can appear twice.
    for (const auto& slide : m_slides)
        paths += slide->attachedMediaPaths();
    return paths;
}

void TSTemplateDocument::updateMediaFilePaths(const QVariantList& changes)
{
    for (const auto& slide : m_slides)
        slide->updateMediaFilePaths(changes);
}

QString TSTemplateDocument::displayName() const
{
    if (fileURL().isEmpty())
        return TSDocument::displayName();
    // Only the last suffix is cut off: a file named "a.b.c" is shown as "a.b".
    return QFileInfo(fileURL()).completeBaseName();
}

QString TSTemplateDocument::description() const
{
    return QStringLiteral("<%1: %2> %3 x %4 %5")
        .arg(className(), QString::asprintf("%p", static_cast<const void*>(this)))
        .arg(m_width)
        .arg(m_height)
        .arg(fileURL());
}

// The file.

QByteArray TSTemplateDocument::dataOfType(const QString&, TSError*) const
{
    // tsXMLElement is virtual, so a derived document that overrides it is written in its own form
    // by this same method. The type name has no influence on the output.
    TSXMLDocument document(tsXMLElement());
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement);
}

bool TSTemplateDocument::isDocumentRoot(const TSXMLElement& root, const QString& className)
{
    // Roots of another kind must be turned away before the attribute test below, which would
    // otherwise accept any root that has, say, a width.
    if (root.isNull() || className.isEmpty() || TSXMLReading::isElementOfAnotherKind(root, className))
        return false;
    if (TSXMLReading::isElementOfClass(root, className))
        return true;
    // A root of another name that carries the document's own attributes.
    for (const char* attribute : {"versionNumber", "docType", "width", "height"})
        if (!root.attributeForName(QString::fromLatin1(attribute)).isNull())
            return true;
    return false;
}

TSXMLDocument TSTemplateDocument::version6DocumentFromData(const QByteArray& data, const QString& typeName,
                                                           const QString& version6Type, const QString& version5Type,
                                                           const QString& version4Type, const QString& rootName,
                                                           TSError* error)
{
    // The steps run in order, each taking one version to the next: a version 4 type needs two,
    // version 5 one and version 6 none. An empty version4Type means that the caller reads no such
    // form, and the extra test keeps an empty typeName from matching it.
    QStringList steps;
    if (typeName == version5Type)
        steps = {TSUpgradeTiv5ToTiv6};
    else if (!version4Type.isEmpty() && typeName == version4Type)
        steps = {TSUpgradeTiv4ToTiv5, TSUpgradeTiv5ToTiv6};
    else if (typeName != version6Type) {
        TSSetError(error, TSError::withDescription(TessmoorErrorDomain, TSErrorCodeDeserialization,
                                                   QStringLiteral("Documents of the type %1 cannot be read here.").arg(typeName)));
        return TSXMLDocument();
    }
    TSXMLError xmlError;
    TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &xmlError);
    // Parsing can also end without a root element and without a parser message; the general text
    // then ensures that the caller still gets an error.
    if (document.isNull() || document.rootElement().isNull()) {
        TSSetError(error, xmlError.isEmpty() ? TSDeserializationError(QStringLiteral("The file holds no XML document."))
                                             : xmlError.toError());
        return TSXMLDocument();
    }
    for (const QString& step : steps) {
        // Each result is the input of the next step. A failed step ends the read, with the error
        // left to the translation to report.
        document = translatedDocumentUsingXSLFile(document, step, error);
        if (document.isNull())
            return TSXMLDocument();
    }
    // Well-formed XML of another kind (a playlist, a property list) is not
    // read as an empty document.
    if (!isDocumentRoot(document.rootElement(), rootName)) {
        const QString found = document.rootElement().name();
        TSSetError(error, TSDeserializationError(
                              QStringLiteral("The file holds \u201c%1\u201d, not \u201c%2\u201d.").arg(found, rootName)));
        return TSXMLDocument();
    }
    return document;
}

bool TSTemplateDocument::readGuarded(TSError* error, const std::function<void()>& read)
{
    TSUndoManager* undo = undoManager();
    // Registration is switched back on only if it was on at entry, so a caller that had already
    // paused it finds it still paused.
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    bool ok = true;
    // Callers of the document interface expect a bool and an error, so exceptions from the XML
    // readers are turned into those here.
    try {
        read();
    } catch (const TSXMLException& exception) {
        TSSetError(error, TSDeserializationError(exception.reason()));
        ok = false;
    } catch (const std::exception& exception) {
        TSSetError(error, TSDeserializationError(QString::fromUtf8(exception.what())));
        ok = false;
    }
    if (pause)
        undo->enableUndoRegistration();
    return ok;
}

bool TSTemplateDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    // The bytes are parsed, upgraded and checked before any member of the document is touched.
    const TSXMLDocument document =
        version6DocumentFromData(data, typeName, TSTemplateDocumentType, TSTemplateDocumentTypeVersion5, QString(), className(), error);
    if (document.isNull())
        return false;
    // The method called here pauses registration too, but finds it already off, so it leaves the
    // restoring to readGuarded.
    return readGuarded(error, [&] { deserializeWithTSXMLNode(document.rootElement()); });
}

// XML.

TSXMLElement TSTemplateDocument::baseXMLElement() const
{
    // The call is virtual, so a derived document's own upgrade runs as well. Writing can therefore
    // change this const object: a version of 500 becomes 600.
    if (m_versionNumber < currentVersionNumber)
        const_cast<TSTemplateDocument*>(this)->upgradeDocumentToLatestVersion(); // writing stamps the current version
    TSXMLElement element(className());
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("versionNumber"), currentVersionNumber));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("docType"), m_docType));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("width"), m_width));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("height"), m_height));
    return element;
}

TSXMLElement TSTemplateDocument::tsXMLElement() const
{
    TSXMLElement element = baseXMLElement();
    QVariantList slides;
    for (const auto& slide : m_slides)
        slides.append(QVariant::fromValue(slide));
    TSXMLElement array = TSXMLCollections::arrayElement(slides);
    // The reader finds the array by this attribute, not by its position among the child elements.
    array.addAttribute(attributeWithName(TSXMLNames::ivarName, kSlides));
    element.addChild(array);
    return element;
}

void TSTemplateDocument::deserializeBaseWithTSXMLNode(const TSXMLElement& element, bool readSlides)
{
    using namespace TSXMLReading;
    // Members are assigned directly, with no undo entry and no change announcement from here.
    m_versionNumber = TSXMLIntegerValue(attributeText(element, QStringLiteral("versionNumber")));
    m_docType = TSXMLInt32Value(attributeText(element, QStringLiteral("docType")));
    m_height = TSXMLIntegerValue(attributeText(element, QStringLiteral("height")));
    m_width = TSXMLIntegerValue(attributeText(element, QStringLiteral("width")));
    // The slides in the file are laid out for the file's own size, so a later
    // updateForNewDocumentSize has to start from it.
    m_lastDocumentSize = QSizeF(double(m_width), double(m_height));
    m_documentSizeDescription = sizeDescription(m_width, m_height);
    // With readSlides false the loop runs over an empty list, which leaves the slides to the
    // caller.
    for (const TSXMLElement& child : readSlides ? element.childElements() : QList<TSXMLElement>()) {
        if (attributeText(child, TSXMLNames::ivarName) != kSlides)
            continue;
        // The new list is complete before the old slides are released, so an exception while
        // reading the array leaves the present slides in place. Values that are not slides are
        // skipped. If the file has no such array, the current list stays.
        SlideList slides;
        for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
            if (auto slide = TSXMLObjectCast<TSDisplaySlide>(value))
                slides.append(slide);
        for (const auto& slide : m_slides)
            slide->setDocument(nullptr);
        adoptSlides(slides);
    }
}

void TSTemplateDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // Checked before registration is paused, so a node of the wrong kind needs no restoring.
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    TSUndoManager* undo = undoManager();
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    try {
        deserializeBaseWithTSXMLNode(element);
    } catch (...) {
        if (pause)
            undo->enableUndoRegistration();
        throw;
    }
    if (pause)
        undo->enableUndoRegistration();
}

TSXMLElement TSTemplateDocument::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTemplateDocument"));
}

TSXMLElement TSTemplateDocument::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTemplateDocument");
    type.childReferences = {QStringLiteral("array")};
    const QString integer = QStringLiteral("xs:integer");
    // These are the four attributes that baseXMLElement writes; an attribute added there belongs
    // here and in deserializeBaseWithTSXMLNode too.
    type.attributes = {{QStringLiteral("versionNumber"), integer, true},
                       {QStringLiteral("docType"), integer, true},
                       {QStringLiteral("width"), integer, true},
                       {QStringLiteral("height"), integer, true}};
    return type.element();
}

void TSTemplateDocument::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTemplateDocument>(QStringLiteral("TSTemplateDocument"));
}

void TSRegisterDocumentXMLClasses()
{
    // Each document constructor comes through here, possibly from several threads; call_once lets
    // one of them register while the others wait. Nothing inside may construct a
    // TSTemplateDocument, as its constructor would enter the same call_once again.
    static std::once_flag once;
    std::call_once(once, [] {
        TSTemplateDocument::registerXMLClass();
        TSPresentationDocument::registerXMLClass();
        TSSlideGrouping::registerXMLClass();
        TSSongArrangement::registerXMLClass();
        TSTimeline::registerXMLClass();
        TSTimelineCue::registerXMLClass();
        TSTimelineHighlightCue::registerXMLClass();
    });
}
