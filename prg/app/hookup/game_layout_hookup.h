// The screens' view of the game above them, answered by the systems that
// own each fact: the player object (layout/services/hud_player.h), the
// Finder customisation (finder_customize_view.h), the story manager, start
// points, event script variables, secrets and ghost parameter groups
// (layout_story_services.h), the photograph manager's ring and display
// textures (album_photo_services.h), and the zone, rooms, representations,
// buddy, touch mode, control option, caption panel and filament parts
// (layout_world_services.h). The application installs them once at
// start-up, before the layout system, and removes them at shutdown; tests
// install them for their scope (tests/support/app).
//
// Thread rules: installed before the update thread starts.
#pragma once

namespace Game {

void InstallGameLayoutServices();
// Back to no services.
void RemoveGameLayoutServices();

// The two views InstallGameLayoutServices installs (game_layout_views.cpp).
void InstallGameLayoutViews();
void RemoveGameLayoutViews();

}  // namespace Game
