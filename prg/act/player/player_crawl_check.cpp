// PLAYER_MAIN_ActCheckCrawl: crawling forward and backward under low
// passages, turning about, getting up and the Finder while crawling. The
// stick's yaw is yaw(CameraMoveDir, Facing), taken after a latch.
#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// The first crawl step takes a quarter turn, not the turn limit.
constexpr float kFirstStepYawLimit = 1.5707964f;

float StickYaw(PlayerDecision& d)
{
    d.Latch();
    return Yaw(d.work->cameraMoveDir, d.work->facing);
}

// Crawling on: still, turning further or turning about.
void CrawlWalk(PlayerDecision& d, int32_t act)
{
    const bool forward = act == PlayerAct::PAD_CRAWL_WALK || act == PlayerAct::PAD_CRAWL_WALK_OUT;
    const bool walking = act == PlayerAct::PAD_CRAWL_WALK || act == PlayerAct::PAD_CRAWL_WALK_BACK;
    d.Hold();
    if (!walking && d.Ended()) {
        d.GoTo(forward ? PlayerAct::CRAWL : PlayerAct::CRAWL_BACK);
        return;
    }
    if (d.FinderDecision(PlayerAct::CRAWL_CAM_IN))
        return;
    if (!d.StickMoves()) {
        if (walking)
            d.GoTo(forward ? PlayerAct::PAD_CRAWL_WALK_OUT : PlayerAct::PAD_CRAWL_WALK_BACK_OUT);
        return;
    }
    const float yaw = StickYaw(d);
    if (Within(yaw, d.params.turnYawLimit)) {
        if (!forward)
            d.GoTo(PlayerAct::PAD_BACK_TO_CRAWL);
        else if (walking)
            d.GoTo(PlayerAct::PAD_CRAWL_WALK);
    } else if (!Within(yaw, d.params.wideTurnLimit)) {
        if (forward)
            d.GoTo(PlayerAct::PAD_CRAWL_TO_BACK);
        else if (!walking)
            d.GoTo(PlayerAct::PAD_CRAWL_WALK_BACK);
    }
}

// A turn or a scripted crawl step: on to `next` at its end, else the Finder.
void Transition(PlayerDecision& d, int32_t next, bool withFinder)
{
    d.Hold();
    if (d.Ended())
        d.GoTo(next);
    else if (withFinder)
        d.FinderDecision(PlayerAct::CRAWL_CAM_IN);
}

// Lying in the crawl: the Finder, or the first step, which takes a quarter
// turn either way.
void CrawlStill(PlayerDecision& d, bool backward)
{
    if (d.FinderDecision(PlayerAct::CRAWL_CAM_IN) || !d.StickMoves())
        return;
    const bool ahead = Within(StickYaw(d), kFirstStepYawLimit);
    if (!backward)
        d.GoTo(ahead ? PlayerAct::PAD_CRAWL_WALK : PlayerAct::PAD_CRAWL_TO_BACK);
    else
        d.GoTo(ahead ? PlayerAct::PAD_BACK_TO_CRAWL : PlayerAct::PAD_CRAWL_WALK_BACK);
}

}  // namespace

int32_t PLAYER_MAIN_ActCheckCrawl::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    const int32_t act = d.RequestedAct();
    switch (act) {
    case PlayerAct::CRAWL:
    case PlayerAct::CRAWL_BACK:
        CrawlStill(d, act == PlayerAct::CRAWL_BACK);
        break;
    case PlayerAct::CRAWL_TO_STAND:
    case PlayerAct::CRAWL_TO_STAND_NO_INTERP:
        d.Hold();
        if (d.Ended())
            d.ResumeDecision();
        break;
    case PlayerAct::PAD_CRAWL_WALK:
    case PlayerAct::PAD_CRAWL_WALK_OUT:
    case PlayerAct::PAD_CRAWL_WALK_BACK:
    case PlayerAct::PAD_CRAWL_WALK_BACK_OUT:
        CrawlWalk(d, act);
        break;
    case PlayerAct::PAD_CRAWL_TO_BACK:
        Transition(d, PlayerAct::CRAWL_BACK, true);
        break;
    case PlayerAct::PAD_BACK_TO_CRAWL:
        Transition(d, PlayerAct::CRAWL, true);
        break;
    case PlayerAct::MANUAL_CRAWL_WALK:
        Transition(d, PlayerAct::MANUAL_CRAWL_WALK_OUT, false);
        break;
    case PlayerAct::MANUAL_CRAWL_BACK:
        Transition(d, PlayerAct::MANUAL_CRAWL_BACK_OUT, false);
        break;
    case PlayerAct::MANUAL_CRAWL_WALK_OUT:
    case PlayerAct::MANUAL_CRAWL_BACK_OUT:
        Transition(d, PlayerAct::CRAWL, false);
        break;
    case PlayerAct::CRAWL_CAM_IN:
        if (d.Ended())
            d.GoTo(PlayerAct::CRAWL_CAM);
        break;
    case PlayerAct::CRAWL_CAM:
        if (d.work->finderPressed != 0 || d.Pressed(PlayerAction::FinderOut))
            d.GoTo(PlayerAct::CRAWL_CAM_OUT);
        break;
    case PlayerAct::CRAWL_CAM_OUT:
        if (d.Ended() || d.Timer() <= 0.0f)
            d.GoTo(PlayerAct::CRAWL);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
