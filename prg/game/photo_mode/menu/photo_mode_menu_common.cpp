#include "game/photo_mode/menu/photo_mode_menu_common.h"

#include <cstdio>

#include "game/photo_mode/photo_mode_io.h"
#include "layout/layout_base.h"
#include "layout/layout_frame_context.h"
#include "layout/object/layout_object.h"

namespace Game::PhotoMode {
namespace {

constexpr float kMenuAnimationSpeed = 1.0f;
// Longest arrow name: two prefixes and suffixes of a few letters.
constexpr size_t kArrowNameSize = 64;
// Longest pane name the pages number.
constexpr size_t kMenuNameSize = 64;

}  // namespace

bool IsMenuPressed(int32_t action) { return GetPhotoModeIo().IsActionPressed(action); }

bool IsMenuPulsed(int32_t action) { return GetPhotoModeIo().IsActionRepeated(action); }

void PlayMenuSound(int32_t id) { GetPhotoModeIo().PlaySound(id); }

std::string FormatMenuName(const char* format, int32_t n)
{
    char name[kMenuNameSize];
    std::snprintf(name, sizeof(name), format, n);
    return name;
}

void BindMenuHandle(Layout::LayoutObject& handle, Layout::LayoutBase* layout)
{
    handle.Setup(layout != nullptr ? layout->GetLayoutInstance() : nullptr, Layout::LayoutFrameContext(),
                 Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void ForgetMenuHandle(Layout::LayoutObject& handle) { handle = Layout::LayoutObject(); }

void PlayMenuAnimation(Layout::LayoutObject& handle, const char* name)
{
    handle.PlayAnimation(name, kMenuAnimationSpeed, true);
}

std::string MakeArrowAnimationName(const char* prefix, bool right, int32_t row, const char* suffix)
{
    char name[kArrowNameSize];
    std::snprintf(name, sizeof(name), "%s_arrow_%s_%02d%s", prefix != nullptr ? prefix : "", right ? "r" : "l", row,
                  suffix != nullptr ? suffix : "");
    return name;
}

}  // namespace Game::PhotoMode
