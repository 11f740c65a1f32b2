#pragma once

#include <QString>

#include <optional>

class TSUserDefaults;

// Host and port of the lighting controller as the user defaults hold them.
struct MuscoURLComponents {
    QString host;
    qint64 port = 0;

    // "MuscoHost" and "MuscoPort": only when a host text is present (an empty
    // one too) and the port is greater than 0. defaults: the standard ones
    // when null.
    static std::optional<MuscoURLComponents> fromUserDefaults(const TSUserDefaults* defaults = nullptr);
};
