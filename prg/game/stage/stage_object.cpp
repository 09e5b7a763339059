#include "game/stage/stage_object.h"

#include <cmath>
#include <string>

#include "game/stage/stage_collision_set.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/model/stage_model_node.h"

namespace Stage {

namespace {

// Rows shorter than this (squared) are kept as given by SetAxes.
constexpr float kMinimumAxisLengthSquared = 0.0000119209f;

bool BoundUsesStatic(const StageObject*)
{
    return false;
}

void BoundWrites(const StageObject* owner, Math::Matrix44* out)
{
    if (owner != nullptr)
        *out = owner->GetWorldMatrix();
}

float BoundAlpha(const StageObject* owner)
{
    return owner != nullptr ? owner->alpha : 1.0f;
}

const StageEntryOwnerInterface kBoundEntryOwner = {&BoundUsesStatic, &BoundWrites, &BoundAlpha};

}  // namespace

uint32_t StageObjectKeyWordCount(const uint32_t* key)
{
    return key != nullptr ? key[0] >> 27 : 0;
}

int32_t StageMotionObject::FindMotion(std::string_view name) const
{
    if (GetPackage() == nullptr)
        return -1;
    std::string full;
    full.reserve(m_name.size() + 1 + name.size());
    full.append(m_name).append(1, '.').append(name);
    return FindMotionIndex(full.data(), full.size());
}

bool StageMotionObject::Start(int32_t index, float startTime, float speed)
{
    if (!SetMotionByIndex(index, 0.0f, startTime, speed))
        return false;
    m_playing = true;
    return true;
}

StageObject::StageObject(uint64_t handleValue, StageModelEntry* boundEntry)
    : handle(handleValue), entry(boundEntry), collision(CollisionSet::Empty())
{
    matrix = ScaledTransform(nullptr);
    scale = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    if (entry == nullptr)
        return;
    if (const StageTransformRecord* record = entry->transform) {
        for (int i = 0; i < 4; ++i)
            matrix.r[i] = Math::Vector4{record->matrix[i * 4], record->matrix[i * 4 + 1], record->matrix[i * 4 + 2],
                                        record->matrix[i * 4 + 3]};
        scale = Math::Vector4{record->scale[0], record->scale[1], record->scale[2], record->scale[3]};
    }
    entry->owner = this;
    entry->ownerInterface = &kBoundEntryOwner;
}

StageObject::~StageObject()
{
    if (entry != nullptr && entry->owner == this) {
        entry->owner = nullptr;
        entry->ownerInterface = &kUnboundEntryOwner;
    }
}

Math::Vector4 StageObject::GetPosition() const
{
    return matrix.r[3];
}

bool StageObject::GetJointMatrix(int32_t joint, Math::Matrix44* out) const
{
    if (entry == nullptr || !entry->HasModel() || entry->model.operations->getJointMatrix == nullptr)
        return false;
    return entry->model.operations->getJointMatrix(entry->model.model, joint, out);
}

Math::Vector4 StageObject::GetJointPosition(int32_t joint) const
{
    Math::Matrix44 m;
    if (GetJointMatrix(joint, &m))
        return m.r[3];
    return matrix.r[3];
}

Math::Matrix44 StageObject::GetWorldMatrix() const
{
    Math::Matrix44 m = matrix;
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; ++i) {
        m.r[i].x *= s[i];
        m.r[i].y *= s[i];
        m.r[i].z *= s[i];
        m.r[i].w *= s[i];
    }
    return m;
}

void StageObject::SetRotation(const Math::Matrix44& m)
{
    for (int i = 0; i < 3; ++i) {
        matrix.r[i].x = m.r[i].x;
        matrix.r[i].y = m.r[i].y;
        matrix.r[i].z = m.r[i].z;
    }
}

void StageObject::SetAxes(const Math::Vector4 rows[3])
{
    float lengths[3];
    for (int i = 0; i < 3; ++i) {
        const Math::Vector4& r = rows[i];
        const float squared = r.x * r.x + r.y * r.y + r.z * r.z;
        lengths[i] = std::sqrt(squared);
        Math::Vector4 stored = r;
        if (squared >= kMinimumAxisLengthSquared) {
            stored.x = r.x / lengths[i];
            stored.y = r.y / lengths[i];
            stored.z = r.z / lengths[i];
        }
        matrix.r[i] = Math::Vector4{stored.x, stored.y, stored.z, matrix.r[i].w};
    }
    scale = Math::Vector4{lengths[0], lengths[1], lengths[2], 0.0f};
}

}  // namespace Stage
