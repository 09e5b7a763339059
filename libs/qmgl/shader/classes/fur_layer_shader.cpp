#include "qmgl/shader/classes/fur_layer_shader.h"

#include <atomic>
#include <cstring>
#include <new>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/classes/fur_layer.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum FurLayerParameter : int32_t {
    kFlForce = 0,      // "vTF"
    kFlOmega = 1,      // "vOmega"
    kFlEndDif = 4,     // "EndDif"
    kFlEndAmb = 5,     // "EndAmb"
    kFlLength = 6,     // "lLen"
    kFlLayers = 7,     // "nLayer"
    kFlRate = 8,       // "RoC"
    kFlOffset = 9,     // "Offset"
    kFlOffsetScale = 10,  // "vOfSc"
    kFlDiffuse = 11,   // "curDif"
    kFlSpecular = 12,  // "curSpc"
    kFlAmbient = 13,   // "curAmb"
};
constexpr uint8_t kFlStages = 0x03;
const S_SHADER_PARAMETER_DESC kFurLayerBase[] = {
    {"vTF", kFlStages, kParameterFloat3, 0},
    {"vOmega", kFlStages, kParameterFloat4, 0},
    {"vASp", kFlStages, kParameterFloat4, 0},
    {"FurUV", kFlStages, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kFurLayerBaseTable = {nullptr, 0, 4, kFurLayerBase};
const S_SHADER_PARAMETER_DESC kFurLayerExtension[] = {
    {"EndDif", 0, kParameterFloat4, 0},           {"EndAmb", 0, kParameterFloat4, 0},
    {"lLen", 0, kParameterFloat, 0},              {"nLayer", 0, kParameterInt, 0},
    {"RoC", 0, kParameterFloat2, 0},              {"Offset", 0, kParameterFloat4, 0},
    {"vOfSc", kFlStages, kParameterFloat4, 0},    {"curDif", kFlStages, kParameterFloat4, 0},
    {"curSpc", kFlStages, kParameterFloat4, 0},   {"curAmb", kFlStages, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kFurLayerTable = {&kFurLayerBaseTable, 4, 10, kFurLayerExtension};

constexpr int32_t kFurLayerOpenPasses = 65535;
constexpr int32_t kDefaultLayerCount = 12;
constexpr int32_t kDirTypeRing = 2;
constexpr uint64_t kFurAccessoryBytes = 32;
constexpr uint32_t kPopColourTarget = 1;

// Shared by every fur layer shader; written by the game between frames.
std::atomic<float> g_fadeThreshold{0.0f};

int32_t ReadLayerInt(const CShaderParameterSet* set, int32_t index)
{
    int32_t value = 0;
    if (set != nullptr && index >= 0 && index < set->GetParameterCount())
        std::memcpy(&value, set->Records()[index].value, sizeof(value));
    return value;
}

void SetLayerVector(CShaderParameterSet* set, int32_t index, const Math::Vector4& v)
{
    set->SetVector4(index, v.x, v.y, v.z, v.w);
}

// --- the two accessories ---------------------------------------------------------------------

class CFurDirAccessory : public CShaderAccessory {
public:
    bool m_ringType = false;
    bool m_drawBase = false;
};
class CFurBlendColorAccessory : public CShaderAccessory {};
static_assert(sizeof(CFurDirAccessory) <= kFurAccessoryBytes, "the Dir accessory fits its 32 bytes");

class CFurDirCreator : public CShaderAccessoryCreator {
public:
    CFurDirCreator() : CShaderAccessoryCreator("Dir") {}
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return kFurAccessoryBytes; }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*) override
    {
        const S_SHADER_ACCESSORY_ATTRIBUTE* type = FindAttribute(entry, "Type");
        const S_SHADER_ACCESSORY_ATTRIBUTE* drawBase = FindAttribute(entry, "DrawBase");
        if (type == nullptr || drawBase == nullptr)
            return false;
        auto* accessory = new (memory) CFurDirAccessory;
        accessory->m_ringType = type->value == kDirTypeRing;
        accessory->m_drawBase = drawBase->value > 0;
        return true;
    }
};
class CFurBlendColorCreator : public CShaderAccessoryCreator {
public:
    CFurBlendColorCreator() : CShaderAccessoryCreator("BlendColor") {}
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return kFurAccessoryBytes; }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY*, CShaderFile*) override
    {
        new (memory) CFurBlendColorAccessory;
        return true;
    }
};

}  // namespace

CShaderAccessoryCreator* GetFurDirCreator()
{
    static CFurDirCreator creator;
    creator.EnsureLinked();
    return &creator;
}

CShaderAccessoryCreator* GetFurBlendColorCreator()
{
    static CFurBlendColorCreator creator;
    creator.EnsureLinked();
    return &creator;
}

const S_SHADER_PARAMETER_TABLE* GetFurLayerParameterTable()
{
    return &kFurLayerTable;
}

float CFurLayerShader::GetFadeThreshold()
{
    return g_fadeThreshold.load(std::memory_order_relaxed);
}

void CFurLayerShader::SetFadeThreshold(float threshold)
{
    g_fadeThreshold.store(threshold, std::memory_order_relaxed);
}

CFurLayerShader::CFurLayerShader()
{
    SetFlags(GetFlags() | 1u);
}

void CFurLayerShader::Destroy()
{
    SetRing(nullptr);
    CShader::Destroy();
}

void CFurLayerShader::SetRing(CFurTargetRing* ring)
{
    if (ring != nullptr)
        ring->AddReference();
    if (m_ring != nullptr)
        m_ring->ReleaseReference();
    m_ring = ring;
}

int32_t CFurLayerShader::LayerCount() const
{
    return ReadLayerInt(GetOwnSet(), kFlLayers);
}

bool CFurLayerShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        set->SetVector3(kFlForce, 0.0f, -0.4f, 0.0f);
        set->SetVector4(kFlOmega, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    m_ringPass = -1;
    m_baseSelector = 0;
    m_basePassCount = 0;
    if (auto* dir = static_cast<CFurDirAccessory*>(FindAccessory("Dir")); dir != nullptr) {
        if (dir->m_ringType) {
            m_ringPass = 0;
            m_basePassCount = dir->m_drawBase ? 2 : 1;
            m_baseSelector = dir->m_drawBase ? 1 : 0;
        } else if (dir->m_drawBase) {
            m_basePassCount = 1;
        }
    }
    if (set != nullptr) {
        set->SetVector4(kFlEndDif, 1.0f, 1.0f, 1.0f, 0.0f);
        set->SetVector4(kFlEndAmb, 1.0f, 1.0f, 1.0f, 1.0f);
        const float length = 1.0f;
        set->SetFloatVector(kFlLength, kParameterFloat, &length);
        const int32_t layers = kDefaultLayerCount;
        set->SetConstant(kFlLayers, kParameterInt, 1, &layers);
        const float rate[2] = {0.44f, 0.0f};
        set->SetFloatVector(kFlRate, kParameterFloat2, rate);
        set->SetVector4(kFlOffset, 0.405105f, 0.868689f, 1.0f, 0.4f);
    }
    m_blendColour = FindAccessory("BlendColor") != nullptr ? 1 : 0;
    return true;
}

int32_t CFurLayerShader::BeginPasses()
{
    CShader::BeginPasses();
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr)
        set->m_dirtyMask &= ~CShaderParameterSet::DirtyBit(kFlLayers);
    return kFurLayerOpenPasses;
}

bool CFurLayerShader::RingStep()
{
    CGraphicsDevice* device = GetDevice();
    const S_FUR_RING_ENTRY& current = m_ring->m_entries[m_ring->m_current % m_ring->m_count];
    if (current.view != nullptr && device->GetRenderTarget(0) == current.view)
        return true;
    m_ring->m_current = m_ring->m_current == 0 ? m_ring->m_count - 1 : (m_ring->m_current - 1) % m_ring->m_count;
    CRenderTarget* view = m_ring->m_entries[m_ring->m_current].view;
    return view != nullptr && device->PushRenderTargets(&view, 1, true, 0, 0);
}

bool CFurLayerShader::BeginPass(int32_t pass)
{
    if (pass < 0 || pass >= m_basePassCount + LayerCount())
        return false;
    m_pass = pass;
    const int32_t filePass = pass < m_basePassCount ? pass : m_basePassCount;
    if (!CShader::BeginPass(filePass))
        return false;
    if (pass == m_ringPass && HasRing() && !RingStep())
        return false;
    return true;
}

void CFurLayerShader::EndPass()
{
    if (m_pass == m_ringPass && HasRing())
        GetDevice()->PopRenderTargets(kPopColourTarget);
    CShader::EndPass();
}

void CFurLayerShader::EndPasses()
{
    if (LayerCount() > 0) {
        CGraphicsDevice* device = GetDevice();
        RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0u | uint32_t{m_savedBlend} << 8);
        RecordStateSwitch(device, DL_SET_DEPTH_WRITE, m_savedDepthWrite);
        RecordStateSwitch(device, DL_SET_STENCIL_WRITE_MASK, static_cast<uint32_t>(m_savedStencilMask));
    }
    SetRing(nullptr);
    m_pass = -1;
    CShader::EndPasses();
}

void CFurLayerShader::ApplyParameters()
{
    CGraphicsDevice* device = GetDevice();
    CShaderParameterSet* set = GetOwnSet();
    const int32_t p = m_pass;
    const int32_t n = m_basePassCount;
    if (p == 0)
        m_layers = LayerCount();
    if (p == n) {
        m_savedBlend = static_cast<uint8_t>(device->GetBlendKey() >> blend_key::kEnable & 1);
        m_savedDepthWrite = (device->GetDepthStencilKey() & depth_stencil_key::kDepthWrite) != 0 ? 1 : 0;
        m_savedStencilMask = static_cast<int32_t>(device->GetDepthStencilKey() >> depth_stencil_key::kWriteMask & 0xFF);
    }
    CRenderContext* context = GetRenderContext();
    if (p >= n && set != nullptr && context != nullptr) {
        RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 1u << 8);
        const CShaderParameterSet* material = context->GetSet(kSetMaterial);
        S_FUR_LAYER_INPUTS in{};
        in.rootDiffuse = ReadParameterVector(material, "cDiff");
        in.rootAmbient = ReadParameterVector(material, "cAmb");
        in.specular = ReadParameterVector(material, "cSpec");
        in.endDiffuse = ReadParameterVector(set, kFlEndDif);
        in.endAmbient = ReadParameterVector(set, kFlEndAmb);
        if (m_blendColour != 0) {
            const Math::Vector4& c = context->m_blendColour;
            in.endDiffuse = {in.endDiffuse.x * c.x, in.endDiffuse.y * c.y, in.endDiffuse.z * c.z, in.endDiffuse.w * c.w};
            in.endAmbient = {in.endAmbient.x * c.x, in.endAmbient.y * c.y, in.endAmbient.z * c.z, in.endAmbient.w * c.w};
        }
        in.offset = ReadParameterVector(set, kFlOffset);
        in.length = ReadParameterVector(set, kFlLength).x;
        in.layers = LayerCount();
        const Math::Vector4 rate = ReadParameterVector(set, kFlRate);
        in.rate[0] = rate.x;
        in.rate[1] = rate.y;
        S_FUR_LAYER layer{};
        ComputeFurLayer(&layer, p, in);
        SetLayerVector(set, kFlDiffuse, layer.diffuse);
        SetLayerVector(set, kFlAmbient, layer.ambient);
        SetLayerVector(set, kFlOffsetScale, layer.offset);
        SetLayerVector(set, kFlSpecular, layer.specular);
        const float fade = GetFadeThreshold();
        if (fade > 0.0f) {
            const bool faded = fade > layer.diffuse.w;
            RecordStateSwitch(device, DL_SET_DEPTH_WRITE, faded ? 0u : m_savedDepthWrite);
            RecordStateSwitch(device, DL_SET_STENCIL_WRITE_MASK, faded ? 0u : static_cast<uint32_t>(m_savedStencilMask));
        }
    }
    // An empty ring is no ring: nothing is taken modulo its count.
    if (HasRing()) {
        // Options changed since BeginPass: the ring slot must land in the new record's layout.
        RefreshProgramOptions();
    }
    if (HasRing() && (p == m_ringPass || p >= n)) {
        if (p == m_ringPass)
            RingStep();
        const uint32_t step = p == m_ringPass ? 2 : 1;
        const S_FUR_RING_ENTRY& entry = m_ring->m_entries[(m_ring->m_current + step) % m_ring->m_count];
        // The ring's texture goes into the first slot behind the file's samplers.
        SetResourceSlot(GetSamplerCount(), entry.texture != nullptr ? &entry.texture->Record() : nullptr);
    }
    CShader::ApplyParameters();
}

}  // namespace qmgl
