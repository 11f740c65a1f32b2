#pragma once

// The sport screen's clock record ("<Sport>Clock.xml"): each clock in use as
// "<uuid>#<seconds>," one after the other. A piece that is not a clock and a
// plain finite number of seconds makes the whole record unreadable.

#include <QList>
#include <QString>

#include <optional>

namespace TSClocksRecord {

struct Entry {
    QString uuid;
    double seconds = 0;
    bool operator==(const Entry&) const = default;
};

// None for a damaged record, with what is wrong in damage.
std::optional<QList<Entry>> read(const QString& text, QString* damage = nullptr);
// Shortest round-trip decimals, always with a '.' ("10.0").
QString write(const QList<Entry>& entries);

} // namespace TSClocksRecord
