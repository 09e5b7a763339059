// What the photo-mode menu's pages share: the actions they read, what an
// update reports, the on/off value texts and the way every animation of
// the menu is played (speed 1.0, rewound first).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

namespace Layout {
class LayoutBase;
class LayoutObject;
}  // namespace Layout

namespace Game::PhotoMode {

// Repeat pulses: the cursor and the values.
constexpr int32_t kMenuUpAction = 9;
constexpr int32_t kMenuDownAction = 10;
constexpr int32_t kMenuLeftAction = 11;
constexpr int32_t kMenuRightAction = 12;
// Presses.
constexpr int32_t kMenuDecideAction = 40;
constexpr int32_t kMenuBackAction = 41;

// What a page's Update reports.
enum MenuResult : int32_t { kMenuNothing = 0, kMenuHandled = 1, kMenuDecided = 2, kMenuBack = 3 };

// The value texts of on/off rows.
constexpr int32_t kOnMessage = 19020;
constexpr int32_t kOffMessage = 19021;

// The pad and the sounds through the installed photo-mode io: a new press,
// a repeat pulse, a sound effect.
bool IsMenuPressed(int32_t action);
bool IsMenuPulsed(int32_t action);
void PlayMenuSound(int32_t id);
// `format` with one number, e.g. "text_npc_%02d_00" and 3: "text_npc_03_00".
std::string FormatMenuName(const char* format, int32_t n);

// Binds the handle to the whole of `layout` (null: to nothing, so that its
// operations do nothing).
void BindMenuHandle(Layout::LayoutObject& handle, Layout::LayoutBase* layout);
// Unbinds the handle and forgets its animation, for layouts about to go.
void ForgetMenuHandle(Layout::LayoutObject& handle);
// Rewinds the handle's current animation and plays `name` from its start.
void PlayMenuAnimation(Layout::LayoutObject& handle, const char* name);
// "<prefix>_arrow_<l|r>_<row, two digits><suffix>", e.g. "camera_arrow_r_02".
std::string MakeArrowAnimationName(const char* prefix, bool right, int32_t row, const char* suffix);

}  // namespace Game::PhotoMode
