// Filling a touch request from the touch tables, and the roll of the ghost
// hand that may appear during the touch.
#include "game/touch/touch_request.h"

#include <algorithm>

#include "game/touch/touch_tables.h"

namespace Game::Touchmode {
namespace {

// Wetness raises the chance of a group that can spawn at all by this much per unit.
constexpr float kWetnessChance = 0.2f;

Math::Vector4 Direction(float x, float y, float z) { return Math::Vector4{x, y, z, 0.0f}; }
Math::Vector4 Direction(const float (&v)[3]) { return Direction(v[0], v[1], v[2]); }

void CopyView(TouchView& out, const TouchTableView& row)
{
    out.eye = Direction(row.eyeX, row.eyeY, row.eyeZ);
    out.target = Direction(row.targetX, row.targetY, row.targetZ);
    out.roll = row.roll;
    if (row.fieldOfView > 0.0f)
        out.fieldOfView = row.fieldOfView;
}

bool IsZeroView(const TouchTableView& row)
{
    return row.eyeX == 0.0f && row.eyeY == 0.0f && row.eyeZ == 0.0f && row.targetX == 0.0f &&
           row.targetY == 0.0f && row.targetZ == 0.0f;
}

// The helper kind a group rolls for an entry with `cancelCount` cancels; -1 for none.
int32_t RollHelperKind(const HelperGroup& group, int32_t cancelCount, const HelperRollSource& roll)
{
    const float scale = static_cast<float>(kChanceScale);
    const float base = static_cast<float>(group.baseChance) / scale;
    float chance = static_cast<float>(group.chancePerCancel) / scale * static_cast<float>(cancelCount) + base;
    if (base > 0.0f)
        chance += kWetnessChance * roll.wetness;
    chance = std::clamp(chance, 0.0f, 1.0f);
    if (!(roll.random(roll.user) < chance))
        return -1;
    int32_t count = 0;
    while (count < kHelperKindListLength && group.kinds[count] != kHelperKindListEnd)
        ++count;
    if (count == 0)
        return -1;
    const int32_t pick = static_cast<int32_t>(roll.random(roll.user) * static_cast<float>(count));
    return group.kinds[std::min(pick, count - 1)];
}

void RollHelper(TouchRequest& request, int32_t groupIndex, const TouchEntryState& state,
                const HelperRollSource& roll)
{
    const HelperGroup* group = GetHelperGroup(groupIndex);
    if (group == nullptr || group->helperId == 0 || !state.helperAllowed)
        return;
    const HelperKind* kind = GetHelperKind(RollHelperKind(*group, state.cancelCount, roll));
    if (kind == nullptr)
        return;
    request.helperId = group->helperId;
    request.helperDelay = kind->delay;
    request.helperMotionValue = kind->motionValue;
    request.helperOffset = Math::Vector4{kind->offset[0], kind->offset[1], kind->offset[2], 1.0f};
    request.helperRotation = Direction(kind->rotation);
}

}  // namespace

void BuildTouchRequest(TouchRequest& request, int32_t entryIndex, const TouchEntryDef& definition,
                       const TouchArea& area, const TouchPoseDef& pose, const TouchCameraDef& camera,
                       const TouchViewDef& view, const TouchTargetDef& target, const TouchEntryState& state,
                       const HelperRollSource& roll)
{
    request.areaCentre = Direction(area.x, area.y, area.z);
    request.targetPoint = Direction(target.target);
    request.touchRotation = Direction(pose.touchRotation);
    request.playerOffset = Direction(pose.playerOffset);
    request.endPosition = Direction(pose.endPosition);
    request.endRotation = Direction(pose.endRotation);
    request.times[0] = definition.time1;
    request.times[1] = definition.time2;
    request.times[2] = definition.time3;

    request.cameraMotionA = camera.motionA;
    request.cameraMotionB = camera.motionB;
    // A camera row without a first view leaves every view and ease at its default.
    if (!IsZeroView(camera.view1)) {
        CopyView(request.views[0], camera.view1);
        CopyView(request.views[1], camera.view2);
        for (int32_t n = 0; n < 3; ++n) {
            CopyView(request.views[2 + n], view.groups[n].view);
            request.eases[n] = view.groups[n].ease;
        }
    }

    request.zone = definition.zone;
    request.entryIndex = entryIndex;
    request.kind = definition.kind;

    RollHelper(request, definition.helperGroup, state, roll);
}

}  // namespace Game::Touchmode
