/*
 * Adds a penalty list per team to the shots-and-saves card and holds the factories of the hockey
 * and water polo cards, which inherit all of this. In XML each list is a child element marked with
 * the name of its list, next to the team children written by the base card. Reading lets the base
 * take its attributes and teams first, then picks out the penalty lists by that name. JSON
 * decoding empties both lists, as no penalty is read from it.
 */
#include "TSLacrosseScoreCard.h"

#include "SportDataRegistration.h"
#include "TSPlayerPenalty.h"
#include "TSXMLCollections.h"

#include <QLoggingCategory>

// The category is defined in TSScoreCard.cpp, so these warnings share its name and filter.
Q_DECLARE_LOGGING_CATEGORY(lcScoreCards)

TSLacrosseScoreCard::TSLacrosseScoreCard() = default;

void TSLacrosseScoreCard::registerKeys(TSKeyRegistrar<TSLacrosseScoreCard>& keys)
{
    keys.key(QStringLiteral("teamOnePenalties"), &TSLacrosseScoreCard::teamOnePenalties,
             &TSLacrosseScoreCard::setTeamOnePenalties)
        .key(QStringLiteral("teamTwoPenalties"), &TSLacrosseScoreCard::teamTwoPenalties,
             &TSLacrosseScoreCard::setTeamTwoPenalties);
}

std::shared_ptr<TSLacrosseScoreCard> TSLacrosseScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSLacrosseScoreCard>(node);
}

std::shared_ptr<TSLacrosseScoreCard> TSLacrosseScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSLacrosseScoreCard>(object, error);
}

std::shared_ptr<TSHockeyScoreCard> TSHockeyScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    // The template argument fixes the class of the card, so a hockey card is made whatever sport
    // the input names.
    return readCard<TSHockeyScoreCard>(node);
}

std::shared_ptr<TSHockeyScoreCard> TSHockeyScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSHockeyScoreCard>(object, error);
}

std::shared_ptr<TSWaterPoloScoreCard> TSWaterPoloScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSWaterPoloScoreCard>(node);
}

std::shared_ptr<TSWaterPoloScoreCard> TSWaterPoloScoreCard::initWithJSONObject(const QJsonObject& object,
                                                                               TSError* error)
{
    return decodedCard<TSWaterPoloScoreCard>(object, error);
}

// The caller gets its own list, but the entries are shared pointers: changing a penalty object
// through it changes the card's penalty without passing the setter.
TSPlayerPenaltyList TSLacrosseScoreCard::teamOnePenalties() const { return readLocked(m_teamOnePenalties); }
void TSLacrosseScoreCard::setTeamOnePenalties(const TSPlayerPenaltyList& penalties)
{
    changeLocked(QStringLiteral("teamOnePenalties"), m_teamOnePenalties, penalties);
}
TSPlayerPenaltyList TSLacrosseScoreCard::teamTwoPenalties() const { return readLocked(m_teamTwoPenalties); }
void TSLacrosseScoreCard::setTeamTwoPenalties(const TSPlayerPenaltyList& penalties)
{
    changeLocked(QStringLiteral("teamTwoPenalties"), m_teamTwoPenalties, penalties);
}

TSXMLElement TSLacrosseScoreCard::tsXMLElement() const
{
    TSRegisterScoreCardXMLClasses(); // the member classes are known to the array writer
    // The lists are read through pointers to the members below, so the lock must last until the
    // element is complete. The base method takes it again on this thread.
    std::lock_guard lock(m_mutex);
    TSXMLElement element = TSShotsSavesScoreCard::tsXMLElement();
    const std::pair<QString, const TSPlayerPenaltyList*> lists[] = {{QStringLiteral("teamOnePenalties"), &m_teamOnePenalties},
                                                                    {QStringLiteral("teamTwoPenalties"), &m_teamTwoPenalties}};
    for (const auto& [name, list] : lists) {
        QVariantList members;
        for (const auto& penalty : *list) {
            // Null entries are left out, so a list may come back shorter than it was.
            if (penalty)
                members.append(QVariant::fromValue(penalty));
        }
        TSXMLElement child = TSXMLCollections::arrayElement(members);
        // Without this name the reader could not tell the two lists apart and would skip them.
        child.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, name));
        element.addChild(child);
    }
    return element;
}

void TSLacrosseScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // Runs first and ignores the penalty children, as the loop below ignores the team children.
    TSShotsSavesScoreCard::deserializeWithTSXMLNode(node);
    // A single child that is not an element makes both penalty lists stay as they are.
    if (!TSScoreCardOnlyElementChildren(element))
        return;
    TSRegisterSportDataClasses();
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        if (ivar != QLatin1String("teamOnePenalties") && ivar != QLatin1String("teamTwoPenalties"))
            continue;
        QVariantList members;
        try {
            members = TSXMLCollections::arrayWithTSXMLNode(child);
        } catch (const TSXMLException& exception) {
            qCWarning(lcScoreCards) << "unreadable penalty list" << ivar << exception.name() << exception.reason();
            // The unreadable list keeps its present value, and the other one is still read.
            continue;
        }
        TSPlayerPenaltyList penalties;
        for (const QVariant& member : members) {
            // Members of another class are dropped; the rest keep their order.
            if (auto penalty = TSXMLObjectCast<TSPlayerPenalty>(member))
                penalties.append(penalty);
        }
        // The list is replaced, not extended: an empty element clears it, and of two elements with
        // the same name the later one wins.
        if (ivar == QLatin1String("teamOnePenalties"))
            setTeamOnePenalties(penalties);
        else
            setTeamTwoPenalties(penalties);
    }
}

bool TSLacrosseScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // Emptied before the base decoding, so the penalties are gone even when that fails.
    m_teamOnePenalties.clear();
    m_teamTwoPenalties.clear();
    return TSShotsSavesScoreCard::decodeJSON(object, error);
}
