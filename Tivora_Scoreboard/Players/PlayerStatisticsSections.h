#pragma once

#include "TSSportMode.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statistics sections of the player inspector: for each sport with
// statistics of its own, titled lists of the statistic keys of its
// statistics record, in row order.
struct PlayerStatisticsSection {
    QString titleKey;
    QString defaultTitle;
    QStringList keys;

    QString localizedTitle() const;
};

namespace PlayerStatisticsSections {
// The sections of mode, in order; none for a sport without statistics.
const QList<PlayerStatisticsSection>& sections(TSSportMode mode);
} // namespace PlayerStatisticsSections
