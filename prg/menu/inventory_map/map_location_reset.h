// What both inventory map states share: putting the shown location back
// on the player, and writing a map caption into the inventory top layout.
//
// Resetting to the player: in the zones without a room map (19, 24, 26,
// 27) the shown location becomes the fallback code and then that zone's
// stage, area 0; elsewhere it is the code of the player character's room,
// the fallback without the character or its room record.
//
// A map caption is message texts joined by single blanks (composed in the
// message manager's shared work buffer); nothing without the top layout.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace Layout {
class InventoryMenuTopLayout;
}

namespace Menu {

// The location shown where no room can be named.
constexpr int32_t kMapFallbackLocation = 2900000;

void ResetMapLocationToPlayer();

void SetMapCaption(Layout::InventoryMenuTopLayout* top, const int32_t* messages, int32_t count);
inline void SetMapCaption(Layout::InventoryMenuTopLayout* top, std::initializer_list<int32_t> messages)
{
    SetMapCaption(top, messages.begin(), static_cast<int32_t>(messages.size()));
}

}  // namespace Menu
