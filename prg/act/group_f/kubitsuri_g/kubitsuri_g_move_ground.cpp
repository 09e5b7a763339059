// KUBITSURI_G's acts on the ground: the turns and looks, the walks toward,
// away and at random, the lunge and the two grapples.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_move.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/character_manager.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::KUBITSURI_G_MoveBehavior {
namespace {

namespace K = KeysF;

// The turns end once the target is within 5 degrees.
constexpr float kTurnDone = 5.0f;
constexpr int32_t kTurnLeftMotion = 12;
constexpr int32_t kTurnRightMotion = 13;
constexpr int32_t kLookMotionA = 4;
constexpr int32_t kLookMotionB = 5;
// The walk toward the target ends within 120.
constexpr float kWalkArrival = 120.0f;
constexpr int32_t kBackOffMotion = 9;
// The random walk turns 0.6 s into each cycle toward a point 1000 ahead
// within 70 degrees either way.
constexpr float kWanderTurnAt = 0.6f;
constexpr float kWanderAngle = 70.0f;
constexpr float kWanderAhead = 1000.0f;
// The lunge: its translation reaches the target from 2.0 s to 2.733 s
// (unclamped: nearer than 50 it is 0 or backwards).
constexpr int32_t kLungeMotion = 14;
constexpr int32_t kSeLunge = 88328;
constexpr float kLungeReachFrom = 2.0f;
constexpr float kLungeReachTo = 2.733f;
constexpr float kLungeOffset = 50.0f;
constexpr float kLungeScale = 150.0f;
// The choke: reaches from 2.2 s to 3.1 s.
constexpr int32_t kChokeMotion = 21;
constexpr int32_t kSeChoke = 88332;
constexpr float kChokeReachFrom = 2.2f;
constexpr float kChokeReachTo = 3.1f;
constexpr float kChokeOffset = 50.0f;
constexpr float kChokeScale = 180.0f;
// The down grapple reaches from 1.0 s.
constexpr int32_t kDownGrappleMotion = 31;
constexpr int32_t kSeDownGrapple = 88333;
constexpr float kDownReachFrom = 1.0f;
constexpr float kDownScale = 100.0f;

float Distance(const MoveFrame& f) { return f.blackboard->FindFloat(K::TargetHorizontalDistance); }

void RunRandomWalk(const MoveFrame& f)
{
    if (f.entering)
        MoveReset(f, kGroundSteer, kFaceNothing);
    const int32_t motion = f.Motion();
    if (motion == kWalkMotion && GhostMove::Passed(f, kWanderTurnAt)) {
        SetFacing(f, kFaceMoveTarget);
        const float degrees = Math::RandomRange(-kWanderAngle, kWanderAngle);
        SetTargetPoint(f, Character::FindGroundPointInPlayerSight(&f.Self(), degrees * GhostMove::kDegreesToRadians,
                                                                  kWanderAhead, true));
    }
    if (f.ended || (motion != kWalkMotion && motion != kWalkMotion2))
        GhostMove::PlayForced(f, kWalkMotion);
}

// A reaching attack: entered with its motion and sound; its translation
// scaled to the target between two times, then the act ends with the motion.
struct Reach {
    int32_t moveMode;
    int32_t motion;
    int32_t seId;
    float from, to;
    float offset, scale;
};
constexpr Reach kLunge{kFreeSteer, kLungeMotion, kSeLunge, kLungeReachFrom, kLungeReachTo, kLungeOffset, kLungeScale};
constexpr Reach kChoke{kGroundSteer, kChokeMotion, kSeChoke, kChokeReachFrom, kChokeReachTo, kChokeOffset, kChokeScale};
// The down grapple's scale is never set back.
constexpr Reach kDownGrapple{kGroundSteer, kDownGrappleMotion, kSeDownGrapple, kDownReachFrom, -1.0f, 0.0f,
                             kDownScale};

void RunReach(const MoveFrame& f, const Reach& r)
{
    if (f.entering) {
        MoveReset(f, r.moveMode, kFacePlayer);
        GhostMove::PlayForced(f, r.motion);
        GhostMove::PlaySe(f, r.seId);
        return;
    }
    if (GhostMove::Passed(f, r.from))
        ScaleTranslation(f, (Distance(f) - r.offset) / r.scale);
    if (r.to >= 0.0f && GhostMove::Passed(f, r.to))
        ScaleTranslation(f, 1.0f);
    EndOnMotionEnd(f);
}

}  // namespace

bool RunGroundAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    switch (f.act) {
    case Acts::TURN_LEFT:
    case Acts::TURN_RIGHT:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFaceNothing);
            GhostMove::Play(f, f.act == Acts::TURN_LEFT ? kTurnLeftMotion : kTurnRightMotion);
        } else if (f.ended && std::fabs(bb.FindFloat(K::TargetSignedAngle)) < kTurnDone) {
            EndAct(f);
        }
        return true;
    case Acts::LOOK_AROUND_A:
    case Acts::LOOK_AROUND_B:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFaceNothing);
            GhostMove::Play(f, f.act == Acts::LOOK_AROUND_A ? kLookMotionA : kLookMotionB);
        } else if (f.ended && (f.Motion() == kLookMotionA || f.Motion() == kLookMotionB)) {
            EndAct(f);
        }
        return true;
    case Acts::GROUND_MOVE_TO_TARGET:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            if (f.Motion() != kWalkMotion && f.Motion() != kWalkMotion2)
                GhostMove::Play(f, kWalkMotion);
        } else if (bb.FindFloat(K::TargetDistance) < kWalkArrival) {
            EndAct(f);
        }
        return true;
    case Acts::GROUND_MOVE_BACK:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            GhostMove::Play(f, kBackOffMotion);
        }
        return true;
    case Acts::GROUND_MOVE_RANDOM: RunRandomWalk(f); return true;
    case Acts::GROUND_ATTACK: RunReach(f, kLunge); return true;
    case Acts::CHOKING_GRAPPLE: RunReach(f, kChoke); return true;
    case Acts::GROUND_DOWN_GRAPPLE: RunReach(f, kDownGrapple); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_G_MoveBehavior
