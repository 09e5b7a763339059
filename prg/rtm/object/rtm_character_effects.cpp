#include "rtm/object/rtm_character_effects.h"

#include <cstddef>
#include <cstring>

#include "effect/character/effect_character_slots.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/control/tool_effect_control_object.h"
#include "game/game_object.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Rtm {

namespace {

std::vector<RtmNamedEffectCall> g_namedEffectLog;
constexpr size_t kNamedEffectLogLimit = 64;

}  // namespace

bool IsRtmMaskEffect(const Effect::ModelEffectRecord& record)
{
    return std::strstr(record.name, "mask") != nullptr;
}

RtmEffectPlacement MakeRtmEffectPlacement(const Game::GameObject* target, const Effect::ModelEffectRecord& record)
{
    RtmEffectPlacement placement;
    placement.target = target;
    placement.joint = record.joint;
    placement.parameter = record.preRoll;
    placement.time = record.time;
    placement.offset = Math::Vector4{record.offset[0], record.offset[1], record.offset[2], 0.0f};
    placement.second = Math::Vector4{record.scale[0], record.scale[1], record.scale[2], 0.0f};
    placement.rotation = Math::Quaternion{record.rotation[0], record.rotation[1], record.rotation[2], record.rotation[3]};
    std::memcpy(placement.values, record.colour, sizeof placement.values);
    return placement;
}

Math::Matrix44 RtmEffectStartMatrix(const RtmEffectPlacement& placement)
{
    const float position[4] = {placement.offset.x, placement.offset.y, placement.offset.z, 1.0f};
    const float scale[4] = {placement.second.x, placement.second.y, placement.second.z, 1.0f};
    const float rotation[4] = {placement.rotation.x, placement.rotation.y, placement.rotation.z, placement.rotation.w};
    const Math::Matrix44 local = Effect::ToolLocalTransform(position, scale, rotation);
    if (placement.target == nullptr || placement.target->queries == nullptr)
        return local;
    return Math::MatrixMultiply(local, placement.target->GetJointMatrix(placement.joint));
}

int32_t CreateNamedEffect(int32_t kind, const std::string& name, const RtmEffectPlacement& placement)
{
    Effect::Manager* manager = Effect::Manager::GetInstance();
    int32_t slot = -1;
    int32_t index = -1;
    int32_t handle = -1;
    // A fixed effect reads its start record as a matrix: it gets one, never
    // the target object read as if it were a matrix.
    Math::Matrix44 start;
    const void* attach = placement.target;
    if (kind == Effect::kDefaultControlObject) {
        start = RtmEffectStartMatrix(placement);
        attach = &start;
    }
    if (manager->FindEffectByName(name.c_str(), 0, &slot, &index))
        handle = manager->CreateEffect(slot, attach, kind, 0, index);
    // Nothing takes the log in the game: it keeps the newest calls only.
    if (g_namedEffectLog.size() >= kNamedEffectLogLimit)
        g_namedEffectLog.erase(g_namedEffectLog.begin());
    g_namedEffectLog.push_back(RtmNamedEffectCall{kind, name, placement, handle});
    return handle;
}

std::vector<RtmNamedEffectCall> TakeNamedEffectLog()
{
    std::vector<RtmNamedEffectCall> taken;
    taken.swap(g_namedEffectLog);
    return taken;
}

}  // namespace Rtm
