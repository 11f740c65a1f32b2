/*
 * Declares the observable settings record that the sport screens share. Getters return the fields
 * directly, while setters pass through changeValueForKey under the key name that registerKeys
 * declares. The XML methods are virtual, and a subclass adds its own part by overriding
 * tsXMLClassName, addSubclassAttributes and deserializeWithTSXMLNode, calling the base from the
 * last.
 */
#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <memory>
#include <optional>

// Declarations are enough here because the class only holds shared_ptrs to these types; code that
// uses the objects needs their own headers.
class TSCue;
class TSSportsAdvertisement;
class TSSportsMacro;

// The settings of one sport screen: optional panels, radar and totals
// switches, the live-data link, innings and time-outs, clock texts, the
// time-out overlay, the horn cue, macros and advertisements. The sport
// screens use the subclass TSSportsData.
class TSSportsDataC : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSSportsDataC, TSObject)
public:
    // Gives all six texts a value, some of them empty. They must not start as none, or reading
    // would skip their attributes.
    TSSportsDataC();
    ~TSSportsDataC() override;

    // Raises "Invalid Node Kind" for a node that is not an element and
    // "Missing ivarName" for a child without ivar or class name.
    static std::shared_ptr<TSSportsDataC> initWithTSXMLNode(const TSXMLNode& node);
    // Also registers the macro, advertisement and cue classes that can be nested in a record.
    static void registerXMLClass();
    // The persisted keys: the six texts, then "macros" and "advertisements".
    static QStringList properties();

    bool showRadar() const { return m_showRadar; }
    // The key text must match the registered key. Writing the member directly would bypass the
    // change report, so code outside the constructor should use the setter; the setters below work
    // alike.
    void setShowRadar(bool value) { changeValueForKey(QStringLiteral("showRadar"), m_showRadar, value); }
    bool showClock() const { return m_showClock; }
    void setShowClock(bool value) { changeValueForKey(QStringLiteral("showClock"), m_showClock, value); }
    bool showHorn() const { return m_showHorn; }
    void setShowHorn(bool value) { changeValueForKey(QStringLiteral("showHorn"), m_showHorn, value); }
    bool showAuxClock() const { return m_showAuxClock; }
    void setShowAuxClock(bool value) { changeValueForKey(QStringLiteral("showAuxClock"), m_showAuxClock, value); }
    bool holdSpeed() const { return m_holdSpeed; }
    void setHoldSpeed(bool value) { changeValueForKey(QStringLiteral("holdSpeed"), m_holdSpeed, value); }
    bool autoCalculateTotals() const { return m_autoCalculateTotals; }
    void setAutoCalculateTotals(bool value)
    {
        changeValueForKey(QStringLiteral("autoCalculateTotals"), m_autoCalculateTotals, value);
    }
    bool liveDataEnabled() const { return m_liveDataEnabled; }
    void setLiveDataEnabled(bool value) { changeValueForKey(QStringLiteral("liveDataEnabled"), m_liveDataEnabled, value); }

    // Returns a copy of the list, so adding to it does not change the record; pass the new list to
    // the setter. The advertisements themselves are shared, and edits to one are seen by the
    // record.
    QList<std::shared_ptr<TSSportsAdvertisement>> advertisements() const { return m_advertisements; }
    void setAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& advertisements);
    QList<std::shared_ptr<TSSportsMacro>> macros() const { return m_macros; }
    void setMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros);
    // Holds untyped values, stored and read back without a check of their kind.
    QVariantList keyCodes() const { return m_keyCodes; }
    void setKeyCodes(const QVariantList& keyCodes) { changeValueForKey(QStringLiteral("keyCodes"), m_keyCodes, keyCodes); }
    QVariantList zones() const { return m_zones; }
    void setZones(const QVariantList& zones) { changeValueForKey(QStringLiteral("zones"), m_zones, zones); }
    // Null when no horn is set.
    std::shared_ptr<TSCue> horn() const { return m_horn; }
    void setHorn(const std::shared_ptr<TSCue>& horn);

    qint64 innings() const { return m_innings; }
    // Takes any number; no range is enforced here or on reading.
    void setInnings(qint64 value) { changeValueForKey(QStringLiteral("innings"), m_innings, value); }
    qint64 timeOuts() const { return m_timeOuts; }
    void setTimeOuts(qint64 value) { changeValueForKey(QStringLiteral("timeOuts"), m_timeOuts, value); }

    // An optional, so callers have to handle none, which is what an attribute missing from the XML
    // leads to.
    std::optional<QString> defaultGameTime() const { return m_defaultGameTime; }
    void setDefaultGameTime(const std::optional<QString>& value);
    std::optional<QString> timeOutDuration() const { return m_timeOutDuration; }
    void setTimeOutDuration(const std::optional<QString>& value);
    std::optional<QString> clockFormat() const { return m_clockFormat; }
    void setClockFormat(const std::optional<QString>& value);
    std::optional<QString> timeOutOverlayUUID() const { return m_timeOutOverlayUUID; }
    void setTimeOutOverlayUUID(const std::optional<QString>& value);
    std::optional<QString> liveDataFilePath() const { return m_liveDataFilePath; }
    void setLiveDataFilePath(const std::optional<QString>& value);
    std::optional<QString> gamePk() const { return m_gamePk; }
    void setGamePk(const std::optional<QString>& value);

    // Serves as element name, as the name checked on reading and as the name in the registry.
    // registerXMLClass repeats the literal, so the two must stay equal.
    QString tsXMLClassName() const override { return QStringLiteral("TSSportsDataC"); }
    TSXMLElement tsXMLElement() const override;
    // Overwrites this record in place, and fields whose child elements are absent keep their
    // contents; initWithTSXMLNode starts from a new one.
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    // The attributes a subclass adds after the base's.
    virtual void addSubclassAttributes(TSXMLElement&) const {}

private:
    static void registerKeys(TSKeyRegistrar<TSSportsDataC>& keys);

    bool m_showRadar = false;
    bool m_showClock = false;
    bool m_showHorn = false;
    bool m_showAuxClock = false;
    bool m_holdSpeed = false;
    // The one switch that is on by default.
    bool m_autoCalculateTotals = true;
    bool m_liveDataEnabled = false;
    // The record shares ownership of its advertisements, macros and horn, so they live at least as
    // long as it refers to them.
    QList<std::shared_ptr<TSSportsAdvertisement>> m_advertisements;
    QList<std::shared_ptr<TSSportsMacro>> m_macros;
    QVariantList m_keyCodes;
    QVariantList m_zones;
    std::shared_ptr<TSCue> m_horn;
    // Stays in force when the XML has no "innings" attribute.
    qint64 m_innings = 9;
    qint64 m_timeOuts = 3;
    // The six texts have no initializer here because the constructor supplies their defaults, such
    // as "20:00" for this one.
    std::optional<QString> m_defaultGameTime;
    std::optional<QString> m_timeOutDuration;
    std::optional<QString> m_clockFormat;
    std::optional<QString> m_timeOutOverlayUUID;
    std::optional<QString> m_liveDataFilePath;
    std::optional<QString> m_gamePk;
};
