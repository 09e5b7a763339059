#include "qmgl/model/animation/pac0_animation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {
namespace {

constexpr uint32_t kPAC0Magic = 0x30434150;    // "PAC0"
constexpr uint32_t kPAC0Version = 0x30305F32;  // "2_00"
constexpr uint64_t kPAC0HeaderBytes = 32;
constexpr uint64_t kPAC0FirstRead = 36;
constexpr uint16_t kPAC0Rate60 = 60;
constexpr uint64_t kPAC0ObjectBytes = (sizeof(CPAC0Animation) + 15) & ~uint64_t{15};

uint16_t PAC0Half(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

// One pose record read into lanes: scale (1 for kind 13), translation, rotation.
struct PoseRecord {
    Math::Vector4 scale{1, 1, 1, 0};
    Math::Vector4 translation;
    Math::Quaternion rotation;
    uint32_t idWord = 0;  // bytes 12-15: id, byte 14, kind
    int32_t id = 0;
};

Math::Vector4 Floats(const uint8_t* at, int lanes)
{
    float v[4] = {0, 0, 0, 0};
    std::memcpy(v, at, 4 * static_cast<size_t>(lanes));
    return Math::Vector4{v[0], v[1], v[2], v[3]};
}

uint8_t PoseKind(const uint8_t* pose) { return pose[16 + 15]; }
uint32_t PoseRecordCount(const uint8_t* pose)
{
    uint32_t v;
    std::memcpy(&v, pose + 4, 4);
    return v;
}
uint32_t PoseRecordBytes(uint8_t kind) { return kind == kPoseRecordScaled ? 48 : 32; }

PoseRecord ReadPoseRecord(const uint8_t* pose, uint32_t index, uint8_t kind)
{
    const uint8_t* r = pose + 16 + uint64_t{index} * PoseRecordBytes(kind);
    PoseRecord out;
    std::memcpy(&out.idWord, r + 12, 4);
    out.id = PAC0Half(r + 12);
    if (kind == kPoseRecordScaled) {
        out.scale = Floats(r, 3);
        out.translation = Floats(r + 16, 4);
        out.rotation = Floats(r + 32, 4);
    } else {
        out.translation = Floats(r, 3);
        out.rotation = Floats(r + 16, 4);
    }
    return out;
}

Math::Quaternion Slerp(const Math::Quaternion& a, const Math::Quaternion& b, float t)
{
    Math::Quaternion q;
    Math::QuaternionSlerp(&q, a, b, t);
    return q;
}

Math::Quaternion NormalizeOrKeep(const Math::Quaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0.0f ? q * (1.0f / length) : q;
}

Math::Vector4 KeyLerp(const Math::Vector4& a, const Math::Vector4& b, float t) { return a * (1.0f - t) + b * t; }

int32_t MapPoseJoint(const S_G1M_SKELETON* skeleton, int32_t id)
{
    if (skeleton == nullptr || id >= skeleton->idCount)
        return -1;
    const int32_t joint = skeleton->Ids()[id];
    return joint >= 0 && joint < skeleton->jointCount ? joint : -1;
}

void WriteRecord(const S_POSE_OUTPUT& out, uint8_t kind, const PoseRecord& source, const Math::Quaternion& rotation,
                 const Math::Vector4& translation, const Math::Vector4& scale)
{
    const int32_t joint = MapPoseJoint(out.skeleton, source.id);
    if (joint < 0)
        return;
    if (out.matrices != nullptr) {
        const Math::Vector4 s = kind == kPoseRecordScaled ? scale : Math::Vector4{1, 1, 1, 0};
        MatrixFromJoint(&out.matrices[joint], rotation, s, translation);
        return;
    }
    if (out.records == nullptr)
        return;
    S_JOINT_RECORD& r = out.records[joint];
    r.rotation = rotation;
    if (kind == kPoseRecordScaled) {
        r.scale.x = scale.x;
        r.scale.y = scale.y;
        r.scale.z = scale.z;
        r.position = translation;
    } else {
        // The translation's fourth word is the record's id word.
        r.position = translation;
        std::memcpy(&r.position.w, &source.idWord, 4);
    }
}

// Blends record lists of one kind; the shorter list bounds the walk.
template <typename Body>
void ForEachRecord(const uint8_t* first, std::initializer_list<const uint8_t*> poses, Body body)
{
    const uint8_t kind = PoseKind(first);
    if (kind != kPoseRecordScaled && kind != kPoseRecordUnscaled)
        return;
    uint32_t count = PoseRecordCount(first);
    for (const uint8_t* p : poses) {
        // Poses blended together share one record list; any other is skipped.
        if (PoseKind(p) != kind)
            return;
        const uint32_t n = PoseRecordCount(p);
        count = n < count ? n : count;
    }
    for (uint32_t i = 0; i < count; ++i)
        body(kind, i);
}

}  // namespace

void BlendPoseKeys(const S_POSE_OUTPUT& out, const uint8_t* a, const uint8_t* b, const uint8_t* h, float wa,
                   float wb, float u)
{
    ForEachRecord(a, {b, h}, [&](uint8_t kind, uint32_t i) {
        const PoseRecord ra = ReadPoseRecord(a, i, kind);
        const PoseRecord rb = ReadPoseRecord(b, i, kind);
        const PoseRecord rh = ReadPoseRecord(h, i, kind);
        const Math::Quaternion qa = NormalizeOrKeep(Slerp(rh.rotation, ra.rotation, wa));
        const Math::Quaternion qb = NormalizeOrKeep(Slerp(rh.rotation, rb.rotation, wb));
        const Math::Vector4 t = KeyLerp(KeyLerp(rh.translation, ra.translation, wa), KeyLerp(rh.translation, rb.translation, wb), u);
        const Math::Vector4 s = KeyLerp(KeyLerp(rh.scale, ra.scale, wa), KeyLerp(rh.scale, rb.scale, wb), u);
        WriteRecord(out, kind, ra, Slerp(qa, qb, u), t, s);
    });
}

void BlendPoseTo(const S_POSE_OUTPUT& out, const uint8_t* h, const uint8_t* p, float w)
{
    ForEachRecord(p, {h}, [&](uint8_t kind, uint32_t i) {
        const PoseRecord rp = ReadPoseRecord(p, i, kind);
        const PoseRecord rh = ReadPoseRecord(h, i, kind);
        WriteRecord(out, kind, rp, Slerp(rh.rotation, rp.rotation, w), KeyLerp(rh.translation, rp.translation, w),
                    KeyLerp(rh.scale, rp.scale, w));
    });
}

void WritePose(const S_POSE_OUTPUT& out, const uint8_t* p)
{
    ForEachRecord(p, {}, [&](uint8_t kind, uint32_t i) {
        const PoseRecord r = ReadPoseRecord(p, i, kind);
        WriteRecord(out, kind, r, r.rotation, r.translation, r.scale);
    });
}

void CPAC0Animation::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CPAC0Animation();
    allocator->Free(this);
}

uint16_t CPAC0Animation::GetKeyCount(int32_t channel) const
{
    return channel >= 0 && channel < kPAC0ChannelCount ? PAC0Half(m_data + 16 + 2 * channel) : 0;
}

float CPAC0Animation::GetDuration() const
{
    uint32_t frames;
    std::memcpy(&frames, m_data + 12, 4);
    return static_cast<float>(frames) / m_framesPerSecond;
}

void CPAC0Animation::InitCursors(S_PAC0_CURSOR cursors[kPAC0ChannelCount]) const
{
    const uint8_t* key = m_data + kPAC0HeaderBytes;
    for (int32_t c = 0; c < kPAC0ChannelCount; ++c) {
        cursors[c].key = 0;
        cursors[c].end = GetKeyCount(c) > 0 ? key[2] : 0;
        key += 3 * uint64_t{GetKeyCount(c)};
    }
}

void CPAC0Animation::SampleInto(S_PAC0_CURSOR cursors[kPAC0ChannelCount], Math::Matrix44* matrices,
                                S_JOINT_RECORD* records, const S_G1M_SKELETON* skeleton,
                                const S_POSE_LIBRARY& library, float seconds) const
{
    const double x = seconds > 0.0f ? double{seconds} * m_framesPerSecond : 0.0;
    // NaN and absurd times are held at the clip's reach: no key lasts past
    // 255 frames, so this bound loses nothing.
    const double reach = 3.0 * 65536.0 * 256.0;
    const double bounded = x < reach ? x : reach;
    const auto target = static_cast<uint32_t>(std::ceil(bounded));
    const S_POSE_OUTPUT out{matrices, records, skeleton};
    auto pose = [&](uint8_t index) -> const uint8_t* {
        return index < library.count ? library.poses[index] : nullptr;
    };
    const uint8_t* keys = m_data + kPAC0HeaderBytes;
    for (int32_t c = 0; c < kPAC0ChannelCount; ++c) {
        const uint32_t n = GetKeyCount(c);
        const uint8_t* channel = keys;
        keys += 3 * uint64_t{n};
        if (n == 0)
            continue;
        auto duration = [&](uint32_t k) { return uint32_t{channel[3 * k + 2]}; };
        uint32_t j = cursors[c].key < n ? cursors[c].key : n - 1;
        uint32_t end = cursors[c].end;
        if (end < target) {
            while (end < target && j + 1 < n) {
                ++j;
                end += duration(j);
            }
        } else {
            while (j > 0 && end - duration(j) >= target) {
                end -= duration(j);
                --j;
            }
        }
        cursors[c].key = static_cast<uint16_t>(j);
        cursors[c].end = end;
        const uint8_t* base = pose(m_data[28 + c]);
        const uint8_t* current = pose(channel[3 * j]);
        const float wb = float(channel[3 * j + 1]) / kPAC0MaxWeight;
        if (base == nullptr || current == nullptr)
            continue;  // a pose the library does not hold
        if (j > 0 && bounded <= double(end)) {
            const uint8_t* previous = pose(channel[3 * (j - 1)]);
            if (previous == nullptr)
                continue;
            const float wa = float(channel[3 * (j - 1) + 1]) / kPAC0MaxWeight;
            const uint32_t d = duration(j);
            // A key of no length is reached at once.
            const float u = d > 0 ? static_cast<float>((bounded - (double(end) - d)) / d) : 1.0f;
            BlendPoseKeys(out, previous, current, base, wa, wb, u);
        } else {
            BlendPoseTo(out, base, current, wb);
        }
    }
}

void CPAC0Animation::SampleMatrices(S_PAC0_CURSOR cursors[kPAC0ChannelCount], Math::Matrix44* matrices,
                                    const S_G1M_SKELETON* skeleton, const S_POSE_LIBRARY& library,
                                    float seconds) const
{
    SampleInto(cursors, matrices, nullptr, skeleton, library, seconds);
}

void CPAC0Animation::SampleJoints(S_PAC0_CURSOR cursors[kPAC0ChannelCount], S_JOINT_RECORD* records,
                                  const S_G1M_SKELETON* skeleton, const S_POSE_LIBRARY& library, float seconds) const
{
    SampleInto(cursors, nullptr, records, skeleton, library, seconds);
}

CPAC0Animation* LoadPAC0(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    uint8_t first[kPAC0FirstRead];
    if (stream->Read(first, 0, sizeof(first)) != sizeof(first))
        return nullptr;
    uint32_t magic, version;
    std::memcpy(&magic, first, 4);
    std::memcpy(&version, first + 4, 4);
    if (magic != kPAC0Magic || version != kPAC0Version)
        return nullptr;
    const uint64_t keyBytes =
        3 * (uint64_t{PAC0Half(first + 16)} + uint64_t{PAC0Half(first + 18)} + uint64_t{PAC0Half(first + 20)});
    const uint64_t dataBytes = kPAC0HeaderBytes + keyBytes;
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kPAC0AllocationCategory, 0};
    const uint64_t stored = dataBytes > kPAC0FirstRead ? dataBytes : kPAC0FirstRead;
    auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(kPAC0ObjectBytes + stored, 16, &tag));
    if (block == nullptr)
        return nullptr;
    auto* animation = new (block) CPAC0Animation();
    animation->m_allocator = allocator;
    uint8_t* data = block + kPAC0ObjectBytes;
    animation->m_data = data;
    std::memcpy(data, first, sizeof(first));
    if (dataBytes > kPAC0FirstRead &&
        stream->Read(data, kPAC0FirstRead, dataBytes - kPAC0FirstRead) != dataBytes - kPAC0FirstRead) {
        animation->Destroy();
        return nullptr;
    }
    // Each channel's first key starts at once.
    uint64_t at = kPAC0HeaderBytes;
    for (int32_t c = 0; c < kPAC0ChannelCount; ++c) {
        const uint16_t n = PAC0Half(data + 16 + 2 * c);
        if (n > 0)
            data[at + 2] = 0;
        at += 3 * uint64_t{n};
    }
    animation->m_framesPerSecond = PAC0Half(data + 22) == kPAC0Rate60 ? 60.0f : 30.0f;
    animation->SetReferenceCount(1);
    return animation;
}

}  // namespace qmgl
