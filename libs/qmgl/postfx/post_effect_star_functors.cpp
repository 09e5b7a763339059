#include "qmgl/postfx/post_effect_star_functors.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_functor_support.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_vertex_program.h"
#include "qmgl/core/math/trig.h"

namespace qmgl {
namespace {

// Type codes the star semantics must carry.
constexpr uint32_t kIntType = 42;
constexpr uint32_t kFloatType = 21;
constexpr uint32_t kFloat4Type = 25;
// Pure addition: colour and alpha ADD, ONE, ONE.
constexpr uint32_t kStarBlend = 0x00111100u;
// Texels per sample step at length 1.
constexpr float kStepTexels = 0.3f;
// Offsets this far out (in texture units) are dropped with their weight.
constexpr float kSampleLimit = 0.9f;
// Each pass spreads its samples eight times further than the one before.
constexpr float kPassGrowth = 8.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// Lines a package may ask for: each is three full-target passes, and a
// count from the file must not turn into an endless frame.
constexpr int32_t kMaxStarLines = 64;
// The grey all streak colours fade toward.
constexpr float kStarGrey = 0.63f;

// The exponent spread of the sample weights: atan(pi / 8) + 0.1.
float SpreadFactor()
{
    return std::atan(0.39269909f) + 0.1f;
}

// Base colours of the eight samples (red, green, blue).
constexpr float kBaseColours[kStarSamples][3] = {
    {0.5f, 0.5f, 0.5f}, {0.8f, 0.3f, 0.3f}, {1.0f, 0.2f, 0.2f}, {0.5f, 0.2f, 0.6f},
    {0.2f, 0.2f, 1.0f}, {0.2f, 0.3f, 0.7f}, {0.2f, 0.6f, 0.2f}, {0.3f, 0.5f, 0.3f},
};

// Copies a 4-byte value found by semantic into `out`; false when present
// with another type, true (unchanged) when absent.
bool ReadSemantic(const CPostEffectParameterSet* parameters, const char* semantic, uint32_t type, void* out,
                  uint32_t bytes)
{
    if (parameters == nullptr)
        return true;
    uint32_t size = 0, found = 0, count = 0;
    const void* value = parameters->GetValueBySemantic(semantic, &size, &found, &count);
    if (value == nullptr)
        return true;
    if (found != type || size < bytes)
        return false;
    std::memcpy(out, value, bytes);
    return true;
}

// Packs sample s's offset into the vertex program's vectors, two per vector.
void StoreOffset(float (*offsets)[4], uint32_t s, float u, float v)
{
    offsets[s / 2][(s % 2) * 2] = u;
    offsets[s / 2][(s % 2) * 2 + 1] = v;
}

// Drops a sample whose offset reaches the limit.
bool Clamped(float u, float v)
{
    return std::fabs(u) >= kSampleLimit || std::fabs(v) >= kSampleLimit;
}

}  // namespace

// --- shared ----------------------------------------------------------------------------------

CPostEffectStarFunctorBase::~CPostEffectStarFunctorBase()
{
    for (CTexture*& texture : m_tempTextures) {
        if (texture != nullptr)
            texture->ReleaseReference();
        texture = nullptr;
    }
}

CTexture* CPostEffectStarFunctorBase::GetOutput(CPostEffectPackage* package) const
{
    return GetTableTexture(this, GetEntryTargetId(this, package));
}

void CPostEffectStarFunctorBase::SetBlendOverride(CPostEffectPackage* package, uint8_t enable, uint32_t blendWord)
{
    package->SetBlendOverride(enable, blendWord);
}

CTexture* CPostEffectStarFunctorBase::AcquireLikeSource(CPostEffectTargetPool* pool) const
{
    const CTexture* source = GetTableTexture(this, m_sourceId);
    if (pool == nullptr || source == nullptr)
        return nullptr;
    const S_TEXTURE& record = source->Record();
    return pool->Acquire(record.width, record.height, record.EngineFormat(), record.IsSrgb(), true, 0,
                         kPostEffectScratchKind);
}

bool CPostEffectStarFunctorBase::Initialize(CPostEffectInstance*, CPostEffectPackage*, CPostEffectTargetPool* pool,
                                            CGraphicsDevice*)
{
    const uint32_t count = GetTempTextureCount() < kMaxTemp ? GetTempTextureCount() : kMaxTemp;
    for (uint32_t n = 0; n < count; ++n) {
        CTexture* texture = AcquireLikeSource(pool);
        if (texture == nullptr)
            return false;
        if (m_tempTextures[n] != nullptr)
            m_tempTextures[n]->ReleaseReference();
        m_tempTextures[n] = texture;
    }
    return true;
}

bool CPostEffectStarFunctorBase::DrawPass(CPostEffectParameterSet* parameters, CPostEffectPackage* package,
                                          CTexture* output, CTexture* previous, bool clearPermitted,
                                          const float (*offsets)[4], const float (*weights)[4], float mergeWeight)
{
    SetBlendOverride(package, 1, kStarBlend);
    const uint32_t pass = static_cast<uint32_t>(GetPassIndex());
    const uint32_t entry = static_cast<uint32_t>(GetEntryIndex());
    if (!package->BeginEntryWithTarget(this, pass, entry, output, clearPermitted))
        return false;
    const S_POST_EFFECT_ENTRY* object = package->GetEntry(package->GetEntryIndex(pass, entry));
    if (object != nullptr && object->vertexProgram != nullptr)
        object->vertexProgram->SetOffsets(&offsets[0][0], kStarSamples / 2);
    if (!package->SetConstant("g_vStarWeight", weights, sizeof(float) * 4 * kStarSamples) ||
        !package->SetConstant("g_fStarMergeWeight", &mergeWeight, sizeof(mergeWeight))) {
        // The targets pushed by the begin are popped again.
        package->EndEntry();
        return false;
    }
    package->ApplyParameters(parameters);
    if (previous != nullptr && m_sourceId >= 0)
        package->SetBinding(static_cast<uint32_t>(m_sourceId), &previous->Record());
    package->SetRects(nullptr, nullptr);
    package->CommitEntry();
    package->DrawEntry();
    package->EndEntry();
    return true;
}

// --- star ------------------------------------------------------------------------------------

void CPostEffectFunctorRenderStar::SetArguments(const float* arguments)
{
    int32_t count = TruncateArgument(arguments[0]);
    // A negative count would run billions of lines; a huge one is cut.
    if (count > kMaxStarLines)
        count = kMaxStarLines;
    if (count > 0) {
        m_maxLineCount = static_cast<uint32_t>(count);
        m_lineCount = static_cast<uint32_t>(count);
    }
    m_sourceId = TruncateArgument(arguments[1]);
}

bool CPostEffectFunctorRenderStar::Execute(CPostEffectParameterSet* parameters, CGraphicsDevice*,
                                           CPostEffectPackage* package)
{
    if (package == nullptr ||
        !ReadSemantic(parameters, "STAR_PARAM_LINE_NUM", kIntType, &m_lineCount, 4) ||
        !ReadSemantic(parameters, "STAR_PARAM_LENGTH", kFloatType, &m_length, 4) ||
        !ReadSemantic(parameters, "STAR_PARAM_ATTENUATION", kFloatType, &m_attenuation, 4) ||
        !ReadSemantic(parameters, "STAR_PARAM_INCLINATION", kFloatType, &m_inclination, 4))
        return false;
    if (m_maxLineCount < m_lineCount || !(m_length >= 0.0f) || !(m_attenuation >= 0.0f && m_attenuation <= 1.0f))
        return false;
    // Rows 1-3 of the colour table; pass j uses row 3 - j.
    float colours[kStarPasses][kStarSamples][4];
    for (uint32_t r = 1; r <= kStarPasses; ++r) {
        const float f = static_cast<float>(r) / 3.0f;
        for (uint32_t s = 0; s < kStarSamples; ++s) {
            for (uint32_t k = 0; k < 3; ++k)
                colours[r - 1][s][k] = ((1.0f - f) * kBaseColours[s][k] + kStarGrey * f) * 0.5f + 0.315f;
            colours[r - 1][s][3] = 0.0f;
        }
    }
    CTexture* source = GetTableTexture(this, m_sourceId);
    if (source == nullptr)
        return false;
    const float width = static_cast<float>(source->Record().width);
    const float height = static_cast<float>(source->Record().height);
    const float a0 = m_inclination * kDegreesToRadians;
    const float spread = SpreadFactor();
    for (uint32_t i = 0; i < m_lineCount; ++i) {
        const float angle = static_cast<float>(i) * Math::kTwoPi / static_cast<float>(m_lineCount) + a0;
        float du = std::sin(angle) * kStepTexels / width * m_length;
        float dv = std::cos(angle) * kStepTexels / height * m_length;
        float m = spread;
        m_pingPong = 0;
        CTexture* previous = source;
        for (uint32_t j = 0; j < kStarPasses; ++j) {
            CTexture* output = j == kStarPasses - 1 ? GetOutput(package) : m_tempTextures[m_pingPong];
            float offsets[kStarSamples / 2][4];
            float weights[kStarSamples][4];
            const float (*row)[4] = colours[kStarPasses - 1 - j];
            for (uint32_t s = 0; s < kStarSamples; ++s) {
                const float w = std::pow(m_attenuation, static_cast<float>(s) * m) * static_cast<float>(j + 1) * 0.5f;
                float u = du * static_cast<float>(s), v = dv * static_cast<float>(s);
                for (uint32_t k = 0; k < 4; ++k)
                    weights[s][k] = w * row[s][k];
                if (Clamped(u, v)) {
                    u = v = 0.0f;
                    std::memset(weights[s], 0, sizeof(weights[s]));
                }
                StoreOffset(offsets, s, u, v);
            }
            const bool last = j == kStarPasses - 1;
            const float merge = last ? 1.0f / static_cast<float>(m_lineCount) : 1.0f;
            if (!DrawPass(parameters, package, output, previous, !last || i == 0, offsets, weights, merge))
                return false;
            previous = output;
            m_pingPong = 1 - m_pingPong;
            du *= kPassGrowth;
            dv *= kPassGrowth;
            m *= kPassGrowth;
        }
    }
    return Finish();
}

// --- anamorphic star -------------------------------------------------------------------------

void CPostEffectFunctorRenderAnamorphicStar::SetArguments(const float* arguments)
{
    m_sourceId = TruncateArgument(arguments[0]);
}

int32_t CPostEffectFunctorRenderAnamorphicStar::Notify(CPostEffectInstance*, CPostEffectPackage*,
                                                       CPostEffectTargetPool*, CGraphicsDevice*, int32_t argument,
                                                       int32_t)
{
    return argument == 0 ? static_cast<int32_t>(GetTempTextureCount()) : 0;
}

int32_t CPostEffectFunctorRenderAnamorphicStar::HandOverTextures(CTexture** textures, int32_t count,
                                                                 CPostEffectTargetPool* pool)
{
    if (textures == nullptr)
        return static_cast<int32_t>(GetTempTextureCount());
    for (uint32_t j = 0; j < GetTempTextureCount() && j < kMaxTemp; ++j) {
        int32_t slot = 0;
        while (slot < count && textures[slot] != nullptr)
            ++slot;
        if (slot >= count)
            return -1;
        textures[slot] = m_tempTextures[j];
        m_tempTextures[j] = AcquireLikeSource(pool);
        if (m_tempTextures[j] == nullptr)
            return -1;
    }
    return 0;
}

bool CPostEffectFunctorRenderAnamorphicStar::Execute(CPostEffectParameterSet* parameters, CGraphicsDevice*,
                                                     CPostEffectPackage* package)
{
    if (package == nullptr ||
        !ReadSemantic(parameters, "STAR_PARAM_ANAMORPHIC_LENGTH", kFloatType, &m_length, 4) ||
        !ReadSemantic(parameters, "STAR_PARAM_ANAMORPHIC_ATTENUATION", kFloat4Type, m_attenuation, 16))
        return false;
    if (!(m_length >= 0.0f))
        return false;
    for (float component : m_attenuation) {
        if (!(component >= 0.0f && component <= 1.0f))
            return false;
    }
    CTexture* source = GetTableTexture(this, m_sourceId);
    if (source == nullptr)
        return false;
    const float du0 = kStepTexels / static_cast<float>(source->Record().width) * m_length;
    const float spread = SpreadFactor();
    for (uint32_t k = 0; k < 2; ++k) {
        m_pingPong = 0;
        float m = spread;
        float du = k == 0 ? du0 : -du0;
        CTexture* previous = source;
        for (uint32_t j = 0; j < kStarPasses; ++j) {
            const bool last = j == kStarPasses - 1;
            CTexture* output = last ? GetOutput(package) : m_tempTextures[m_pingPong];
            float offsets[kStarSamples / 2][4];
            float weights[kStarSamples][4];
            for (uint32_t s = 0; s < kStarSamples; ++s) {
                const float e = static_cast<float>(s) * m;
                weights[s][0] = std::pow(m_attenuation[0], e) * kStarGrey;
                weights[s][1] = std::pow(m_attenuation[1], e) * kStarGrey;
                weights[s][2] = std::pow(m_attenuation[2], e) * kStarGrey;
                weights[s][3] = 0.0f;
                float u = du * static_cast<float>(s);
                if (Clamped(u, 0.0f)) {
                    u = 0.0f;
                    std::memset(weights[s], 0, sizeof(weights[s]));
                }
                StoreOffset(offsets, s, u, 0.0f);
            }
            if (!DrawPass(parameters, package, output, previous, !last || k == 0, offsets, weights,
                          last ? 0.5f : 1.0f))
                return false;
            previous = output;
            m_pingPong = 1 - m_pingPong;
            du *= kPassGrowth;
            m *= kPassGrowth;
        }
    }
    return Finish();
}

}  // namespace qmgl
