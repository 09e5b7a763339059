// The step both Finders share when they hand the HUD the in-game scene's
// photo-phase flag: the HUD's per-frame update and, when the flag goes from
// true to false (the after-photo phase has ended), the photo rating's bonus
// phase, both under the layout lock (the render thread draws their panes
// under it).
//
// Thread rules: the update thread, not holding the layout lock.
#pragma once

namespace Layout {
class MainFinderLayout;
}

namespace Game::Player {

// `shown` holds the flag of the last call and takes the new one; a null
// HUD skips its update.
void FeedHudPhase(Layout::MainFinderLayout* hud, bool* shown, bool photoPhase);

}  // namespace Game::Player
