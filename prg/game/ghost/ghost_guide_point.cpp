#include "game/ghost/ghost_guide_point.h"

namespace Game::Ghost {
namespace {

bool g_guidePointSet = false;
Math::Vector4 g_guidePoint;

}  // namespace

void SetGuidePoint(const Math::Vector4* point)
{
    g_guidePointSet = point != nullptr;
    if (point != nullptr)
        g_guidePoint = *point;
}

bool GetGuidePoint(Math::Vector4* out)
{
    if (!g_guidePointSet || out == nullptr)
        return false;
    *out = g_guidePoint;
    return true;
}

}  // namespace Game::Ghost
