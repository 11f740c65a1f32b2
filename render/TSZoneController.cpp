/*
 * Loads, edits and saves one ordered list of zones held through m_zoneData. The three list edits
 * change that list in place and end in applyProperLayerIndexes, which renumbers, saves and posts
 * the notification, so their callers need no save of their own. loadDataFile and saveData share
 * m_unreadablePath: while it names the present file, a save has to move that file away before it
 * writes. The path is worked out anew at each load and save, so both follow the provider's latest
 * answer.
 */
#include "TSZoneController.h"

#include "TSAtomicFile.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>

#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSOutputFunctions.h"
#include "TSPaths.h"
#include "TSXMLDocument.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcZones, "render.zones")

void TSRegisterModelXMLClasses();

namespace {
// Returned by reference, so the setter and dataPath work on one object; as a local static it
// exists by the first call, whatever the start-up order.
std::function<QString()>& pathProvider()
{
    static std::function<QString()> provider;
    return provider;
}
} // namespace

// Done before a load can happen, because the zone reader throws for a member whose class the
// registry does not know.
TSZoneController::TSZoneController() { TSRegisterModelXMLClasses(); }

TSZoneController& TSZoneController::sharedController()
{
    // Runs once and is never deleted, so no destructor runs at exit. Nothing called by
    // loadDataFile may call sharedController, as the static is still being initialised then.
    static TSZoneController* controller = [] {
        auto* c = new TSZoneController;
        c->loadDataFile();
        return c;
    }();
    return *controller;
}

void TSZoneController::setUserDataPathProvider(std::function<QString()> provider) { pathProvider() = std::move(provider); }

QString TSZoneController::dataPath() const
{
    // A provider that is set wins even when it answers with an empty path; the general settings
    // are then not asked.
    const QString bundle = pathProvider() ? pathProvider()()
                                          : TSGeneralDataController::sharedController().generalSettings()->userDataPath();
    // QDir takes an empty path as the current directory, so without this the file would land
    // there.
    if (bundle.isEmpty())
        return QString();
    return QDir(TSPaths::expandTildeInPath(bundle)).filePath(QStringLiteral("ZoneData.xml"));
}

void TSZoneController::loadDataFile()
{
    const QString path = dataPath();
    if (path.isEmpty())
        return;
    // The new list takes effect even if the save fails, for instance because the bundle's folder
    // is gone.
    if (!QFileInfo::exists(path)) {
        m_zoneData = std::make_shared<TSZoneData>();
        m_unreadablePath.clear();
        saveData();
        return;
    }
    QString reason;
    try {
        TSXMLError error;
        const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &error);
        if (document.isNull())
            throw TSXMLException(QStringLiteral("Invalid XML"), error.isEmpty() ? QString() : error.description());
        // The root may have any name; one that holds no zones under another
        // name is another kind of file, not an empty list.
        const TSXMLElement root = document.rootElement();
        // Either sign is enough: the expected root name, even with no children, or a child marked
        // "zones" under a root of another name.
        bool zones = !root.isNull() && root.name() == TSZoneData().tsXMLClassName();
        for (const TSXMLElement& child : root.childElements())
            zones = zones || TSXMLReading::attributeText(child, TSXMLNames::ivarName) == QLatin1String("zones");
        if (!zones)
            throw TSXMLException(QStringLiteral("Invalid Class Name"),
                                 QStringLiteral("it holds \u201c%1\u201d, not zones").arg(root.name()));
        // Assigned after the read has returned, so an exception in it leaves the former list
        // untouched.
        m_zoneData = TSZoneData::initWithTSXMLNode(root);
        m_unreadablePath.clear();
        return;
    } catch (const TSXMLException& e) {
        qCWarning(lcZones, "Zone Data Failed to load: %s", e.what());
        reason = e.reason();
    }
    // Kept aside at once and the operator told; the zones in use (none at
    // the start) take its place. When it cannot be moved it stays, and
    // nothing is written over it.
    if (!m_zoneData)
        m_zoneData = std::make_shared<TSZoneData>();
    // Noted before the move is tried: if the move fails, the mark makes saveData try again before
    // it writes.
    m_unreadablePath = path;
    if (!TSAtomicFile::setAsideUnreadableFile(path, reason).isEmpty()) {
        m_unreadablePath.clear();
        saveData();
    }
}

bool TSZoneController::saveData()
{
    const QString path = dataPath();
    if (path.isEmpty())
        return false;
    // The bundle is made by the program, never here: a bundle that was moved
    // or deleted stays gone until the operator opens or makes one.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        qCWarning(lcZones, "*** TSZoneData not saved: its bundle is gone (%s)", qPrintable(path));
        return false;
    }
    // The mark counts for the path it was made for, so a file in another bundle is not moved away.
    if (m_unreadablePath == path && QFileInfo::exists(path)) {
        // Never overwrite a file that failed to load: keep it beside.
        if (TSAtomicFile::setAsideUnreadableFile(path).isEmpty()) {
            qCWarning(lcZones, "*** Error saving TSZoneData: could not set %s aside", qPrintable(path));
            return false;
        }
        m_unreadablePath.clear();
    }
    TSXMLDocument document(m_zoneData->tsXMLElement());
    TSXMLError error;
    if (!document.writeToFile(path, TSXMLNodePrettyPrint, &error)) {
        qCWarning(lcZones, "*** Error saving TSZoneData: %s", qPrintable(error.message));
        return false;
    }
    return true;
}

std::shared_ptr<TSZoneElement> TSZoneController::zoneForUUID(const QString& uuid) const
{
    // Qt counts two null strings as equal, so a null argument would otherwise find a zone that has
    // no UUID.
    if (uuid.isNull())
        return nullptr;
    for (const auto& zone : m_zoneData->zones())
        if (zone && zone->UUID() == uuid)
            return zone;
    return nullptr;
}

// One above the highest index in use, not the number of zones: indexes 5 and 2 give 6.
quint64 TSZoneController::firstAvailableLayerIndex() const
{
    if (m_zoneData->zones().isEmpty())
        return 0;
    quint64 highest = 0;
    for (const auto& zone : m_zoneData->zones())
        if (zone)
            highest = std::max(highest, zone->layerIndex());
    return highest + 1;
}

std::shared_ptr<TSZoneElement> TSZoneController::zoneWithRect(const QRectF& rect) const
{
    auto zone = std::make_shared<TSZoneElement>();
    zone->setBounds(rect);
    zone->setLayerIndex(firstAvailableLayerIndex());
    // The number shown starts at 1: with layer indexes 0 to 2 in use the new zone gets 3 and is
    // titled 4. Later renumbering leaves the title alone.
    zone->setDisplayName(QStringLiteral("%1 %2").arg(TSLocalizedString(QStringLiteral("TS_ZONE"))).arg(zone->layerIndex() + 1));
    zone->setStrokeWidth(1.0);
    zone->setFillColor(QColor(128, 0, 128)); // purple
    zone->setDrawingFill(true);
    zone->setDrawingStroke(true);
    return zone;
}

// Pairs the indexes with the zones in order and relies on toList going upwards, so the indexes are
// places in the finished list. A, B, C with X and Y at 1 and 3 becomes A, X, B, Y, C. Zones
// without an index are left out.
void TSZoneController::insertZones(const TSZoneData::ZoneList& zones, const TSIndexSet& indexes)
{
    TSZoneData::ZoneList& list = m_zoneData->zones();
    qsizetype i = 0;
    for (qsizetype index : indexes.toList()) {
        if (i >= zones.size())
            break;
        list.insert(std::clamp<qsizetype>(index, 0, list.size()), zones[i++]);
    }
    applyProperLayerIndexes();
}

// The destinations count in the list after the removal: moving 0 and 2 of A, B, C, D to 2 and 3
// leaves B, D and ends as B, D, A, C.
void TSZoneController::moveZonesFromIndexes(const TSIndexSet& from, const TSIndexSet& to)
{
    TSZoneData::ZoneList& list = m_zoneData->zones();
    TSZoneData::ZoneList moving;
    const auto sources = from.toList();
    for (qsizetype index : sources)
        if (index >= 0 && index < list.size())
            moving.append(list[index]);
    // From the back, so that a removal does not shift the places still to be removed.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
        if (*it >= 0 && *it < list.size())
            list.removeAt(*it);
    qsizetype i = 0;
    for (qsizetype index : to.toList()) {
        if (i >= moving.size())
            break;
        list.insert(std::clamp<qsizetype>(index, 0, list.size()), moving[i++]);
    }
    for (; i < moving.size(); ++i) // a shorter destination set never loses zones
        list.append(moving[i]);
    applyProperLayerIndexes();
}

void TSZoneController::removeZonesAtIndexes(const TSIndexSet& indexes)
{
    TSZoneData::ZoneList& list = m_zoneData->zones();
    const auto all = indexes.toList();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it >= 0 && *it < list.size())
            list.removeAt(*it);
    applyProperLayerIndexes();
}

// Counts up from the end of the list and gives null entries no number. The notification is posted
// after the save, and also when the save failed.
void TSZoneController::applyProperLayerIndexes()
{
    TSZoneData::ZoneList& list = m_zoneData->zones();
    quint64 k = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it)
            (*it)->setLayerIndex(k++);
    saveData();
    TSNotificationCenter::defaultCenter().post(TSZoneEditorDidFinishEditing);
}

// Titles and pictures are taken at the time of the call, while the shared pointer keeps a zone
// alive even if it leaves the list.
QList<TSZoneController::MenuItem> TSZoneController::zoneMenuItems() const
{
    QList<MenuItem> items;
    for (const auto& zone : m_zoneData->zones())
        if (zone)
            items.append({zone->displayName(), imageForZone(*zone), zone});
    return items;
}

QImage TSZoneController::imageForZone(const TSZoneElement& zone) const
{
    QImage image(80, 45, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(64, 64, 64)); // dark grey
    const double w = double(OutputWidth()), h = double(OutputHeight());
    if (w > 0 && h > 0) {
        QPainter painter(&image);
        // Lets the zone be drawn in output coordinates: at 1920 x 1080 both factors are 1/24, so a
        // width of 640 becomes about 27 pixels. Without an output size the picture stays plain
        // grey.
        painter.scale(80.0 / w, 45.0 / h);
        painter.fillRect(zone.bounds(), zone.fillColor());
    }
    return image;
}
