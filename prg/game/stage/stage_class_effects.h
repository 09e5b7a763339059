// What a stage class adds to the base stage's Activate and Deactivate: the
// effect data of the stage's load set goes to the effect manager under the
// class's effect-data slot and the slot's stage effects start; on the way
// out they stop and the slot is released. The one class that owns the
// sound-layout stage switch turns it on and off around them.
//
// Thread rules: update thread only (through the stage registry).
#pragma once
#include <cstdint>

namespace Stage {

struct StageTableRow;

// The row is the class's row of the table of stages (stage/stage_table.h):
// its id, effect-data slot and sound-layout switch.
//
// After the base Activate. The effect data is the stage's own load set's,
// else that of its nearest ancestor set that has one. No live load set: no
// data is registered and no effect started (the sound switch is still set).
void StartStageClassEffects(const StageTableRow& row);
// After the base Deactivate: stops the slot's effects and releases the slot
// whatever the activation found.
void StopStageClassEffects(const StageTableRow& row);

}  // namespace Stage
