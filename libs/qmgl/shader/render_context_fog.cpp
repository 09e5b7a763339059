// The fog constants: "fog" and "cFog" in the light set, the three-point
// parameters and the scattering rows "Scat" in the selectable set.
#include <cfloat>
#include <cmath>

#include "qmgl/shader/render_context.h"

namespace qmgl {
namespace {

// log2(0.05): the exponent at which exponential fog reaches 5 percent.
constexpr float kFogLog005 = -4.321928f;
// Densities below this would make 1 / density overflow.
constexpr float kFogMinimumDensity = 1.1920929e-05f;
constexpr float kScatteringEpsilon = 1.19209e-05f;
constexpr float kRayleighPhase = 0.0596831f;  // 3 / (16 pi)
constexpr float kInverseFourPi = 0.0795775f;  // 1 / (4 pi)

struct FogConstantValues {
    float negativeK;      // -K
    float rootNegativeK;  // sqrt(-K)
    float inverseLn2;     // -1 / ln 2
};
const FogConstantValues& FogConstantsOnce()
{
    static const FogConstantValues constants{-kFogLog005, std::sqrt(-kFogLog005), -1.0f / std::log(2.0f)};
    return constants;
}

Math::Vector4 FogModeCoefficients(int32_t mode, int32_t variant, const SFogBlock& b)
{
    const float n = b.p1;
    const float f = b.p2;
    const float s = f > n ? 1.0f / (f - n) : FLT_MAX;
    // Variant 1 has factors for modes 0-3 only; the others keep variant 0's
    // rule instead of reading past the factor table.
    if (variant == 1 && mode >= 1 && mode <= 3) {
        const float factors[4] = {0.0f, 1.0f, FogConstantsOnce().negativeK, FogConstantsOnce().rootNegativeK};
        const float k = factors[mode];
        return {k * s, -(k * n * s), 0.0f, 0.0f};
    }
    switch (mode) {
    case 1:
        return {-s, f * s, 0.0f, 0.0f};
    case 2:
        return {kFogLog005 * s, -(n * kFogLog005 * s), 0.0f, 0.0f};
    case 3: {
        const float k = f > n ? kFogLog005 / (f * f - n * n) : -FLT_MAX;
        return {k, -(n * n * k), 0.0f, 0.0f};
    }
    case 4:
        return {s, -(n * s), 0.0f, 0.0f};
    case 6:
        return {b.p6, f, 0.0f, 0.0f};
    case 7: {
        const float x = b.p6 > kFogMinimumDensity ? b.p6 : kFogMinimumDensity;
        return {x, 1.0f / x, b.p7, b.p3};
    }
    default:
        return {};
    }
}

}  // namespace

void CRenderContext::SetFog(const SFogBlock& block)
{
    SFogBlock::Copy(&m_fog, &block);
    const SFogBlock& b = m_fog;
    const int32_t mode = m_fogMode;
    const bool active = m_fogEnabled != 0 && b.kind != 0 && mode != 0;
    if (active && (mode == 4 || mode == 7))
        m_lightsChanged = 1;
    CShaderParameterSet& light = *m_sets[kSetLight];
    if (!(active && mode == 4))
        light.SetFloatVector(kFogColour, kParameterFloat4, &b.colour);
    Math::Vector4 d{};
    if (active) {
        // Mode 5 lets the block's kind choose among modes 1, 2, 3 and 6.
        const int32_t rule = mode == 5 ? (b.kind == 1 || b.kind == 2 || b.kind == 3 || b.kind == 6 ? b.kind : 0) : mode;
        d = FogModeCoefficients(rule, mode == 5 ? 0 : m_fogVariant, b);
        if (rule == 6)
            SetThreePointFog(b, m_sets[kSetSelectable]);
    } else if (m_fogVariant == 0) {
        if (mode == 1 || (mode == 5 && b.kind == 1)) {
            d = {0.0f, 1.0f, 0.0f, 0.0f};
        } else if (mode == 4 || mode == 7) {
            Math::Vector4* scat = m_storage->scat;
            if (mode == 4) {
                scat[0] = scat[1] = scat[2] = Math::Vector4{};
                scat[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            } else {
                d = FogModeCoefficients(7, 0, b);
                scat[0] = Math::Vector4{0.0f, 0.0f, 0.0f, b.p1};
                scat[1] = Math::Vector4{0.0f, 0.0f, 0.0f, b.p2};
                scat[2] = Math::Vector4{};
                scat[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            }
            m_lightsChanged = 0;
            m_sets[kSetSelectable]->MarkDirtyRange(kScat, 0, 4);
        }
    }
    if (mode == 5)
        d.w = static_cast<float>(b.kind);
    light.SetFloatVector(kFogCoefficients, kParameterFloat4, &d);
}

void CRenderContext::UpdateFogParameters()
{
    if (m_lightView != nullptr)
        SetFog(m_lightView->fog);
}

void CRenderContext::SetThreePointFog(const SFogBlock& b, CShaderParameterSet* selectable)
{
    if (selectable == nullptr)
        return;
    const float n = b.p1;
    const float m = b.p6;
    const float f = b.p2;
    const float a = b.p7 < 0.0f ? 0.0f : (b.p7 > 1.0f ? 1.0f : b.p7);
    selectable->SetVector4(kFogParam1For3PL, m > n ? -1.0f / (m - n) : FLT_MAX, f > m ? -1.0f / (f - m) : FLT_MAX, a,
                           1.0f - a);
    selectable->SetVector4(kFogParam2For3PL, b.colour.x - b.v3.x, b.colour.y - b.v3.y, b.colour.z - b.v3.z,
                           b.colour.w - b.v3.w);
}

namespace {

// Rows 2 and 3 of "Scat": the Rayleigh and Mie terms lit by the first
// directional light's colour scaled by k per channel.
void WriteScatteringTerms(Math::Vector4* scat, const SFogBlock& b, const S_LIGHT_VIEW& view, const float k[3],
                          float w)
{
    float c[3] = {0.0f, 0.0f, 0.0f};
    if (view.counts[0] > 0 && view.records[0] != nullptr) {
        const Math::Vector4& colour = view.records[0][1];  // directional records: direction, colour
        c[0] = colour.x;
        c[1] = colour.y;
        c[2] = colour.z;
    }
    const float g = b.p5;
    scat[2] = Math::Vector4{b.v1[0] * kRayleighPhase * (c[0] * k[0]), b.v1[1] * kRayleighPhase * (c[1] * k[1]),
                            b.v1[2] * kRayleighPhase * (c[2] * k[2]), -2.0f * g};
    scat[3] = Math::Vector4{b.v2[0] * w * (c[0] * k[0]), b.v2[1] * w * (c[1] * k[1]), b.v2[2] * w * (c[2] * k[2]),
                            1.0f + g * g};
}

}  // namespace

void CRenderContext::UpdateScatteringMode7()
{
    const SFogBlock& b = m_fog;
    const S_LIGHT_VIEW& view = m_lightView != nullptr ? *m_lightView : m_defaultLightView;
    Math::Vector4* scat = m_storage->scat;
    scat[0] = Math::Vector4{b.v1[0], b.v1[1], b.v1[2], b.p1};
    scat[1] = Math::Vector4{b.v2[0], b.v2[1], b.v2[2], b.p2};
    float k[3];
    for (int i = 0; i < 3; ++i) {
        const float sum = b.v2[i] + b.v1[i];
        k[i] = b.v1[i] > 0.0f ? b.p4 / sum : sum;
    }
    const float g = b.p5;
    WriteScatteringTerms(scat, b, view, k, (1.0f - g * g) * kInverseFourPi);
    m_sets[kSetSelectable]->MarkDirtyRange(kScat, 0, 4);
}

void CRenderContext::UpdateScatteringMode4()
{
    const SFogBlock& b = m_fog;
    const S_LIGHT_VIEW& view = m_lightView != nullptr ? *m_lightView : m_defaultLightView;
    Math::Vector4* scat = m_storage->scat;
    float beta[3];
    float k[3];
    for (int i = 0; i < 3; ++i) {
        beta[i] = b.v2[i] + b.v1[i];
        k[i] = std::fabs(beta[i]) > kScatteringEpsilon ? b.p4 / beta[i] : beta[i];
    }
    const float l = FogConstantsOnce().inverseLn2;
    scat[0] = Math::Vector4{beta[0] * l, beta[1] * l, beta[2] * l, b.colour.w};
    Math::Vector4 a = view.fog.colour;
    if (m_hemisphereAmbient != 0) {
        a = view.ambient;
        const int32_t count = view.counts[3] > 0 && view.records[3] != nullptr ? view.counts[3] : 0;
        for (int32_t i = 0; i < count; ++i) {
            const Math::Vector4& ambient = view.records[3][3 * i + 2];  // hemisphere records: dir, col, amb
            a.x += ambient.x;
            a.y += ambient.y;
            a.z += ambient.z;
        }
    }
    const float scale = b.p3;
    scat[1] = Math::Vector4{a.x * scale, a.y * scale, a.z * scale, a.w};
    const float g = b.p5;
    WriteScatteringTerms(scat, b, view, k, (1.0f - g) * (1.0f - g) * kInverseFourPi);
    m_sets[kSetSelectable]->MarkDirtyRange(kScat, 0, 4);
}

}  // namespace qmgl
