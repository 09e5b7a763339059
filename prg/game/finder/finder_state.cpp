#include "game/finder/finder_state.h"

#include "game/photograph/photograph_manager.h"
#include "graphics/frame/render_frame.h"

namespace Game::Player {

void FinderState::DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame)
{
    if (photoPending) {
        QueuePhotograph(player, shutter, burstShot, frame);
        photoPending = false;
    }
    FinderCallRecord::DrawOverlay(player, frame);
}

bool FinderState::QueuePhotograph(PlayerObject* player, bool shutterFired, bool burstShotFired,
                                  Graphics::RenderFrame* frame)
{
    if ((!shutterFired && !burstShotFired) || frame == nullptr)
        return false;
    frame->SetReady(false);
    if (player == nullptr)
        return false;
    ShotPhotoFacts facts = shotFacts;
    facts.rollAngle = roll;
    return Game::Photograph::AddPhotographCallback(frame, MakeShotPhotoInfo(facts));
}

}  // namespace Game::Player
