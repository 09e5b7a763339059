// A character's model at the end of its update step: its time-driven
// effects (timers, wind and cloth) advance by the step, and the run's log
// says when a character's cloth first steps and when it first steps
// against her own body's collision shapes; each step is tallied for the
// run's figures (cloth_step_tally.h).
//
// Thread rules: the update thread.
#pragma once

namespace Character {

struct CharacterObject;

// Advances `model` (with its operation table `operations`) by `dt`: a
// table without a timed advance recomputes the matrices alone. A step of
// 0 changes nothing over time.
void AdvanceModelTime(CharacterObject& character, void* model, const void* operations, float dt);

}  // namespace Character
