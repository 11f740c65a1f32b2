#pragma once

#include "TSCue.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLSerializing.h"

#include <QUuid>

#include <functional>

// The cue a slide carries to stand for the social-media feed, with a
// duration the operator sets in its input view. It is stored, edited and
// copied like every cue; nothing fires it. A slide holds at most one cue of
// a given socialCueUUID (a second one replaces the first).
//
// XML: the cue's element with the attributes socialCueUUID and durationTime.
// The class lives in its header: the model reads and writes it with the
// slides, and the social-media library registers the input view's maker.
class TSSocialMediaCue : public TSCue, public TSPlaylistChildItem, public TSUserInputFacilitating {
    TS_OBJECT(TSSocialMediaCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSSocialMediaCue()
    {
        setDisplayName(QStringLiteral("Social Media"));
        m_socialCueUUID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    ~TSSocialMediaCue() override = default;

    static std::shared_ptr<TSSocialMediaCue> initWithTSXMLNode(const TSXMLNode& node)
    {
        return readCue<TSSocialMediaCue>(node);
    }
    static std::shared_ptr<TSSocialMediaCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSSocialMediaCue>(list, type);
    }

    // Also a new socialCueUUID (the cue is in no document yet: no undo).
    void takeNewIdentity() override
    {
        TSCue::takeNewIdentity();
        m_socialCueUUID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }

    QString socialCueUUID() const { return m_socialCueUUID; }
    // Undoable; the action is named by the key.
    void setSocialCueUUID(const QString& uuid)
    {
        _setSocialCueUUID(uuid);
        TSModelUndo::setActionName(undoManager(), QStringLiteral("socialCueUUID"));
    }
    qint64 durationTime() const { return m_durationTime; }
    void setDurationTime(qint64 duration)
    {
        _setDuractionTime(duration);
        TSModelUndo::setActionName(undoManager(), QStringLiteral("durationTime"));
    }

    // The input view: a new editor of this cue (the caller owns it), made by
    // the maker the social-media library registers; null without one.
    using InputControllerFactory = std::function<QWidget*(const std::shared_ptr<TSSocialMediaCue>& cue)>;
    static void setInputControllerFactory(InputControllerFactory factory) { inputControllerFactory() = std::move(factory); }
    QWidget* inputController() override
    {
        auto self = std::static_pointer_cast<TSSocialMediaCue>(weak_from_this().lock());
        return inputControllerFactory() && self ? inputControllerFactory()(self) : nullptr;
    }

    QString iconImageName() const override { return QStringLiteral("TBSocialMedia"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.socialCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSSocialMediaCue>(); }
    void copyPropertiesFrom(const TSCue& source) override
    {
        TSCue::copyPropertiesFrom(source);
        if (const auto* other = dynamic_cast<const TSSocialMediaCue*>(&source)) {
            m_socialCueUUID = other->m_socialCueUUID;
            m_durationTime = other->m_durationTime;
        }
    }

    TSXMLElement tsXMLElement() const override
    {
        TSXMLElement element = TSCue::tsXMLElement();
        element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("socialCueUUID"), m_socialCueUUID));
        element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("durationTime"), m_durationTime));
        return element;
    }
    void deserializeWithTSXMLNode(const TSXMLNode& node) override
    {
        TSCue::deserializeWithTSXMLNode(node);
        const TSXMLElement element = node.toElement();
        if (element.isNull())
            return;
        // Reading registers nothing: the cue is not in a document yet.
        m_socialCueUUID = TSXMLReading::attributeText(element, QStringLiteral("socialCueUUID"));
        m_durationTime = TSXMLIntegerValue(TSXMLReading::attributeString(element, QStringLiteral("durationTime")));
    }
    static TSXMLElement tsXMLSchemaElementDefinition()
    {
        return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSSocialMediaCue"));
    }
    static TSXMLElement tsXMLSchemaTypeDefinition()
    {
        TSXMLSchemaDefinitions::TypeDefinition type;
        type.className = QStringLiteral("TSSocialMediaCue");
        type.baseClassName = QStringLiteral("TSCue");
        type.attributes = {{QStringLiteral("socialCueUUID"), QStringLiteral("xs:string"), true},
                           {QStringLiteral("durationTime"), QStringLiteral("xs:string"), true}};
        return type.element();
    }
    static void registerXMLClass()
    {
        TSXMLClassRegistry::registerModelClass<TSSocialMediaCue>(QStringLiteral("TSSocialMediaCue"));
    }

private:
    static void registerKeys(TSKeyRegistrar<TSSocialMediaCue>& keys)
    {
        keys.key(QStringLiteral("socialCueUUID"), &TSSocialMediaCue::socialCueUUID, &TSSocialMediaCue::setSocialCueUUID)
            .key(QStringLiteral("durationTime"), &TSSocialMediaCue::durationTime, &TSSocialMediaCue::setDurationTime);
        keys.manualNotification(QStringLiteral("socialCueUUID"));
        keys.manualNotification(QStringLiteral("durationTime"));
    }
    static InputControllerFactory& inputControllerFactory()
    {
        static InputControllerFactory factory;
        return factory;
    }
    void _setSocialCueUUID(const QString& uuid)
    {
        TSModelUndo::registerUndo(undoManager(), this,
                                  [old = m_socialCueUUID](TSSocialMediaCue& cue) { cue._setSocialCueUUID(old); });
        changeValueForKey(QStringLiteral("socialCueUUID"), m_socialCueUUID, uuid);
    }
    void _setDuractionTime(qint64 duration)
    {
        TSModelUndo::registerUndo(undoManager(), this,
                                  [old = m_durationTime](TSSocialMediaCue& cue) { cue._setDuractionTime(old); });
        changeValueForKey(QStringLiteral("durationTime"), m_durationTime, duration);
    }

    QString m_socialCueUUID;
    qint64 m_durationTime = 0;
};
