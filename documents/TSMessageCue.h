#pragma once

#include "TSCue.h"

#include <QVariantMap>

#include <functional>
#include <memory>

class TSMessage;

// A cue that shows one message of the messages module, named by its UUID,
// with the values its tokens take (token name to text). A copy shares the
// values dictionary with its source. The message itself is found through
// the list the messages module registers, and kept weakly.
//
// XML: the cue's element with the attribute messageUUID and the values as a
// dictionary child with the ivar name "values".
class TSMessageCue : public TSCue, public TSPlaylistChildItem, public TSUserInputFacilitating {
    TS_OBJECT(TSMessageCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    using Values = std::shared_ptr<QVariantMap>;
    using MessageList = QList<std::shared_ptr<TSMessage>>;

    TSMessageCue();
    explicit TSMessageCue(const std::shared_ptr<TSMessage>& message);
    ~TSMessageCue() override;

    static std::shared_ptr<TSMessageCue> initWithMessage(const std::shared_ptr<TSMessage>& message);
    static std::shared_ptr<TSMessageCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSMessageCue>(node); }

    // All messages of the messages module, in its order (registered by it).
    static void setMessageListProvider(std::function<MessageList()> provider);
    static MessageList allMessages();
    // Firing: the messages module registers how a cue shows its message.
    using FireHandler = std::function<void(const std::shared_ptr<TSMessageCue>& cue)>;
    static void setFireHandler(FireHandler handler);
    // Shows the cue's message with its values; false when no module listens.
    static bool fire(const std::shared_ptr<TSMessageCue>& cue);

    // The cached message, else the first listed message of the cue's UUID.
    std::shared_ptr<TSMessage> message() const;
    void setMessage(const std::shared_ptr<TSMessage>& message);

    QString messageUUID() const { return m_messageUUID; }
    // Undoable ("setMessageUUID").
    void setMessageUUID(const QString& uuid);
    // The dictionary itself (shared by copies); values() is a snapshot.
    Values valuesDictionary() const { return m_values; }
    QVariantMap values() const { return m_values ? *m_values : QVariantMap(); }
    // Undoable ("setValues"); the given dictionary object is stored.
    void setValues(const Values& values);

    // The editor: made by the maker the messages library registers.
    using InputControllerFactory = std::function<QWidget*(const std::shared_ptr<TSMessageCue>& cue)>;
    static void setInputControllerFactory(InputControllerFactory factory);
    QWidget* inputController() override;

    QString iconImageName() const override { return QStringLiteral("TBMessages"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }
    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.messageCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSMessageCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSMessageCue>& keys);
    void _setMessageUUID(const QString& uuid);
    void _setValues(const Values& values);

    mutable std::weak_ptr<TSMessage> m_message;
    QString m_messageUUID;
    Values m_values;
};
