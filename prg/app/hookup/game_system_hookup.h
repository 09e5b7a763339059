// The game's part in the system floor (prg/system), which reads no module
// above it, answered by the modules that own each piece:
// - the resource kinds that load sets make and the load sets' services
//   (System::LoadSetResourceKind, System::LoadSetGameServices), and the
//   banks' services (Game::BankGameServices: costume substitution, ghost
//   manager, characters, the common character table, the in-game events),
//   installed with the load-set manager, before any set is loaded;
// - what the save data and the album read of the game and who owns each
//   region of the game-data block; the options the input reads; the stage
//   registry and the zone group the game-stage manager drives, and the
//   pause counter the stage-area manager raises; and the graphics-level
//   services of the resource kinds (the terrain's shadow mapper, where the
//   post-effect parameters go, the particle rain's simulation), installed
//   together as the first step of the start-up and removed near the end of
//   the shutdown.
// Tests install the parts they need.
//
// Thread rules: installed (and removed) during start-up and shutdown, on
// the render thread while no other game thread runs; the services are then
// read on the threads their systems run on.
#pragma once
#include <cstddef>

namespace System {
struct SaveOwner;
}

namespace Game {

void InstallGameLoadSetServices();
void InstallGameBankServices();

// System::SaveServices and the game's save owners.
void InstallGameSaveServices();
// The game's table of save owners (static storage).
const System::SaveOwner* GetGameSaveOwners(size_t* count);
// System::Input::InputOptionSource: the option manager's key rows and
// button layout.
void InstallGameInputOptions();
// The game-stage manager's stage registry and zone group, and the
// stage-area manager's pause counter.
void InstallGameStageServices();
// The resource kinds' graphics-level services.
void InstallGameResourceServices();

// The save, input, stage and resource services above together, and all of
// them taken away again (the system's neutral answers).
void InstallGameSystemServices();
void RemoveGameSystemServices();

}  // namespace Game
