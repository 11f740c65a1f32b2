/*
 * Keeps an ordered list of timers and two clock style numbers, and moves them between memory and
 * an XML file. Edits register their inverse with the undo manager, whose notifications raise a
 * change count and restart a single-shot timer; when that fires, the bytes are taken on the spot
 * and handed to the background writer. A direct save first flushes what is still queued for the
 * same path, so the two ways of writing stay in order. Opening a file fills a fresh, shared
 * document with undo registration off and sets its path last. A nonzero change count means there
 * is something to save.
 */
#include "TSTimerDocument.h"

#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSUndoManager.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLDocument.h"
#include "TSXMLNodeValues.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcTimerDocument, "clocks.document")

void TSRegisterClocksXMLClasses()
{
    // The constructor of every document comes through here, so repeated calls must be harmless;
    // call_once also makes a second thread wait until the names are in place. The string for the
    // document has to equal its tsXMLClassName(), which is the element name written to the file.
    static std::once_flag once;
    std::call_once(once, [] {
        TSXMLClassRegistry::registerModelClass<TSTimer>(QStringLiteral("TSClocks.TSTimer"));
        TSXMLClassRegistry::registerModelClass<TSTimeFormatter>(QStringLiteral("TSClocks.TSTimeFormatter"));
        TSXMLClassRegistry::registerModelClass<TSTimerDocument>(QStringLiteral("TSClocks.TSTimerDocument"));
    });
}

namespace {

TSError documentError(TSTimerDocumentError code, const QString& description)
{
    return TSError::withDescription(TSTimerDocumentErrorDomain, int(code), description);
}

} // namespace

// Position matters: index 0 is the time style and index 1 the date style, and both the writer and
// the reader address them that way. Swapping the two would exchange the styles when an existing
// file is read.
const std::array<QString, 2>& TSTimerDocument::TSTimerDocumentAttribute()
{
    static const std::array<QString, 2> names = {QStringLiteral("systemClockTimeStyle"),
                                                 QStringLiteral("systemClockDateStyle")};
    return names;
}

TSTimerDocument::TSTimerDocument()
{
    TSRegisterClocksXMLClasses();
    watchUndoManager();
}

TSTimerDocument::~TSTimerDocument()
{
    // The observer closures hold a bare this, so they have to go before the object does. Nothing
    // is written here, and the autosave timer dies with the document: pending changes survive only
    // if save() or autosaveIfNeeded() ran before.
    TSNotificationCenter::defaultCenter().removeObserver(this);
}

void TSTimerDocument::registerKeys(TSKeyRegistrar<TSTimerDocument>& keys)
{
    // The setters announce their own changes through changeValueForKey(), and list edits do it by
    // index, hence the manual notification for all three keys.
    keys.key(QStringLiteral("systemClockTimeStyle"), &TSTimerDocument::systemClockTimeStyle,
             &TSTimerDocument::setSystemClockTimeStyle)
        .key(QStringLiteral("systemClockDateStyle"), &TSTimerDocument::systemClockDateStyle,
             &TSTimerDocument::setSystemClockDateStyle)
        .key(QStringLiteral("timers"), &TSTimerDocument::timers, &TSTimerDocument::setTimers)
        .manualNotification(QStringLiteral("systemClockTimeStyle"))
        .manualNotification(QStringLiteral("systemClockDateStyle"))
        .manualNotification(QStringLiteral("timers"));
}

void TSTimerDocument::watchUndoManager()
{
    TSUndoManager* undo = undoManager();
    // With no undo manager nothing is observed, so edits neither raise the change count nor start
    // an autosave.
    if (!undo)
        return;
    m_watchedUndoManager = undo;
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    // Undo and redo count as changes as well, because they too alter what the file should hold.
    // One edit may raise the count more than once; the count is just compared with 0, so its size
    // carries no meaning.
    for (const QString& name : {TSUndoManagerDidOpenUndoGroupNotification, TSUndoManagerDidCloseUndoGroupNotification,
                                TSUndoManagerDidUndoChangeNotification,
                                TSUndoManagerDidRedoChangeNotification}) {
        center.addObserver(this, name, undo, [this](const TSNotification&) { documentChanged(); });
    }
}

void TSTimerDocument::documentChanged()
{
    // Counted before the path is checked: a document without a file still reports itself as
    // edited, but starts no timer.
    ++m_changeCount;
    if (m_filePath.isEmpty())
        return;
    if (!m_autosaveTimer) {
        m_autosaveTimer = std::make_unique<QTimer>();
        m_autosaveTimer->setSingleShot(true);
        // The document owns the timer, so the captured this is valid for as long as the timer can
        // fire.
        QObject::connect(m_autosaveTimer.get(), &QTimer::timeout, [this] { autosaveInBackground(); });
    }
    // Starting a running timer restarts it, so a burst of edits ends in one write. With the delay
    // of 2000 ms, changes at 0 ms and 1500 ms are saved together at 3500 ms.
    m_autosaveTimer->start(m_autosaveDelay);
}

bool TSTimerDocument::autosaveIfNeeded(TSError* error)
{
    // Nothing to save counts as success and leaves the disk alone. With changes but no path,
    // save() fails and fills the error.
    if (m_changeCount == 0)
        return true;
    return save(error);
}

void TSTimerDocument::autosaveInBackground()
{
    if (m_changeCount == 0 || m_filePath.isEmpty())
        return;
    // The write ends after this method has returned, so its callback needs a way to tell whether
    // the document still exists. A document that no shared pointer holds cannot offer that, and
    // takes the synchronous path below.
    const std::weak_ptr<TSDocument> self = weak_from_this();
    TSError error;
    const QByteArray data = self.expired() ? QByteArray() : dataOfType(TSTimerDocumentType, &error);
    if (data.isEmpty()) {
        // Not held by a shared pointer (or nothing to write): saved here.
        if (!save(&error))
            qCWarning(lcTimerDocument) << "autosave of" << m_filePath << "failed:" << error.localizedDescription();
        return;
    }
    // The bytes are taken now; a failed write counts as a change again, so
    // the next autosave or the quit tries once more.
    m_changeCount = 0;
    // The weak pointer lets the document be destroyed while the write is pending, and the copied
    // path keeps the warning complete even then.
    TSBackgroundFileWriter::shared().write(m_filePath, data, [self, path = m_filePath](bool saved, const QString& reason) {
        if (saved)
            return;
        qCWarning(lcTimerDocument) << "autosave of" << path << "failed:" << reason;
        if (const auto document = std::static_pointer_cast<TSTimerDocument>(self.lock()))
            ++document->m_changeCount;
    });
}

void TSTimerDocument::setSystemClockTimeStyle(quint64 style)
{
    // The old value is captured before the change. Undoing calls this same setter, which registers
    // the value being undone, and that gives the redo.
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this, old = m_systemClockTimeStyle] { setSystemClockTimeStyle(old); });
    changeValueForKey(QStringLiteral("systemClockTimeStyle"), m_systemClockTimeStyle, style);
}

void TSTimerDocument::setSystemClockDateStyle(quint64 style)
{
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this, old = m_systemClockDateStyle] { setSystemClockDateStyle(old); });
    changeValueForKey(QStringLiteral("systemClockDateStyle"), m_systemClockDateStyle, style);
}

void TSTimerDocument::setTimers(const QList<std::shared_ptr<TSTimer>>& timers)
{
    // Replaces the whole list without an undo step and without touching the parents of the timers.
    // A caller that brings in new timers sets the parent itself, as the XML reader does.
    changeValueForKey(QStringLiteral("timers"), m_timers, timers);
}

void TSTimerDocument::insertTimerAtIndex(const std::shared_ptr<TSTimer>& timer, qsizetype index)
{
    const TSIndexSet indexes(index);
    // The will and did calls must enclose the change and name the same index. No undo step is
    // registered here; that is left to the callers, since each needs a different inverse.
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, timersArrayKey());
    m_timers.insert(index, timer);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, timersArrayKey());
}

void TSTimerDocument::addTimer(const std::shared_ptr<TSTimer>& timer)
{
    if (!timer)
        return;
    // The parent is set before the insertion, so whoever is told of the new timer finds it already
    // attached. If no shared pointer holds the document, lock() gives null and the timer gets no
    // parent.
    timer->setParent(std::static_pointer_cast<TSTimerDocument>(weak_from_this().lock()));
    insertTimerAtIndex(timer, m_timers.size());
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this, timer] { removeTimer(timer); });
}

void TSTimerDocument::insertTimer(const std::shared_ptr<TSTimer>& timer, qsizetype index)
{
    if (!timer)
        return;
    timer->setParent(std::static_pointer_cast<TSTimerDocument>(weak_from_this().lock()));
    if (index >= 0 && index < m_timers.size()) {
        insertTimerAtIndex(timer, index);
        if (TSUndoManager* undo = undoManager())
            undo->registerUndo(this, [this, timer] { removeTimer(timer); });
    } else {
        insertTimerAtIndex(timer, m_timers.size());
    }
}

void TSTimerDocument::removeTimer(const std::shared_ptr<TSTimer>& timer)
{
    // Shared pointers compare by address, so this finds the very same timer object, not one with
    // equal contents. A timer that is not in the list is ignored.
    const qsizetype index = m_timers.indexOf(timer);
    if (!timer || index < 0)
        return;
    // Posted while the timer is still in the list, so receivers can look it up before it goes.
    TSNotificationCenter::defaultCenter().post(TSClocksNotificationTimerWillBeRemoved, timer.get(),
                                               {{TSTimerUUIDKey, timer->uuid()}});
    const TSIndexSet indexes(index);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, timersArrayKey());
    m_timers.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, timersArrayKey());
    // The closure shares ownership, which keeps the removed timer alive for as long as the undo
    // step exists. The index is the one it had before removal.
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this, timer, index] { reinsertTimer(timer, index); });
}

void TSTimerDocument::reinsertTimer(const std::shared_ptr<TSTimer>& timer, qsizetype index)
{
    // Back where it was, also at the end of the list (where insertTimer
    // would append without registering the redo).
    timer->setParent(std::static_pointer_cast<TSTimerDocument>(weak_from_this().lock()));
    // With three timers, removing the last one remembers index 2 and leaves a size of 2; the clamp
    // to 0..2 lets it return to the end. An index beyond a list that has become shorter also ends
    // up there.
    insertTimerAtIndex(timer, std::clamp<qsizetype>(index, 0, m_timers.size()));
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [this, timer] { removeTimer(timer); });
}

// The file.

QByteArray TSTimerDocument::dataOfType(const QString& typeName, TSError* error) const
{
    if (typeName != TSTimerDocumentType) {
        TSSetError(error, documentError(TSTimerDocumentError::invalidTypeName,
                                        QStringLiteral("The document type %1 is not a timers document.").arg(typeName)));
        // An empty array is the sign of failure, and both save() and autosaveInBackground() test
        // for it.
        return QByteArray();
    }
    TSXMLDocument document(tsXMLElement());
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement |
                                       TSXMLDocumentIncludeContentTypeDeclaration);
}

bool TSTimerDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    if (typeName != TSTimerDocumentType) {
        TSSetError(error, documentError(TSTimerDocumentError::invalidTypeName,
                                        QStringLiteral("The document type %1 is not a timers document.").arg(typeName)));
        return false;
    }
    const TSXMLDocument document = TSXMLDocument::initWithData(data);
    if (document.isNull()) {
        TSSetError(error, documentError(TSTimerDocumentError::unableToReadFromData,
                                        QStringLiteral("The timers file is not readable XML.")));
        return false;
    }
    const TSXMLElement root = document.rootElement();
    // XML without a root element is accepted and leaves the document as it is.
    if (root.isNull())
        return true;
    // Both the full name and the part after the last dot are accepted: "TSClocks.TSTimerDocument"
    // and "TSTimerDocument".
    if (root.name() != tsXMLClassName() && root.name() != tsXMLClassName().section(QLatin1Char('.'), -1)) {
        TSSetError(error, documentError(TSTimerDocumentError::unableToReadFromData,
                                        QStringLiteral("The file holds \u201c%1\u201d, not timers.").arg(root.name())));
        return false;
    }
    try {
        // Timers are appended to those already in the list, so a new document is needed to end up
        // with exactly the file's list. An exception can leave it partly filled;
        // initWithContentsOfFile() drops the document in that case.
        deserializeWithTSXMLNode(root);
    } catch (const TSXMLException& exception) {
        TSSetError(error, documentError(TSTimerDocumentError::unableToReadFromData,
                                        QStringLiteral("The timers file cannot be read: %1: %2")
                                            .arg(exception.name(), exception.reason())));
        return false;
    }
    return true;
}

QString TSTimerDocument::timersFilePath(const QString& userDataPath, const QString& sportName)
{
    QString sport = sportName;
    // Just the space character is removed: "~/Scores" and "Ice Hockey" give IceHockeyTimers.xml in
    // the Scores folder of the home directory.
    sport.remove(QLatin1Char(' '));
    return TSPaths::expandTildeInPath(userDataPath + QLatin1Char('/') + sport + QStringLiteral("Timers.xml"));
}

std::shared_ptr<TSTimerDocument> TSTimerDocument::initWithContentsOfFile(const QString& path, const QString& typeName,
                                                                         TSError* error)
{
    TSBackgroundFileWriter::shared().flushFile(path); // what was saved last
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TSSetError(error, TSError::withDescription(TSTimerDocumentErrorDomain,
                                                   int(TSTimerDocumentError::unableToReadFromData),
                                                   QStringLiteral("The timers file %1 cannot be opened: %2")
                                                       .arg(path, file.errorString())));
        return nullptr;
    }
    // Created through make_shared before reading, because the timers take their parent from the
    // document's own weak pointer.
    auto document = std::make_shared<TSTimerDocument>();
    if (!document->readFromData(file.readAll(), typeName, error))
        return nullptr;
    // Set after reading, so that nothing during the load can start an autosave onto the file being
    // read.
    document->setFilePath(path);
    return document;
}

std::shared_ptr<TSTimerDocument> TSTimerDocument::openOrCreate(const QString& path, TSError* error)
{
    // A write still queued for this path must reach the disk before the existence check, or the
    // file could be taken for missing.
    TSBackgroundFileWriter::shared().flushFile(path);
    if (QFileInfo::exists(path)) {
        // Kept apart from the caller's error, which is filled with it only if the file cannot be
        // set aside. When a new document takes its place, the failed read is not reported to the
        // caller.
        TSError readError;
        if (auto document = initWithContentsOfFile(path, TSTimerDocumentType, &readError))
            return document;
        // Kept for the operator, never overwritten.
        if (TSAtomicFile::setAsideUnreadableFile(path, readError.localizedDescription()).isEmpty()) {
            TSSetError(error, readError);
            return nullptr;
        }
    }
    auto document = std::make_shared<TSTimerDocument>();
    document->setFilePath(path);
    document->m_changeCount = 1;
    if (!document->save(error))
        return nullptr;
    return document;
}

bool TSTimerDocument::save(TSError* error)
{
    if (m_filePath.isEmpty()) {
        TSSetError(error, TSError::withDescription(TSTimerDocumentErrorDomain, 512,
                                                   QStringLiteral("The timers document has no file.")));
        return false;
    }
    const QByteArray data = dataOfType(TSTimerDocumentType, error);
    // Never an older autosave after this one.
    TSBackgroundFileWriter::shared().flushFile(m_filePath);
    QString reason = QStringLiteral("no data");
    // If there are no bytes, writeData() is not reached and the reason stays "no data". On failure
    // the change count is left alone, so unsaved changes remain marked.
    if (data.isEmpty() || !TSAtomicFile::writeData(m_filePath, data, &reason)) {
        TSSetError(error, TSError::withDescription(TSTimerDocumentErrorDomain, 512,
                                                   QStringLiteral("The timers file %1 cannot be written: %2")
                                                       .arg(m_filePath, reason)));
        return false;
    }
    m_changeCount = 0;
    // The pending autosave would have nothing left to write.
    if (m_autosaveTimer)
        m_autosaveTimer->stop();
    return true;
}

// XML.

TSXMLElement TSTimerDocument::tsXMLElement() const
{
    const auto& names = TSTimerDocumentAttribute();
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(TSXMLNodeValues::attributeWithNameUnsignedIntegerValue(names[0], m_systemClockTimeStyle));
    element.addAttribute(TSXMLNodeValues::attributeWithNameUnsignedIntegerValue(names[1], m_systemClockDateStyle));
    QVariantList list;
    // Each timer is wrapped in a QVariant because the collection writer takes a generic list. List
    // order is file order, and reading appends in that same order.
    for (const auto& timer : m_timers)
        list.append(QVariant::fromValue(timer));
    TSXMLElement array = TSXMLCollections::arrayElement(list);
    // This attribute is how the reader recognises the timers among the child elements. An empty
    // list is written as an array too.
    array.addAttribute(
        TSXMLAttributes::tsAttributeWithNameStringValue(TSXMLNames::ivarName, TSTimerDocumentChildTimers()));
    element.addChild(array);
    return element;
}

void TSTimerDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    // Turns registration back on however this method is left, also when a TSXMLException passes
    // through to readFromData(). Without it, one bad file would leave the undo manager disabled.
    struct Enable {
        TSUndoManager* undo;
        ~Enable()
        {
            if (undo)
                undo->enableUndoRegistration();
        }
    } enable{undo};

    const auto& names = TSTimerDocumentAttribute();
    for (const TSXMLNode& attribute : element.attributes()) {
        if (attribute.name() == names[0])
            setSystemClockTimeStyle(TSXMLNodeValues::unsignedIntegerValue(attribute).value_or(2));
        else if (attribute.name() == names[1])
            setSystemClockDateStyle(TSXMLNodeValues::unsignedIntegerValue(attribute).value_or(2));
    }
    // Only element children count: a comment beside the timers must not hide them.
    const auto self = std::static_pointer_cast<TSTimerDocument>(weak_from_this().lock());
    for (const TSXMLElement& child : element.childElements()) {
        if (child.attributeForName(TSXMLNames::ivarName).stringValue() != TSTimerDocumentChildTimers())
            continue;
        for (const QVariant& member : TSXMLCollections::arrayWithTSXMLNode(child)) {
            const std::shared_ptr<TSTimer> timer = TSXMLObjectCast<TSTimer>(member);
            // Array members that are not timers are skipped, and the rest are still read.
            if (!timer)
                continue;
            timer->setParent(self);
            // The list is extended in a copy and passed to setTimers(), so the change goes through
            // the key like any other and m_timers is not altered beforehand.
            QList<std::shared_ptr<TSTimer>> timers = m_timers;
            timers.append(timer);
            setTimers(timers);
        }
    }
}

std::shared_ptr<TSTimerDocument> TSTimerDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    auto document = std::make_shared<TSTimerDocument>();
    // A node of any other kind gives a document with default styles and no timers, not null.
    if (node.kind() == TSXMLNodeKind::Element)
        document->deserializeWithTSXMLNode(node);
    return document;
}
