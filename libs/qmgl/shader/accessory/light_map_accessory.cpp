#include "qmgl/shader/accessory/light_map_accessory.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

constexpr uint8_t kLightMapVertex = 1, kLightMapPixel = 2;
const S_SHADER_PARAMETER_DESC kLightMapParameters[kLightMapParameterCount] = {
    {"bIgnoreAlbedo", kLightMapPixel, kParameterBool, 0},
    {"lmDiffuseScaler0", kLightMapPixel, kParameterFloat3, 0},
    {"lmDiffuseScaler1", kLightMapPixel, kParameterFloat3, 0},
    {"lmDiffuseScaler2", kLightMapPixel, kParameterFloat3, 0},
    {"lmDiffuseScaler3", kLightMapPixel, kParameterFloat3, 0},
    {"lmDiffuseScaler4", kLightMapPixel, kParameterFloat3, 0},
    {"lmDiffuseScaler5", kLightMapPixel, kParameterFloat3, 0},
    {"lmDiffuseScaler6", kLightMapPixel, kParameterFloat3, 0},
    {"lmSpecularScaler0", kLightMapPixel, kParameterFloat3, 0},
    {"lmSpecularScaler1", kLightMapPixel, kParameterFloat3, 0},
    {"lmSpecularScaler2", kLightMapPixel, kParameterFloat3, 0},
    {"lmShadowScaler", kLightMapPixel, kParameterFloat3, 0},
    {"lmStageSize", kLightMapVertex, kParameterFloat2, 0},
    {"lmOwnAmbient", kLightMapPixel, kParameterFloat3, 0},
    {"bSwapLMR2A", kLightMapPixel, kParameterBool, 0},
    {"fMaxOcclusion", kLightMapVertex | kLightMapPixel, kParameterFloat, 0},
    {"fDOFade", kLightMapPixel, kParameterFloat, 0},
    {"lmInfo", kLightMapPixel, kParameterFloat4, 0},
    {"lmHDRParam", kLightMapPixel, kParameterFloat, 0},
    {"lmAmbientDiffuseScaler", kLightMapPixel, kParameterFloat, 0},
};
const S_SHADER_PARAMETER_TABLE kLightMapTable = {nullptr, 0, kLightMapParameterCount, kLightMapParameters};

// The light-map texture's record: two words and the HDR float.
constexpr uint16_t kLightMapRecord = 17;
constexpr Math::Vector4 kLightMapOne{1, 1, 1, 1};
constexpr Math::Vector4 kLightMapNeutral{0, 0, 0, 1};
constexpr Math::Vector4 kLightMapZero{0, 0, 0, 0};

// Under the reference-count lock.
CShaderParameterSet* s_sharedSet = nullptr;
int32_t s_instanceCount = 0;
// Set by the application before drawing.
CLightMapSettings* s_current = nullptr;

struct LightMapReferenceLock {
    LightMapReferenceLock() { EnterReferenceCountLock(); }
    ~LightMapReferenceLock() { LeaveReferenceCountLock(); }
};

void WriteLightMapValue(CShaderParameterSet* set, int32_t index, int32_t type, const void* data)
{
    set->SetFloatVector(index, type, data);
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetLightMapParameterTable()
{
    return &kLightMapTable;
}

CLightMapSettings::CLightMapSettings()
{
    PresetE();
}

CLightMapSettings* CLightMapSettings::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAlignedCleared(sizeof(CLightMapSettings), alignof(CLightMapSettings), &kShaderTag);
    if (block == nullptr)
        return nullptr;
    auto* settings = new (block) CLightMapSettings;
    settings->Init(allocator);
    settings->AddReference();
    return settings;
}

bool CLightMapSettings::Init(IMemoryAllocator* allocator)
{
    LightMapReferenceLock lock;
    ++s_instanceCount;
    m_allocator = allocator;
    return true;
}

CLightMapSettings::~CLightMapSettings()
{
    ReleaseShared();
}

void CLightMapSettings::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLightMapSettings();
    if (allocator != nullptr)
        allocator->Free(this);
}

CShaderParameterSet* CLightMapSettings::EnsureSharedSet(IMemoryAllocator* allocator)
{
    LightMapReferenceLock lock;
    if (s_sharedSet == nullptr)
        s_sharedSet = CShaderParameterSet::Create(allocator, &kLightMapTable, 0);
    return s_sharedSet;
}

CShaderParameterSet* CLightMapSettings::GetSharedSet()
{
    LightMapReferenceLock lock;
    return s_sharedSet;
}

void CLightMapSettings::SetSharedSet(CShaderParameterSet* set)
{
    LightMapReferenceLock lock;
    s_sharedSet = set;
}

void CLightMapSettings::ReleaseShared()
{
    LightMapReferenceLock lock;
    if (--s_instanceCount > 0 || s_sharedSet == nullptr)
        return;
    s_instanceCount = 0;
    s_sharedSet->Release();
    s_sharedSet = nullptr;
}

int32_t CLightMapSettings::GetInstanceCount()
{
    LightMapReferenceLock lock;
    return s_instanceCount;
}

void CLightMapSettings::Preset(uint32_t diffuseMask, uint32_t specularMask)
{
    for (uint32_t i = 0; i < 7; ++i)
        diffuseScalers[i] = (diffuseMask >> i & 1) != 0 ? kLightMapOne : kLightMapNeutral;
    for (uint32_t i = 0; i < 3; ++i)
        specularScalers[i] = (specularMask >> i & 1) != 0 ? kLightMapOne : kLightMapNeutral;
}

void CLightMapSettings::PresetA() { Preset(1u << 1, 1u << 1); }
void CLightMapSettings::PresetB() { Preset(1u << 0, 1u << 0); }
void CLightMapSettings::PresetC() { Preset(1u << 1 | 1u << 3, 1u << 1); }
void CLightMapSettings::PresetD() { Preset(1u << 1 | 1u << 4 | 1u << 5 | 1u << 6, 1u << 1); }
void CLightMapSettings::PresetE() { Preset(1u << 0 | 1u << 3, 1u << 0); }

void CLightMapSettings::Upload(bool lightMapFound, bool shadowReceiver)
{
    CShaderParameterSet* set = GetSharedSet();
    if (set == nullptr)
        set = EnsureSharedSet(m_allocator);
    if (set == nullptr)
        return;
    const int32_t ignoreAlbedo = useAlbedo ? 0 : 1;
    WriteLightMapValue(set, kLmIgnoreAlbedo, kParameterBool, &ignoreAlbedo);
    const int32_t swap = swapRedToAlpha;
    WriteLightMapValue(set, kLmSwapR2A, kParameterBool, &swap);
    WriteLightMapValue(set, kLmStageSize, kParameterFloat2, stageSize);

    Math::Vector4 diffuse[7];
    Math::Vector4 specular[3];
    Math::Vector4 shadow = shadowScaler;
    std::memcpy(diffuse, diffuseScalers, sizeof(diffuse));
    std::memcpy(specular, specularScalers, sizeof(specular));
    if (!(lightMapEnabled && lightMapFound) && !keepValues) {
        for (Math::Vector4& d : diffuse)
            d = kLightMapNeutral;
        for (Math::Vector4& s : specular)
            s = kLightMapNeutral;
        shadow = kLightMapNeutral;
        if (neutralMode < 1) {
            diffuse[2] = kLightMapOne;
            specular[2] = kLightMapOne;
            shadow = kLightMapZero;
        }
    }
    if (!shadowReceiver)
        shadow = kLightMapZero;
    for (int32_t i = 0; i < 7; ++i)
        WriteLightMapValue(set, kLmDiffuseScaler0 + i, kParameterFloat3, &diffuse[i]);
    for (int32_t i = 0; i < 3; ++i)
        WriteLightMapValue(set, kLmSpecularScaler0 + i, kParameterFloat3, &specular[i]);
    WriteLightMapValue(set, kLmShadowScaler, kParameterFloat3, &shadow);
    WriteLightMapValue(set, kLmOwnAmbient, kParameterFloat3, &ownAmbient);
    WriteLightMapValue(set, kLmMaxOcclusion, kParameterFloat, &maxOcclusion);
    WriteLightMapValue(set, kLmFade, kParameterFloat, &fade);
    const float info[4] = {static_cast<float>(lightMapInfo[0]), static_cast<float>(lightMapInfo[1]),
                           static_cast<float>(lightMapInfo[2]), static_cast<float>(lightMapInfo[3])};
    WriteLightMapValue(set, kLmInfo, kParameterFloat4, info);
    WriteLightMapValue(set, kLmHdrParam, kParameterFloat, &hdrParameter);
    WriteLightMapValue(set, kLmAmbientDiffuseScaler, kParameterFloat, &ambientDiffuseScaler);
}

void SetCurrentLightMapSettings(CLightMapSettings* settings)
{
    if (settings != nullptr)
        settings->AddReference();
    CLightMapSettings* old = s_current;
    s_current = settings;
    if (old != nullptr)
        old->ReleaseReference();
}

CLightMapSettings* GetCurrentLightMapSettings()
{
    return s_current;
}

CLightMapAccessory::~CLightMapAccessory()
{
    if (m_owner17 != nullptr)
        m_owner17->ReleaseReference();
    if (m_owner67 != nullptr)
        m_owner67->ReleaseReference();
}

CShaderParameterSet* CLightMapAccessory::GetParameterSet(IMemoryAllocator* allocator)
{
    return CLightMapSettings::EnsureSharedSet(allocator);
}

void CLightMapAccessory::Apply(CShader* shader)
{
    const S_TEXTURE* texture = m_texture17;
    bool found = texture != nullptr;
    const CTextureSet* textures = shader->GetBoundTextures();
    if (!found && textures != nullptr) {
        const S_TEXTURE_SET_DESC& desc = shader->GetTextureSet();
        const uint32_t end = desc.elementCount < kTextureSetElements ? desc.elementCount : kTextureSetElements;
        for (uint32_t n = desc.stageCount; n < end; ++n) {
            if (desc.elements[n].firstBinding != kLightMapBinding)
                continue;
            found = desc.elements[n].resourceIndex < textures->GetCount();
            texture = found ? textures->GetTexture(desc.elements[n].resourceIndex) : nullptr;
            break;
        }
    }
    if (found) {
        const S_SHADER_BINDING_TABLE& table = shader->GetBindingTable();
        const int32_t entry = ShaderBindingEntryIndex(kLightMapBinding);
        if (entry >= 0)
            shader->SetResourceSlot(table.first[entry].sampler, texture);
        const int32_t companion = ShaderBindingEntryIndex(kLightMapCompanionBinding);
        if (m_texture67 != nullptr && companion >= 0)
            shader->SetResourceSlot(table.first[companion].sampler, m_texture67);
    }
    const CRenderContext* context = shader->GetRenderContext();
    const bool shadow =
        context != nullptr && context->GetLightView() != nullptr && context->GetLightView()->shadowMapper != nullptr;
    // Without current settings there is nothing to fill or upload; the
    // texture above is bound all the same.
    CLightMapSettings* settings = GetCurrentLightMapSettings();
    if (settings == nullptr)
        return;
    if (texture != nullptr) {
        int32_t words[2] = {0, 0};
        float hdr = 1.0f;
        uint32_t bytes = 0;
        const uint8_t* record = FindTextureAttributeRecord(*texture, kLightMapRecord, &bytes);
        if (record != nullptr && bytes != 0) {
            if (bytes >= 8)
                std::memcpy(words, record, sizeof(words));
            if (bytes >= 12)
                std::memcpy(&hdr, record + 8, sizeof(hdr));
        }
        settings->lightMapInfo[0] = texture->width;
        settings->lightMapInfo[1] = texture->height;
        settings->lightMapInfo[2] = words[0];
        settings->lightMapInfo[3] = words[1];
        settings->hdrParameter = hdr;
    }
    settings->Upload(found, shadow);
}

void CLightMapAccessory::Notify(int32_t kind, const void* data, void* object, CShader*)
{
    if (kind != kLightMapBinding && kind != kLightMapCompanionBinding)
        return;
    CResource*& owner = kind == kLightMapBinding ? m_owner17 : m_owner67;
    auto* next = static_cast<CResource*>(object);
    if (next != nullptr)
        next->AddReference();
    if (owner != nullptr)
        owner->ReleaseReference();
    owner = next;
    (kind == kLightMapBinding ? m_texture17 : m_texture67) = static_cast<const S_TEXTURE*>(data);
}

bool CLightMapCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY*, CShaderFile*)
{
    new (memory) CLightMapAccessory;
    return true;
}

CLightMapCreator* GetLightMapCreator()
{
    static CLightMapCreator creator;
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
