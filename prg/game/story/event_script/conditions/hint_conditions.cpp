// Conditions on the hint points: 51, 81, 100, 103. A hint point that does
// not exist makes them false.
#include "game/hint_subject/hint_point_manager.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::Operand;

HintSubject::HintPointManager* Hints() { return HintSubject::HintPointManager::GetInstance(); }

bool HasHintPoint(ScriptThread* thread, const uint8_t** pc) { return Hints()->Exists(Operand(thread, pc, 2)); }

bool IsHintLevel6(ScriptThread* thread, const uint8_t** pc) { return Hints()->IsCircleLocked(Operand(thread, pc, 2)); }

bool IsHintCaptured(ScriptThread* thread, const uint8_t** pc) { return Hints()->IsHintComplete(Operand(thread, pc, 2)); }

bool IsHintLocked(ScriptThread* thread, const uint8_t** pc) { return Hints()->IsCircleTracked(Operand(thread, pc, 2)); }

}  // namespace

void InstallHintConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {51, HasHintPoint}, {81, IsHintLevel6}, {100, IsHintCaptured}, {103, IsHintLocked},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
