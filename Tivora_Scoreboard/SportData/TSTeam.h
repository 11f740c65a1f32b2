#pragma once

#include "TSDynamicText.h"
#include "TSPlayer.h"

struct StatCrewTeam;
class TSDocument;

// A team of the presentation side: names, home flag, players and a slide
// template. The score cards hold their two teams as TSTeam objects.
class TSTeam : public TSObject,
               public TSXMLSerializing,
               public TSDynamicText,
               public std::enable_shared_from_this<TSTeam> {
    TS_OBJECT(TSTeam, TSObject)
public:
    TSTeam(); // a home team "New Team" with a new identifier

    // Raises "Invalid Node Kind" for a node that is not an element and
    // "Missing ivarName" for a child without ivar or class name.
    static std::shared_ptr<TSTeam> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();
    static QStringList properties();

    // From the attributes of a Stat Crew team element ("name", "id", "vh").
    static std::shared_ptr<TSTeam> statCrewTeamWithAttributes(const QMap<QString, QString>& attributes);
    // From a parsed Stat Crew team, with its players.
    static std::shared_ptr<TSTeam> teamWithStatCrewTeam(const StatCrewTeam& team);

    bool homeTeam() const { return m_homeTeam; }
    void setHomeTeam(bool homeTeam);
    std::optional<QString> teamID() const { return m_teamID; }
    void setTeamID(const std::optional<QString>& teamID);
    std::optional<QString> name() const { return m_name; }
    void setName(const std::optional<QString>& name);
    std::optional<QString> shortName() const { return m_shortName; }
    void setShortName(const std::optional<QString>& shortName);
    std::optional<QString> code() const { return m_code; }
    void setCode(const std::optional<QString>& code);
    // Each player's team is set to this team.
    QList<std::shared_ptr<TSPlayer>> players() const { return m_players; }
    void setPlayers(const QList<std::shared_ptr<TSPlayer>>& players);
    void addPlayer(const std::shared_ptr<TSPlayer>& player);
    std::optional<QString> templateFilePath() const { return m_templateFilePath; }
    void setTemplateFilePath(const std::optional<QString>& path);
    std::optional<QString> templateSlideUUID() const { return m_templateSlideUUID; }
    void setTemplateSlideUUID(const std::optional<QString>& uuid);
    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    void setDocument(const std::weak_ptr<TSDocument>& document) { m_document = document; }

    // The value for key as text, " " when it has none; format is not used.
    QString stringValueForKey(const QString& key, const QString& format = QString()) const override;

    QString tsXMLClassName() const override { return QStringLiteral("TSTeam"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TSTeam>& keys);

    bool m_homeTeam = true;
    std::optional<QString> m_teamID;
    std::optional<QString> m_name;
    std::optional<QString> m_shortName;
    std::optional<QString> m_code;
    QList<std::shared_ptr<TSPlayer>> m_players;
    std::optional<QString> m_templateFilePath;
    std::optional<QString> m_templateSlideUUID;
    std::weak_ptr<TSDocument> m_document;
};
