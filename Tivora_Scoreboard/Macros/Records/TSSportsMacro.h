#pragma once

#include "DrawingItem.h"
#include "MuscoAction.h"
#include "TSObject.h"
#include "TSSportsDisplayItem.h"
#include "TSXMLSerializing.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <optional>

class TSCue;

// One operator button of the sport screen: what it hides and shows on the
// outputs when it starts, the media, live video or folder it plays in a
// zone, the overlay slides it puts up, and what it brings back when it ends.
// Every setter notifies observers of its key. Main thread only.
class TSSportsMacro : public TSObject, public TSXMLSerializing, public TSSportsDisplayItem, public DrawingItem {
    TS_OBJECT(TSSportsMacro, TSObject)
public:
    TSSportsMacro();
    ~TSSportsMacro() override;

    // A new macro titled "<default title> <n>".
    static std::shared_ptr<TSSportsMacro> macroForIndex(qint64 n);
    // Raises "Invalid Node Kind" for a node that is not an element and
    // "Missing ivarName" for a child without ivar or class name.
    static std::shared_ptr<TSSportsMacro> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();
    // The keys written and read as plain string attributes (those whose
    // current value is text).
    static QStringList properties();
    // Durations: value x 60 for scale 1 (minutes), x 3600 for 2 (hours),
    // seconds for any other scale.
    static double secondsForDuration(double value, qint64 scale);

    bool hideScoreboard() const { return m_hideScoreboard; }
    void setHideScoreboard(bool on) { changeValueForKey(QStringLiteral("hideScoreboard"), m_hideScoreboard, on); }
    bool hideOverlays() const { return m_hideOverlays; }
    void setHideOverlays(bool on) { changeValueForKey(QStringLiteral("hideOverlays"), m_hideOverlays, on); }
    bool hideBackgrounds() const { return m_hideBackgrounds; }
    void setHideBackgrounds(bool on) { changeValueForKey(QStringLiteral("hideBackgrounds"), m_hideBackgrounds, on); }
    bool hideAdvertisements() const { return m_hideAdvertisements; }
    void setHideAdvertisements(bool on)
    {
        changeValueForKey(QStringLiteral("hideAdvertisements"), m_hideAdvertisements, on);
    }
    bool triggerScoreboard() const { return m_triggerScoreboard; }
    void setTriggerScoreboard(bool on) { changeValueForKey(QStringLiteral("triggerScoreboard"), m_triggerScoreboard, on); }
    bool triggerSocialMedia() const { return m_triggerSocialMedia; }
    void setTriggerSocialMedia(bool on)
    {
        changeValueForKey(QStringLiteral("triggerSocialMedia"), m_triggerSocialMedia, on);
    }
    bool triggerAds() const { return m_triggerAds; }
    void setTriggerAds(bool on) { changeValueForKey(QStringLiteral("triggerAds"), m_triggerAds, on); }
    bool endBehaviorScoreboard() const { return m_endBehaviorScoreboard; }
    void setEndBehaviorScoreboard(bool on)
    {
        changeValueForKey(QStringLiteral("endBehaviorScoreboard"), m_endBehaviorScoreboard, on);
    }
    bool endBehaviorAdvertisements() const { return m_endBehaviorAdvertisements; }
    void setEndBehaviorAdvertisements(bool on)
    {
        changeValueForKey(QStringLiteral("endBehaviorAdvertisements"), m_endBehaviorAdvertisements, on);
    }
    bool endBehaviorLiveVideo() const { return m_endBehaviorLiveVideo; }
    void setEndBehaviorLiveVideo(bool on)
    {
        changeValueForKey(QStringLiteral("endBehaviorLiveVideo"), m_endBehaviorLiveVideo, on);
    }
    // Stored only; nothing acts on it.
    bool requiresAuthentication() const { return m_requiresAuthentication; }
    void setRequiresAuthentication(bool on)
    {
        changeValueForKey(QStringLiteral("requiresAuthentication"), m_requiresAuthentication, on);
    }
    void changeAuthentication() { setRequiresAuthentication(!m_requiresAuthentication); }

    // Media or live video: the time after which the macro ends by itself
    // (0 or less: never); folder: the time each file shows.
    float itemDuration() const { return m_itemDuration; }
    void setItemDuration(float value) { changeValueForKey(QStringLiteral("itemDuration"), m_itemDuration, value); }
    // Folder: the time after which the whole show ends.
    float totalDuration() const { return m_totalDuration; }
    void setTotalDuration(float value) { changeValueForKey(QStringLiteral("totalDuration"), m_totalDuration, value); }
    qint64 timeScale() const { return m_timeScale; }
    void setTimeScale(qint64 scale) { changeValueForKey(QStringLiteral("timeScale"), m_timeScale, scale); }
    qint64 totalTimeScale() const { return m_totalTimeScale; }
    void setTotalTimeScale(qint64 scale) { changeValueForKey(QStringLiteral("totalTimeScale"), m_totalTimeScale, scale); }

    std::optional<QString> title() const { return m_title; }
    void setTitle(const std::optional<QString>& title) { changeValueForKey(QStringLiteral("title"), m_title, title); }
    // A media cue, a live-video cue, or none.
    std::shared_ptr<TSCue> mediaCue() const { return m_mediaCue; }
    void setMediaCue(const std::shared_ptr<TSCue>& cue);
    std::optional<QString> directoryPath() const override { return m_directoryPath; }
    void setDirectoryPath(const std::optional<QString>& path)
    {
        changeValueForKey(QStringLiteral("directoryPath"), m_directoryPath, path);
    }
    std::optional<QString> zoneUUID() const override { return m_zoneUUID; }
    void setZoneUUID(const std::optional<QString>& uuid) { changeValueForKey(QStringLiteral("zoneUUID"), m_zoneUUID, uuid); }
    QStringList triggerOverlayUUIDS() const { return m_triggerOverlayUUIDS; }
    void setTriggerOverlayUUIDS(const QStringList& uuids)
    {
        changeValueForKey(QStringLiteral("triggerOverlayUUIDS"), m_triggerOverlayUUIDS, uuids);
    }

    // In memory only.
    qint64 currentIndex() const override { return m_currentIndex; }
    void setCurrentIndex(qint64 index) override { changeValueForKey(QStringLiteral("currentIndex"), m_currentIndex, index); }
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { changeValueForKey(QStringLiteral("image"), m_image, image); }

    // The stadium-lighting commands sent on start and on end, or none.
    std::shared_ptr<MuscoAction> muscoCommand() const { return m_muscoCommand; }
    void setMuscoCommand(const std::shared_ptr<MuscoAction>& action)
    {
        changeValueForKey(QStringLiteral("muscoCommand"), m_muscoCommand, action);
    }
    std::shared_ptr<MuscoAction> muscoCommandEndBehavior() const { return m_muscoCommandEndBehavior; }
    void setMuscoCommandEndBehavior(const std::shared_ptr<MuscoAction>& action)
    {
        changeValueForKey(QStringLiteral("muscoCommandEndBehavior"), m_muscoCommandEndBehavior, action);
    }

    // A macro's folder files go to zone 0 of the background layer, placed
    // by its zone alone.
    QRectF drawRect() const override { return QRectF(); }
    qint64 indexToTriggerBackground() const override { return 0; }
    void setIndexToTriggerBackground(qint64) override {}

    QImage drawingImage() const override { return m_image; }
    QString drawingTitle() const override { return m_title.value_or(QString()); }

    // Pasteboard: one macro as pretty-printed XML text under its type.
    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.macro"); }
    QStringList writableTypesForPasteboard() const { return {pasteboardType()}; }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    // The XML text for the macro type; nothing for another.
    QVariant pasteboardPropertyListForType(const QString& type) const;
    // A macro from data (UTF-8 bytes or a string) of the macro type; null for
    // another type or for text that is no readable macro element.
    static std::shared_ptr<TSSportsMacro> initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                         const QString& type);

    QString tsXMLClassName() const override { return QStringLiteral("TSSportsMacro"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TSSportsMacro>& keys);

    bool m_hideScoreboard = false;
    bool m_hideOverlays = false;
    bool m_hideBackgrounds = false;
    bool m_hideAdvertisements = false;
    bool m_triggerScoreboard = false;
    bool m_triggerSocialMedia = false;
    bool m_triggerAds = false;
    bool m_endBehaviorScoreboard = false;
    bool m_endBehaviorAdvertisements = false;
    bool m_endBehaviorLiveVideo = false;
    bool m_requiresAuthentication = false;
    float m_itemDuration = 0.0f;
    float m_totalDuration = 1.0f;
    std::optional<QString> m_title;
    std::shared_ptr<TSCue> m_mediaCue;
    std::optional<QString> m_directoryPath = QStringLiteral("");
    qint64 m_timeScale = 0;
    qint64 m_totalTimeScale = 1;
    QStringList m_triggerOverlayUUIDS;
    qint64 m_currentIndex = 0;
    QImage m_image;
    std::optional<QString> m_zoneUUID = QStringLiteral("");
    std::shared_ptr<MuscoAction> m_muscoCommand;
    std::shared_ptr<MuscoAction> m_muscoCommandEndBehavior;
};
