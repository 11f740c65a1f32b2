/*
 * Extends the base settings record with the game clock mode, both as a key and as an XML
 * attribute. The base drives the writing and calls addSubclassAttributes midway, while reading
 * starts here and hands the common part to the base.
 */
#include "TSSportsData.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLNodeValues.h"

TSSportsData::TSSportsData() = default;

TSSportsData::~TSSportsData() = default;

void TSSportsData::registerKeys(TSKeyRegistrar<TSSportsData>& keys)
{
    keys.key(QStringLiteral("gameClockType"), &TSSportsData::gameClockType, &TSSportsData::setGameClockType);
}

std::shared_ptr<TSSportsData> TSSportsData::initWithTSXMLNode(const TSXMLNode& node)
{
    auto record = std::make_shared<TSSportsData>();
    record->deserializeWithTSXMLNode(node);
    return record;
}

void TSSportsData::registerXMLClass()
{
    TSSportsDataC::registerXMLClass();
    TSXMLClassRegistry::registerModelClass<TSSportsData>(QStringLiteral("Tivora_Scoreboard.TSSportsData"));
}

void TSSportsData::addSubclassAttributes(TSXMLElement& element) const
{
    element.addAttribute(
        TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("gameClockType"), qint64(m_gameClockType)));
}

void TSSportsData::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // Set before the base reads, so the mode is already count-down if that call raises.
    setGameClockType(TSTimerMode::countdown);
    TSSportsDataC::deserializeWithTSXMLNode(node);
    const std::optional<qint64> mode =
        TSXMLNodeValues::integerValue(node.toElement().attributeForName(QStringLiteral("gameClockType")));
    // A number without a matching mode, such as 5, ends in the same fallback as no number.
    setGameClockType(mode ? TSTimerModeFromRaw(*mode).value_or(TSTimerMode::countdown) : TSTimerMode::countdown);
}
