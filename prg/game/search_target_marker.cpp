#include "game/search_target_marker.h"

#include <cmath>

#include "qmgl/core/math/trig.h"

namespace Game {

SearchTargetMarker::SearchTargetMarker(const SearchObject::SearchTargetEntry& entry)
    : targetHandle(entry.handle),
      targetId(entry.id),
      points{entry.points[0], entry.points[1], entry.points[2]},
      screen{},
      distance(entry.distance),
      viewAngle(entry.viewAngle),
      type(entry.type)
{
}

void SearchTargetMarker::Refresh(const SearchObject::SearchTargetEntry& entry)
{
    reset = entry.reset;
    for (int32_t i = 0; i < 3; ++i)
        points[i] = entry.points[i];
    distance = entry.distance;
    viewAngle = entry.viewAngle;
    type = entry.type;
}

void SearchTargetMarker::Update(const qmgl::CCamera* view)
{
    Hook();
    UpdateView(view);
}

bool SearchTargetMarker::HasAngleJump() const
{
    if (reset != 0)
        return true;
    return (previousOffset.x > Math::kHalfPi && offset.x < -Math::kHalfPi) || (previousOffset.x < -Math::kHalfPi && offset.x > Math::kHalfPi);
}

bool SearchTargetMarker::IsShown(float boxX, float boxY, bool enabled) const
{
    if (!enabled)
        return false;
    if (behind != 0)
        return true;
    for (const Math::Vector4& p : screen) {
        if (std::fabs(p.x) < boxX && std::fabs(p.y) < boxY)
            return false;
    }
    return true;
}

}  // namespace Game
