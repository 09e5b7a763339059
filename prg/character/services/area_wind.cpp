#include "character/services/area_wind.h"

namespace Character {
namespace {

AreaWindApplier g_areaWind = nullptr;

}  // namespace

void SetAreaWindApplier(AreaWindApplier apply) { g_areaWind = apply; }

void ApplyAreaWind(const Game::WindArea::WindAreaBlend& blend, qmgl::CWind* wind, qmgl::S_TREE_SWAY_PARAMS* sway)
{
    if (g_areaWind != nullptr)
        g_areaWind(blend, wind, sway);
}

}  // namespace Character
