// Game::Story::EventScript: puts the 121 condition handlers (entries 371 ..
// 491) and the four facial-value setters (492 .. 495) into the handler
// table, each group from the file that holds it. Test-form conditions fill
// an entry's condition pointer, candidate conditions its candidate pointer.
//
// Thread rules: called once, while the table is built.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

class ScriptThread;
struct Candidate;
struct HandlerEntry;

void InstallConditionHandlers(HandlerEntry* table);

// The groups (each in its own file of this folder).
void InstallScriptStateConditions(HandlerEntry* table);
void InstallPlayerConditions(HandlerEntry* table);
void InstallFacingConditions(HandlerEntry* table);
void InstallCharacterConditions(HandlerEntry* table);
void InstallWorldConditions(HandlerEntry* table);
void InstallTouchAndInputConditions(HandlerEntry* table);
void InstallLayoutConditions(HandlerEntry* table);
void InstallScreenConditions(HandlerEntry* table);
void InstallHintConditions(HandlerEntry* table);
void InstallSlotAndMonitorConditions(HandlerEntry* table);
void InstallCandidateConditions(HandlerEntry* table);
void InstallFacialValueSetters(HandlerEntry* table);

// Tests candidate k (condition 106 + k) of the candidate instruction at *pc
// on `candidate`; false for k outside 0 .. 14 or an entry without the
// candidate form.
bool TestCandidateCondition(int32_t k, ScriptThread* thread, const Candidate& candidate, const uint8_t** pc);

}  // namespace Game::Story::EventScript
