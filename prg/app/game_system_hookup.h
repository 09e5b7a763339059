// The game's part in the system floor, answered by the modules that own
// each piece: the resource kinds that load sets make and the load sets'
// services (System::LoadSetResourceKind, System::LoadSetGameServices), and
// the banks' services (Game::BankGameServices: costume substitution, ghost
// manager, characters, the common character table, the in-game events).
// The application installs them once at start-up, with the load-set
// manager, before any set is loaded.
//
// Thread rules: installed during start-up, before the update thread runs.
#pragma once

namespace Game {

void InstallGameLoadSetServices();
void InstallGameBankServices();

}  // namespace Game
