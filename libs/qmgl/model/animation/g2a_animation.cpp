#include "qmgl/model/animation/g2a_animation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

constexpr uint32_t kG2AMagic = 0x4732415F;        // "_A2G" read as a word
constexpr uint32_t kG2AFirstVersion = 0x30303130;  // "0100"
constexpr uint32_t kG2AVersionSpan = 0x400;        // "0100" .. "0500"
constexpr uint32_t kG2AVersion0300 = 0x30303330;
constexpr uint32_t kG2AVersion0400 = 0x30303430;
constexpr uint32_t kG2AVersion0500 = 0x30303530;
constexpr uint64_t kG2AShortHeader = 28;
constexpr uint64_t kG2ALongHeader = 32;
constexpr uint32_t kG2AMaxCurvesPerEntry = 3;
constexpr uint64_t kG2ARecordBytes = 32;
constexpr uint64_t kG2AObjectBytes = (sizeof(CG2AAnimation) + 31) & ~uint64_t{31};

uint16_t G2AHalf(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
uint32_t G2AWord(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

// 2^(e - 15) for the 4-bit exponent of a packed term.
constexpr float kG2ATermScales[16] = {
    1.0f / 32768, 1.0f / 16384, 1.0f / 8192, 1.0f / 4096, 1.0f / 2048, 1.0f / 1024, 1.0f / 512, 1.0f / 256,
    1.0f / 128,   1.0f / 64,    1.0f / 32,   1.0f / 16,   1.0f / 8,    1.0f / 4,    1.0f / 2,   1.0f};

// A 20-bit two's-complement field in the low bits.
int32_t G2AField(uint64_t bits)
{
    return static_cast<int32_t>((static_cast<uint32_t>(bits) & 0xFFFFFu) ^ 0x80000u) - 0x80000;
}

// Bytes of a curve of n keys: the 8-byte head and the keys padded to 4.
uint64_t G2ACurveBytes(uint32_t keys) { return 4 * (2 + uint64_t{(keys + 1) / 2}); }

// Every curve of every entry inside the curve area, its records inside the
// record table, its key frames strictly ascending and below the frame count
// (so that no segment has a zero span).
bool ValidateG2ACurves(const uint32_t* entries, uint32_t entryCount, const uint8_t* curves, uint64_t curveBytes,
                       uint64_t recordCount, uint32_t frameCount)
{
    for (uint32_t e = 0; e < entryCount; ++e) {
        const uint32_t count = entries[e] & 0xF;
        if (count > kG2AMaxCurvesPerEntry)
            return false;
        uint64_t at = 4 * uint64_t{entries[e] >> 16};
        for (uint32_t c = 0; c < count; ++c) {
            if (at + 8 > curveBytes)
                return false;
            const uint32_t keys = G2AHalf(curves + at + 2);
            const uint64_t first = G2AWord(curves + at + 4);
            const uint64_t bytes = G2ACurveBytes(keys);
            if (bytes > curveBytes - at)
                return false;
            const uint64_t segments = keys > 0 ? keys : 1;
            if (first > recordCount || segments > recordCount - first)
                return false;
            uint32_t previous = 0;
            for (uint32_t k = 0; k < keys; ++k) {
                const uint32_t key = G2AHalf(curves + at + 8 + 2 * k);
                if ((k > 0 && key <= previous) || key >= frameCount)
                    return false;
                previous = key;
            }
            if (keys == 0 && frameCount == 0)
                return false;
            at += bytes;
        }
    }
    return true;
}

}  // namespace

int32_t ClassifyG2AVersion(uint32_t versionWord)
{
    switch (versionWord) {
    case kG2AFirstVersion:
    case kG2AFirstVersion + 0x100:
    case kG2AVersion0300:
    case kG2AVersion0500: return 2;
    case kG2AVersion0400: return 0;
    default: return 1;
    }
}

float DecodeG2ATerm(uint64_t word, int32_t component)
{
    const uint32_t shift = component == 0 ? 40 : (component == 1 ? 20 : 0);
    return static_cast<float>(G2AField(word >> shift)) * kG2ATermScales[word >> 60];
}

void CG2AAnimation::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CG2AAnimation();
    allocator->Free(this);
}

int32_t CG2AAnimation::GetEntryJointId(int32_t entry) const
{
    return entry >= 0 && entry < m_entryCount ? static_cast<int32_t>((m_entries[entry] >> 4) & 0xFFF) : -1;
}

int32_t CG2AAnimation::GetEntryCurveCount(int32_t entry) const
{
    return entry >= 0 && entry < m_entryCount ? static_cast<int32_t>(m_entries[entry] & 0xF) : 0;
}

int32_t CG2AAnimation::PositionFromSeconds(float seconds) const
{
    const double limit = static_cast<double>(m_frameCount) * 65536.0;
    double position = (seconds > 0.0f ? double{seconds} : 0.0) * double{m_frameRate} * 65536.0;
    // Written so that a NaN lands on 0.
    if (!(position > 0.0))
        position = 0.0;
    if (position > limit)
        position = limit;
    return static_cast<int32_t>(position);
}

void CG2AAnimation::EvaluateCurveAt(float out[3], uint32_t curveOffset, int32_t position) const
{
    const uint8_t* curve = m_curves + curveOffset;
    const uint32_t keys = G2AHalf(curve + 2);
    const uint32_t first = G2AWord(curve + 4);
    const int32_t frame = position >> 16;
    // The last key at or below the frame (key 0 below the first key).
    uint32_t k = 0;
    uint32_t start = 0;
    if (keys > 0) {
        uint32_t base = 0;
        uint32_t left = keys;
        while (left > 1) {
            const uint32_t probe = base + left / 2;
            if (frame >= static_cast<int32_t>(G2AHalf(curve + 8 + 2 * probe))) {
                base = probe;
                left = (left + 1) / 2;
            } else {
                left = left / 2;
            }
        }
        k = base;
        start = G2AHalf(curve + 8 + 2 * k);
    }
    const uint32_t end = k + 1 < keys ? G2AHalf(curve + 8 + 2 * (k + 1)) : m_frameCount;
    // The loader keeps end above start.
    const float u = static_cast<float>(int64_t{position} - int64_t{start} * 65536) /
                    static_cast<float>(int64_t{end - start} * 65536);
    const uint64_t* terms = m_records + 4 * uint64_t{first + k};
    // One scale per word, three fields each: constant, linear, quadratic, cubic.
    float c[4][3];
    for (int32_t t = 0; t < 4; ++t) {
        const uint64_t word = terms[t];
        const float scale = kG2ATermScales[word >> 60];
        c[t][0] = static_cast<float>(G2AField(word >> 40)) * scale;
        c[t][1] = static_cast<float>(G2AField(word >> 20)) * scale;
        c[t][2] = static_cast<float>(G2AField(word)) * scale;
    }
    for (int32_t lane = 0; lane < 3; ++lane)
        out[lane] = ((c[3][lane] * u + c[2][lane]) * u + c[1][lane]) * u + c[0][lane];
}

bool CG2AAnimation::SampleEntry(S_SAMPLE* out, int32_t entry, int32_t position) const
{
    if (entry < 0 || entry >= m_entryCount)
        return false;
    *out = S_SAMPLE{};
    const uint32_t word = m_entries[entry];
    const uint32_t count = word & 0xF;
    uint32_t at = 4 * (word >> 16);
    uint32_t used = 0;
    // Kinds in the fixed order rotation, translation, scale.
    for (int16_t kind = 0; kind < 3 && used < count; ++kind) {
        int16_t curveKind;
        std::memcpy(&curveKind, m_curves + at, 2);
        if (curveKind != kind)
            continue;
        float v[3];
        EvaluateCurveAt(v, at, position);
        const Math::Vector4 value{v[0], v[1], v[2], 1.0f};
        if (kind == 0) {
            out->hasRotation = true;
            out->rotation = value;
        } else if (kind == 1) {
            out->hasTranslation = true;
            out->translation = value;
        } else {
            out->hasScale = true;
            out->scale = value;
        }
        at += static_cast<uint32_t>(G2ACurveBytes(G2AHalf(m_curves + at + 2)));
        ++used;
    }
    return true;
}

int32_t CG2AAnimation::EvaluateEntry(Math::Vector4* rotationVector, Math::Vector4* translation, float* scaleX,
                                     float* scaleY, float* scaleZ, int32_t entry, int32_t position) const
{
    S_SAMPLE s;
    if (!SampleEntry(&s, entry, position))
        return 0;
    if (s.hasRotation && rotationVector != nullptr)
        *rotationVector = s.rotation;
    if (s.hasTranslation && translation != nullptr)
        *translation = s.translation;
    if (s.hasScale) {
        if (scaleX != nullptr)
            *scaleX = s.scale.x;
        if (scaleY != nullptr)
            *scaleY = s.scale.y;
        if (scaleZ != nullptr)
            *scaleZ = s.scale.z;
    }
    return GetEntryCurveCount(entry);
}

void CG2AAnimation::EvaluateFirstCurve(float* out3, int32_t entry, int32_t position) const
{
    if (entry < 0 || entry >= m_entryCount)
        return;
    if ((m_entries[entry] & 0xF) == 0) {
        out3[0] = out3[1] = out3[2] = 0.0f;
        return;
    }
    EvaluateCurveAt(out3, 4 * (m_entries[entry] >> 16), position);
}

void CG2AAnimation::EvaluateFirstCurves(float* out, int32_t count, int32_t position) const
{
    if (count > m_entryCount)
        count = m_entryCount;
    for (int32_t e = 0; e < count; ++e)
        EvaluateFirstCurve(out + 3 * e, e, position);
}

int32_t CG2AAnimation::FindEntry(int32_t jointId) const
{
    for (int32_t e = 0; e < m_entryCount; ++e) {
        if (GetEntryJointId(e) == jointId)
            return e;
    }
    return -1;
}

CG2AAnimation* LoadG2AAnimation(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    uint8_t header[kG2ALongHeader] = {};
    if (stream->Read(header, 0, 8) != 8)
        return nullptr;
    const uint32_t version = G2AWord(header + 4);
    const uint32_t step = version - kG2AFirstVersion;
    if (G2AWord(header) != kG2AMagic || step > kG2AVersionSpan || (step & 0xFF) != 0)
        return nullptr;
    const bool longHeader = version >= kG2AVersion0400;
    const uint64_t headerBytes = longHeader ? kG2ALongHeader : kG2AShortHeader;
    if (stream->Read(header, 8, headerBytes - 8) != headerBytes - 8)
        return nullptr;
    uint16_t packed = G2AHalf(header + 18);
    // Before "0300" the word is the entry count alone (kind 0).
    const uint32_t packedWord = version < kG2AVersion0300 ? uint32_t{packed} << 4 : packed;
    const uint32_t entryCount = (packedWord >> 4) & 0xFFFF;
    const uint16_t kind = static_cast<uint16_t>(packedWord & 0xF);
    const uint64_t curveBytes = G2AWord(header + 20);
    const uint64_t recordCount = G2AWord(header + 24);
    const uint64_t entryBytes = 4 * uint64_t{entryCount};
    const uint64_t recordsAt = (kG2AObjectBytes + entryBytes + curveBytes + 31) & ~uint64_t{31};
    const uint64_t total = recordsAt + recordCount * kG2ARecordBytes;
    if (curveBytes + recordCount * kG2ARecordBytes > kG2AMaxBodyBytes)
        return nullptr;
    // The format's 16-bit count reaches frames no signed position can address.
    if (G2AHalf(header + 16) > kG2AMaxFrames)
        return nullptr;
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kG2AAllocationCategory, 0};
    auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(total, 32, &tag));
    if (block == nullptr)
        return nullptr;
    auto* animation = new (block) CG2AAnimation();
    animation->m_allocator = allocator;
    std::memcpy(&animation->m_frameRate, header + 12, 4);
    animation->m_frameCount = G2AHalf(header + 16);
    animation->m_kind = kind;
    animation->m_entryCount = static_cast<uint16_t>(entryCount);
    animation->m_targetIndex = longHeader ? header[28] : 0;
    auto* entries = reinterpret_cast<uint32_t*>(block + kG2AObjectBytes);
    uint8_t* curves = block + kG2AObjectBytes + entryBytes;
    animation->m_entries = entries;
    animation->m_curves = curves;
    animation->m_curveBytes = static_cast<uint32_t>(curveBytes);
    animation->m_records = reinterpret_cast<const uint64_t*>(block + recordsAt);
    animation->m_recordCount = static_cast<uint32_t>(recordCount);
    const bool read = stream->Read(entries, 0, entryBytes) == entryBytes && version != kG2AVersion0500 &&
                      stream->Read(curves, 0, curveBytes) == curveBytes &&
                      stream->Read(block + recordsAt, 0, recordCount * kG2ARecordBytes) ==
                          recordCount * kG2ARecordBytes &&
                      ValidateG2ACurves(entries, entryCount, curves, curveBytes, recordCount,
                                        animation->m_frameCount);
    if (!read) {
        animation->Destroy();
        return nullptr;
    }
    animation->SetReferenceCount(1);
    return animation;
}

float EvaluateCubicCurve(const float* table, int32_t curveIndex, float time)
{
    int32_t knots, first;
    std::memcpy(&knots, table + 2 * curveIndex + 1, 4);
    std::memcpy(&first, table + 2 * curveIndex + 2, 4);
    if (knots <= 0)
        return 0.0f;
    const float* times = table + 4 * (knots + first);
    // The first knot above the time, clamped into the knots.
    int32_t low = 0;
    int32_t count = knots;
    while (count > 0) {
        const int32_t half = count / 2;
        if (times[low + half] <= time) {
            low += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    const int32_t segment = low < knots ? low : knots - 1;
    const float previous = segment > 0 ? times[segment - 1] : 0.0f;
    const float span = times[segment] - previous;
    const float u = span != 0.0f ? (time - previous) / span : 0.0f;
    const float* c = table + 4 * (segment + first);
    return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
}

}  // namespace qmgl
