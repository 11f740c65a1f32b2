/*
 * Reads the two defaults and checks both before joining them, so a caller gets a complete pair or
 * nothing.
 */
#include "MuscoURLComponents.h"

#include "TSUserDefaults.h"

std::optional<MuscoURLComponents> MuscoURLComponents::fromUserDefaults(const TSUserDefaults* defaults)
{
    const TSUserDefaults& store = defaults ? *defaults : TSUserDefaults::standardUserDefaults();
    const qint64 port = store.integerForKey(QStringLiteral("MuscoPort"));
    const QVariant host = store.objectForKey(QStringLiteral("MuscoHost"));
    // A host stored as a number is refused, not converted.
    if (!host.isValid() || host.typeId() != QMetaType::QString || port <= 0)
        return std::nullopt;
    return MuscoURLComponents{host.toString(), port};
}
