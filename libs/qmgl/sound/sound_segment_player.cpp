#include "qmgl/sound/sound_segment_player.h"

#include <cstring>

#include "qmgl/core/math/trig.h"

namespace qmgl {

uint32_t CSoundATStreamPlayer::s_seed = 1;

namespace {

uint32_t SegmentPlayerWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

void CSoundATStreamPlayer::FadeRamp::SetAtOnce(float value)
{
    curve = 0;
    durationMs = 0;
    from = to = current = value;
    restart = 1;
}

void CSoundATStreamPlayer::FadeRamp::StartFade(float target, uint32_t fadeMs)
{
    if (fadeMs == 0) {
        SetAtOnce(target);
        return;
    }
    curve = 1;
    from = current;
    to = target;
    durationMs = fadeMs;
    restart = 1;
}

void CSoundATStreamPlayer::FadeRamp::SetCurveValue(float x)
{
    switch (curve) {
    case 2:
        current = Math::Sin(x * Math::kHalfPi);
        break;
    case 3:
        current = x * x;
        break;
    case 4:
        current = (Math::Sin((x - 0.5f) * Math::kPi) + 1.0f) / 2.0f;
        break;
    default:
        current = x;
        break;
    }
}

bool CSoundATStreamPlayer::FadeRamp::Step(uint32_t now)
{
    if (durationMs == 0)
        return false;
    const float before = current;
    if (restart) {
        startTick = now;
        restart = 0;
        return false;
    }
    const uint32_t t = now - startTick;
    float value = to;
    if (t < durationMs) {
        value = from + (to - from) * static_cast<float>(t) / static_cast<float>(durationMs);
    } else {
        durationMs = 0;
        curve = 0;
    }
    SetCurveValue(value);
    return current != before;
}

void CSoundATStreamPlayer::FadeRamp::Freeze(uint32_t now)
{
    if (durationMs == 0 || restart)
        return;
    const uint32_t t = now - startTick;
    if (t >= durationMs) {
        Step(now);
        return;
    }
    from = from + (to - from) * static_cast<float>(t) / static_cast<float>(durationMs);
    durationMs -= t;
    restart = 1;
}

int32_t CSoundATStreamPlayer::CheckPartPairs(const qmsl::StreamPlayParams& params)
{
    if (params.partCount == 0)
        return kSegmentPlayOk;
    if (params.parts == nullptr || params.partCount > qmsl::kStreamParts)
        return kSegmentPlayBadParts;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < params.partCount; ++i) {
        const uint32_t part = params.parts[i].part;
        if (part >= qmsl::kStreamParts || (seen & (1u << part)) != 0)
            return kSegmentPlayBadParts;
        seen |= 1u << part;
    }
    return kSegmentPlayOk;
}

bool CSoundATStreamPlayer::IsSegmentHeader(const uint8_t* bytes, uint32_t size)
{
    if (bytes == nullptr || size < 4)
        return false;
    return std::memcmp(bytes, "ATSP", 4) == 0 || std::memcmp(bytes, "ATSL", 4) == 0;
}

bool CSoundATStreamPlayer::EntryHeaderOffset(const uint8_t* header, uint32_t size,
                                             uint32_t index, uint64_t* offset)
{
    if (header == nullptr || size < 24)
        return false;
    const uint32_t headerSize = SegmentPlayerWord(header + 12);
    const uint32_t count = SegmentPlayerWord(header + 20);
    const uint64_t word = 24 + static_cast<uint64_t>(index) * 4;
    if (index >= count || word + 4 > size)
        return false;
    *offset = static_cast<uint64_t>(headerSize) + SegmentPlayerWord(header + word);
    return true;
}

uint32_t CSoundATStreamPlayer::MapOptions(uint32_t options)
{
    uint32_t mapped = 0;
    const uint32_t low = options & 0xF;
    if (low >= 1 && low <= 3)
        mapped |= low << 8;
    const uint32_t next = options & 0xF0;
    if (next == 0x10)
        mapped |= 0x1000;
    else if (next == 0x20)
        mapped |= 0x2000;
    else if (next == 0x30)
        mapped |= 0x300;
    if (options & 0x1000)
        mapped |= 0x10;
    else if (options & 0x2000)
        mapped |= 0x20;
    if (options & 0x10000)
        mapped |= 0x40;
    else if (options & 0x20000)
        mapped |= 0x80;
    return mapped;
}

int32_t CSoundATStreamPlayer::Rand()
{
    s_seed = s_seed * 1103515245u + 12345u;
    return static_cast<int32_t>((s_seed >> 16) & 0x7FFF);
}

}  // namespace qmgl
