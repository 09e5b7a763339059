// What both Finders' circle upkeep shares: which character parts and
// fragments want a new circle, the frame's lock level of a circle, the new
// circle's display, and the lock power of a frame's circles.
//
// Thread rules: update thread only.
#pragma once
#include <utility>
#include <vector>

#include "game/finder/target_circle/target_circle.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Layout {
class MainFinderLayout;
}
namespace qmgl {
class CCamera;
class CCollisionWorld;
}  // namespace qmgl
namespace Game::Battle {
class TargetEntry;
}
namespace Item {
struct FragmentTarget;
}
namespace Game::HintSubject {
struct HintPoint;
struct HintSubPoint;
}  // namespace Game::HintSubject

namespace Game::Player {

class FinderFrameArea;
class NormalCharacterTargetCircle;
class NormalFragmentTargetCircle;
class PlayerObject;
class TargetCircleBase;

using WantedPart = std::pair<Character::CharacterObject*, Battle::TargetEntry*>;
// A whole hint point (no sub-point) or one of its sub-points.
using WantedHint = std::pair<HintSubject::HintPoint*, HintSubject::HintSubPoint*>;

// Distance from the view's eye.
float ViewDistance(const qmgl::CCamera* view, const Math::Vector4& point);
// The character's act link holds the player's character.
bool HoldsThePlayer(Character::CharacterObject* character, const PlayerObject* player);
// The character's stop timer runs or its stop factor is above 0.
bool IsCharacterStopped(const Character::CharacterObject* character);
// The character carries the photo-event flag.
bool IsPhotoEventSubject(const Character::CharacterObject* character);

// The parts without a circle that want one: of enemies, photo-event
// subjects and bystanders within `range` (event subjects at any distance),
// not the player, on screen, facing the view and in sight; of a ghost that
// holds the player only its marker. `skipStopped` leaves out characters
// whose stop timer runs or whose stop factor is above 0.
void CollectWantedParts(const PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                        float range, bool skipStopped, std::vector<WantedPart>* out);
// The active fragments without a circle within `range`, on screen and in sight.
void CollectWantedFragments(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range,
                            std::vector<Item::FragmentTarget*>* out);

// The hint points of the hint point manager without a circle that want
// one: targetable, within `range`, on screen and in sight; whole hint
// points first, then the sub-points of every targetable hint point. The
// upkeep asks only while no enemy is present.
void CollectWantedHints(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range,
                        std::vector<WantedHint>* out);

bool IsCircleInFrame(const FinderFrameArea& frame, const TargetCircleBase& circle);
// Level 2 outside the frame; raised from 2 to 3 inside it.
void ApplyFrameLevel(TargetCircleBase* circle, const FinderFrameArea& frame);
// A new circle's display, when a HUD is bound and the circle was made.
void GiveCircleDisplay(TargetCircleBase* circle, Layout::MainFinderLayout* hud);

// Whether a circle of the lists, tracked (lock level 3 or more), has its
// screen position inside `area` (a frame or circle area with Contains).
template <class Area, class... Lists>
bool HoldsTrackedCircle(const Area& area, const Lists&... lists)
{
    auto holds = [&area](const auto& list) {
        for (const TargetCircleBase* circle : list) {
            if (circle->GetLockLevel() < TargetCircleBase::kLevelTracked)
                continue;
            int32_t x = 0, y = 0;
            circle->GetScreenPosition(&x, &y);
            if (area.Contains(x, y))
                return true;
        }
        return false;
    };
    return (holds(lists) || ...);
}

// The sum of the far-curve lock power of the character and fragment
// circles that are not outside the frame.
float SumLockPower(const std::vector<NormalCharacterTargetCircle*>& characters,
                   const std::vector<NormalFragmentTargetCircle*>& fragments, const qmgl::CCamera* view);

}  // namespace Game::Player
