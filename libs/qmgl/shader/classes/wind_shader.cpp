#include "qmgl/shader/classes/wind_shader.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum WindSharedParameter : int32_t {
    kWsWind = 0,    // "waWind": direction and strength
    kWsPhase = 1,   // "waPhs"
    kWsAnim = 2,    // "animF": 16 rows kept inside the set
    kWsOscil = 3,   // "osciF": the next 16 rows
    kWsMask = 4,    // "waMask": a static identity
    kWsCycle = 5,   // "waCycle"
};
enum WindMaterialParameter : int32_t {
    kWmTrunkOut = 0,  // "waTatt"
    kWmLeafOut = 1,   // "waLatt"
    kWmUv = 2,        // "waUV"
    kWmMargin = 3,    // "waMrg"
    kWmWindNorm = 4,  // "waWNum"
    kWmTrunk = 5,     // "waTrnk"
    kWmLeaf = 6,      // "waLeaf"
    kWmTexture = 7,   // "waTex"
};
constexpr uint8_t kWindStages = 0x03;

const S_SHADER_PARAMETER_DESC kWindSharedParameters[] = {
    {"waWind", kWindStages, kParameterFloat4, 0}, {"waPhs", kWindStages, kParameterFloat, 0},
    {"animF", kWindStages, kParameterFloat4, 16}, {"osciF", kWindStages, kParameterFloat4, 16},
    {"waMask", kWindStages, kParameterMatrix, 0}, {"waCycle", 0, kParameterFloat, 0},
};
const S_SHADER_PARAMETER_TABLE kWindSharedTable = {nullptr, 0, 6, kWindSharedParameters};
const S_SHADER_PARAMETER_DESC kWindMaterialParameters[] = {
    {"waTatt", kWindStages, kParameterFloat4, 0}, {"waLatt", kWindStages, kParameterFloat3, 0},
    {"waUV", kWindStages, kParameterFloat4, 0},   {"waMrg", kWindStages, kParameterFloat2, 0},
    {"waWNum", kWindStages, kParameterFloat4, 0}, {"waTrnk", 0, kParameterFloat4, 0},
    {"waLeaf", 0, kParameterFloat3, 0},           {"waTex", 0, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kWindMaterialTable = {nullptr, 0, 8, kWindMaterialParameters};
const S_SHADER_PARAMETER_DESC kWindExParameters[] = {{"waExt", 0, kParameterFloat, 0}};
const S_SHADER_PARAMETER_TABLE kWindExTable = {&kWindMaterialTable, 8, 1, kWindExParameters};
constexpr int32_t kWmExtra = 8;        // "waExt" of the larger table
constexpr float kWindExtraDefault = 0.9f;

// The rows kept behind the set's parameters: "animF", "osciF", the time.
constexpr uint32_t kWindRowBytes = 16 * 16;
constexpr uint64_t kWindSetExtraBytes = 2 * kWindRowBytes + sizeof(Math::Vector4);
constexpr float kWindEpsilon = 1.1920929e-5f;
constexpr float kLeafQuarter = 0.25f;
const Math::Matrix44 kWindIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// State-block words.
constexpr uint32_t kWindModeWord = 0;
constexpr uint32_t kWindFlagWord = 1;
constexpr uint32_t kWindShadowModeWord = 3;
constexpr int32_t kWindLeavesOnly = 1;
// {mode, flag1, flag2} of the two final classes without a creator.
constexpr uint32_t kWindExFlag1Word = 1;
constexpr uint32_t kWindExFlag2Word = 2;
// Shader flag bits the resource step of CWindShaderEx settles itself (6-9).
constexpr uint32_t kWindExResourceFlags =
    kShaderAssignTextures | kShaderTextureSetChanged | kShaderBindingsRebuilt | kShaderSendTexIdx;

bool WindExBlocksEqual(const CShader& shader, const void* a, const void* b)
{
    auto word = [&shader](const void* block, uint32_t i) { return ReadStateBlockWord(shader, block, i); };
    return word(a, kWindModeWord) == word(b, kWindModeWord) &&
           (word(a, kWindExFlag1Word) != 0) == (word(b, kWindExFlag1Word) != 0) &&
           (word(a, kWindExFlag2Word) != 0) == (word(b, kWindExFlag2Word) != 0);
}

float WindFraction(float x)
{
    return x - std::trunc(x);
}

// t.x / p + frac(t.z / p) t.y, or p itself when it is about 0.
float WindPhase(float p, const Math::Vector4& t)
{
    return std::fabs(p) > kWindEpsilon ? t.x / p + WindFraction(t.z / p) * t.y : p;
}

uint8_t* WindSetStorage(const CShaderParameterSet* set)
{
    const S_SHADER_PARAMETER* end = set->Records() + set->GetParameterCount();
    return reinterpret_cast<uint8_t*>(const_cast<S_SHADER_PARAMETER*>(end));
}

Math::Vector4 ContextTime(const CShader& shader)
{
    CRenderContext* context = shader.GetRenderContext();
    CSelectableParameterSet* selectable = context != nullptr ? context->GetSelectable() : nullptr;
    return selectable != nullptr ? ReadParameterVector(selectable->Set(), "vTimer") : Math::Vector4{0, 0, 0, 0};
}

void WriteMaterialDefaults(CShaderParameterSet* set)
{
    if (set == nullptr)
        return;
    set->SetVector4(kWmTrunkOut, 0, 0, 0, 0);
    set->SetVector3(kWmLeafOut, 0, 0, 0);
    set->SetVector4(kWmUv, 0, 0, 0, 0);
    const float margin[2] = {1.0f, 1.0f};
    set->SetFloatVector(kWmMargin, kParameterFloat2, margin);
    set->SetVector4(kWmWindNorm, 0, 0, 0, 0);
    set->SetVector4(kWmTrunk, 1.0f, 0.3f, 0.01f, 1.0f);
    set->SetVector3(kWmLeaf, 1.0f, 0.3f, 0.01f);
    set->SetVector4(kWmTexture, 0, 0, 1, 1);
}

CShaderParameterSet* CreateWindSet(IMemoryAllocator* allocator)
{
    CShaderParameterSet* set = CShaderParameterSet::Create(allocator, &kWindSharedTable, kWindSetExtraBytes);
    if (set == nullptr)
        return nullptr;
    uint8_t* storage = WindSetStorage(set);
    std::memset(storage, 0, kWindSetExtraBytes);
    set->SetVector4(kWsWind, 0, 0, 0, 0);
    const float zero = 0.0f;
    const float cycle = 1.0f;
    set->SetFloatVector(kWsPhase, kParameterFloat, &zero);
    set->SetArrayPointer(kWsAnim, storage, kWindRowBytes);
    set->SetArrayPointer(kWsOscil, storage + kWindRowBytes, kWindRowBytes);
    set->SetValuePointer(kWsMask, &kWindIdentity, sizeof(kWindIdentity));
    set->SetFloatVector(kWsCycle, kParameterFloat, &cycle);
    return set;
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetWindSharedParameterTable() { return &kWindSharedTable; }
const S_SHADER_PARAMETER_TABLE* GetWindParameterTable() { return &kWindMaterialTable; }
const S_SHADER_PARAMETER_TABLE* GetWindExParameterTable() { return &kWindExTable; }

Math::Vector4 GetWindSetTime(const CShaderParameterSet* windSet)
{
    Math::Vector4 t{0, 0, 0, 0};
    if (windSet != nullptr)
        std::memcpy(&t, WindSetStorage(windSet) + 2 * kWindRowBytes, sizeof(t));
    return t;
}

void UpdateSharedWindPhase(CShaderParameterSet* windSet, const Math::Vector4& time)
{
    if (windSet == nullptr)
        return;
    std::memcpy(WindSetStorage(windSet) + 2 * kWindRowBytes, &time, sizeof(time));
    const float cycle = ReadParameterVector(windSet, kWsCycle).x;
    if (std::fabs(cycle) <= kWindEpsilon)
        return;
    const float phase = WindFraction(time.z / cycle) * time.y + time.x / cycle;
    windSet->SetFloatVector(kWsPhase, kParameterFloat, &phase);
}

void ComputeWind(CShaderParameterSet* material, CShaderParameterSet* windSet, int32_t mode)
{
    if (material == nullptr || windSet == nullptr)
        return;
    const Math::Vector4 t = GetWindSetTime(windSet);
    const float cycle = ReadParameterVector(windSet, kWsCycle).x;
    if ((IsParameterDirty(windSet, kWsWind) || IsParameterDirty(windSet, kWsCycle)) && std::fabs(cycle) > kWindEpsilon) {
        const Math::Vector4 w = ReadParameterVector(windSet, kWsWind);
        const float s = w.x * w.x + w.y * w.y + w.z * w.z;
        const float scale = std::fabs(s) > kWindEpsilon ? 1.0f / (s * cycle) : 0.0f;
        material->SetVector4(kWmWindNorm, w.x * scale, w.y * scale, w.z * scale, w.w * scale);
    }
    if (mode != 0) {
        if (IsParameterDirty(material, kWmTexture)) {
            const Math::Vector4 r = ReadParameterVector(material, kWmTexture);
            const float dx = r.z - r.x;
            const float dy = r.w - r.y;
            if (std::fabs(dx) > kWindEpsilon || std::fabs(dy) > kWindEpsilon) {
                const float length = std::sqrt(dx * dx + dy * dy);
                material->SetVector4(kWmUv, r.x, r.y, dx / length, dy / length);
            } else {
                material->SetVector4(kWmUv, r.x, r.y, 0.0f, 0.0f);
            }
        }
        if (IsParameterDirty(material, kWmLeaf)) {
            const Math::Vector4 leaf = ReadParameterVector(material, kWmLeaf);
            material->SetVector3(kWmLeafOut, WindPhase(leaf.x, t), leaf.y, kLeafQuarter * leaf.z);
        }
    }
    if (mode == kWindLeavesOnly || !IsParameterDirty(material, kWmTrunk))
        return;
    const Math::Vector4 trunk = ReadParameterVector(material, kWmTrunk);
    const float phase = WindPhase(trunk.x, t);
    if (std::fabs(trunk.w) > kWindEpsilon) {
        const float m = trunk.z / (2.0f * trunk.w * trunk.w);
        material->SetVector4(kWmTrunkOut, phase, trunk.y, m, m / (3.0f * trunk.w));
    } else {
        material->SetVector4(kWmTrunkOut, phase, trunk.y, 0.0f, trunk.w);
    }
}

// --- CWindShader -----------------------------------------------------------------------------

CWindShader::~CWindShader()
{
    if (m_windSet != nullptr)
        m_windSet->Release();
    m_windSet = nullptr;
}

bool CWindShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    WriteMaterialDefaults(GetOwnSet());
    if (m_windSet != nullptr)
        return true;
    CShaderParameterSet* found = FindSharedSet(&kWindSharedTable);
    if (found != nullptr) {
        found->AddReference();
        m_windSet = found;
        return true;
    }
    CShaderParameterSet* created = CreateWindSet(GetDevice()->GetDeviceAllocator());
    if (created == nullptr)
        return false;
    if (!AttachSharedSet(created)) {
        created->Release();
        return false;
    }
    m_windSet = created;  // the creation's reference
    return true;
}

void CWindShader::ApplyParameters()
{
    UpdateSharedWindPhase(m_windSet, ContextTime(*this));
    RefreshStateBlockIfDirty();
    ComputeWind(GetOwnSet(), m_windSet, GetStateWord(*this, false, kWindModeWord));
    CShader::ApplyParameters();
}

bool CWindShader::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShader::IsStateBlockEqual(a, b) &&
           ReadStateBlockWord(*this, a, kWindModeWord) == ReadStateBlockWord(*this, b, kWindModeWord) &&
           (ReadStateBlockWord(*this, a, kWindFlagWord) != 0) == (ReadStateBlockWord(*this, b, kWindFlagWord) != 0);
}

// --- the final classes without a creator ----------------------------------------------------

CWindShaderEx::CWindShaderEx()
{
    SetFlags(GetFlags() | kShaderPackedTextures);
}

int32_t CWindShaderEx::BeginPasses()
{
    if (m_followBlend != 0) {
        const CGraphicsDevice* device = GetDevice();
        const bool blending = (device->GetBlendKey() >> blend_key::kEnable & 1) != 0 || device->IsAlphaTestEnabled();
        SetPendingStateWord(*this, kWindExFlag1Word, blending ? 1 : 0);
    }
    return CWindShader::BeginPasses();
}

void CWindShaderEx::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    if (GetStateWord(*this, false, kWindExFlag2Word) != 0)
        ApplyResources();
    SetFlags(GetFlags() & ~kWindExResourceFlags);
    CWindShader::ApplyParameters();
}

bool CWindShaderEx::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShader::IsStateBlockEqual(a, b) && WindExBlocksEqual(*this, a, b);
}

bool CWindShaderEx2::InitParameters()
{
    if (!CWindShader::InitParameters())
        return false;
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr && set->GetParameterCount() > kWmExtra)
        set->SetFloatVector(kWmExtra, kParameterFloat, &kWindExtraDefault);
    return true;
}

bool CWindShaderEx2::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShader::IsStateBlockEqual(a, b) && WindExBlocksEqual(*this, a, b);
}

// --- CWindShadowMapShader --------------------------------------------------------------------

CWindShadowMapShader::~CWindShadowMapShader()
{
    if (m_windSet != nullptr)
        m_windSet->Release();
    m_windSet = nullptr;
}

bool CWindShadowMapShader::InitParameters()
{
    if (!CShadowMapShader::InitParameters())
        return false;
    WriteMaterialDefaults(GetOwnSet());
    if (m_windSet != nullptr)
        return true;
    // The shadow pass sways with the scene's wind: it never makes a set of its own.
    CShaderParameterSet* found = FindSharedSet(&kWindSharedTable);
    if (found == nullptr)
        return false;
    found->AddReference();
    m_windSet = found;
    return true;
}

void CWindShadowMapShader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    ComputeWind(GetOwnSet(), m_windSet, GetStateWord(*this, false, kWindShadowModeWord));
    CShadowMapShader::ApplyParameters();
}

bool CWindShadowMapShader::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    return CShadowMapShader::IsStateBlockEqual(a, b) && word(a, 3) == word(b, 3) &&
           (word(a, 4) != 0) == (word(b, 4) != 0) && (word(a, 0) != 0) == (word(b, 0) != 0) &&
           word(a, 1) == word(b, 1);
}

}  // namespace qmgl
