// Game::Story::EventScript tally: which opcodes the event scripts have run
// and which conditions they have tested since the program started, for the
// run's frame figures (how much of the instruction set a content's scripts
// exercise).
//
// Thread rules: the update thread records; the counts are read once the
// game threads have ended (or between passes).
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct ScriptTally {
    int32_t opcodes = 0;     // of 0 .. 369
    int32_t conditions = 0;  // of 0 .. 120, the candidate conditions included
};

// Called by the dispatch for each instruction it runs and by the condition
// walks for each condition they test; outside the ranges nothing is
// recorded.
void TallyOpcodeRun(uint32_t opcode);
void TallyConditionTested(int32_t condition);
ScriptTally GetScriptTally();
// Forgets what has run (tests).
void ResetScriptTally();

}  // namespace Game::Story::EventScript
