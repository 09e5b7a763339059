#include "game/search_target_marker.h"

#include <cmath>

#include "game/story/search/search_object.h"
#include "qmgl/core/math/trig.h"

namespace Game {

SearchTargetMarker::SearchTargetMarker(const SearchTarget& record)
    : key(record.key),
      hintId(record.hintId),
      points{record.positions[0], record.positions[1], record.positions[2]},
      screen{},
      distance(record.distance),
      viewAngle(record.angle),
      type(record.extra)
{
}

void SearchTargetMarker::Refresh(const SearchTarget& record)
{
    reset = record.raiseChanged;
    for (int32_t i = 0; i < 3; ++i)
        points[i] = record.positions[i];
    distance = record.distance;
    viewAngle = record.angle;
    type = record.extra;
}

void SearchTargetMarker::Update(const qmgl::CCamera* view)
{
    Hook();
    UpdateView(view);
}

bool SearchTargetMarker::HasAngleWrapped() const
{
    if (reset != 0)
        return true;
    return (previousOffset.x > Math::kHalfPi && offset.x < -Math::kHalfPi) || (previousOffset.x < -Math::kHalfPi && offset.x > Math::kHalfPi);
}

bool SearchTargetMarker::IsOutsideRect(float halfX, float halfY, bool check) const
{
    if (!check)
        return false;
    if (behind != 0)
        return true;
    for (const Math::Vector4& p : screen) {
        if (std::fabs(p.x) < halfX && std::fabs(p.y) < halfY)
            return false;
    }
    return true;
}

}  // namespace Game
