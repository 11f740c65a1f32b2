#include "MLBInningLineScore.h"

namespace {

// The attribute's value, or an empty (not a null) text when it is missing.
QString valueOrEmpty(const MLBAttributes& attributes, const QString& name)
{
    return attributes.value(name, QStringLiteral(""));
}

} // namespace

MLBInningLineScore::MLBInningLineScore(const MLBAttributes& attributes)
    : m_home(valueOrEmpty(attributes, QStringLiteral("home")))
    , m_away(valueOrEmpty(attributes, QStringLiteral("away")))
    , m_inning(valueOrEmpty(attributes, QStringLiteral("inning")))
{
}
