#pragma once

#include "TSPlayerStatistic.h"

#include <QImage>
#include <QMap>
#include <QUrl>

struct StatCrewPlayer;
class TSTeam;

// A player of a presentation-side team: number, names, position, an
// identifier, a photo with the file it came from, statistics and slides.
class TSPlayer : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSPlayer> {
    TS_OBJECT(TSPlayer, TSObject)
public:
    TSPlayer(); // "#", "First", "Last", "", a new UUID and the guest photo

    // Raises "Invalid Node Kind" for a node that is not an element and
    // "Missing ivarName" for a child without ivar or class name.
    static std::shared_ptr<TSPlayer> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();
    static QStringList properties();

    // From the attributes of a Stat Crew player element ("name", "uni",
    // "startpos", "opos", "dpos").
    static std::shared_ptr<TSPlayer> statCrewPlayerWithAttributes(const QMap<QString, QString>& attributes);
    static std::shared_ptr<TSPlayer> playerWithStatCrewTeam(const StatCrewPlayer& player);
    // "FR" Freshman, "SO" Sophomore, "JR" Junior, "SR" Senior; others unchanged.
    static QString convertFromAbr(const QString& abbreviation);

    // The largest photo file that is read.
    static constexpr qint64 maximumPhotoFileSize = 64 * 1024 * 1024;
    // The image shown for a player without a photo.
    static QImage guestImage();

    bool showStatsInEditor() const { return m_showStatsInEditor; }
    void setShowStatsInEditor(bool show);
    std::optional<QString> playerNumber() const { return m_playerNumber; }
    void setPlayerNumber(const std::optional<QString>& number);
    std::optional<QString> playerFirst() const { return m_playerFirst; }
    void setPlayerFirst(const std::optional<QString>& first);
    std::optional<QString> playerLast() const { return m_playerLast; }
    void setPlayerLast(const std::optional<QString>& last);
    std::optional<QString> playerPosition() const { return m_playerPosition; }
    void setPlayerPosition(const std::optional<QString>& position);
    std::optional<QString> UUID() const { return m_UUID; }
    void setUUID(const std::optional<QString>& uuid);
    QUrl imageSource() const { return m_imageSource; }
    // Stores the location and loads the photo from it: only a regular local
    // file of at most maximumPhotoFileSize bytes is read; otherwise, or when
    // it holds no image, the photo is none.
    void setImageSource(const QUrl& url);
    QImage photo() const { return m_photo; }
    void setPhoto(const QImage& photo);
    QList<std::shared_ptr<TSPlayerStatistic>> stats() const { return m_stats; }
    void setStats(const QList<std::shared_ptr<TSPlayerStatistic>>& stats);
    void addStatsObject(const std::shared_ptr<TSPlayerStatistic>& statistic);
    QVariantList slides() const { return m_slides; }
    void setSlides(const QVariantList& slides);
    std::shared_ptr<TSTeam> team() const { return m_team.lock(); }
    void setTeam(const std::weak_ptr<TSTeam>& team) { m_team = team; }

    // "#12 John Smith (QB)"; without a position the title ends in a blank.
    QString playerTitle() const;
    QString description() const;
    // Every statistic followed by its children; the last child of each group
    // is marked isLast.
    QList<std::shared_ptr<TSPlayerStatistic>> allStats() const;
    std::unique_ptr<QTextDocument> playerAttributedStatisticsWithAttributes(const QVariantMap& attributes) const;
    // Whether a persisted value contains text, ignoring case; "" finds nothing.
    bool searchContains(const QString& text) const;

    QString tsXMLClassName() const override { return QStringLiteral("TSPlayer"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TSPlayer>& keys);

    bool m_showStatsInEditor = false;
    std::optional<QString> m_playerNumber;
    std::optional<QString> m_playerFirst;
    std::optional<QString> m_playerLast;
    std::optional<QString> m_playerPosition;
    std::optional<QString> m_UUID;
    QUrl m_imageSource;
    QList<std::shared_ptr<TSPlayerStatistic>> m_stats;
    QVariantList m_slides;
    std::weak_ptr<TSTeam> m_team;
    QImage m_photo;
};
