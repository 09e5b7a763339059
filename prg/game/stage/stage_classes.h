// The stage classes: the stages with behaviour of their own. Each replaces
// its row's generic factory in the stage factory table; its stage does what
// a plain stage does and, after activation and deactivation, starts and
// stops the effects of its row of the table of stages (stage_table.h).
//
// Thread rules: registration at the application's start-up; the stages
// run on the update thread.
#pragma once
#include <cstdint>

namespace Stage {

struct StageFactoryEntry;

constexpr uint32_t kStageClassCount = 94;

// The class factories, kStageClassCount of them, in table order.
const StageFactoryEntry* GetStageClassFactories();

// Stores every class factory into its row of the stage factory table.
void RegisterStageClasses();

}  // namespace Stage
