/*
 * Keeps an event's date, repeat rule and cue, and computes its occurrences in local time. The
 * setters for date and rule compare, store with notification, tell the delegate and then, if the
 * event belongs to a node, register an undo step and renew the node's modified date. An event
 * outside a node changes without undo. XML carries just the UUID of the cue; setPlaylistParent
 * turns it into the cue itself, so the node's children must be in place before that call.
 */
#include "TSEvent.h"

#include "TSCue.h"
#include "TSModelUndo.h"
#include "TSPlaylistNode.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

#include <QStringList>
#include <QTimeZone>

using namespace TSXMLAttributes;

TSEventDelegate::~TSEventDelegate() = default;

TSEvent::TSEvent() : m_name(QStringLiteral("New Event"))
{
    const QDateTime now = QDateTime::currentDateTime();
    // Seconds and milliseconds are dropped, so an event made at 14:05:37 is dated 14:05:00.
    m_date = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), 0));
}

TSEvent::~TSEvent() = default;

void TSEvent::registerKeys(TSKeyRegistrar<TSEvent>& keys)
{
    // The key names must equal those the setters pass to changeValueForKey, or observers would
    // wait on a key that never changes.
    keys.key(QStringLiteral("name"), &TSEvent::name, &TSEvent::setName)
        .key(QStringLiteral("date"), &TSEvent::date, &TSEvent::setDate)
        .key(QStringLiteral("repeatType"), &TSEvent::repeatType, &TSEvent::setRepeatType)
        .key(QStringLiteral("documentCueUUID"), &TSEvent::documentCueUUID, &TSEvent::setDocumentCueUUID);
}

QString TSEvent::name() const { return m_name; }
void TSEvent::setName(const QString& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }

// The event has no undo manager of its own; outside a node the answer is null.
TSUndoManager* TSEvent::undoManager() const
{
    const std::shared_ptr<TSPlaylistNode> parent = playlistParent();
    return parent ? parent->undoManager() : nullptr;
}

void TSEvent::notifyDelegate()
{
    // Called after the new value is stored, so the delegate reads the current timing. The pointer
    // is not owned: a delegate that goes first must be taken off with setDelegate(nullptr).
    if (m_delegate)
        m_delegate->eventTimerNeedsUpdate(this);
}

// The old modified date is registered for undo before the new one is set, so undoing an edit of
// the event also gives the node its earlier date back.
void TSEvent::touchParent()
{
    const std::shared_ptr<TSPlaylistNode> parent = playlistParent();
    if (!parent)
        return;
    const QDateTime old = parent->modifiedDate();
    TSModelUndo::registerUndo(undoManager(), parent.get(), [old](TSPlaylistNode& node) { node.setModifiedDate(old); });
    parent->setModifiedDate(QDateTime::currentDateTime());
}

void TSEvent::setDate(const QDateTime& date)
{
    // An equal value ends here, which keeps empty undo steps out and leaves the node's modified
    // date alone.
    if (date == m_date)
        return;
    const QDateTime old = m_date;
    changeValueForKey(QStringLiteral("date"), m_date, date);
    notifyDelegate();
    if (playlistParent()) {
        // Undo goes through the setter again, so it notifies the delegate like an edit and
        // registers the opposite step, which is what makes redo work.
        TSModelUndo::registerUndo(undoManager(), this, [old](TSEvent& event) { event.setDate(old); });
        touchParent();
    }
}

void TSEvent::setRepeatType(qint32 repeatType)
{
    if (repeatType == m_repeatType)
        return;
    const qint32 old = m_repeatType;
    changeValueForKey(QStringLiteral("repeatType"), m_repeatType, repeatType);
    notifyDelegate();
    if (playlistParent()) {
        TSModelUndo::registerUndo(undoManager(), this, [old](TSEvent& event) { event.setRepeatType(old); });
        touchParent();
    }
}

void TSEvent::setDocumentCueUUID(const QString& uuid)
{
    if (uuid == m_documentCueUUID)
        return;
    changeValueForKey(QStringLiteral("documentCueUUID"), m_documentCueUUID, uuid);
    notifyDelegate();
}

void TSEvent::setDocumentCue(const std::shared_ptr<TSCue>& cue)
{
    if (cue == m_documentCue.lock())
        return;
    // Taken before the link is replaced, because the undo step below needs it.
    const std::shared_ptr<TSCue> old = m_documentCue.lock();
    m_documentCue = cue;
    if (cue)
        setDocumentCueUUID(cue->UUID());
    if (playlistParent()) {
        // The undo step holds the old cue weakly, so the undo history does not keep a removed cue
        // alive; if it is gone by then, the step sets no cue.
        std::weak_ptr<TSCue> weakOld = old;
        TSModelUndo::registerUndo(undoManager(), this, [weakOld](TSEvent& event) { event.setDocumentCue(weakOld.lock()); });
        touchParent();
    }
}

void TSEvent::setPlaylistParent(const std::shared_ptr<TSPlaylistNode>& node)
{
    // Passing the same node again returns at once and does not repeat the search, so children
    // added later are not found that way.
    if (node == m_playlistParent.lock())
        return;
    m_playlistParent = node;
    if (!node || m_documentCueUUID.isEmpty())
        return;
    // Finding the stored cue again is no edit: no undo step, the node keeps its date.
    for (const TSPlaylistNode::Child& child : node->children())
        if (auto cue = TSPlaylistCueCast(child); cue && cue->UUID() == m_documentCueUUID) {
            // The first child with the UUID wins. The field is set directly because setDocumentCue
            // would register undo and touch the node.
            m_documentCue = cue;
            break;
        }
}

// Occurrences.

QDateTime TSEvent::occurrenceOnDate(const QDateTime& date) const
{
    const QDateTime local = date.toLocalTime();
    QDate day = local.date();
    if (m_repeatType == RepeatWeekly) {
        // Sunday 1 ... Saturday 7.
        auto weekday = [](const QDate& d) { return d.dayOfWeek() % 7 + 1; };
        // For a Wednesday event (4), a Friday (6) moves back by 2 days and a Monday (2) forward by
        // 2.
        day = day.addDays(weekday(m_date.toLocalTime().date()) - weekday(day));
    }
    return QDateTime(day, m_date.toLocalTime().time());
}

QDateTime TSEvent::nextOccuringDateSinceDate(const QDateTime& date) const
{
    if (!m_date.isValid() || !date.isValid())
        return QDateTime();
    // Before the first date every rule gives the first date itself; repeats never reach back
    // beyond it.
    if (date < m_date)
        return m_date;
    if (m_repeatType != RepeatDaily && m_repeatType != RepeatWeekly)
        return QDateTime();
    const int step = m_repeatType == RepeatDaily ? 1 : 7;
    const QDateTime occurrence = occurrenceOnDate(date);
    // A daily 09:30 event asked on 5 March at 10:00 gives 09:30 that day, which has passed, so the
    // answer is 6 March at 09:30. Asked at exactly 09:30 it answers that same moment. Days are
    // added to the calendar date, so the clock time survives a change to or from summer time.
    return occurrence < date ? QDateTime(occurrence.date().addDays(step), occurrence.time()) : occurrence;
}

QDateTime TSEvent::lastOccuringDateSinceDate(const QDateTime& date) const
{
    if (!m_date.isValid() || !date.isValid())
        return QDateTime();
    if (date < m_date)
        return QDateTime();
    // A one-time event, or one with an unknown rule, has its single occurrence behind it from its
    // date on.
    if (m_repeatType != RepeatDaily && m_repeatType != RepeatWeekly)
        return m_date;
    const int step = m_repeatType == RepeatDaily ? 1 : 7;
    const QDateTime occurrence = occurrenceOnDate(date);
    // The mirror of the step above: asked on 5 March at 09:00, a daily 09:30 event answers 4 March
    // at 09:30. Since the given date is not before the first date, the step back cannot pass the
    // first date.
    return occurrence > date ? QDateTime(occurrence.date().addDays(-step), occurrence.time()) : occurrence;
}

// Date text.

QString TSEvent::serializedTime() const
{
    if (!m_date.isValid())
        return QString();
    const QDateTime local = m_date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Numbers are not padded: 5 March 2024, 09:30 becomes "2024:3:5:9:30:0". An invalid date gives
    // a null string, which reads back as invalid.
    return QStringLiteral("%1:%2:%3:%4:%5:%6").arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

QDateTime TSEvent::deserializedTimeFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return QDateTime();
    int numbers[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return QDateTime();
    }
    const QDate day(numbers[0], numbers[1], numbers[2]);
    const QTime time(numbers[3], numbers[4], numbers[5]);
    // Six numbers are not enough: "2024:2:30:9:0:0" is refused because that day does not exist.
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(day, time, QTimeZone::systemTimeZone());
}

QString TSEvent::description() const
{
    const std::shared_ptr<TSCue> cue = documentCue();
    return QStringLiteral("<%1 0x%2>, name:%3, docID:%4, doc:%5, date:%6, repeat:%7")
        .arg(className(), QString::number(quintptr(this), 16), m_name, m_documentCueUUID,
             cue ? cue->displayName() : QStringLiteral("(null)"), m_date.toString(Qt::ISODate))
        .arg(m_repeatType);
}

// XML.

TSXMLElement TSEvent::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(attributeWithName(QStringLiteral("name"), m_name));
    element.addAttribute(attributeWithName(QStringLiteral("documentCueUUID"), m_documentCueUUID));
    element.addAttribute(attributeWithName(QStringLiteral("date"), serializedTime()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("repeatType"), m_repeatType));
    return element;
}

std::shared_ptr<TSEvent> TSEvent::initWithTSXMLNode(const TSXMLNode& node)
{
    auto event = std::make_shared<TSEvent>();
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, QStringLiteral("TSEvent"));
    // Fields are filled directly, so reading causes no notification or undo. A date that can't be
    // parsed stays invalid, and both occurrence methods then answer an invalid date. A missing or
    // non-numeric repeat type becomes 0, which is RepeatOnce.
    event->m_name = attributeString(element, QStringLiteral("name"));
    event->m_documentCueUUID = attributeString(element, QStringLiteral("documentCueUUID"));
    event->m_date = deserializedTimeFromString(attributeString(element, QStringLiteral("date")));
    event->m_repeatType = attributeString(element, QStringLiteral("repeatType")).toInt();
    return event;
}

TSXMLElement TSEvent::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSEvent"));
}

TSXMLElement TSEvent::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSEvent");
    const QString string = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("name"), string, true},
                       {QStringLiteral("documentCueUUID"), string, true},
                       // Written as "year:month:day:hour:minute:second", not as an XML date.
                       {QStringLiteral("date"), QStringLiteral("dateComponents-or-empty"), true},
                       {QStringLiteral("repeatType"), QStringLiteral("xs:byte"), true}};
    return type.element();
}

void TSEvent::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSEvent>(QStringLiteral("TSEvent")); }
