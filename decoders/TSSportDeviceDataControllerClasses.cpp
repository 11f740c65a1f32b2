// The decoder classes by sport mode, and how each is made.

#include "TSSportDeviceDataController.h"

#include "TSBaseballDeviceDataController.h"
#include "TSBasketballDeviceDataController.h"
#include "TSFootballDeviceDataController.h"
#include "TSLacrosseDeviceDataController.h"
#include "TSSoccerDeviceDataController.h"
#include "TSVolleyballDeviceDataController.h"
#include "TSUserDefaults.h"

#include <functional>

namespace {

using Factory = std::function<std::unique_ptr<TSSportDeviceDataController>(TSUserDefaults&)>;

template <typename Decoder>
Factory factory()
{
    return [](TSUserDefaults& defaults) { return std::make_unique<Decoder>(defaults); };
}

// The decoder classes this build has, by class name.
const QHash<QString, Factory>& factories()
{
    static const QHash<QString, Factory> table = {
        {QStringLiteral("TSSportDeviceDataController"), factory<TSSportDeviceDataController>()},
        {QStringLiteral("TSBaseballDeviceDataController"), factory<TSBaseballDeviceDataController>()},
        {QStringLiteral("TSLacrosseDeviceDataController"), factory<TSLacrosseDeviceDataController>()},
        {QStringLiteral("TSSoccerDeviceDataController"), factory<TSSoccerDeviceDataController>()},
        {QStringLiteral("TSFootballDeviceDataController"), factory<TSFootballDeviceDataController>()},
        {QStringLiteral("TSBasketballDeviceDataController"), factory<TSBasketballDeviceDataController>()},
        {QStringLiteral("TSVolleyballDeviceDataController"), factory<TSVolleyballDeviceDataController>()},
    };
    return table;
}

} // namespace

QString TSSportDeviceDataController::classNameForSport(qint64 sportMode)
{
    switch (sportMode) {
    case 1: return QStringLiteral("TSBaseballDeviceDataController");
    case 2:
    case 6: return QStringLiteral("TSLacrosseDeviceDataController");
    case 3: return QStringLiteral("TSSoccerDeviceDataController");
    case 4: return QStringLiteral("TSFootballDeviceDataController");
    case 5: return QStringLiteral("TSBasketballDeviceDataController");
    case 8: return QStringLiteral("TSVolleyballDeviceDataController");
    default: return QStringLiteral("TSSportDeviceDataController");
    }
}

std::unique_ptr<TSSportDeviceDataController> TSSportDeviceDataController::deviceForSport(qint64 sportMode,
                                                                                         TSUserDefaults& defaults)
{
    const QString name = classNameForSport(sportMode);
    const Factory make = factories().value(name);
    if (make)
        return make(defaults);
    qCWarning(lcDecoders, "no decoder class %s in this build; the common decoder takes its frames", qPrintable(name));
    return std::make_unique<TSSportDeviceDataController>(defaults);
}

std::unique_ptr<TSSportDeviceDataController> TSSportDeviceDataController::deviceForSport(qint64 sportMode)
{
    return deviceForSport(sportMode, TSUserDefaults::standardUserDefaults());
}
