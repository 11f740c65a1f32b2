#pragma once

#include "CustomScoreObject.h"
#include "TSDynamicText.h"

using CustomScoreObjectList = QList<std::shared_ptr<CustomScoreObject>>;

// One team of a custom sport, or one set of game-wide values: a name and
// the score objects in order.
class CustomCollectionObject : public TSObject, public TSXMLSerializing, public TSDynamicText {
    TS_OBJECT(CustomCollectionObject, TSObject)
public:
    CustomCollectionObject(); // named by the localised "TS_TEAM"

    static std::shared_ptr<CustomCollectionObject> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<CustomCollectionObject> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    QString name() const;
    void setName(const QString& name);
    CustomScoreObjectList scores() const;
    void setScores(const CustomScoreObjectList& scores);

    // The text slide elements bound to the object show.
    QString stringValueForKey(const QString& key, const QString& format = QString()) const override;

    void encodeJSON(QJsonObject& object) const;

    QString tsXMLClassName() const override { return QStringLiteral("Tivora_Scoreboard.CustomCollectionObject"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<CustomCollectionObject>& keys);

    mutable std::recursive_mutex m_mutex;
    QString m_name;
    CustomScoreObjectList m_scores;
};
