#include "TSSportsData.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLNodeInteger.h"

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
    setGameClockType(TSTimerMode::CountDown);
    TSSportsDataC::deserializeWithTSXMLNode(node);
    const std::optional<qint64> mode =
        TSXMLNodeIntegerValue(node.toElement().attributeForName(QStringLiteral("gameClockType")));
    setGameClockType(mode && *mode >= 0 && *mode <= 2 ? TSTimerMode(*mode) : TSTimerMode::CountDown);
}
