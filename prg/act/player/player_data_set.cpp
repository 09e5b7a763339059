// PLAYER_MAIN_ActCheckCommon, the Finder test that every standing, walking
// and running act shares, and PLAYER_MAIN_DataSet, the last leaf of the
// decide step: it leaves the keys and player work the movers read for the
// act now decided (the stick's length and direction, turn limits, the
// latched basis) and drains life while a ghost holds the player.
#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_grapple_drain.h"
#include "act/player/player_names.h"
#include "character/guidance/camera_directions.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// cos(2 degrees): a stick that turned further than this is latched anew.
constexpr float kRelatchCosine = 0.99939083f;
// The direction the run latches its basis with.
constexpr Math::Vector4 kRunLatchDirection{0.0f, 1.0f, 0.0f, 0.0f};

// The stick moved away from the latched direction by more than 2 degrees.
bool StickTurned(const PlayerDecision& d)
{
    if (!d.StickMoves())
        return false;
    const Math::Vector4 stick = NormalizedSafe(d.work->moveStick);
    return Math::Vector3Dot(stick, d.player->GetMoveRecord().GetDirection()) < kRelatchCosine;
}

void SetMoveKey(PlayerDecision& d, const Math::Vector4& v) { d.blackboard.GetVector(Act::Keys::MoveDirection) = v; }

// The Finder walk: the stick in the body's frame, reversed.
void SetFinderWalkKeys(PlayerDecision& d)
{
    Math::Matrix44 m;
    qmx::math::MakeBasisFromDirection(&m, d.work->bodyFacing);
    const Math::Vector4 t = Math::Vector4Transform(d.work->moveStick, m);
    const Math::Vector4 v{-t.x, -t.y, -t.z, t.w};
    SetMoveKey(d, v);
    const float distance = d.blackboard.FindFloat(Act::Keys::TargetDistance);
    d.blackboard.GetFloat(Act::Keys::TargetHeightDifference) = v.y;
    d.blackboard.GetFloat(Act::Keys::TargetHorizontalDistance) = std::sqrt(std::max(0.0f, distance * distance - v.y * v.y));  // rounding can dip below 0
}

}  // namespace

int32_t PLAYER_MAIN_ActCheckCommon::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid() || d.Ended())
        return Act::kBehaviorSuccess;
    const int32_t act = d.RequestedAct();
    if (IsActIn(act, PlayerAct::STAND_IN_DEFAULT, PlayerAct::STAND_ZAVURO_CONCENTRATION) ||
        IsActIn(act, PlayerAct::PAD_WALK, PlayerAct::MANUAL_RUN_OUT) ||
        ((act == PlayerAct::PAD_TURN || act == PlayerAct::CAM_OUT) && d.Timer() < 1.0f) ||
        (act == PlayerAct::AVOID && d.work->avoidCancel != 0))
        d.FinderDecision(PlayerAct::CAM_IN_INIT);
    return Act::kBehaviorSuccess;
}

int32_t PLAYER_MAIN_DataSet::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    Game::Player::PlayerActWork& work = *d.work;
    blackboard.GetFloat(Act::Keys::TargetDistance) = std::sqrt(Math::Vector3Dot(work.moveStick, work.moveStick));
    const int32_t act = d.RequestedAct();
    if (IsActIn(act, PlayerAct::STAND_MANUAL, PlayerAct::STAND_ZAVURO_CONCENTRATION_OUT)) {
        work.turningFlag = 0;
        d.Latch();
        SetMoveKey(d, d.StickThroughBasis());
    } else if (act == PlayerAct::PAD_TURN) {
        work.turnOuterLimit = d.params.wideTurnLimit;
        work.turnInnerLimit = d.params.turnYawLimit;
        SetMoveKey(d, d.BasisDirection());
    } else if (IsActIn(act, PlayerAct::MANUAL_TURN, PlayerAct::MANUAL_TURN_WITH_CAMRESET)) {
        const float inner[] = {d.params.turnYawLimit, d.params.turnInnerLimitTarget, d.params.turnInnerLimitCam};
        work.turnOuterLimit = d.params.wideTurnLimit;
        work.turnInnerLimit = inner[act - PlayerAct::MANUAL_TURN];
        SetMoveKey(d, d.character->moveState.direction);
        blackboard.GetFloat(Act::Keys::TargetDistance) = 0.0f;
    } else if (act == PlayerAct::PAD_WALK || act == PlayerAct::PAD_WALK_OUT) {
        if (d.IsCareful() || StickTurned(d))
            d.Latch();
        SetMoveKey(d, d.BasisDirection());
        work.turningFlag = 0;
    } else if (IsActIn(act, PlayerAct::PAD_RUN_IN, PlayerAct::PAD_RUN_OUT)) {
        if (StickTurned(d))
            d.player->LatchCameraBasis(kRunLatchDirection);
        work.turningFlag = 0;
        SetMoveKey(d, d.BasisDirection());
    } else if (act == PlayerAct::CAM_IN_INIT) {
        Character::UpdateMoveKeysFromCamera();
    } else if (act == PlayerAct::CAM_WALK) {
        SetFinderWalkKeys(d);
        work.turningFlag = 0;
    } else if (IsActIn(act, PlayerAct::MANUAL_WALK, PlayerAct::MANUAL_WALK_BACK_OUT) || act == PlayerAct::MANUAL_RUN ||
               act == PlayerAct::MANUAL_RUN_OUT || IsActIn(act, PlayerAct::MANUAL_CRAWL_WALK, PlayerAct::MANUAL_CRAWL_BACK_OUT)) {
        work.turningFlag = 0;
    } else if (IsActIn(act, PlayerAct::GRAPPLE_DEFENCE_TO_CAM, PlayerAct::GRAPPLE_DEFENCE_CAM)) {
        DrainGrappleLife(*d.character, ClockOf(d.character->animation), d.player->IsInvulnerable());
    } else if (IsActIn(act, PlayerAct::PAD_CRAWL_WALK, PlayerAct::PAD_BACK_TO_CRAWL)) {
        d.Latch();
        SetMoveKey(d, d.BasisDirection());
        work.turningFlag = 0;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
