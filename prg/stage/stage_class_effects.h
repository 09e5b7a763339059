// What a stage class adds to the base stage's Activate and Deactivate: the
// effect data of the stage's load set goes to the effect manager under the
// class's effect-data slot and the slot's stage effects start; on the way
// out they stop and the slot is released. The one class that owns the
// sound-layout stage switch turns it on and off around them.
//
// Thread rules: update thread only (through the stage registry).
#pragma once
#include <cstdint>

#include "stage/stage_id.h"

namespace Stage {

// What one stage class starts and stops (from its row of the stage table).
struct StageClassEffects {
    StageID id;
    int32_t effectDataSlot;
    bool switchesSoundLayout;
};

// After the base Activate. The effect data is the stage's own load set's,
// else that of its nearest ancestor set that has one. No live load set: no
// data is registered and no effect started (the sound switch is still set).
void StartStageClassEffects(const StageClassEffects& effects);
// After the base Deactivate: stops the slot's effects and releases the slot
// whatever the activation found.
void StopStageClassEffects(const StageClassEffects& effects);

}  // namespace Stage
