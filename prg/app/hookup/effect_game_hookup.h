// The effects' view of the rest of the game, answered by the systems that
// own each fact: the ghost mask slot of a target (the post effects' ghost
// table, which the ghost-queue effects and the spirit-fragment pieces tag
// their particles with), and the stage-object keys that the stage object
// definitions publish for the stage effect placements. The application
// installs them once at start-up, after the effect manager, and removes
// them at shutdown.
//
// Thread rules: installed on the render thread before the update thread
// starts; the answers are read on the update thread.
#pragma once

namespace Game {

void InstallEffectGameServices();
// Back to no finder and an empty key table.
void RemoveEffectGameServices();

}  // namespace Game
