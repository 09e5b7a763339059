// Character::StageFacts: what the characters read of the stage around them
// that other parts of the game keep: the zone the player is in, whether a
// touch flow runs, the ghost trace's guide point, and the areas of the
// story's route graph. Each owner installs its own fact as it is made (the
// zone manager, the touch-mode manager, the ghost manager, the story
// manager); before that, and without it, the answer is the one a fresh
// owner gives: zone 0, no touch flow, no guide point, no route graph.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::RouteSearch {
class RouteNode;
}

namespace Character {

using CurrentZoneSource = int32_t (*)();
using TouchFlowSource = bool (*)();
// False, `out` untouched, without a point.
using GuidePointSource = bool (*)(Math::Vector4* out);

struct RouteAreaSource {
    // The area the point stands in, starting from `previous` (kept while it
    // still holds the point, and when no area does; null outside every area
    // without one); false while there is no route graph.
    bool (*areaAt)(const Math::Vector4& point, Game::RouteSearch::RouteNode* previous,
                   Game::RouteSearch::RouteNode** out) = nullptr;
    // The position of the area nearest the point; false without a graph or
    // an area.
    bool (*nearestAreaPoint)(const Math::Vector4& point, Math::Vector4* out) = nullptr;
};

// Each answers the source it replaced.
CurrentZoneSource SetCurrentZoneSource(CurrentZoneSource source);
TouchFlowSource SetTouchFlowSource(TouchFlowSource source);
GuidePointSource SetGuidePointSource(GuidePointSource source);
RouteAreaSource SetRouteAreaSource(const RouteAreaSource& source);

int32_t GetStageZone();
bool IsTouchFlowActive();
bool GetGhostGuidePoint(Math::Vector4* out);
// `out` untouched when false.
bool FindRouteArea(const Math::Vector4& point, Game::RouteSearch::RouteNode* previous,
                   Game::RouteSearch::RouteNode** out);
bool FindNearestRouteAreaPoint(const Math::Vector4& point, Math::Vector4* out);

}  // namespace Character
