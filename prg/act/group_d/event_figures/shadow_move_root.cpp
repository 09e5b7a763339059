// The SHADOW's movement root: a walk along its path at up to 160 units a
// second, the stop motion when a walk is cut short, and the fades.
#include "act/group_d/event_figures/shadow_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_d/event_figures/shadow_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "system/singleton_ptr.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/char_path.h"
#include "game/route_search/route_node.h"
#include "game/story/story_manager.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace CharacterAct::SHADOW_MoveBehavior {
namespace {

using namespace GroupD;
namespace ShadowAct = SHADOW_ComBehavior::ShadowAct;
namespace ShadowMode = SHADOW_ComBehavior::ShadowMode;
using Game::RouteSearch::CharPath;
using Game::RouteSearch::RouteNode;

// Motions: the two walks (the stop after a walk is the group's).
constexpr int32_t kShadowWalkMotion = 1;
constexpr int32_t kShadowWalkMotionB = 2;
// A point is reached closer than 10 units (squared).
constexpr float kShadowArrivalSquare = 100.0f;
// The walk: full speed after three seconds.
constexpr float kShadowWalkSpeed = 160.0f;
constexpr float kShadowWalkAcceleration = 53.333332f;
// Standing at the goal, the SHADOW fades away from this stand motion time.
constexpr float kShadowGoalFadeAt = 1.0f;
// The fade of the goal and of FADEOUT (seconds).
constexpr float kShadowFade = 1.0f;

bool IsWalking(const MoveFrame& f) { return f.Motion() == kShadowWalkMotion || f.Motion() == kShadowWalkMotionB; }

// The path as it stands in the story's route data now; null when the
// story or the path is gone. Looked up on every pass: the spawner may give
// a new path at any time and a route rebuild frees the old one.
CharPath* ResolvePath(const Root& root)
{
    Game::Story::StoryManager* story = System::SingletonPtr<Game::Story::StoryManager>::Holder().Peek();
    if (story == nullptr || root.GetPathId() < 0)
        return nullptr;
    return story->GetRouteGraph()->FindCharPath(root.GetPathId());
}

// The entry after `entry`, the last one staying last. Walked by position,
// not by node: a path that comes back to a node goes on from where it is
// instead of from the node's first visit.
int32_t NextEntry(const CharPath& path, int32_t entry)
{
    const int32_t last = static_cast<int32_t>(path.nodes.size()) - 1;
    return entry < last ? entry + 1 : last;
}

// Still, and the next decision ends the act.
void HaltAtGoal(const MoveFrame& f)
{
    EnterGlide(f, kFollowNone);
    EndAct(f);
}

// The spawner gives the SHADOW its path and first point in its record (the
// ghost trace does): the root takes them over as the path's id and the
// point's place, and the record lets go of the pointers, which a later
// change of the route data would leave dangling.
void TakePathFromRecord(Root& root, Character::CharacterObject& self)
{
    const auto* path = static_cast<const CharPath*>(self.routeState);
    if (path == nullptr)
        return;
    int32_t entry = 0;
    for (size_t i = 0; i < path->nodes.size(); ++i) {
        if (path->nodes[i] == self.routeWaypoint) {
            entry = static_cast<int32_t>(i);
            break;
        }
    }
    root.SetPath(path->id, entry);
    self.routeState = nullptr;
    self.routeWaypoint = nullptr;
}

void RunWalk(Root& root, const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    // Without it the SHADOW the trace puts would halt at once: nothing
    // else gives it a path.
    TakePathFromRecord(root, f.Self());
    const CharPath* path = ResolvePath(root);
    const int32_t entry = root.GetEntry();
    if (path == nullptr || entry < 0 || static_cast<size_t>(entry) >= path->nodes.size()) {
        HaltAtGoal(f);
        return;
    }
    int32_t next = NextEntry(*path, entry);
    const RouteNode* p = path->nodes[static_cast<size_t>(next)];
    const Math::Vector4 own = OwnPosition(f);
    Math::Vector4 d = p->position - own;
    if (Math::Vector3LengthSquared(d) < kShadowArrivalSquare) {
        root.SetPath(root.GetPathId(), next);
        const int32_t after = NextEntry(*path, next);
        if (after == next) {
            bb.GetInt(ActKey::Mode) = ShadowMode::AT_GOAL;
            HaltAtGoal(f);
            return;
        }
        next = after;
        p = path->nodes[static_cast<size_t>(next)];
        d = p->position - own;
    }
    bb.GetInt(ActKey::Mode) = ShadowMode::NORMAL;
    Character::MoveState& ms = *f.context.moveState;
    ms.SetTargetPoint(p->position);
    Character::CharacterObject::PlaceFacing(&f.Self(), d, own, GhostMove::kFacingMinimum);
    if (f.started) {
        // The glide chases the move target point on the ground; set here
        // rather than through EnterGlide, which would also stop a walk
        // already under way.
        ms.SetMode(GroupD::kGlideMode);
        SetFollow(f, kFollowTargetPoint);
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = kShadowWalkSpeed;
        ms.acceleration = kShadowWalkAcceleration;
        // Fully shown at once: no fade away in force.
        f.Self().fade0.fadeOutRemaining = System::FadeTimer::kNoFadeOut;
        f.Self().fade0.fadeOutLength = 0.0f;
    }
    if (f.ended || !IsWalking(f))
        PlayForced(f, kShadowWalkMotion);
}

void RunStand(const MoveFrame& f)
{
    const bool atGoal = f.blackboard->FindInt(ActKey::Mode) == ShadowMode::AT_GOAL;
    if (f.started) {
        EnterGlide(f, kFollowNone);
        if (atGoal)
            PlayForced(f, kStandMotion);
        else
            Play(f, kStandMotion);
        return;
    }
    if (atGoal && !IsClear(f) && Passed(f, kShadowGoalFadeAt))
        FadeOut(f, kShadowFade);
}

void RunFadeOut(const MoveFrame& f)
{
    if (!f.started)
        return;
    Character::CharacterObject& self = f.Self();
    self.flags |= kFlagDying;
    if (self.fade0.fadeOutRemaining > 0.0f)
        return;
    if (IsClear(f))
        self.flags |= Character::kCharacterFlagVanished;
    else
        FadeOut(f, kShadowFade);
}

// A walk cut short by a stand plays the stop motion first; true while the
// pass ends there.
bool StopsWalking(MoveFrame* f)
{
    if (f->started) {
        const Act::Blackboard& bb = *f->blackboard;
        const bool toFade = f->act == ShadowAct::FADEOUT || f->act == ShadowAct::CLEAR;
        if (bb.FindInt(ActKey::PreviousAct) == ShadowAct::MOVE && !toFade &&
            bb.FindInt(ActKey::Mode) != ShadowMode::AT_GOAL && IsWalking(*f)) {
            Play(*f, kStopMotion);
            return true;
        }
        return false;
    }
    return WaitForStopMotion(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    TakeShotHit(f, kNoHitSound);
    if (StopsWalking(&f))
        return Act::kBehaviorSuccess;
    switch (f.act) {
    case ShadowAct::STAND:
        RunStand(f);
        break;
    case ShadowAct::MOVE:
        RunWalk(*this, f);
        break;
    case ShadowAct::FADEOUT:
        RunFadeOut(f);
        break;
    case ShadowAct::CLEAR:
        f.Self().flags |= Character::kCharacterFlagVanished;
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

bool SetPath(Character::CharacterObject* shadow, int32_t pathId, int32_t entry)
{
    if (shadow == nullptr)
        return false;
    auto* host = dynamic_cast<Character::ActMacroDataBehavior*>(shadow->behavior);
    auto* root = host != nullptr ? dynamic_cast<Root*>(host->moveRoot) : nullptr;
    if (root == nullptr)
        return false;
    root->SetPath(pathId, entry);
    return true;
}

}  // namespace CharacterAct::SHADOW_MoveBehavior
