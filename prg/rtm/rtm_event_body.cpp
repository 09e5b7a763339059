#include "rtm/rtm_event_body.h"

#include <cstring>

namespace Rtm {

namespace {

constexpr uint64_t kHeaderBytes = 48;
constexpr uint64_t kOriginKeyBytes = 16;
constexpr uint64_t kStageKeyBytes = 40;
constexpr uint64_t kStageMotionKeyBytes = 24;
constexpr uint64_t kStageObjectKeyBytes = 32;

uint32_t BodyU32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t BodyU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

float BodyF32(const uint8_t* p)
{
    const uint32_t word = BodyU32(p);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

int32_t BodyI32(const uint8_t* p)
{
    return static_cast<int32_t>(BodyU32(p));
}

}  // namespace

bool RtmTable::Open(const RtmBlock& block)
{
    m_view.Clear();
    m_count = 0;
    if (block.data == nullptr || block.size < 4)
        return false;
    const uint32_t count = BodyU32(block.data);
    if (4 + uint64_t{count} * 8 > block.size)
        return false;
    m_view.Attach(0, block.data, block.size);
    m_count = count;
    return true;
}

RtmBlock RtmTable::Entry(uint32_t i) const
{
    const uint8_t* data = i < m_count ? m_view.Entry(i) : nullptr;
    if (data == nullptr)
        return {};
    return RtmBlock{data, m_view.EntrySize(i)};
}

bool RtmEventBody::Open(const void* image, uint64_t size)
{
    *this = RtmEventBody{};
    if (!m_top.Open(RtmBlock{static_cast<const uint8_t*>(image), size}) ||
        m_top.Count() < RtmBodyEntry::kMinimumCount)
        return false;
    const RtmBlock header = m_top.Entry(RtmBodyEntry::kHeader);
    if (header.data == nullptr || header.size < kHeaderBytes)
        return false;
    if (!m_origins.Open(m_top.Entry(RtmBodyEntry::kOriginTracks)) ||
        !m_objects.Open(m_top.Entry(RtmBodyEntry::kObjects)) ||
        !m_effects.Open(m_top.Entry(RtmBodyEntry::kEffects)) ||
        !m_stageTrack.Open(m_top.Entry(RtmBodyEntry::kStageTrack)) || m_stageTrack.Count() < 1 ||
        !m_stageMotions.Open(m_top.Entry(RtmBodyEntry::kStageMotions))) {
        *this = RtmEventBody{};
        return false;
    }
    const uint8_t* h = header.data;
    m_header.position = {BodyF32(h), BodyF32(h + 4), BodyF32(h + 8)};
    m_header.yaw = BodyF32(h + 16);
    m_header.pitch = BodyF32(h + 20);
    m_header.roll = BodyF32(h + 24);
    m_header.endFrame = BodyF32(h + 32);
    m_header.stageIds = {BodyI32(h + 36), BodyI32(h + 40), BodyI32(h + 44)};
    m_open = true;
    return true;
}

void RtmEventBody::ReadOriginTracks(std::vector<RtmOriginTrack>* out) const
{
    out->clear();
    for (uint32_t t = 0; t < m_origins.Count(); ++t) {
        const RtmBlock entry = m_origins.Entry(t);
        RtmOriginTrack& track = out->emplace_back();
        const uint64_t n = entry.data != nullptr ? entry.size / kOriginKeyBytes : 0;
        track.reserve(n);
        for (uint64_t k = 0; k < n; ++k) {
            const uint8_t* p = entry.data + k * kOriginKeyBytes;
            RtmOriginKey key;
            key.start = BodyU16(p);
            key.end = static_cast<uint16_t>(key.start + BodyU16(p + 2));
            for (int c = 0; c < 6; ++c)
                key.curves[static_cast<size_t>(c)] = BodyU16(p + 4 + 2 * c);
            track.push_back(key);
        }
    }
}

void RtmEventBody::ReadStageKeys(std::vector<RtmStageKey>* out) const
{
    out->clear();
    const RtmBlock entry = m_stageTrack.Entry(0);
    const uint64_t n = entry.data != nullptr ? entry.size / kStageKeyBytes : 0;
    out->reserve(n);
    for (uint64_t k = 0; k < n; ++k) {
        const uint8_t* p = entry.data + k * kStageKeyBytes;
        RtmStageKey key;
        key.start = BodyF32(p);
        key.end = key.start + BodyF32(p + 4);
        for (int i = 0; i < 8; ++i)
            key.ids[static_cast<size_t>(i)] = BodyI32(p + 8 + 4 * i);
        out->push_back(key);
    }
}

void RtmEventBody::ReadStageMotionTrack(uint32_t i, RtmStageMotionTrack* out) const
{
    *out = RtmStageMotionTrack{};
    RtmTable track;
    if (!track.Open(m_stageMotions.Entry(i)) || track.Count() == 0)
        return;
    const RtmBlock objectKey = track.Entry(0);
    const RtmBlock keys = track.Entry(1);
    if (objectKey.data == nullptr || objectKey.size < kStageObjectKeyBytes || keys.data == nullptr)
        return;
    std::memcpy(out->objectKey.data(), objectKey.data, kStageObjectKeyBytes);
    const uint64_t n = keys.size / kStageMotionKeyBytes;
    out->keys.reserve(n);
    for (uint64_t k = 0; k < n; ++k) {
        const uint8_t* p = keys.data + k * kStageMotionKeyBytes;
        RtmStageMotionKey key;
        key.start = BodyF32(p);
        key.end = key.start + BodyF32(p + 4);
        key.motion = BodyI32(p + 8);
        key.curves = {BodyU16(p + 12), BodyU16(p + 14), BodyU16(p + 16)};
        out->keys.push_back(key);
    }
}

}  // namespace Rtm
