#include "qmgl/model/animation/g3a_animation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/animation/g3a_blocks.h"

namespace qmgl {
namespace {

constexpr uint32_t kG3AMagic = 0x4733415F;    // "_A3G"
constexpr uint32_t kG3AVersion = 0x30303130;  // "0100"

uint32_t G3AWord(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

uint64_t Align16(uint64_t v) { return (v + 15) & ~uint64_t{15}; }

float* G3ALane(Math::Vector4& v, int32_t i) { return &v.x + i; }

}  // namespace

float G3ATrack::DecodeChannel(const uint8_t* area, int32_t channel, int32_t block, int32_t frame) const
{
    // The frame limit may reach past the last block: it holds the last.
    if (block >= blockCount)
        block = blockCount - 1;
    if (block < 0)
        block = 0;
    if (frame >= blockLength)
        frame = blockLength - 1;
    const S_G3A_DESCRIPTOR& d = descriptors[channel * blockCount + block];
    uint64_t at = offsets[channel * blockCount + block];
    if (!GetG3AStoredOffsets()) {
        at = offsets[channel * blockCount];
        for (int32_t m = 0; m < block; ++m) {
            const S_G3A_DESCRIPTOR& previous = descriptors[channel * blockCount + m];
            at += G3ABlockSize(blockLength, previous.count, previous.quality);
        }
    }
    return DecodeG3ABlock(area + at, d.count, d.base, d.quality, blockLength, frame);
}

bool G3ATrack::Evaluate(S_G3A_TRACK_SAMPLE* sample, const uint8_t* area, const S_JOINT_RECORD& bind, float seconds,
                        const Math::Vector4** scale, const Math::Quaternion** rotation,
                        const Math::Vector4** translation) const
{
    if (type < 1 || type > 8)
        return false;
    const int32_t block = G3ABlockIndex(seconds, blockLength);
    const int32_t frame = G3ABlockPosition(seconds, blockLength);
    const bool scaled = type >= 5;
    const bool translated = type >= 3 && type <= 6;
    const int32_t rotationLanes = type % 2 == 0 ? 4 : 3;
    int32_t channel = 0;
    if (scaled)
        for (int32_t i = 0; i < 3; ++i)
            *G3ALane(sample->scale, i) = DecodeChannel(area, channel++, block, frame);
    for (int32_t i = 0; i < rotationLanes; ++i)
        *G3ALane(sample->rotation, i) = DecodeChannel(area, channel++, block, frame);
    if (translated)
        for (int32_t i = 0; i < 3; ++i)
            *G3ALane(sample->translation, i) = DecodeChannel(area, channel++, block, frame);
    if (rotationLanes == 4) {
        Math::Quaternion& q = sample->rotation;
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (length > 0.0f)
            q = Math::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
    }
    *scale = scaled ? &sample->scale : &bind.scale;
    *rotation = &sample->rotation;
    *translation = translated ? &sample->translation : &bind.position;
    return true;
}

void CG3AAnimation::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CG3AAnimation();
    allocator->Free(this);
}

const G3ATrack* CG3AAnimation::GetTrack(int32_t index) const
{
    return index >= 0 && index < m_trackCount ? &m_tracks[index] : nullptr;
}

int32_t CG3AAnimation::GetIdMode() const { return static_cast<int32_t>(G3AWord(m_header + 28)); }

float CG3AAnimation::SampleTime(float time) const
{
    float rate;
    std::memcpy(&rate, m_header + 16, 4);
    const float limit = static_cast<float>(G3AWord(m_header + 20));
    const float scaled = (time > 0.0f ? time : 0.0f) * rate;
    if (scaled > limit)
        return limit;
    if (scaled < 0.0f)
        return 0.0f;
    // NaN (from the time or the rate) samples the start.
    return scaled == scaled && time == time ? time : 0.0f;
}

int32_t CG3AAnimation::TrackJoint(const S_G1M_SKELETON& skeleton, int32_t track) const
{
    if (track < 0 || track >= m_trackCount)
        return -1;
    const int32_t id = m_tracks[track].jointId;
    switch (GetIdMode()) {
    case 0:
        // An id past the joints would index past the records: no joint.
        return id >= 0 && id < skeleton.jointCount ? id : -1;
    case 1: {
        if (id < 0 || id >= skeleton.idCount)
            return -1;
        const int32_t joint = skeleton.Ids()[id];
        return joint >= 0 && joint < skeleton.jointCount ? joint : -1;
    }
    default:
        return -1;
    }
}

bool CG3AAnimation::SampleJoint(S_JOINT_RECORD* out, float seconds, const S_JOINT_RECORD* bind, int32_t joint,
                                const S_G1M_SKELETON* skeleton) const
{
    const int32_t mode = GetIdMode();
    if (joint < 0 || (mode != 0 && mode != 1))
        return false;
    float scale;
    std::memcpy(&scale, m_header + 16, 4);
    const uint32_t limit = G3AWord(m_header + 20);
    if (seconds * scale > static_cast<float>(limit))
        seconds = static_cast<float>(limit);
    if (!(seconds > 0.0f))
        seconds = 0.0f;
    for (int32_t t = 0; t < m_trackCount; ++t) {
        const G3ATrack& track = m_tracks[t];
        int32_t id = track.jointId;
        if (mode == 1)
            id = skeleton != nullptr && id >= 0 && id < skeleton->idCount ? skeleton->Ids()[id] : -1;
        if (id != joint)
            return false;
        S_G3A_TRACK_SAMPLE sample{};
        const Math::Vector4* s = nullptr;
        const Math::Quaternion* r = nullptr;
        const Math::Vector4* p = nullptr;
        if (!track.Evaluate(&sample, m_area, bind[joint], seconds, &s, &r, &p))
            return false;
        out->scale.x = s->x;
        out->scale.y = s->y;
        out->scale.z = s->z;
        out->rotation = *r;
        out->position = *p;
    }
    return true;
}

CG3AAnimation* LoadG3AAnimation(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    uint8_t header[kG3AHeaderBytes];
    if (stream->Read(header, 0, 8) != 8 || G3AWord(header) != kG3AMagic || G3AWord(header + 4) != kG3AVersion)
        return nullptr;
    if (stream->Read(header, 8, kG3AHeaderBytes - 8) != kG3AHeaderBytes - 8)
        return nullptr;
    const int32_t type = static_cast<int32_t>(G3AWord(header + 8));
    const uint64_t total = G3AWord(header + 12);
    const uint64_t n = G3AWord(header + 32);
    const uint64_t k = G3AWord(header + 36);
    const uint64_t blockLength = G3AWord(header + 40);
    const uint64_t b = static_cast<uint64_t>(G3AChannelCount(type));
    const uint64_t trackBytes = 4 + 4 * b + 12 * b * k;
    if (total > kG3AMaxFileBytes || k > kG3AMaxFileBytes || n > kG3AMaxFileBytes)
        return nullptr;
    // The coefficient area is what the tracks leave of the stated size.
    if (total < kG3AHeaderBytes || n * trackBytes > total - kG3AHeaderBytes)
        return nullptr;
    if (n > 0 && b > 0 && (k == 0 || blockLength == 0 || blockLength > kG3AMaxBlockLength))
        return nullptr;
    const uint64_t areaBytes = total - kG3AHeaderBytes - n * trackBytes;
    const uint64_t objectBytes = Align16(sizeof(CG3AAnimation));
    const uint64_t tracksAt = objectBytes;
    const uint64_t offsetsAt = Align16(tracksAt + n * sizeof(G3ATrack));
    const uint64_t descriptorsAt = Align16(offsetsAt + n * 4 * b * k);
    const uint64_t areaAt = Align16(descriptorsAt + n * 12 * b * k);
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{7, 0};
    auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(areaAt + areaBytes, 32, &tag));
    if (block == nullptr)
        return nullptr;
    auto* animation = new (block) CG3AAnimation();
    animation->m_allocator = allocator;
    std::memcpy(animation->m_header, header, sizeof(header));
    animation->m_tracks = reinterpret_cast<G3ATrack*>(block + tracksAt);
    animation->m_trackCount = static_cast<int32_t>(n);
    animation->m_area = block + areaAt;
    animation->m_areaBytes = areaBytes;
    auto* offsets = reinterpret_cast<uint32_t*>(block + offsetsAt);
    auto* descriptors = reinterpret_cast<S_G3A_DESCRIPTOR*>(block + descriptorsAt);
    bool ok = true;
    for (uint64_t t = 0; t < n && ok; ++t) {
        G3ATrack& track = animation->m_tracks[t];
        track = G3ATrack{0, offsets + t * b * k, descriptors + t * b * k, static_cast<int32_t>(blockLength),
                         static_cast<int32_t>(k), static_cast<int32_t>(b), type};
        ok = stream->Read(&track.jointId, 0, 4) == 4;
        for (uint64_t c = 0; c < b && ok; ++c)
            ok = stream->Read(&track.offsets[c * k], 0, 4) == 4;
        ok = ok && stream->Read(descriptors + t * b * k, 0, 12 * b * k) == 12 * b * k;
    }
    ok = ok && stream->Read(block + areaAt, 0, areaBytes) == areaBytes;
    // Every block: at most N coefficients (the cosine table has no more
    // columns), a finite quality, and its bytes inside the area.
    for (uint64_t t = 0; t < n && ok; ++t) {
        G3ATrack& track = animation->m_tracks[t];
        for (uint64_t c = 0; c < b && ok; ++c) {
            uint64_t at = track.offsets[c * k];
            for (uint64_t m = 0; m < k && ok; ++m) {
                const S_G3A_DESCRIPTOR& d = track.descriptors[c * k + m];
                if (m > 0)
                    track.offsets[c * k + m] = static_cast<uint32_t>(at);
                const uint64_t size = G3ABlockSize(track.blockLength, d.count, d.quality);
                ok = d.count <= blockLength && std::isfinite(d.quality) && at <= areaBytes && size <= areaBytes - at;
                at += size;
            }
        }
    }
    if (!ok) {
        animation->Destroy();
        return nullptr;
    }
    animation->SetReferenceCount(1);
    return animation;
}

}  // namespace qmgl
