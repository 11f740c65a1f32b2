#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class QTextCursor;
class QTextDocument;

// Attribute names and values in their order (as in a Stat Crew element).
using TSAttributeList = QList<std::pair<QString, QString>>;

// One statistic of a presentation-side player: a name (usually a Stat Crew
// abbreviation) and a value, or a group of child statistics.
class TSPlayerStatistic : public TSObject, public TSXMLSerializing,
                          public std::enable_shared_from_this<TSPlayerStatistic> {
    TS_OBJECT(TSPlayerStatistic, TSObject)
public:
    TSPlayerStatistic(); // "Statistic", "Value", no children

    static std::shared_ptr<TSPlayerStatistic> statistic(const QString& name, const QString& value);
    // A group named name with one child per attribute, in order.
    static std::shared_ptr<TSPlayerStatistic> statCrewStatistic(const QString& name, const TSAttributeList& attributes);
    // Raises "Invalid Node Kind" for a node that is not an element and
    // "Missing ivarName" for a child without ivar or class name.
    static std::shared_ptr<TSPlayerStatistic> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();

    static QStringList properties();

    bool isLast() const { return m_isLast; }
    void setIsLast(bool isLast);
    std::optional<QString> statisticName() const { return m_statisticName; }
    void setStatisticName(const std::optional<QString>& name);
    std::optional<QString> statisticValue() const { return m_statisticValue; }
    void setStatisticValue(const std::optional<QString>& value);
    QList<std::shared_ptr<TSPlayerStatistic>> statisticValues() const { return m_statisticValues; }
    // Makes this statistic the parent of every element.
    void setStatisticValues(const QList<std::shared_ptr<TSPlayerStatistic>>& values);
    void addStatisticValuesObject(const std::shared_ptr<TSPlayerStatistic>& value);
    std::shared_ptr<TSPlayerStatistic> parentStat() const { return m_parentStat.lock(); }
    void setParentStat(const std::weak_ptr<TSPlayerStatistic>& parent) { m_parentStat = parent; }

    QString formattedStatisticName() const;
    // A readable name for a Stat Crew abbreviation ("rcv" is "Receiving").
    static QString convertFromAbr(const QString& abbreviation);
    // The value, or the children as "name: value" entries, three to a line.
    QString valueDisplayString() const;

    // The statistic as rich text: the name in bold (when attributes hold a
    // font under "NSFont"), then ": value" or the children in a two-column
    // table, then two paragraph ends. Attributes: "NSFont" (QFont), "NSColor"
    // (QColor).
    std::unique_ptr<QTextDocument> attributedStatisticsWithAttributes(const QVariantMap& attributes) const;
    // The same, appended at cursor.
    void appendAttributedStatistics(QTextCursor& cursor, const QVariantMap& attributes) const;

    QString tsXMLClassName() const override { return QStringLiteral("TSPlayerStatistic"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TSPlayerStatistic>& keys);
    QString entryText() const;

    bool m_isLast = false;
    std::optional<QString> m_statisticName;
    std::optional<QString> m_statisticValue;
    QList<std::shared_ptr<TSPlayerStatistic>> m_statisticValues;
    std::weak_ptr<TSPlayerStatistic> m_parentStat;
};
