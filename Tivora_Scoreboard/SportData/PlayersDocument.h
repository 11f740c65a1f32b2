#pragma once

#include "TSDocument.h"
#include "TSXMLSerializing.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class GameData;
class GroupData;
class TSDocumentController;

inline const QString PlayersDocumentType = QStringLiteral("com.tessmoor.players.document");
inline const QString PlayersDocumentExtension = QStringLiteral("sbplyrs");
inline const QString PlayersDocumentErrorDomain = QStringLiteral("Tivora_Scoreboard.PlayersDocumentError");

enum class PlayersDocumentError : qint64 {
    InvalidTypeName = 0,
    UnableToReadFromData = 1,
};

// One sport's roster document: the game record with its teams and players,
// the player groups, and the data link the game record came from. An XML
// file ("Tivora_Scoreboard.PlayersDocument"); autosaves in place. Records
// hold a weak link back to the document. Main thread only.
class PlayersDocument : public TSDocument, public TSXMLSerializing {
    TS_OBJECT(PlayersDocument, TSDocument)
public:
    PlayersDocument();
    ~PlayersDocument() override;

    // Registers the document type (extension "sbplyrs") with the controller.
    static void registerDocumentType(TSDocumentController& controller);

    std::shared_ptr<GameData> gameData() const { return m_gameData; }
    // Undoable: the undo sets the previous record back (and so registers the redo).
    void setGameData(const std::shared_ptr<GameData>& gameData);
    std::optional<QList<std::shared_ptr<GroupData>>> groupData() const { return m_groupData; }
    void setGroupData(const std::optional<QList<std::shared_ptr<GroupData>>>& groups);
    std::optional<QUrl> datalinkURL() const { return m_datalinkURL; }
    void setDatalinkURL(const std::optional<QUrl>& url);
    // 0 none identified, 1 Stat Crew XML, 2 MLB box-score XML.
    qint64 datalinkType() const { return m_datalinkType; }
    void setDatalinkType(qint64 type);

    static std::shared_ptr<PlayersDocument> initWithTSXMLNode(const TSXMLNode& node);
    QString tsXMLClassName() const override { return QStringLiteral("Tivora_Scoreboard.PlayersDocument"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

    QByteArray dataOfType(const QString& typeName, TSError* error) const override;
    bool readFromData(const QByteArray& data, const QString& typeName, TSError* error) override;
    bool autosavesInPlace() const override { return true; }

private:
    static void registerKeys(TSKeyRegistrar<PlayersDocument>& keys);
    std::weak_ptr<TSDocument> weakSelf();

    std::shared_ptr<GameData> m_gameData;
    std::optional<QList<std::shared_ptr<GroupData>>> m_groupData;
    std::optional<QUrl> m_datalinkURL;
    qint64 m_datalinkType = 0;
};
