#pragma once

#include "TSTimeCode.h"

#include <QByteArray>

#include <optional>

// Time codes as 9-pin and VDCP decks send them: four packed-BCD bytes,
// frames, seconds, minutes, hours.
namespace TSTimeCodeBVW {

// Exactly four bytes; none for any other length.
std::optional<TSTimeCode> timeCodeFromBVWData(const QByteArray& data);
QByteArray bvwData(const TSTimeCode& code);

} // namespace TSTimeCodeBVW
