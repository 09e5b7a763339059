#include "game/story/event_script/conditions/condition_strings.h"

#include "character/act/act_name_tables.h"
#include "game/story/event_script/script_thread.h"

namespace Game::Story::EventScript::Conditions {

// The scan stops at the instruction's end, and a name no longer than the
// prefix is none, in place of reading past the instruction or past the
// name's end.
int32_t ReadConditionActName(const ScriptThread* thread, const uint8_t* pc, int32_t first)
{
    if (!thread->HasInstructionAt(pc) || first < 1)
        return Character::ActMacroNameTable::InvalidId;
    const uint64_t words = thread->LengthAt(pc);
    if (words <= static_cast<uint64_t>(first))
        return Character::ActMacroNameTable::InvalidId;
    const char* text = reinterpret_cast<const char*>(pc + static_cast<uint64_t>(first) * 4);
    const uint64_t limit = (words - static_cast<uint64_t>(first)) * 4;
    uint64_t length = 0;
    while (length < limit && text[length] != '\0')
        ++length;
    if (length <= kActNamePrefixLength)
        return Character::ActMacroNameTable::InvalidId;
    return Character::ActMacroNameTable::FindId(
        Character::ActNameView{text + kActNamePrefixLength, length - kActNamePrefixLength});
}

}  // namespace Game::Story::EventScript::Conditions
