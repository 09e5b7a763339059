// The act name that condition 39 carries: a string from an operand to the
// first NUL byte, in the bytes' storage order (the opcodes' strings reverse
// each word; this one does not). Its first ten characters are a prefix;
// the rest names an act of the character act-name table.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {
class ScriptThread;
}

namespace Game::Story::EventScript::Conditions {

// Characters of the prefix an act name string starts with.
constexpr uint64_t kActNamePrefixLength = 10;

// The act id named by the string at operand `first` of the instruction at
// `pc`; -1 for a name the table lacks. The string ends at the instruction's
// end when no NUL comes first, and a string of ten characters or fewer
// names nothing (-1).
int32_t ReadConditionActName(const ScriptThread* thread, const uint8_t* pc, int32_t first);

}  // namespace Game::Story::EventScript::Conditions
