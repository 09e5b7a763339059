#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_tally.h"
#include "game/story/event_script/script_thread.h"

namespace Game::Story::EventScript {

bool EvaluateConditionList(ScriptThread* thread, const uint8_t** pc)
{
    bool result = false;
    bool invert = false;
    bool skip = false;
    bool stop = false;
    while (!stop) {
        // A list that runs off the code leaves the counter on the end, where
        // the dispatch ends the thread.
        if (!thread->HasInstructionAt(*pc)) {
            *pc = thread->GetCodeEnd();
            return result;
        }
        switch (thread->OpcodeAt(*pc)) {
        case kOpAnd:
            if (!result)
                skip = true;
            break;
        case kOpOr:
            if (result)
                stop = true;
            break;
        case kOpNot:
            invert = !invert;
            break;
        case kOpTest:
            if (skip) {
                skip = false;
            } else {
                const int32_t condition = thread->OperandAt(*pc, 1);
                const ConditionHandler test = FindConditionHandler(condition);
                if (test != nullptr)
                    TallyConditionTested(condition);
                const bool value = test != nullptr && test(thread, pc);
                result = value != invert;
                // The handler may have moved the counter.
                if (!thread->HasInstructionAt(*pc)) {
                    *pc = thread->GetCodeEnd();
                    return result;
                }
            }
            invert = false;
            break;
        default:
            stop = true;
            break;
        }
        if (!stop)
            *pc = thread->NextInstruction(*pc);
    }
    while (thread->HasInstructionAt(*pc) && IsConditionOpcode(thread->OpcodeAt(*pc)))
        *pc = thread->NextInstruction(*pc);
    if (!thread->HasInstructionAt(*pc))
        *pc = thread->GetCodeEnd();
    return result;
}

}  // namespace Game::Story::EventScript
