#include "rtm/rtm_effect_timeline.h"

#include <cmath>
#include <cstring>

#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/control/tool_effect_control_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_event_player.h"
#include "rtm/object/rtm_object.h"
#include "system/milestone_report.h"

namespace Rtm {

namespace {

constexpr uint64_t kRangeBytes = 8;
constexpr float kMinimumScale = 0.001f;  // shorter scales mean "not given"
constexpr float kColourUnits = 255.0f;

Math::Vector4 ReadVector(qmgl::CByteArrayInputStream* c)
{
    Math::Vector4 v;
    v.x = c->ReadF32();
    v.y = c->ReadF32();
    v.z = c->ReadF32();
    v.w = c->ReadF32();
    return v;
}

void Put(float out[4], const Math::Vector4& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

// The effect of that name from the first data slot holding it; -1 when
// no slot has it or the kind refuses.
int32_t CreateByName(const char* name, int32_t kind, const void* record)
{
    Effect::Manager* manager = Effect::Manager::GetInstance();
    int32_t slot = -1;
    int32_t index = -1;
    if (!manager->FindEffectByName(name, 0, &slot, &index))
        return -1;
    return manager->CreateEffect(slot, record, kind, 0, index);
}

// Tells where an effect the manager took starts.
void ReportStart(const RtmEffectDescription& d, int32_t handle)
{
    if (handle == -1)
        return;
    if (d.objectId >= 0)
        System::ReportMilestone("cutscene: effect %s starts on object %d", d.name.c_str(),
                                static_cast<int>(d.objectId));
    else
        System::ReportMilestone("cutscene: effect %s starts in the event's space", d.name.c_str());
}

}  // namespace

int32_t RtmEffectColourLane(float component)
{
    return component > 0.0f ? static_cast<int32_t>(component * kColourUnits) : -1;
}

Math::Quaternion RtmEffectRotation(const Math::Quaternion& description, const Math::Matrix44& origin)
{
    Math::Quaternion b;
    Math::QuaternionFromRotationRows(&b, origin);
    // The product applies its second argument first: the description's
    // rotation, then the origin's.
    return Math::QuaternionMultiply(b, description);
}

void RtmEffectTimeline::Setup(const RtmBlock& block)
{
    m_description = RtmEffectDescription{};
    m_ranges.clear();
    RtmTable table;
    if (!table.Open(block) || table.Count() < 2)
        return;
    const RtmBlock description = table.Entry(0);
    if (description.size < kRtmEffectDescriptionBytes)
        return;
    qmgl::CByteArrayInputStream c;
    c.Open(description.data, 0, description.size);
    RtmEffectDescription& d = m_description;
    d.position = ReadVector(&c);
    d.rotation = ReadVector(&c);
    d.scale = ReadVector(&c);
    if (std::sqrt(d.scale.x * d.scale.x + d.scale.y * d.scale.y + d.scale.z * d.scale.z) < kMinimumScale)
        d.scale = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    // The name field carries no guaranteed NUL.
    const char* name = reinterpret_cast<const char*>(c.ReadBytes(kRtmEffectNameBytes));
    d.name.assign(name, strnlen(name, kRtmEffectNameBytes));
    d.colour = ReadVector(&c);
    d.parameters[0] = c.ReadI32();
    d.parameters[1] = c.ReadI32();
    d.attachParameter = c.ReadF32();
    d.objectId = c.ReadI16();
    d.placement = c.ReadI16();

    const RtmBlock ranges = table.Entry(1);
    qmgl::CByteArrayInputStream r;
    if (!r.Open(ranges.data, 0, ranges.size))
        return;
    const uint64_t count = ranges.size / kRangeBytes;
    m_ranges.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        RtmEffectRange range;
        range.start = r.ReadF32();
        range.end = range.start + r.ReadF32();
        m_ranges.push_back(range);
    }
}

void RtmEffectTimeline::StartEffect()
{
    Reset();
    const RtmEffectDescription& d = m_description;
    if (d.name.empty())
        return;
    const bool sb = d.name.find("_SB") != std::string::npos;
    const bool hm = d.name.find("_HM") != std::string::npos;
    Effect::ToolAttachEffectParam attached;
    Effect::ToolEffectParam& tool = attached.tool;
    tool.preRoll = d.parameters[0];
    tool.fadeLength = d.parameters[1];
    Put(tool.scale, Math::Vector4{d.scale.x, d.scale.y, d.scale.z, 0.0f});
    const Math::Vector4 colour = d.colour;
    tool.colour[0] = RtmEffectColourLane(colour.x);
    tool.colour[1] = RtmEffectColourLane(colour.y);
    tool.colour[2] = RtmEffectColourLane(colour.z);
    tool.colour[3] = RtmEffectColourLane(colour.w);
    if (d.objectId >= 0) {
        RtmObject* object =
            m_player != nullptr ? m_player->FindObjectByShortId(static_cast<uint16_t>(d.objectId)) : nullptr;
        // An object that does not exist has nothing to start on.
        if (object == nullptr)
            return;
        attached.target = object;
        attached.joint = static_cast<int32_t>(d.attachParameter);
        tool.secondQueue = sb ? 1 : 0;
        Put(tool.position, Math::Vector4{d.position.x, d.position.y, d.position.z, 0.0f});
        Put(tool.rotation, d.rotation);
        m_handle = CreateByName(d.name.c_str(),
                                hm ? Effect::kToolAttachHeightmapEffectControlObject
                                   : Effect::kToolAttachEffectControlObject,
                                &attached);
        ReportStart(d, m_handle);
        return;
    }
    const Math::Matrix44 origin = m_origin != nullptr ? *m_origin : Math::IdentityMatrix();
    const Math::Vector4* o = origin.r;
    const Math::Vector4 p{d.position.x * o[0].x + d.position.y * o[1].x + d.position.z * o[2].x + o[3].x,
                          d.position.x * o[0].y + d.position.y * o[1].y + d.position.z * o[2].y + o[3].y,
                          d.position.x * o[0].z + d.position.y * o[1].z + d.position.z * o[2].z + o[3].z,
                          d.position.x * o[0].w + d.position.y * o[1].w + d.position.z * o[2].w + o[3].w};
    Put(tool.position, p);
    Put(tool.rotation, RtmEffectRotation(d.rotation, origin));
    if (d.placement == 1) {
        attached.target = nullptr;
        attached.joint = 0;
        tool.secondQueue = 0;
        m_handle = CreateByName(d.name.c_str(), Effect::kToolAttachCameraEffectControlObject, &attached);
        ReportStart(d, m_handle);
        return;
    }
    tool.secondQueue = sb ? 1 : 0;
    m_handle = CreateByName(d.name.c_str(),
                            hm ? Effect::kToolHeightmapEffectControlObject : Effect::kToolEffectControlObject, &tool);
    ReportStart(d, m_handle);
}

void RtmEffectTimeline::Update(float frame, float step)
{
    for (const RtmEffectRange& range : m_ranges) {
        if (IsInRtmWindow(range.start, frame, step) && range.start >= -1.0f) {
            StartEffect();
            return;
        }
        if (IsInRtmWindow(range.end, frame, step) && range.end >= -1.0f && m_handle != -1) {
            Effect::Manager::GetInstance()->DestroyEffect(m_handle);
            m_handle = -1;
        }
    }
}

void RtmEffectTimeline::Reset()
{
    if (m_handle == -1)
        return;
    Effect::Manager::GetInstance()->DestroyEffect(m_handle);
    m_handle = -1;
}

void RtmEffectTimeline::Release()
{
    Reset();
    m_origin = nullptr;
    m_ranges.clear();
    ClearPreparing();
}

}  // namespace Rtm
