#include "character/motion/motion_objects.h"

#include "character/motion/joint_masks.h"
#include "character/motion/shape_motion_scheduler.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "qmx/data/name_index_table.h"
#include "system/resource/motion_package_resource.h"

namespace Animation {
namespace {

// A fade more than half done gives way to a new fade from the current
// motion; an earlier request keeps fading from the same source.
constexpr float kHalfFade = 0.5f;

float MotionLength(const Motion* motion)
{
    return motion != nullptr ? motion->GetDuration() : 0.0f;
}

}  // namespace

void PoseBufferMotionPose::BlendMotion(const Motion* motion, int32_t jointMapIndex,
                                       const uint8_t* mask, float time, float weight)
{
    if (m_pose != nullptr && motion != nullptr && mask != nullptr && jointMapIndex >= 0)
        m_pose->SampleG1AMasked(static_cast<uint32_t>(jointMapIndex), mask, motion, time, weight);
}

void BasicMotionObject::ResetRecord()
{
    m_motion = m_blendSource = m_pending = nullptr;
    m_time = m_sourceTime = 0.0f;
    m_blendDuration = m_blendRemaining = 0.0f;
    m_speed = 1.0f;
    m_pendingBlendDuration = m_pendingStartTime = 0.0f;
    m_pendingSpeed = 1.0f;
    m_loop = m_started = m_restarted = 0;
}

void BasicMotionObject::Request(const Motion* motion, float blendDuration, float startTime,
                                float speed)
{
    m_pending = motion;
    m_pendingBlendDuration = blendDuration;
    m_pendingStartTime = startTime;
    m_pendingSpeed = speed;
}

bool BasicMotionObject::ApplyPending()
{
    if (m_pending == nullptr)
        return false;
    const bool halfDone = m_blendDuration > 0.0f &&
                          (m_blendDuration - m_blendRemaining) / m_blendDuration > kHalfFade;
    if (m_blendSource == nullptr || !(m_blendRemaining > 0.0f) || halfDone) {
        m_blendSource = m_motion;
        m_sourceTime = m_time;
    }
    m_time = m_pendingStartTime;
    if (m_time > MotionLength(m_pending) || m_time < 0.0f)
        m_time = 0.0f;
    // Restarting the current motion without a fade leaves a running fade.
    if (m_pending != m_motion || m_pendingBlendDuration > 0.0f) {
        m_blendDuration = m_pendingBlendDuration;
        m_blendRemaining = m_pendingBlendDuration;
    }
    m_speed = m_pendingSpeed;
    m_motion = m_pending;
    m_started = 1;
    m_pending = nullptr;
    return true;
}

bool BasicMotionObject::Update(float blendStep, float playStep)
{
    if (m_pending != nullptr)
        ApplyPending();
    if (blendStep < 0.0f || m_motion == nullptr)
        return false;
    m_restarted = m_started;
    m_started = 0;
    const float remaining = (m_blendSource != nullptr ? m_blendRemaining : 0.0f) - blendStep;
    m_blendRemaining = remaining > 0.0f ? remaining : 0.0f;
    const float advance = playStep * m_speed;
    m_time += advance;
    const float length = MotionLength(m_motion);
    // One wrap per update, however large the step.
    if (advance >= 0.0f) {
        if (m_time > length) {
            if (m_loop != 0) {
                m_time -= length;
                m_restarted = 1;
            } else {
                m_time = length;
            }
        }
    } else if (m_time <= 0.0f) {
        if (m_loop != 0) {
            m_time += length;
            m_restarted = 1;
        } else {
            m_time = 0.0f;
        }
    }
    return true;
}

void BasicMotionObject::ApplyToModel(const Graphics::ModelReference& reference) const
{
    if (reference.model == nullptr || m_motion == nullptr || reference.operations == nullptr)
        return;
    const Graphics::ModelOperationTable& operations = *reference.operations;
    if (m_motion->GetKind() == kShapeMotionKind) {
        Character::PostShapeMotionJob(&reference, m_motion, m_time);
        return;
    }
    if (m_blendSource != nullptr && m_blendRemaining > 0.0f) {
        if (operations.blendMotions != nullptr) {
            const float weight = (m_blendDuration - m_blendRemaining) / m_blendDuration;
            operations.blendMotions(reference.model, m_blendSource, m_motion, m_sourceTime, m_time,
                                    weight, Character::GetJointMask(Character::JointMask::kCrossfade));
        }
        return;
    }
    if (operations.setMotion != nullptr)
        operations.setMotion(reference.model, m_motion, m_time);
}

float BasicMotionObject::GetBlendRemaining() const
{
    return m_motion != nullptr && m_blendSource != nullptr ? m_blendRemaining : 0.0f;
}

float BasicMotionObject::GetLength() const
{
    return MotionLength(m_motion);
}

bool BasicMotionObject::IsAtEnd(float step, float margin) const
{
    if (m_loop != 0)
        return false;
    if (m_motion == nullptr)
        return true;
    if (step * m_speed >= 0.0f)
        return m_time + margin >= MotionLength(m_motion);
    return m_time == 0.0f;
}

bool MotionObject::SetMotion(const Motion* motion, float blendDuration, float startTime,
                             float speed)
{
    if (motion == nullptr)
        return false;
    Request(motion, blendDuration, startTime, speed);
    return true;
}

int32_t MotionObject::FindMotionIndex(const char* name, size_t length) const
{
    if (m_package == nullptr || (name == nullptr && length != 0))
        return -1;
    const qmx::data::NameIndexTable& table = m_package->GetNameIndex();
    if (table.slotCount == 0)
        return -1;
    const qmx::data::ByteRange strings = qmx::data::NameIndexTable::GetDataAfterSlots(table);
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry,
                                                     &strings};
    const qmx::data::NameIndexTable::Result found =
        qmx::data::NameIndexTable::Find(table, qmx::data::Name{name, length}, compare);
    // The entry comes from the file: one past the motions is none.
    if (!qmx::data::NameIndexTable::IsFound(found) || found.entry >= m_package->GetAnimationCount())
        return -1;
    return static_cast<int32_t>(found.entry);
}

bool MotionObject::SetMotionByName(const char* name, size_t length, float blendDuration,
                                   float startTime, float speed)
{
    const int32_t index = FindMotionIndex(name, length);
    return index >= 0 && SetMotionByIndex(index, blendDuration, startTime, speed);
}

bool MotionObject::SetMotionByIndex(int32_t index, float blendDuration, float startTime,
                                    float speed)
{
    if (m_package == nullptr || index < 0)
        return false;
    return SetMotion(m_package->GetAnimation(static_cast<uint64_t>(index)), blendDuration,
                     startTime, speed);
}

bool ShapeMotionObject::SetMotionByName(const char* name, size_t length, float blendDuration,
                                        float startTime, float speed)
{
    if (!MotionObject::SetMotionByName(name, length, blendDuration, startTime, speed))
        return false;
    m_name.assign(name, length);
    return true;
}

}  // namespace Animation

namespace Character {
namespace {

// Where models read the frame's time step: kinds 0 and 2 share one field.
float g_timeStepPlain = 0.0f;
float g_timeStepCloth = 0.0f;
float g_timeStepClothFacial = 0.0f;

float* ModelTimeStepField(int32_t kind)
{
    switch (kind) {
    case 0:
    case 2: return &g_timeStepPlain;
    case 1: return &g_timeStepCloth;
    case 3: return &g_timeStepClothFacial;
    default: return nullptr;
    }
}

}  // namespace

BlendMotionObject::BlendMotionObject(int32_t mode, const System::MotionPackageResource* package)
    : MotionObject(package), m_mode(mode)
{
    BuildBlendMode3Mask();
}

void BlendMotionObject::Apply(Animation::IMotionPose* pose)
{
    if (m_motion == nullptr)
        return;
    if (m_weight <= kMinimumWeight) {
        m_weight = 0.0f;
        return;
    }
    const uint8_t* mask = GetBlendModeMask(m_mode);
    if (mask == nullptr || pose == nullptr)
        return;
    pose->BlendMotion(m_motion, 0, mask, m_time, m_weight);
}

void BlendMotionObject::ApproachWeight(float target, float rate)
{
    m_weight = (1.0f - rate) * m_weight + rate * target;
    if (m_weight < kWeightFloor)
        m_weight = 0.0f;
}

void ReleaseModelReferences(Graphics::ModelReference* references, size_t count,
                            qmgl::IMemoryAllocator* arrayAllocator)
{
    if (references == nullptr || count == 0)
        return;
    for (size_t i = count; i-- > 0;) {
        Graphics::ModelReference& reference = references[i];
        if (reference.model == nullptr)
            continue;
        if (reference.operations != nullptr && reference.operations->release != nullptr)
            reference.operations->release(reference.model);
        if (reference.allocator != nullptr)
            reference.allocator->Free(reference.model);
        reference.model = nullptr;
    }
    if (arrayAllocator != nullptr)
        arrayAllocator->Free(references);
}

void SetModelTimeStep(int32_t kind, float timeStep)
{
    if (float* field = ModelTimeStepField(kind))
        *field = timeStep;
}

float GetModelTimeStep(int32_t kind)
{
    const float* field = ModelTimeStepField(kind);
    return field != nullptr ? *field : 0.0f;
}

}  // namespace Character
