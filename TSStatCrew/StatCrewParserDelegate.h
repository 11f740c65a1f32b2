#pragma once

#include "StatCrewGame.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class StatCrewXMLParser;

// The receivers of the reader's XML events, one per element level. A receiver
// that meets a child element it handles builds the child's record and
// receiver, keeps the receiver in newDelegate and makes it the parser's
// receiver; the child hands the parser back to previousDelegate at the first
// end tag named like its own element.
class StatCrewParserDelegate {
public:
    virtual ~StatCrewParserDelegate();

    virtual void parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                                       const std::optional<QString>& namespaceURI,
                                       const std::optional<QString>& qualifiedName,
                                       const StatCrewAttributes& attributes);
    virtual void parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                                     const std::optional<QString>& namespaceURI,
                                     const std::optional<QString>& qualifiedName);

    const std::shared_ptr<StatCrewParserDelegate>& newDelegate() const { return m_newDelegate; }
    // Also makes this receiver the new one's previousDelegate. Replacing the
    // child lets the former child and its own children go.
    void setNewDelegate(std::shared_ptr<StatCrewParserDelegate> delegate);
    StatCrewParserDelegate* previousDelegate() const { return m_previousDelegate; }

protected:
    // Keeps the child and makes it the parser's receiver.
    void beginChild(StatCrewXMLParser& parser, std::shared_ptr<StatCrewParserDelegate> child);
    // Gives the parser back to previousDelegate.
    void handBack(StatCrewXMLParser& parser);

private:
    std::shared_ptr<StatCrewParserDelegate> m_newDelegate;
    StatCrewParserDelegate* m_previousDelegate = nullptr; // the parent, which outlives its current child
};

// The root receiver: it recognises the sport by the first of the six sport
// elements, and takes "gameid" from every "venue" once a game has begun.
class StatCrewGameParserDelegate : public StatCrewParserDelegate {
public:
    StatCrewGameParserDelegate() = default;
    explicit StatCrewGameParserDelegate(std::shared_ptr<StatCrewGame> game);

    void parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                               const std::optional<QString>& namespaceURI,
                               const std::optional<QString>& qualifiedName,
                               const StatCrewAttributes& attributes) override;

    const std::shared_ptr<StatCrewGame>& statCrewGame() const { return m_statCrewGame; }

    // What a sport's game receiver does with a "team" element: appends the
    // team and hands the parser to the team's receiver.
    void beginTeam(StatCrewXMLParser& parser, std::shared_ptr<StatCrewTeam> team,
                   std::shared_ptr<StatCrewParserDelegate> receiver);

private:
    std::shared_ptr<StatCrewGame> m_statCrewGame;
};

class StatCrewTeamParserDelegate : public StatCrewParserDelegate {
public:
    explicit StatCrewTeamParserDelegate(std::shared_ptr<StatCrewTeam> team);

    void parserDidStartElement(StatCrewXMLParser& parser, const QString& elementName,
                               const std::optional<QString>& namespaceURI,
                               const std::optional<QString>& qualifiedName,
                               const StatCrewAttributes& attributes) override;
    void parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                             const std::optional<QString>& namespaceURI,
                             const std::optional<QString>& qualifiedName) override;

    virtual void handleTotals(StatCrewXMLParser& parser, const StatCrewAttributes& attributes);
    virtual void handlePlayer(StatCrewXMLParser& parser, const StatCrewAttributes& attributes);
    // The team line of a team without totals: its statistics become the
    // team's totals, which a later "totals" element replaces. The team line
    // of a team with totals is ignored.
    virtual void handleTeamLine(StatCrewXMLParser& parser, const StatCrewAttributes& attributes);

    // False for the team line ("uni" or "code" is "TM"), which is no player.
    static bool acceptsPlayer(const StatCrewAttributes& attributes);

    const std::shared_ptr<StatCrewTeam>& statCrewTeam() const { return m_statCrewTeam; }

    // Sets the team's totals (or appends the player) and hands the parser to
    // the record's receiver.
    void beginTotals(StatCrewXMLParser& parser, std::shared_ptr<StatCrewTotals> totals,
                     std::shared_ptr<StatCrewParserDelegate> receiver);
    void beginPlayer(StatCrewXMLParser& parser, std::shared_ptr<StatCrewPlayer> player,
                     std::shared_ptr<StatCrewParserDelegate> receiver);

private:
    std::shared_ptr<StatCrewTeam> m_statCrewTeam;
};

class StatCrewPlayerParserDelegate : public StatCrewParserDelegate {
public:
    explicit StatCrewPlayerParserDelegate(std::shared_ptr<StatCrewPlayer> player);
    void parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                             const std::optional<QString>& namespaceURI,
                             const std::optional<QString>& qualifiedName) override;
    const std::shared_ptr<StatCrewPlayer>& statCrewPlayer() const { return m_statCrewPlayer; }

private:
    std::shared_ptr<StatCrewPlayer> m_statCrewPlayer;
};

class StatCrewTotalsParserDelegate : public StatCrewParserDelegate {
public:
    // Ends at the end tag of element: "totals", or "player" for a team line.
    explicit StatCrewTotalsParserDelegate(std::shared_ptr<StatCrewTotals> totals,
                                          QLatin1StringView element = QLatin1StringView("totals"));
    void parserDidEndElement(StatCrewXMLParser& parser, const QString& elementName,
                             const std::optional<QString>& namespaceURI,
                             const std::optional<QString>& qualifiedName) override;
    const std::shared_ptr<StatCrewTotals>& statCrewTotals() const { return m_statCrewTotals; }

private:
    std::shared_ptr<StatCrewTotals> m_statCrewTotals;
    QLatin1StringView m_element;
};

// The element-to-group table of a player or totals receiver: a statistic
// element builds its group from its attributes and replaces an earlier one.
template <class Record>
struct StatCrewGroupSlot {
    QLatin1StringView element;
    void (*apply)(Record&, const StatCrewAttributes&);
};

template <class Record>
bool applyStatCrewGroupSlot(const QList<StatCrewGroupSlot<Record>>& groups, Record& record, const QString& element,
                            const StatCrewAttributes& attributes)
{
    for (const StatCrewGroupSlot<Record>& slot : groups) {
        if (element == slot.element) {
            slot.apply(record, attributes);
            return true;
        }
    }
    return false;
}

template <class Member>
struct StatCrewGroupMember;
template <class Record, class Group>
struct StatCrewGroupMember<std::optional<Group> Record::*> {
    using RecordType = Record;
    using GroupType = Group;
};

// The slot for element that reads the member's group with the group's own
// table: statCrewGroupSlot<&StatCrewSoccerPlayer::shots>("shots").
template <auto Field>
StatCrewGroupSlot<typename StatCrewGroupMember<decltype(Field)>::RecordType> statCrewGroupSlot(const char* element)
{
    using Member = StatCrewGroupMember<decltype(Field)>;
    return {QLatin1StringView(element), [](typename Member::RecordType& record, const StatCrewAttributes& attributes) {
                record.*Field = Member::GroupType::initWithAttributes(attributes);
            }};
}

// The event-driven XML reader: libxml2's push parser, with the document
// treated as untrusted input: no DTD (a document that declares one is
// refused), no entity other than the predefined ones and character
// references, no network, and a size limit.
class StatCrewXMLParser {
public:
    static constexpr qsizetype kMaximumDocumentSize = 32 * 1024 * 1024;

    explicit StatCrewXMLParser(QByteArray document);

    // May be called from inside an event handler; the next event goes to the
    // new receiver. The parser keeps no receiver alive.
    void setDelegate(StatCrewParserDelegate* delegate) { m_delegate = delegate; }
    StatCrewParserDelegate* delegate() const { return m_delegate; }

    // Reads the whole document, delivering the events; false when it is
    // malformed or too large. A DTD is never loaded and no entity is
    // expanded: a reference to an entity the document declares reads as
    // nothing.
    bool parse();
    QString errorString() const { return m_errorString; }

private:
    struct Callbacks;
    QByteArray m_document;
    // The names of the general entities the document declares, each held as
    // an empty entity; owned while parse() runs.
    void* m_declaredEntities = nullptr;
    StatCrewParserDelegate* m_delegate = nullptr;
    QString m_errorString;
};
