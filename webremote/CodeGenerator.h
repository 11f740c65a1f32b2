#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class CustomControlDescription;
class CustomScoreCard;
class TSShapeElement;
class TSSportsMacro;
class TSTimer;
struct TemplateGroup;

namespace Generator {
enum class contentType { HTML = 0, Template = 1 };
}

// Turns a custom sport's controls document and current values into the
// sport's web-remote page or into the elements of a generated scoreboard
// template. The input is the custom sport screen's scores dictionary
// ("configure", "scoreCard", "macros", "clocks"); a value of the wrong type
// counts as absent.
class CodeGenerator {
public:
    CodeGenerator() = default;

    // The page for a group (negative: all groups).
    static QString htmlBodyFor(const QVariantMap& input, qint64 group);
    // The elements of a generated template, for all groups.
    static QList<std::shared_ptr<TSShapeElement>> templateElementsFor(const QVariantMap& input);
    // A QString for HTML, a QList of shape elements for Template.
    static QVariant generateOutput(const QVariantMap& input, Generator::contentType type, qint64 group);

    // "home_fouls" gives "Home Fouls".
    static QString controlLabel(const QString& key);

private:
    QString teamName(qint64 team) const;
    QString controlValue(const QString& kind, qint64 index, const QString& key) const;
    QString clockValue(qint64 index, const QString& key) const;
    QString controlHTML(const CustomControlDescription& control, const QString& kind, qint64 index) const;
    QString stepButtons(const CustomControlDescription& control, const QString& action, const QString& sign,
                        const QString& tag, const QString& boxId) const;
    QString macroBar() const;

    Generator::contentType m_contentType = Generator::contentType::HTML;
    bool m_isGrouped = false;
    std::shared_ptr<CustomScoreCard> m_scoreCard;
    std::optional<QList<std::shared_ptr<TSSportsMacro>>> m_macros;
    QList<std::shared_ptr<TSTimer>> m_clocks;
};
