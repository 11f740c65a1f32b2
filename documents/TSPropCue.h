#pragma once

#include "TSCue.h"

#include <functional>

// A cue that shows one prop slide (a slide of the props window), named by
// its UUID; the cue sheet fires it through the props window's triggerWithUUID.
// XML: the cue's element with the attribute propUUID.
class TSPropCue : public TSCue, public TSPlaylistChildItem, public TSUserInputFacilitating {
    TS_OBJECT(TSPropCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    // Named "Prop", with the empty string as prop UUID.
    TSPropCue();
    ~TSPropCue() override;
    static std::shared_ptr<TSPropCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSPropCue>(node); }
    static std::shared_ptr<TSPropCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSPropCue>(list, type);
    }

    QString propUUID() const { return m_propUUID; }
    // Undoable ("setPropUUID").
    void setPropUUID(const QString& uuid);

    // The prop input view, bound to this cue; null until the slide editor
    // has registered it.
    QWidget* inputController() override;
    using InputControllerFactory = std::function<QWidget*(const std::shared_ptr<TSPropCue>&)>;
    static void setInputControllerFactory(InputControllerFactory factory);

    QString iconImageName() const override { return QStringLiteral("TBProps"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.propCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSPropCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSPropCue>& keys);
    void _setPropUUID(const QString& uuid);

    QString m_propUUID = QStringLiteral("");
};
