#pragma once

// The sport screen's clock record ("<Sport>Clock.xml"): each clock in use as
// "<uuid>#<seconds>," one after the other. A piece without exactly one '#'
// is skipped; seconds that are not a plain finite number read as 0.

#include <QList>
#include <QString>

namespace TSClocksRecord {

struct Entry {
    QString uuid;
    double seconds = 0;
    bool operator==(const Entry&) const = default;
};

QList<Entry> read(const QString& text);
// Shortest round-trip decimals, always with a '.' ("10.0").
QString write(const QList<Entry>& entries);

} // namespace TSClocksRecord
