// The 28 native functions an item script calls: motion (life time, speeds,
// gravity, friction, rotation, turning), fades of the driven item, the
// script clock, random numbers, the ground below, hit tests and the effects
// the script starts. Each reaches its item script through the context's
// user data.
//
// The argument count must match exactly and each argument must be of its
// kind; a native given other arguments drops them and does nothing, and a
// native with results then pushes its default (false, 0 or 0.0). Natives
// with no result return 0; the others the count they pushed (1, or 2 for
// "get_ground_height").
//
// Thread rules: update thread, inside the item script's calls.
#pragma once
#include <cstdint>

#include "qmgl/script/script_builtins.h"

namespace Item {

class ItemScript;

struct ItemScriptNative {
    const char* name;
    qmgl::ScriptNativeFunction function;
};

constexpr uint32_t kItemScriptNativeCount = 28;
// In registration order.
extern const ItemScriptNative kItemScriptNatives[kItemScriptNativeCount];

// Registers every native the program declares; the others are skipped.
void RegisterItemScriptNatives(ItemScript* script);

}  // namespace Item
