#pragma once

// Registers every class of the sport data model that XML and keyed archives
// may name: the record tree ("Tivora_Scoreboard.GameData", ...) and the
// presentation-side records ("TSTeam", "TSPlayer", "TSPlayerStatistic",
// "TSPlayerPenalty", "TSSportsDataC", "Tivora_Scoreboard.TSSportsData") with
// the macro and advertisement records they hold. Done once; the readers call
// it themselves, so calling it again is harmless.
void TSRegisterSportDataClasses();
