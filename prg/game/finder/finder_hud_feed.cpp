#include "game/finder/finder_hud_feed.h"

#include "layout/finder/layout_photo_rating.h"
#include "layout/layout_system.h"
#include "layout/finder/main_finder_layout.h"

namespace Game::Player {

void FeedHudPhase(Layout::MainFinderLayout* hud, bool* shown, bool photoPhase)
{
    const Layout::LayoutSystemLock lock;
    if (hud != nullptr)
        hud->UpdateHud(photoPhase);
    if (*shown && !photoPhase)
        if (Layout::LayoutPhotoRating* rating = Layout::GetPhotoRating(); rating != nullptr)
            rating->StartBonuses();
    *shown = photoPhase;
}

}  // namespace Game::Player
