#include "character/work/ghost_trace_work.h"

#include "character/character_draw.h"
#include "character/model/model_joints.h"
#include "graphics/frame/render_frame.h"

namespace Character {
namespace {

constexpr int32_t kTraceJoint = 2;

}  // namespace

const WorkTypeDescriptor GhostTraceWork::kDescriptor{&kRootWorkDescriptor, &GhostTraceWork::kDescriptor};

void GhostTraceWork::Draw(Graphics::RenderFrame* frame, CharacterObject* character)
{
    CharacterWork::Draw(frame, character);
    Math::Matrix44 joint;
    if (frame == nullptr || character == nullptr || !ReadJointMatrix(ModelOf(*character), kTraceJoint, &joint))
        return;
    const Math::Vector4& o = traceOffset;
    const Math::Vector4& r0 = joint.r[0];
    const Math::Vector4& r1 = joint.r[1];
    const Math::Vector4& r2 = joint.r[2];
    const Math::Vector4& r3 = joint.r[3];
    Graphics::GhostTraceRecord record;
    record.point = Math::Vector4{o.x * r0.x + o.y * r1.x + o.z * r2.x + r3.x, o.x * r0.y + o.y * r1.y + o.z * r2.y + r3.y,
                                 o.x * r0.z + o.y * r1.z + o.z * r2.z + r3.z, o.x * r0.w + o.y * r1.w + o.z * r2.w + r3.w};
    const float opacity = character->GetOpacity();
    record.colour = Math::Vector4{traceColour.x * opacity, traceColour.y * opacity, traceColour.z * opacity,
                                  traceColour.w * opacity};
    for (int i = 0; i < 3; ++i)
        record.parameters[i] = traceParameters[i];
    frame->ghostTraceQueue.push_back(record);
}

}  // namespace Character
