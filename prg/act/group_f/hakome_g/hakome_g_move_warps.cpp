// HAKOME_G's warps and posture changes: the ghost vanishes, is re-placed
// once while invisible (Relocated records it), and the act after shows it
// again (the leaving step). The warps to a posture, the attack and anguish
// warps, the safe warp, the rise from crawling and the box.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_g_move_frame.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {
namespace {

namespace K = KeysF;

// Motions.
constexpr int32_t kRiseMotion = 115;
constexpr int32_t kIntoBoxMotion = 116;
constexpr int32_t kInBoxMotion = 117;
constexpr int32_t kOutOfBoxMotion = 118;

constexpr int32_t kSeSafeWarp = 25634;

// A posture warp leaves the way the ghost was going: the vanish motion and
// the re-emergence bearing (60 f plus the offset, degrees) by the motion
// that played, and the move mode it vanishes in (-1 keeps it).
struct WarpExit {
    int32_t motionA, motionB, motionC, motionD;
    int32_t vanishMotion;
    float offset;
    int32_t moveMode;
};
constexpr WarpExit kWarpExits[] = {
    {4, 5, 4, 5, 133, 150.0f, kFreeFlight},
    {7, 8, 10, 11, 133, 150.0f, kGroundChase},
    {14, 15, 14, 15, 134, -30.0f, kFreeFlight},
    {17, 18, 17, 18, 135, -120.0f, kFreeFlight},
    {20, 21, 20, 21, 136, 60.0f, kFreeFlight},
};
constexpr float kWarpBearingSpread = 60.0f;
constexpr float kWarpBearingOther = -30.0f;

// The rise from crawling and the box: the re-emergence is 400-600 away,
// anywhere round the target, 130 plus up to 150 above the ground.
constexpr float kRandomWarpNearest = 400.0f;
constexpr float kRandomWarpFarthest = 600.0f;
constexpr float kRandomWarpAngle = 180.0f;
constexpr float kRandomWarpLift = 150.0f;
// The rise from crawling: airborne at 2 s, fading at 4 s; the emergence
// ends the act at 0.5 s.
constexpr float kRiseAirborneAt = 2.0f;
constexpr float kRiseFadeAt = 4.0f;
// The box: the ghost sinks into it by this, reaches the ground below in
// 4 s (a quarter of the way a second), leaves it with 3 s of its timer
// left and fades 2 s into the way out.
constexpr float kBoxSink = 107.28344f;

bool IsOneOf(int32_t motion, const WarpExit& w)
{
    return motion == w.motionA || motion == w.motionB || motion == w.motionC || motion == w.motionD;
}

int32_t VanishMotionOfMode(int32_t mode, int32_t motion)
{
    switch (mode) {
    case Mode::FLYING: return kFlyingVanishMotion;
    case Mode::GROUND: return kGroundVanishMotion;
    case Mode::CRAWL: return kCrawlVanishMotion;
    default: return motion;
    }
}

// Relocated is claimed on the first step the ghost is clear; false while
// it is not clear or was placed already.
bool ClaimRelocation(const MoveFrame& f)
{
    bool& relocated = f.blackboard->GetBool(K::Relocated);
    if (relocated || !IsClear(f))
        return false;
    relocated = true;
    return true;
}

// Places the ghost at the warp point of the act's angle and distance,
// raised by `lift` when that is not 0.
void PlaceAtActWarpPoint(const MoveFrame& f, float lift)
{
    Act::Blackboard& bb = *f.blackboard;
    Math::Vector4 p;
    if (!FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p))
        return;
    if (lift != 0.0f)
        p.y += lift;
    PlaceFacingTarget(f, p);
}

// Somewhere round the target (three draws with a target, none without).
void PlaceAtRandomWarpPoint(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const float distance = Math::RandomRange(kRandomWarpNearest, kRandomWarpFarthest);
    const float angle = Math::RandomRange(-kRandomWarpAngle, kRandomWarpAngle);
    Math::Vector4 p;
    const bool found = FindWarpPoint(f, angle, distance, &p);
    p.y += Math::RandomRange(0.0f, kRandomWarpLift) + kWarpRise;
    if (found)
        PlaceFacingTarget(f, p);
}

void EnterPostureWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const WarpExit* exit = nullptr;
    for (const WarpExit& w : kWarpExits)
        if (IsOneOf(f.Motion(), w))
            exit = &w;
    if (exit != nullptr) {
        Play(f, exit->vanishMotion);
        SetMoveMode(f, exit->moveMode);
    } else {
        const int32_t motion = VanishMotionOfMode(bb.FindInt(K::BehaviorMode), f.Motion());
        if (motion >= 0)
            Play(f, motion);
    }
    const float offset = exit != nullptr ? exit->offset : kWarpBearingOther;
    bb.GetFloat(K::ActAngle) = kWarpBearingSpread * qmx::math::RandomFloat() + offset;
    SetFacing(f, kFaceNothing);
    Vanish(f);
}

void RunPostureWarp(const MoveFrame& f)
{
    if (f.entering) {
        EnterPostureWarp(f);
        return;
    }
    if (!ClaimRelocation(f))
        return;
    ResetSpeeds(f);
    Act::Blackboard& bb = *f.blackboard;
    float lift = bb.FindFloat(K::ActHeight);
    int32_t& mode = bb.GetInt(K::BehaviorMode);
    switch (f.act) {
    case Acts::WARP_TO_FLYING:
        SetMoveMode(f, kFreeFlight);
        mode = Mode::FLYING;
        SetRow(f, kRowAirborne);
        Play(f, kFlyingEmergeMotion);
        lift += kWarpRise;
        break;
    case Acts::WARP_TO_CRAWL:
        SetMoveMode(f, kGroundChase);
        mode = Mode::CRAWL;
        SetRow(f, kRowAirborne);
        Play(f, kCrawlEmergeMotion);
        break;
    case Acts::WARP_TO_GROUND:
        SetMoveMode(f, kGroundChase);
        mode = Mode::GROUND;
        SetRow(f, kRowGround);
        Play(f, kGroundEmergeMotion);
        break;
    default: break;  // the grapple warp keeps its posture and motion
    }
    PlaceAtActWarpPoint(f, lift);
}

// The attack and anguish warps re-emerge flying, 130 plus ActHeight above
// the warp point.
void RunFlyingWarp(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Vanish(f);
        if (f.act == Acts::ANGUISH_WARP) {
            f.blackboard->GetInt(K::BehaviorMode) = Mode::FLYING;
            SetRow(f, kRowAirborne);
        }
        return;
    }
    if (!ClaimRelocation(f))
        return;
    Play(f, kFlyingEmergeMotion);
    // The warp point keeps its own height whatever lies below it: taking a
    // second sample's no-ground height would put the ghost under the world.
    PlaceAtActWarpPoint(f, f.blackboard->FindFloat(K::ActHeight) + kWarpRise);
}

void RunSafeWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        SetFacing(f, kFaceNothing);
        ResetSpeeds(f);
        const int32_t mode = bb.FindInt(K::BehaviorMode);
        PlaySoft(f, mode == Mode::GROUND || mode == Mode::CRAWL ? VanishMotionOfMode(mode, f.Motion())
                                                                : kFlyingVanishMotion);
        PlaySe(f, kSeSafeWarp);
        Vanish(f);
    }
    if (f.HasTarget() && IsClear(f)) {
        float lift = 0.0f;
        if (bb.FindBool(K::PlayerAreaFlag)) {
            SetMoveMode(f, kGroundChase);
            bb.GetInt(K::BehaviorMode) = Mode::GROUND;
            SetRow(f, kRowGround);
            Play(f, kGroundEmergeMotion);
        } else {
            lift = kWarpRise;
            SetMoveMode(f, kFreeFlight);
            bb.GetInt(K::BehaviorMode) = Mode::FLYING;
            SetRow(f, kRowAirborne);
            Play(f, kFlyingEmergeMotion);
        }
        PlaceAtActWarpPoint(f, lift);
        bb.GetBool(K::Relocated) = true;
        EndAct(f);
    }
    bb.GetInt(K::StepsSinceSafeWarp) = 0;
}

void RunCrawlToFlying(const MoveFrame& f)
{
    if (!RisesFromCrawl(f, kRiseMotion))
        return;
    if (Passes(f, kRiseAirborneAt)) {
        f.blackboard->GetInt(K::BehaviorMode) = Mode::FLYING;
        SetRow(f, kRowAirborne);
        f.Self().flags &= ~kFlagShown;
    }
    if (Passes(f, kRiseFadeAt))
        Fall(f);
    if (!ClaimRelocation(f))
        return;
    PlaceAtRandomWarpPoint(f);
    ResetSpeeds(f);
    Play(f, kFlyingEmergeMotion);
}

void EnterInbox(const MoveFrame& f)
{
    Enter(f, kFreeFlight, kFaceNothing);
    if (f.Motion() != kIntoBoxMotion) {
        Play(f, kIntoBoxMotion);
        Math::Vector4 sunk = OwnPosition(f);
        sunk.y -= kBoxSink;
        sunk.w = 0.0f;
        PlaceFacingTarget(f, sunk);
    }
    DescendToGroundBelow(f);
    f.blackboard->GetInt(K::BehaviorMode) = Mode::CRAWL;
    SetRow(f, kRowAirborne);
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
}

// The way out of the box ends re-placed at a random warp point.
void ReplaceOutOfBox(const MoveFrame& f)
{
    if (ClaimRelocation(f))
        PlaceAtRandomWarpPoint(f);
}
constexpr BoxStay kBoxStay{kInBoxMotion, kOutOfBoxMotion, Mode::FLYING, ReplaceOutOfBox};

void RunInbox(const MoveFrame& f)
{
    if (f.entering) {
        EnterInbox(f);
        return;
    }
    RunBoxStay(f, kBoxStay);
}

}  // namespace

bool RunWarpAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_TO_FLYING:
    case Acts::WARP_TO_CRAWL:
    case Acts::WARP_TO_GROUND:
    case Acts::CRAWL_GRAPPLE_WARP: RunPostureWarp(f); return true;
    case Acts::FLYING_ATTACK_WARP:
    case Acts::ANGUISH_WARP: RunFlyingWarp(f); return true;
    case Acts::SAFE_WARP: RunSafeWarp(f); return true;
    case Acts::CRAWL_TO_FLYING: RunCrawlToFlying(f); return true;
    case Acts::INBOX: RunInbox(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
