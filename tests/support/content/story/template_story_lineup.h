// The line-up variant's event of the first mission (template_story.cpp):
// the first wave of the ghosts of template_ghost_lineup.h loaded into the
// character bank as the mission starts and put side by side ahead of the
// player once the opening cutscene has played; the second wave put in
// their place once the first wave's first ghosts have fallen.
#pragma once
#include <cstdint>
#include <vector>

#include "support/game/event_script_assembler.h"
#include "support/game/spd_writer.h"

namespace testsupport::story_files {

// Asks for the first wave's sets, into the character bank's free slots.
void AddLineupLoads(EventScriptAssembler& code);
// The event's code, which waits for each set and puts its ghost: each wave
// stands at the position records from `firstPosition` on, one for each
// ghost in the line-up's order.
std::vector<uint8_t> LineupEvent(uint32_t firstPosition);
// Those position records, in the player's frame.
std::vector<SpdPosition> LineupPositions(uint32_t firstPosition);

}  // namespace testsupport::story_files
