// The item natives that reach beyond the script's own motion: the driven
// item's fades, the ground below, hit tests, the effect list and the debug
// colour. Registered through kItemScriptNatives (item_script_natives.h).
//
// Thread rules: update thread, inside the item script's calls.
#pragma once
#include <cstdint>

namespace qmgl {
class CScriptContext;
}

namespace Item {

uint16_t NativeSetFadeIn(qmgl::CScriptContext* context);
uint16_t NativeSetFadeOut(qmgl::CScriptContext* context);
uint16_t NativeGetGroundHeight(qmgl::CScriptContext* context);
uint16_t NativeHitResult(qmgl::CScriptContext* context);
uint16_t NativeEffectRequest(qmgl::CScriptContext* context);
uint16_t NativeEffectFinish(qmgl::CScriptContext* context);
uint16_t NativeEffectKill(qmgl::CScriptContext* context);
uint16_t NativeDisplayDebugSphere(qmgl::CScriptContext* context);

}  // namespace Item
