/*
 * Keeps a penalty as three optional strings and moves them to and from XML attributes. The names
 * in properties() drive both directions, writing through writeStringKeys and reading through
 * setValueForKey, so each of them must also be registered in registerKeys. The setters use the
 * same names with changeValueForKey.
 */
#include "TSPlayerPenalty.h"

#include "TSRecordXML.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLUtilities.h"

// Each penalty gets its own new clock identifier, so two penalties with the same number and time
// can still be told apart.
TSPlayerPenalty::TSPlayerPenalty()
    : m_playerNumber(QStringLiteral("0")), m_timeValue(QStringLiteral("0")), m_clockUUID(TSUUIDString())
{
}

void TSPlayerPenalty::registerKeys(TSKeyRegistrar<TSPlayerPenalty>& keys)
{
    TSRecordXML::optionalStringKey(keys, QStringLiteral("playerNumber"), &TSPlayerPenalty::playerNumber,
                                   &TSPlayerPenalty::setPlayerNumber);
    TSRecordXML::optionalStringKey(keys, QStringLiteral("timeValue"), &TSPlayerPenalty::timeValue,
                                   &TSPlayerPenalty::setTimeValue);
    TSRecordXML::optionalStringKey(keys, QStringLiteral("clockUUID"), &TSPlayerPenalty::clockUUID,
                                   &TSPlayerPenalty::setClockUUID);
}

// Number and time replace the defaults, while the clock identifier made by the constructor stays.
std::shared_ptr<TSPlayerPenalty> TSPlayerPenalty::penaltyForPlayerNumber(const QString& playerNumber,
                                                                         const QString& timeValue)
{
    auto penalty = std::make_shared<TSPlayerPenalty>();
    penalty->setPlayerNumber(playerNumber);
    penalty->setTimeValue(timeValue);
    return penalty;
}

std::shared_ptr<TSPlayerPenalty> TSPlayerPenalty::initWithTSXMLNode(const TSXMLNode& node)
{
    auto penalty = std::make_shared<TSPlayerPenalty>();
    penalty->deserializeWithTSXMLNode(node);
    return penalty;
}

void TSPlayerPenalty::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPlayerPenalty>(QStringLiteral("TSPlayerPenalty"));
}

QStringList TSPlayerPenalty::properties()
{
    return {QStringLiteral("playerNumber"), QStringLiteral("timeValue"), QStringLiteral("clockUUID")};
}

void TSPlayerPenalty::setPlayerNumber(const std::optional<QString>& playerNumber)
{
    changeValueForKey(QStringLiteral("playerNumber"), m_playerNumber, playerNumber);
}

void TSPlayerPenalty::setTimeValue(const std::optional<QString>& timeValue)
{
    changeValueForKey(QStringLiteral("timeValue"), m_timeValue, timeValue);
}

void TSPlayerPenalty::setClockUUID(const std::optional<QString>& clockUUID)
{
    changeValueForKey(QStringLiteral("clockUUID"), m_clockUUID, clockUUID);
}

TSXMLElement TSPlayerPenalty::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    TSRecordXML::writeStringKeys(element, *this, properties());
    return element;
}

// A node that is not an element leaves the object exactly as it was. No class registration is
// needed first, because the record reads plain text and no nested objects.
void TSPlayerPenalty::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    for (const QString& key : properties()) {
        const QString text = TSXMLReading::attributeText(element, key);
        // A missing attribute is not skipped: its key is set with an invalid QVariant, while an
        // attribute that is present but empty is passed on as text. Only a null string counts as
        // missing, so isEmpty() in its place would merge the two cases.
        setValueForKey(key, text.isNull() ? QVariant() : QVariant(text));
    }
}
