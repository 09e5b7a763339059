#include "rtm/object/rtm_character_effects.h"

#include <cstddef>
#include <cstring>

#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/tool_effect_control_object.h"
#include "game/game_object.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Rtm {

namespace {

constexpr uint64_t kNameOffset = 16;
constexpr uint64_t kNameBytes = 64;
constexpr float kRotationScale = 10000.0f;
constexpr float kOffsetScale = 100.0f;
constexpr float kTimeScale = 60.0f;

std::vector<RtmNamedEffectCall> g_namedEffectLog;
constexpr size_t kNamedEffectLogLimit = 64;

int16_t RecordI16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

Math::Vector4 Vector3Of(const uint8_t* p, float scale)
{
    return Math::Vector4{RecordI16(p) / scale, RecordI16(p + 2) / scale, RecordI16(p + 4) / scale, 0.0f};
}

}  // namespace

void ReadRtmEffectRecords(const uint8_t* data, uint64_t size, std::vector<RtmEffectRecord>* out)
{
    out->clear();
    if (data == nullptr)
        return;
    const uint64_t count = size / kRtmEffectRecordBytes;
    out->resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * kRtmEffectRecordBytes;
        RtmEffectRecord& r = (*out)[i];
        r.rotation = Math::Quaternion{RecordI16(p) / kRotationScale, RecordI16(p + 2) / kRotationScale,
                                      RecordI16(p + 4) / kRotationScale, RecordI16(p + 6) / kRotationScale};
        r.offset = Vector3Of(p + 8, kOffsetScale);
        r.joint = RecordI16(p + 14) == 0 ? p[93] : RecordI16(p + 92);
        const char* name = reinterpret_cast<const char*>(p + kNameOffset);
        r.name.assign(name, strnlen(name, kNameBytes));
        r.second = Vector3Of(p + 80, kOffsetScale);
        r.time = static_cast<float>(static_cast<uint16_t>(p[88] | (p[89] << 8))) / kTimeScale;
        r.parameter = static_cast<int8_t>(p[91]);
        for (int k = 0; k < 4; ++k)
            r.values[k] = RecordI16(p + 104 + 2 * k);
    }
}

RtmEffectPlacement MakeRtmEffectPlacement(const Game::GameObject* target, const RtmEffectRecord& record)
{
    RtmEffectPlacement placement;
    placement.target = target;
    placement.joint = record.joint;
    placement.parameter = record.parameter;
    placement.time = record.time;
    placement.offset = record.offset;
    placement.second = record.second;
    placement.rotation = record.rotation;
    std::memcpy(placement.values, record.values, sizeof placement.values);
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
