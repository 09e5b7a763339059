#include "qmgl/effect/wind/tree_sway.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/wind/wind.h"
#include "qmgl/effect/wind/wind_pulse.h"

namespace qmgl {
namespace {

constexpr float kSwayTwoPi = 6.28318530717959f;
constexpr int32_t kTagCategoryTreeSway = 27;
inline constexpr S_ALLOCATION_TAG kTreeSwayTag{kTagCategoryTreeSway, 0};
// Below this a wind's power or maximum counts as no wind.
constexpr float kSwayCalmPower = 0.0001f;
// Amplitude scales of the blend: channel 0 and channels 1-3.
constexpr float kSwayChannel0Scale = 0.01f;
constexpr float kSwayChannelScale = 0.1f;
// A pulse's strength range narrower than this gives no blend.
constexpr float kSwayMinimumPulseRange = 0.0999f;
// Material lists of this many entries or fewer hold no tree parameters.
constexpr int32_t kTreeMaterialMinimumEntries = 8;
constexpr float kTreeMaterialScale = 100.0f;
// Pulse phase speeds are given per 30 steps.
constexpr float kSwayPulseSpeedDivisor = 30.0f;

float SwayLerp(float a, float b, float e)
{
    return (b - a) * e + a;
}

// Normalises x, y, z of `v` into `out` (w copied); false, leaving `out`, for a zero length.
bool NormaliseSwayInto(const float v[4], float out[4])
{
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(squared > 0.0f) || !std::isfinite(squared))
        return false;
    const float length = std::sqrt(squared);
    out[0] = v[0] / length;
    out[1] = v[1] / length;
    out[2] = v[2] / length;
    out[3] = v[3];
    return true;
}

void SwayLeafCardFromBounds(const S_TREE_BOUNDS& bounds, float out[4])
{
    const float d[4] = {bounds.maximum.x - bounds.minimum.x, bounds.maximum.y - bounds.minimum.y,
                        bounds.maximum.z - bounds.minimum.z, bounds.maximum.w - bounds.minimum.w};
    NormaliseSwayInto(d, out);
}

}  // namespace

void WrapTreePhases(float shift, float accumulators[4], float phases[4])
{
    const float limit = (1.0f - shift) * kSwayTwoPi;
    for (int i = 0; i < 4; ++i) {
        float& a = accumulators[i];
        // A remainder instead of a loop: an infinite accumulator would never leave it.
        if (!std::isfinite(a)) {
            a = 0.0f;
        } else if (a > limit) {
            const float rest = std::fmod(a - limit, kSwayTwoPi);
            a = rest == 0.0f ? limit : limit - kSwayTwoPi + rest;
        }
        phases[i] = shift * kSwayTwoPi + a;
    }
}

void TreeSway::Reset()
{
    std::fill(windDirection, windDirection + 4, 0.0f);
    windPower = 0.0f;
    phaseShift = 0.0f;
    for (float* v : {phases, accumulators, attribute1, attribute2, leafCardDirection})
        std::fill(v, v + 4, 0.0f);
}

void TreeSway::Update(float p, const float direction[4], float dt, const S_TREE_BOUNDS* bounds)
{
    std::copy(direction, direction + 4, windDirection);
    windPower = p;
    const float s = std::sqrt(std::max(p, 0.0f));
    const float c = s * params.amplitudeScale;
    attribute1[0] = c * params.oscillator[0].amplitude;
    attribute1[2] = c * params.oscillator[1].amplitude;
    attribute2[0] = c * params.oscillator[2].amplitude;
    attribute2[1] = c * params.oscillator[3].amplitude;
    const float k = dt * kSwayTwoPi * s;
    for (int i = 0; i < 4; ++i)
        accumulators[i] += k * params.oscillator[i].frequency;
    if (bounds != nullptr)
        SwayLeafCardFromBounds(*bounds, leafCardDirection);
    else
        NormaliseSwayInto(windDirection, leafCardDirection);
    WrapPhases();
}

void CopySwayParams(TreeSway* destination, const TreeSway& source)
{
    destination->params = source.params;
}

bool WriteMaterialParams(const TreeSway& sway, const S_MATERIAL_PARAMETER_LIST* lists, uint32_t listCount)
{
    if (lists == nullptr || listCount == 0)
        return false;
    const float scale = kTreeMaterialScale;
    const struct {
        const char* name;
        const float* value;
        uint32_t floats;
    } rows[] = {
        {"tree_vWindDir", sway.windDirection, 4},       {"tree_fWindPower", &sway.windPower, 1},
        {"tree_fBoxOffset", &sway.params.boxOffset, 1}, {"tree_fHeightOffset", &sway.params.heightOffset, 1},
        {"tree_vPhase", sway.phases, 4},                {"tree_vAttribute1", sway.attribute1, 4},
        {"tree_vAttribute2", sway.attribute2, 4},       {"tree_vLeafCardDir", sway.leafCardDirection, 4},
        {"tree_fScale", &scale, 1},
    };
    constexpr uint32_t kRows = sizeof(rows) / sizeof(rows[0]);
    for (uint32_t l = 0; l < listCount; ++l) {
        const S_MATERIAL_PARAMETER_LIST& list = lists[l];
        if (list.count <= kTreeMaterialMinimumEntries || list.entries == nullptr)
            continue;
        bool written[kRows] = {};
        for (int32_t e = 0; e < list.count; ++e) {
            const S_MATERIAL_PARAMETER_ENTRY& entry = list.entries[e];
            if (entry.name == nullptr || entry.value == nullptr)
                continue;
            for (uint32_t r = 0; r < kRows; ++r) {
                if (written[r] || std::strcmp(entry.name, rows[r].name) != 0)
                    continue;
                std::copy(rows[r].value, rows[r].value + rows[r].floats, entry.value);
                written[r] = true;
                break;
            }
        }
    }
    return true;
}

// --- CTreeSwayBlend ----------------------------------------------------------------------------

CTreeSwayBlend* CTreeSwayBlend::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAlignedCleared(sizeof(CTreeSwayBlend), alignof(CTreeSwayBlend), &kTreeSwayTag);
    if (block == nullptr)
        return nullptr;
    auto* blend = new (block) CTreeSwayBlend(allocator);
    blend->SetReferenceCount(1);
    return blend;
}

void CTreeSwayBlend::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CTreeSwayBlend();
    allocator->Free(this);
}

bool CTreeSwayBlend::Init()
{
    m_params = {};
    m_params.strengthScale = 1.0f;
    m_params.scale = 100.0f;
    m_params.weight0 = 1.0f;
    for (auto& channel : m_params.channel)
        channel.weight = 1.0f;
    ResetState();
    return true;
}

void CTreeSwayBlend::ResetState()
{
    std::fill(m_windDirection, m_windDirection + 4, 0.0f);
    m_windPower = 0.0f;
    m_phaseShift = 0.0f;
    for (float* v : {m_phases, m_accumulators, m_attribute1, m_attribute2, m_leafCardDirection})
        std::fill(v, v + 4, 0.0f);
}

void CTreeSwayBlend::Advance(float e, float g, float dtScale, const S_TREE_BOUNDS* bounds)
{
    const S_TREE_SWAY_BLEND_PARAMS& p = m_params;
    const float l = p.strengthScale * kSwayChannel0Scale * p.weight0;
    m_attribute1[0] = SwayLerp(p.calm1x, p.strong1x, e) * l * g;
    m_attribute1[1] = FastSin(m_phases[0]) * g * l * SwayLerp(p.calm1y, p.strong1y, e);
    m_accumulators[0] += SwayLerp(p.calmSpeed0, p.strongSpeed0, e) * g * dtScale;
    const float h = p.strengthScale * kSwayChannelScale;
    float* outputs[3] = {&m_attribute1[2], &m_attribute2[0], &m_attribute2[1]};
    for (int i = 0; i < 3; ++i) {
        const auto& channel = p.channel[i];
        *outputs[i] = SwayLerp(channel.calm, channel.strong, e) * h * channel.weight * g;
        m_accumulators[i + 1] += SwayLerp(channel.calmSpeed, channel.strongSpeed, e) * g * dtScale;
    }
    if (bounds != nullptr)
        SwayLeafCardFromBounds(*bounds, m_leafCardDirection);
    WrapPhases();
}

void CTreeSwayBlend::UpdateFromWind(const CWind& wind, const S_TREE_BOUNDS* bounds)
{
    const float m = wind.GetMaxPower();
    const float p = wind.GetPower();
    std::copy(wind.GetDirection(), wind.GetDirection() + 4, m_windDirection);
    m_windPower = p;
    float e = 0.0f;
    float g = 0.0f;
    if (m > kSwayCalmPower && p > kSwayCalmPower) {
        e = std::clamp(p / m, 0.0f, 1.0f);
        g = std::max(1.0f, p * 0.5f);
    }
    Advance(e, g, wind.GetLastDt(), bounds);
}

void CTreeSwayBlend::UpdateFromPulse(const CWindPulse& pulse, const S_TREE_BOUNDS* bounds)
{
    std::copy(pulse.GetCurrentDirection(), pulse.GetCurrentDirection() + 4, m_windDirection);
    const float strength = pulse.GetStrength();
    m_windPower = strength;
    const float peak = pulse.GetPulseStrength();
    const S_WIND_PULSE_PARAMS& params = pulse.GetParams();
    float e = 0.0f;
    if (peak > 0.0f) {
        const float range = params.strengthMax - params.strengthMin;
        e = strength / peak * (range > kSwayMinimumPulseRange ? (peak - params.strengthMin) / range : 0.0f);
    }
    Advance(e, 1.0f, pulse.GetLastDt() / kSwayPulseSpeedDivisor, bounds);
}

}  // namespace qmgl
