#include "character/services/stage_facts.h"

#include <utility>

namespace Character {
namespace {

CurrentZoneSource g_currentZone = nullptr;
TouchFlowSource g_touchFlow = nullptr;
GuidePointSource g_guidePoint = nullptr;
RouteAreaSource g_routeAreas;

}  // namespace

CurrentZoneSource SetCurrentZoneSource(CurrentZoneSource source) { return std::exchange(g_currentZone, source); }

TouchFlowSource SetTouchFlowSource(TouchFlowSource source) { return std::exchange(g_touchFlow, source); }

GuidePointSource SetGuidePointSource(GuidePointSource source) { return std::exchange(g_guidePoint, source); }

RouteAreaSource SetRouteAreaSource(const RouteAreaSource& source) { return std::exchange(g_routeAreas, source); }

int32_t GetStageZone() { return g_currentZone != nullptr ? g_currentZone() : 0; }

bool IsTouchFlowActive() { return g_touchFlow != nullptr && g_touchFlow(); }

bool GetGhostGuidePoint(Math::Vector4* out) { return g_guidePoint != nullptr && g_guidePoint(out); }

bool FindRouteArea(const Math::Vector4& point, Game::RouteSearch::RouteNode* previous,
                   Game::RouteSearch::RouteNode** out)
{
    return g_routeAreas.areaAt != nullptr && out != nullptr && g_routeAreas.areaAt(point, previous, out);
}

bool FindNearestRouteAreaPoint(const Math::Vector4& point, Math::Vector4* out)
{
    return g_routeAreas.nearestAreaPoint != nullptr && out != nullptr && g_routeAreas.nearestAreaPoint(point, out);
}

}  // namespace Character
