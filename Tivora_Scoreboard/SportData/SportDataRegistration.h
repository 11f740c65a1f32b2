#pragma once

// Registers every class of the sport data model that XML and keyed archives
// may name, and the six sport families (SportDataClasses): the record tree
// ("Tivora_Scoreboard.GameData", "Tivora_Scoreboard.BasketballPlayer", ...) and the
// presentation-side records ("TSTeam", "TSPlayer", "TSPlayerStatistic",
// "TSPlayerPenalty", "TSSportsDataC", "Tivora_Scoreboard.TSSportsData") with
// the macro and advertisement records they hold. Done once; the readers call
// it themselves, so calling it again is harmless; the program calls it at
// start-up.
void TSRegisterSportDataClasses();
