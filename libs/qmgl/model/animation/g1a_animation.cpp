#include "qmgl/model/animation/g1a_animation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/animation/g1a_curve.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

namespace {

constexpr uint32_t kG1AMagic = 0x4731415F;         // "_A1G" read as a word
constexpr uint32_t kFirstVersion = 0x30303432;     // "0042" stored reversed
constexpr uint32_t kLastVersion = 0x30303435;      // "0045"
constexpr uint64_t kGroupTableStart = 32;
constexpr uint64_t kDurationOffset = 16;
constexpr uint64_t kImageAddressOffset = 24;

int32_t G1AWordAt(const uint8_t* at)
{
    int32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

uint16_t G1AHalfAt(const uint8_t* at)
{
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The curves a track type holds; 0 for types without curves or unknown ones.
uint32_t CurveCount(int32_t type)
{
    switch (type) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 6;
    case 4: return 7;
    case 5: return 9;
    case 6: return 10;
    case 7: return 6;
    case 8: return 7;
    case 101: return 8;
    case 102: return 9;
    case 201: return 6;
    case 202: return 13;
    case 203: return 18;
    case 401: return 1;
    default: return 0;
    }
}

// [start, start + bytes) inside [0, size)? All in 64 bits, start may be negative.
bool InsideG1A(int64_t start, uint64_t bytes, uint64_t size)
{
    return start >= 0 && static_cast<uint64_t>(start) <= size && bytes <= size - static_cast<uint64_t>(start);
}

bool ValidateRecord(const uint8_t* image, uint64_t size, int64_t record)
{
    if (!InsideG1A(record, 4, size))
        return false;
    const uint32_t curves = CurveCount(G1AWordAt(image + record));
    if (!InsideG1A(record, 4 + 8 * uint64_t{curves}, size))
        return false;
    for (uint32_t c = 0; c < curves; ++c) {
        const int32_t keys = G1AWordAt(image + record + 4 + 8 * c);
        if (keys < 0)
            return false;
        const int64_t data = record + 16 * int64_t{G1AWordAt(image + record + 8 + 8 * c)};
        if (!InsideG1A(data, 20 * uint64_t(uint32_t(keys)), size))
            return false;
    }
    return true;
}

// Counts the groups (the table ends at a zero word or where the lowest group
// starts) and checks each.
bool ValidateGroups(const uint8_t* image, uint64_t size, uint32_t* groupCount)
{
    uint64_t tableEnd = size;
    uint32_t count = 0;
    for (uint64_t at = kGroupTableStart; at + 4 <= tableEnd && count < kG1AMaxGroups; at += 4, ++count) {
        const int32_t word = G1AWordAt(image + at);
        // A group at offset 0 would be the table itself: the padding after
        // the last entry.
        if (word == 0)
            break;
        const int64_t group = int64_t(kGroupTableStart) + 16 * int64_t{word};
        if (group <= int64_t(at) || !InsideG1A(group, 4, size))
            return false;
        const uint32_t entries = G1AHalfAt(image + group);
        if (!InsideG1A(group, 4 + 8 * uint64_t{entries}, size))
            return false;
        for (uint32_t e = 0; e < entries; ++e) {
            const int64_t record = group + 16 * int64_t{G1AWordAt(image + group + 8 + 8 * e)};
            if (!ValidateRecord(image, size, record))
                return false;
        }
        if (static_cast<uint64_t>(group) < tableEnd)
            tableEnd = static_cast<uint64_t>(group);
    }
    *groupCount = count;
    return true;
}

void NormalizeG1A(float* v, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += v[i] * v[i];
    const float length = std::sqrt(sum);
    for (uint32_t i = 0; i < n; ++i)
        v[i] /= length;
}

void EvaluateCurvesInto(float* out, const uint8_t* record, uint32_t first, uint32_t count, float time)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = EvaluateCurve(record, first + i, time);
}

}  // namespace

CG1AAnimation::CG1AAnimation(IMemoryAllocator* allocator, uint8_t* image, uint64_t imageSize, uint32_t groupCount)
    : m_allocator(allocator), m_image(image), m_imageSize(imageSize), m_groupCount(groupCount)
{
}

void CG1AAnimation::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    uint8_t* block = m_image;
    this->~CG1AAnimation();
    allocator->Free(block);
}

float CG1AAnimation::GetDuration() const
{
    float duration = 0.0f;
    std::memcpy(&duration, m_image + kDurationOffset, sizeof(duration));
    return duration;
}

const uint8_t* CG1AAnimation::Group(uint32_t group) const
{
    if (group >= m_groupCount)
        return nullptr;
    return m_image + kGroupTableStart + 16 * int64_t{G1AWordAt(m_image + kGroupTableStart + 4 * uint64_t{group})};
}

uint32_t CG1AAnimation::GetEntryCount(uint32_t group) const
{
    const uint8_t* start = Group(group);
    return start != nullptr ? G1AHalfAt(start) : 0;
}

int32_t CG1AAnimation::GetEntryId(uint32_t group, uint32_t entry) const
{
    if (entry >= GetEntryCount(group))
        return 0;
    return G1AWordAt(Group(group) + 4 + 8 * uint64_t{entry});
}

const uint8_t* CG1AAnimation::GetTrackRecord(uint32_t group, uint32_t entry) const
{
    if (entry >= GetEntryCount(group))
        return nullptr;
    const uint8_t* start = Group(group);
    return start + 16 * int64_t{G1AWordAt(start + 8 + 8 * uint64_t{entry})};
}

const uint8_t* CG1AAnimation::TrackOfType(uint32_t group, uint32_t entry, int32_t type) const
{
    const uint8_t* record = GetTrackRecord(group, entry);
    return record != nullptr && G1AWordAt(record) == type ? record : nullptr;
}

float CG1AAnimation::ClampTime(float time) const
{
    const float duration = GetDuration();
    if (!(time > 0.0f))
        return 0.0f;
    return time < duration ? time : duration;
}

bool CG1AAnimation::SampleJoint(S_G1A_JOINT_TRANSFORM* out, const CG1MModel* model, uint32_t skeletonIndex,
                                uint32_t group, float time, int32_t jointId) const
{
    time = ClampTime(time);
    const uint32_t entries = GetEntryCount(group);
    const uint8_t* record = nullptr;
    for (uint32_t e = 0; e < entries && record == nullptr; ++e) {
        if (GetEntryId(group, e) == jointId)
            record = GetTrackRecord(group, e);
    }
    if (record == nullptr || model == nullptr || model->GetSkeletons() == nullptr ||
        skeletonIndex >= model->GetSkeletons()->count)
        return false;
    const S_G1M_SKELETON_ENTRY& skeleton = (*model->GetSkeletons())[skeletonIndex];
    if (jointId < 0 || jointId >= skeleton.header->idCount)
        return false;
    const int16_t joint = skeleton.header->Ids()[jointId];
    // The skeleton's own count bounds the map's answer too.
    if (joint < 0 || joint >= skeleton.header->jointCount)
        return false;
    S_G1A_JOINT_STATE state{};
    const bool quaternion = EvaluateJointTrack(&state, record, &skeleton.joints[joint], time);
    // A record of another kind yields the rest values, but no sample.
    const bool jointTrack = G1AWordAt(record) >= 0 && G1AWordAt(record) <= 8;
    std::memcpy(out->scale, state.scalePointer, sizeof(out->scale));
    std::memcpy(out->rotation, state.rotationPointer, sizeof(out->rotation));
    std::memcpy(out->translation, state.translationPointer, sizeof(out->translation));
    // Callers take the rotation as a quaternion (a root's turn, a chain of
    // joints): a track of angles is turned into one, in the order the pose
    // composes angles. Read as a quaternion, angles past about 0.7 rad
    // flip the joint by half a turn.
    if (jointTrack && !quaternion) {
        Math::Quaternion q;
        Math::QuaternionFromEuler(&q, Math::Vector4{state.rotation[0], state.rotation[1], state.rotation[2], 0.0f});
        out->rotation[0] = q.x;
        out->rotation[1] = q.y;
        out->rotation[2] = q.z;
        out->rotation[3] = q.w;
    }
    return jointTrack;
}

void CG1AAnimation::EvaluateCamera(uint32_t group, float* eye3, float* target3, float* roll, float* fieldOfView,
                                   float* additional, uint32_t entry, float time) const
{
    const uint8_t* record = TrackOfType(group, entry, 101);
    const bool withAdditional = record == nullptr && (record = TrackOfType(group, entry, 102)) != nullptr;
    if (record == nullptr)
        return;
    EvaluateCurvesInto(eye3, record, 0, 3, time);
    EvaluateCurvesInto(target3, record, 3, 3, time);
    *roll = EvaluateCurve(record, 6, time);
    *fieldOfView = EvaluateCurve(record, 7, time);
    if (withAdditional && additional != nullptr)
        *additional = EvaluateCurve(record, 8, time);
}

void CG1AAnimation::EvaluateDirectionalLight(uint32_t group, float* record32, uint32_t entry, float time) const
{
    const uint8_t* record = TrackOfType(group, entry, 201);
    if (record == nullptr)
        return;
    EvaluateCurvesInto(record32, record, 0, 3, time);
    NormalizeG1A(record32, 3);
    record32[3] = 0.0f;
    EvaluateCurvesInto(record32 + 4, record, 3, 3, time);
}

void CG1AAnimation::EvaluateLight64(uint32_t group, float* record64, uint32_t entry, float time) const
{
    const uint8_t* record = TrackOfType(group, entry, 202);
    if (record == nullptr)
        return;
    EvaluateCurvesInto(record64, record, 0, 3, time);
    EvaluateCurvesInto(record64 + 4, record, 3, 3, time);
    EvaluateCurvesInto(record64 + 8, record, 6, 3, time);
    EvaluateCurvesInto(record64 + 12, record, 9, 4, time);
}

void CG1AAnimation::EvaluateLight96(uint32_t group, float* record96, uint32_t entry, float time) const
{
    const uint8_t* record = TrackOfType(group, entry, 203);
    if (record == nullptr)
        return;
    EvaluateCurvesInto(record96, record, 0, 3, time);
    EvaluateCurvesInto(record96 + 4, record, 3, 3, time);
    NormalizeG1A(record96 + 4, 3);
    record96[7] = 0.0f;
    EvaluateCurvesInto(record96 + 8, record, 6, 3, time);
    EvaluateCurvesInto(record96 + 12, record, 9, 3, time);
    EvaluateCurvesInto(record96 + 16, record, 12, 4, time);
    SetSpotCone(record96, EvaluateCurve(record, 16, time), EvaluateCurve(record, 17, time));
}

void CG1AAnimation::EvaluateScalar(float* out, uint32_t entry, float time) const
{
    const uint8_t* record = TrackOfType(0, entry, 401);
    if (record != nullptr)
        *out = EvaluateCurve(record, 0, time);
}

CG1AAnimation* LoadG1AAnimation(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    uint8_t header[kG1AHeaderBytes];
    if (stream->Read(header, 0, sizeof(header)) != sizeof(header))
        return nullptr;
    uint32_t words[3];
    std::memcpy(words, header, sizeof(words));
    if (words[0] != kG1AMagic || words[1] < kFirstVersion || words[1] > kLastVersion)
        return nullptr;
    float duration = 0.0f;
    std::memcpy(&duration, header + kDurationOffset, sizeof(duration));
    duration -= kG1AMinimumDuration;
    // Written as a negated test so that a NaN duration is refused too.
    if (!(duration >= 0.0f))
        return nullptr;
    std::memcpy(header + kDurationOffset, &duration, sizeof(duration));
    const uint64_t size = uint64_t{words[2]} * 16;
    // A size below the header would make the body's length negative.
    if (size < kG1AHeaderBytes || size > kG1AMaxFileBytes)
        return nullptr;
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kG1AAllocationCategory, 0};
    auto* image = static_cast<uint8_t*>(allocator->AllocateAligned(size + sizeof(CG1AAnimation), 16, &tag));
    if (image == nullptr)
        return nullptr;
    std::memcpy(image, header, sizeof(header));
    uint32_t groupCount = 0;
    if (stream->Read(image, kG1AHeaderBytes, size - kG1AHeaderBytes) != size - kG1AHeaderBytes ||
        !ValidateGroups(image, size, &groupCount)) {
        allocator->Free(image);
        return nullptr;
    }
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image));
    std::memcpy(image + kImageAddressOffset, &address, sizeof(address));
    auto* animation = new (image + size) CG1AAnimation(allocator, image, size, groupCount);
    animation->SetReferenceCount(1);
    return animation;
}

}  // namespace qmgl
