#pragma once

#include "TSDynamicText.h"
#include "TSError.h"
#include "TSObject.h"
#include "TSSportMode.h"
#include "TSXMLSerializing.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class TSTeam;

// Text readings shared by the cards.
namespace TSScoreCardText {
// An optional "+" or "-", then decimal digits and nothing else, within the
// signed 64-bit range.
std::optional<qint64> integerValue(const QString& text);
// Exactly "true" or "false".
std::optional<bool> boolValue(const QString& text);
} // namespace TSScoreCardText

// The displayable state of one game: the base of every sport's card.
//
// Every field is a key (valueForKey / setValueForKey, observe). Values are
// text, also where they hold numbers; " " is the blank value.
//
// Threads: the card's owner (the sport screen, on the main thread) makes all
// writes; observers run on the writing thread. A mutex inside the card guards
// the stored values, so that another thread (the HTTP API) may read keys,
// jsonData() or tsXMLElement() while the main thread writes: each read sees
// whole values, and jsonData() and tsXMLElement() encode under the lock, as
// one snapshot.
//
// Bound slide text asks the card for its values (TSDynamicText), so a text
// element named after a key shows the card's text in place of its token.
class TSScoreCard : public TSObject,
                    public TSXMLSerializing,
                    public TSDynamicText,
                    public std::enable_shared_from_this<TSScoreCard> {
    TS_OBJECT(TSScoreCard, TSObject)
public:
    TSScoreCard();
    ~TSScoreCard() override;

    // A default card, then the element read into it; any other node gives a
    // default card. Never fails.
    static std::shared_ptr<TSScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    // A card from a JSON object; null with error filled when a key is
    // missing or has the wrong type.
    static std::shared_ptr<TSScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    virtual TSSportMode sportMode() const { return TSSportMode::None; }

    QString version() const;
    virtual void setVersion(const QString& version);
    QString UUID() const;
    virtual void setUUID(const QString& uuid);
    QString period() const;
    void setPeriod(const QString& period);
    // 0 team one, 1 team two, negative nobody; also sets the two flags.
    qint64 possession() const;
    virtual void setPossession(qint64 possession);
    qint64 teamOnePossession() const;
    void setTeamOnePossession(qint64 value);
    qint64 teamTwoPossession() const;
    void setTeamTwoPossession(qint64 value);
    std::shared_ptr<TSTeam> teamOne() const;
    void setTeamOne(const std::shared_ptr<TSTeam>& team);
    std::shared_ptr<TSTeam> teamTwo() const;
    void setTeamTwo(const std::shared_ptr<TSTeam>& team);

    // The keys written as XML attributes and bound to slide text by name.
    virtual QStringList properties() const;
    // The key's value when it is text, else " " (also for unknown keys).
    QString stringValueForKey(const QString& key, const QString& format = QString()) const override;

    // Pretty-printed UTF-8 JSON with sorted keys; empty when encoding fails.
    virtual QByteArray jsonData() const;
    // Writes the card's JSON keys into object (subclasses add theirs).
    virtual bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const;

    // "Tivora_Scoreboard." and the class name.
    QString tsXMLClassName() const override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    // Decoding into a card made with the plain constructor: sets the
    // decoding defaults, then reads this class's keys, each required.
    virtual bool decodeJSON(const QJsonObject& object, TSError* error);

    template <typename Card>
    static std::shared_ptr<Card> decodedCard(const QJsonObject& object, TSError* error)
    {
        auto card = std::make_shared<Card>();
        if (!static_cast<TSScoreCard*>(card.get())->decodeJSON(object, error))
            return nullptr;
        return card;
    }
    template <typename Card>
    static std::shared_ptr<Card> readCard(const TSXMLNode& node)
    {
        auto card = std::make_shared<Card>();
        if (node.kind() == TSXMLNodeKind::Element)
            card->deserializeWithTSXMLNode(node);
        return card;
    }

    // The text store of the cards' text keys, under the card's lock.
    QString text(const QString& key) const;
    // Stores text under key between will/did-change of key.
    void setText(const QString& key, const QString& value);
    // Stores without notification (initial values, JSON decoding).
    void storeText(const QString& key, const QString& value);
    // Stores value into field under the lock, between will/did-change of key.
    template <typename Field, typename Value>
    void changeLocked(const QString& key, Field& field, Value&& value)
    {
        willChangeValueForKey(key);
        {
            std::lock_guard lock(m_mutex);
            field = std::forward<Value>(value);
        }
        didChangeValueForKey(key);
    }
    template <typename Field>
    Field readLocked(const Field& field) const
    {
        std::lock_guard lock(m_mutex);
        return field;
    }
    // The base encoding and decoding steps, for classes that replace the
    // whole JSON form.
    void encodeBaseJSON(QJsonObject& object) const;

public:
    // Pairs of JSON key and text key.
    using TextKeyPairs = QList<std::pair<QString, QString>>;

protected:
    void encodeTextKeys(QJsonObject& object, const TextKeyPairs& pairs) const;
    // Reads each JSON key as required text into the text store, in order.
    bool decodeTextKeys(const QJsonObject& object, const TextKeyPairs& pairs, TSError* error);

    // Registers plain text keys over the text store.
    template <typename Card>
    static void registerTextKeys(TSKeyRegistrar<Card>& keys, const QStringList& names)
    {
        for (const QString& name : names) {
            keys.variantKey(
                name, [name](const Card& card) { return QVariant(card.text(name)); },
                [name](Card& card, const QVariant& value) { card.setText(name, value.toString()); });
        }
    }

    mutable std::recursive_mutex m_mutex;

private:
    static void registerKeys(TSKeyRegistrar<TSScoreCard>& keys);

    QHash<QString, QString> m_texts;
    qint64 m_possession = 0;
    qint64 m_teamOnePossession = 0;
    qint64 m_teamTwoPossession = 0;
    std::shared_ptr<TSTeam> m_teamOne;
    std::shared_ptr<TSTeam> m_teamTwo;

    friend class TSBaseballScoreCard; // stores possession without its rule
};

// JSON reading helpers: the key's value, or false with error filled.
namespace TSScoreCardJSON {
bool readString(const QJsonObject& object, const QString& key, QString& out, TSError* error);
bool readInteger(const QJsonObject& object, const QString& key, qint64& out, TSError* error);
bool readBool(const QJsonObject& object, const QString& key, bool& out, TSError* error);
bool readArray(const QJsonObject& object, const QString& key, QJsonArray& out, TSError* error);
// The error of a missing or mistyped key ("TSScoreCardDecodingErrorDomain").
TSError decodingError(const QString& key, bool missing);
} // namespace TSScoreCardJSON

// Whether every child of element is an element (cards read no children
// otherwise).
bool TSScoreCardOnlyElementChildren(const TSXMLElement& element);
// A new team named by the localised text of key.
std::shared_ptr<TSTeam> TSScoreCardNamedTeam(const QString& key);

// Registers every card class and the custom card's objects for XML reading.
void TSRegisterScoreCardXMLClasses();
