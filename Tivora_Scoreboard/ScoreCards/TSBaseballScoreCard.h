#pragma once

#include "TSScoreCard.h"

#include <QVariantMap>

// Baseball: the side at bat, inning, count, the batting side's runs, hits
// and errors, each team's totals and each team's line score ("T1I1" to
// "T1I25", "T2I1" to "T2I25"; " " is an inning with nothing entered).
// Built on the base card: no time-outs and no generic scores.
class TSBaseballScoreCard : public TSScoreCard {
    TS_OBJECT(TSBaseballScoreCard, TSScoreCard)
public:
    TSBaseballScoreCard(); // team two named home, team one visitor

    static std::shared_ptr<TSBaseballScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSBaseballScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Baseball; }

    // 1: team one at bat, any other value team two. Setting it also sets the
    // possession (stored without notification) and the two possession flags.
    qint64 teamOneOrTwo() const;
    void setTeamOneOrTwo(qint64 value);

    QString score() const { return text(QStringLiteral("score")); }
    void setScore(const QString& value) { setText(QStringLiteral("score"), value); }
    QString inning() const { return text(QStringLiteral("inning")); }
    void setInning(const QString& value) { setText(QStringLiteral("inning"), value); }
    QString balls() const { return text(QStringLiteral("balls")); }
    void setBalls(const QString& value) { setText(QStringLiteral("balls"), value); }
    QString strikes() const { return text(QStringLiteral("strikes")); }
    void setStrikes(const QString& value) { setText(QStringLiteral("strikes"), value); }
    QString outs() const { return text(QStringLiteral("outs")); }
    void setOuts(const QString& value) { setText(QStringLiteral("outs"), value); }
    QString hits() const { return text(QStringLiteral("hits")); }
    void setHits(const QString& value) { setText(QStringLiteral("hits"), value); }
    QString errors() const { return text(QStringLiteral("errors")); }
    void setErrors(const QString& value) { setText(QStringLiteral("errors"), value); }
    // Team totals by key: "teamOneRuns", "teamTwoHits", "teamOneErrors" and so on.
    QString teamTotal(const QString& key) const { return text(key); }

    QVariantMap teamOneInningScores() const;
    void setTeamOneInningScores(const QVariantMap& scores);
    QVariantMap teamTwoInningScores() const;
    void setTeamTwoInningScores(const QVariantMap& scores);

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSBaseballScoreCard>& keys);
    static QVariantMap newInningScores(int team);

    qint64 m_teamOneOrTwo = 0;
    QVariantMap m_teamOneInningScores;
    QVariantMap m_teamTwoInningScores;
};
