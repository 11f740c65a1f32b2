/*
 * Holds the folder path, timing and display rectangle of an advertisement and converts them to and
 * from XML. The optional texts are guarded by a mutex and the fields set through setAtomic are
 * atomics, so each can be read while another thread sets it; the setters announce changes by key.
 * deserializeWithTSXMLNode keeps a copy of the element it read, and tsXMLElement adds back from it
 * what this record does not handle itself, so unknown data survives loading and saving. setZone
 * copies a zone's bounds and UUID into the record; later changes of the zone are not followed.
 */
#include "TSSportsAdvertisement.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSZoneElement.h"

#include <algorithm>
#include <cmath>

namespace {

QVariant optionalText(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

// Takes strings only: a number or an invalid value clears the field instead of being converted.
std::optional<QString> textFromVariant(const QVariant& value)
{
    if (value.isValid() && value.metaType().id() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// The attributes this record writes, and those of older files it replaces.
const QStringList& ownAttributes()
{
    // Names skipped when tsXMLElement copies back the attributes it once read. Each attribute
    // written there belongs in this list, or its old value would be added after the new one.
    // currentIndex and drawRect are listed but not written, so saving drops them from older files.
    static const QStringList names = {
        QStringLiteral("directoryPath"), QStringLiteral("zoneUUID"),     QStringLiteral("x"),
        QStringLiteral("y"),             QStringLiteral("w"),            QStringLiteral("h"),
        QStringLiteral("enableStartIndex"), QStringLiteral("startIndex"), QStringLiteral("timeScale"),
        QStringLiteral("itemDuration"),  QStringLiteral("duration"),     QStringLiteral("currentIndex"),
        QStringLiteral("drawRect"),      TSXMLNames::ivarName};
    return names;
}

} // namespace

void TSSportsAdvertisement::registerKeys(TSKeyRegistrar<TSSportsAdvertisement>& keys)
{
    using A = TSSportsAdvertisement;
    // drawRect has no setter: it is computed from x, y, w and h, and the dependency makes a change
    // of one of these count as a change of drawRect.
    keys.key(QStringLiteral("enableStartIndex"), &A::enableStartIndex, &A::setEnableStartIndex)
        .key(QStringLiteral("itemDuration"), &A::itemDuration, &A::setItemDuration)
        .key(QStringLiteral("duration"), &A::duration, &A::setDuration)
        .key(QStringLiteral("x"), &A::x, &A::setX)
        .key(QStringLiteral("y"), &A::y, &A::setY)
        .key(QStringLiteral("w"), &A::w, &A::setW)
        .key(QStringLiteral("h"), &A::h, &A::setH)
        .key(QStringLiteral("timeScale"), &A::timeScale, &A::setTimeScale)
        .key(QStringLiteral("indexToTriggerBackground"), &A::indexToTriggerBackground, &A::setIndexToTriggerBackground)
        .key(QStringLiteral("startIndex"), &A::startIndex, &A::setStartIndex)
        .key(QStringLiteral("currentIndex"), &A::currentIndex, &A::setCurrentIndex)
        .key(QStringLiteral("image"), &A::image, &A::setImage)
        .key(QStringLiteral("drawRect"), &A::drawRect)
        .dependsOn(QStringLiteral("drawRect"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"),
                                                QStringLiteral("h")});
    keys.variantKey(
        QStringLiteral("directoryPath"), [](const A& self) { return optionalText(self.directoryPath()); },
        [](A& self, const QVariant& value) { self.setDirectoryPath(textFromVariant(value)); });
    keys.variantKey(
        QStringLiteral("zoneUUID"), [](const A& self) { return optionalText(self.zoneUUID()); },
        [](A& self, const QVariant& value) { self.setZoneUUID(textFromVariant(value)); });
}

// A node that is not an element yields a record with its default values, not null.
std::shared_ptr<TSSportsAdvertisement> TSSportsAdvertisement::initWithTSXMLNode(const TSXMLNode& node)
{
    auto record = std::make_shared<TSSportsAdvertisement>();
    record->deserializeWithTSXMLNode(node);
    return record;
}

void TSSportsAdvertisement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSSportsAdvertisement>(QStringLiteral("TSSportsAdvertisement"));
}

// Each name is also a registered key; currentIndex, duration, image and the computed drawRect,
// among others, are left out.
QStringList TSSportsAdvertisement::properties()
{
    return {QStringLiteral("directoryPath"), QStringLiteral("x"),         QStringLiteral("y"),
            QStringLiteral("w"),             QStringLiteral("h"),         QStringLiteral("itemDuration"),
            QStringLiteral("timeScale"),     QStringLiteral("zoneUUID"),  QStringLiteral("startIndex"),
            QStringLiteral("enableStartIndex")};
}

std::optional<QString> TSSportsAdvertisement::directoryPath() const
{
    std::lock_guard lock(m_mutex);
    return m_directoryPath;
}

void TSSportsAdvertisement::setDirectoryPath(const std::optional<QString>& path)
{
    willChangeValueForKey(QStringLiteral("directoryPath"));
    {
        // The lock covers only the assignment: observers told of the change may call
        // directoryPath(), which takes m_mutex itself.
        std::lock_guard lock(m_mutex);
        m_directoryPath = path;
    }
    didChangeValueForKey(QStringLiteral("directoryPath"));
}

std::optional<QString> TSSportsAdvertisement::zoneUUID() const
{
    std::lock_guard lock(m_mutex);
    return m_zoneUUID;
}

void TSSportsAdvertisement::setZoneUUID(const std::optional<QString>& uuid)
{
    willChangeValueForKey(QStringLiteral("zoneUUID"));
    {
        std::lock_guard lock(m_mutex);
        m_zoneUUID = uuid;
    }
    didChangeValueForKey(QStringLiteral("zoneUUID"));
}

// Announces the change even when the value is the same as before. The store itself needs no lock.
void TSSportsAdvertisement::setAtomic(const QString& key, std::atomic<qint64>& field, qint64 value)
{
    willChangeValueForKey(key);
    field = value;
    didChangeValueForKey(key);
}

// timeScale is the unit of the duration: 1 for minutes, 2 for hours, any other value for seconds.
// A duration of 1.5 gives 90 with 1, 5400 with 2 and 1.5 with 0.
double TSSportsAdvertisement::itemDurationInSeconds() const
{
    const double duration = m_itemDuration;
    if (m_timeScale == 1)
        return duration * 60;
    if (m_timeScale == 2)
        return duration * 3600;
    return duration;
}

QRectF TSSportsAdvertisement::drawRect() const
{
    // Read once, so the size that is tested is the size returned. A width or height below 2, such
    // as 1 x 100, gives a null rectangle.
    const qint64 w = m_w, h = m_h;
    if (w >= 2 && h >= 2)
        return QRectF(double(m_x), double(m_y), double(w), double(h));
    return QRectF();
}

void TSSportsAdvertisement::setZone(const std::shared_ptr<TSZoneElement>& zone)
{
    // Truncation toward zero of values that may be out of range.
    auto whole = [](double value) -> qint64 {
        if (!std::isfinite(value))
            return 0;
        // The limit lies inside the range of qint64, about 9.22e18; converting a double beyond
        // that range is undefined. -3.7 becomes -3.
        return qint64(std::clamp(std::trunc(value), -9.0e18, 9.0e18));
    };
    if (!zone) {
        m_x = m_y = m_w = m_h = 0;
        setZoneUUID(std::nullopt);
        return;
    }
    const QRectF bounds = zone->bounds();
    // Stored before setZoneUUID, so an observer of zoneUUID already finds the new bounds.
    m_x = whole(bounds.x());
    m_y = whole(bounds.y());
    m_w = whole(bounds.width());
    m_h = whole(bounds.height());
    setZoneUUID(zone->UUID());
}

TSXMLElement TSSportsAdvertisement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(attributeWithName(QStringLiteral("directoryPath"), directoryPath().value_or(QString())));
    element.addAttribute(attributeWithName(QStringLiteral("zoneUUID"), zoneUUID().value_or(QString())));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("x"), m_x));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("y"), m_y));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("w"), m_w));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("h"), m_h));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("enableStartIndex"), m_enableStartIndex));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("startIndex"), m_startIndex));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("timeScale"), m_timeScale));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("itemDuration"), m_itemDuration));
    // Repeats itemDuration, because the reader lets a positive duration win: an old 5 left beside
    // a new 8 would load as 5.
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("duration"), m_itemDuration));
    // What a file holds beyond these goes back as it was read.
    if (!m_element.isNull()) {
        for (const TSXMLNode& attribute : m_element.attributes())
            if (!ownAttributes().contains(attribute.name()))
                element.addAttribute(attribute.copy());
        for (const TSXMLNode& child : m_element.children())
            element.addChild(child.copy());
    }
    return element;
}

void TSSportsAdvertisement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // The record's own copy, kept for tsXMLElement, which takes from it the attributes and
    // children to write back.
    m_element = element.copy().toElement();
    using namespace TSXMLReading;
    auto text = [&](const QString& name) { return attributeText(element, name); };
    setDirectoryPath(attributeString(element, QStringLiteral("directoryPath")));
    setZoneUUID(attributeString(element, QStringLiteral("zoneUUID")));
    const bool hasRect = hasAttribute(element, QStringLiteral("x")) || hasAttribute(element, QStringLiteral("y")) ||
                         hasAttribute(element, QStringLiteral("w")) || hasAttribute(element, QStringLiteral("h"));
    // A single one of x, y, w or h is enough to make drawRect ignored.
    if (!hasRect && hasAttribute(element, QStringLiteral("drawRect"))) {
        // Files of earlier versions kept the rectangle as one value.
        const QRectF rect = TSXMLRectFromString(text(QStringLiteral("drawRect")));
        auto whole = [](double value) { return std::isfinite(value) ? qint64(std::clamp(value, -9.0e18, 9.0e18)) : 0; };
        setX(whole(rect.x()));
        setY(whole(rect.y()));
        setW(whole(rect.width()));
        setH(whole(rect.height()));
    } else {
        setX(TSXMLIntegerValue(text(QStringLiteral("x"))));
        setY(TSXMLIntegerValue(text(QStringLiteral("y"))));
        setW(TSXMLIntegerValue(text(QStringLiteral("w"))));
        setH(TSXMLIntegerValue(text(QStringLiteral("h"))));
    }
    setStartIndex(TSXMLIntegerValue(text(QStringLiteral("startIndex"))));
    setTimeScale(TSXMLIntegerValue(text(QStringLiteral("timeScale"))));
    setEnableStartIndex(TSXMLBoolValue(text(QStringLiteral("enableStartIndex"))));
    // NaN or infinity in a file counts as 0.
    auto finite = [](float value) { return std::isfinite(value) ? value : 0.0f; };
    setItemDuration(finite(TSXMLFloatValue(text(QStringLiteral("itemDuration")))));
    const float duration = finite(TSXMLFloatValue(text(QStringLiteral("duration"))));
    // A positive duration overrides itemDuration: 5 and 8 load as 8 for both, while 5 and 0 keep
    // 5. A value that is not finite has become 0 above and so cannot replace a good one.
    if (duration > 0) {
        setItemDuration(duration);
        setDuration(duration);
    }
}
