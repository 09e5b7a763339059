#include "qmgl/shader/accessory/env_map_accessories.h"

#include <cstring>
#include <new>

#include "qmgl/core/resource.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

// The environment texture's binding id.
constexpr uint16_t kEnvBinding = 6;
// Texture attribute record 0: a flag word; bit 0 = an intensity float follows.
constexpr uint16_t kIntensityRecord = 0;
constexpr uint32_t kIntensityFlag = 1;

constexpr uint8_t kEnvStagesBoth = 3, kEnvStagePixel = 2, kEnvStageInput = 0;
enum EnvParameter : int32_t { kRl, kF0, kRefr, kRRefIdx, kRefIdx, kRefl, kScl, kEnvCount };
const S_SHADER_PARAMETER_DESC kEnvParameters[kEnvCount] = {
    {"cRl", kEnvStagesBoth, kParameterFloat4, 0},     {"cF0", kEnvStagesBoth, kParameterFloat4, 0},
    {"cRefr", kEnvStagesBoth, kParameterFloat4, 0},   {"rRefIdx", kEnvStagesBoth, kParameterFloat4, 0},
    {"cRefIdx", kEnvStageInput, kParameterFloat4, 0}, {"cRefl", kEnvStageInput, kParameterFloat4, 0},
    {"cScl", kEnvStagePixel, kParameterFloat3, 0},
};
constexpr uint32_t kDropCount = 2;
const S_SHADER_PARAMETER_DESC kDropParameters[kDropCount] = {
    {"clDropAlpha", kEnvStagesBoth, kParameterFloat4, 0},
    {"clDropOpaque", kEnvStagesBoth, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_DESC kMatrixParameters[1] = {{"mW2E", kEnvStagesBoth, kParameterFloat4, 3}};

bool Read(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, int32_t* value)
{
    const S_SHADER_ACCESSORY_ATTRIBUTE* attribute = FindAttribute(entry, name);
    if (attribute == nullptr)
        return false;
    *value = attribute->value;
    return true;
}

bool ReadFlag(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, bool* flag)
{
    int32_t value = 0;
    if (!Read(entry, name, &value))
        return false;
    *flag = value != 0;
    return true;
}

void ReadValue(const CShaderParameterSet* set, int32_t index, float* out, uint32_t count)
{
    std::memset(out, 0, 4 * count);
    if (index < 0 || index >= set->GetParameterCount())
        return;
    const S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    if (data != nullptr && CShaderParameterSet::WritableBytes(record) >= 4ull * count)
        std::memcpy(out, data, 4 * count);
}

bool Uses(const CShaderParameterSet* set, int32_t index) { return (set->m_useMask & CShaderParameterSet::DirtyBit(index)) != 0; }
bool IsDirty(const CShaderParameterSet* set, int32_t index)
{
    return (set->m_dirtyMask & CShaderParameterSet::DirtyBit(index)) != 0;
}

}  // namespace

CEnvMapAccessory::CEnvMapAccessory(bool waterDrop, bool transform) : m_transform(transform), m_waterDrop(waterDrop) {}

CEnvMapAccessory::~CEnvMapAccessory()
{
    if (m_owner != nullptr)
        m_owner->ReleaseReference();
    m_owner = nullptr;
}

bool CEnvMapAccessory::ReadAttributes(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    if (m_waterDrop && (!ReadFlag(entry, "Normal", &m_normal) || !ReadFlag(entry, "UseNormalTexCoord", &m_useNormalTexCoord) ||
                        !ReadFlag(entry, "NormalMapEnvMask", &m_normalMapEnvMask) || !Read(entry, "Mirror", &m_mirror) ||
                        !Read(entry, "Compress", &m_compress)))
        return false;
    bool transform = false;
    if (!Read(entry, "MapType", &m_mapType) || !Read(entry, "Reflection", &m_reflection) ||
        !ReadFlag(entry, "Transform", &transform) || !ReadFlag(entry, "RGBS", &m_rgbs))
        return false;
    m_oldFresnel = GetAttributeValue(entry, "OldFresnel", 0) != 0;
    return true;
}

uint32_t CEnvMapAccessory::GetParameterCount() const
{
    return kEnvCount + (m_waterDrop ? kDropCount : 0) + (m_transform ? 1 : 0);
}

const S_SHADER_PARAMETER_TABLE* CEnvMapAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    uint32_t used = 0;
    auto link = [&](const S_SHADER_PARAMETER_DESC* entries, uint32_t count) {
        S_SHADER_PARAMETER_TABLE& node = m_tables[used++];
        node.next = table;
        node.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
        node.count = count;
        node.entries = entries;
        table = &node;
    };
    link(kEnvParameters, kEnvCount);
    if (m_waterDrop)
        link(kDropParameters, kDropCount);
    if (m_transform)
        link(kMatrixParameters, 1);
    return table;
}

bool CEnvMapAccessory::InitParameters(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    if (set == nullptr)
        return true;
    const int32_t first = static_cast<int32_t>(m_tables[0].firstIndex);
    set->SetVector4(first + kRefl, 1, 1, 1, 1);
    set->SetVector4(first + kRefr, 1, 1, 1, 1);
    set->SetVector4(first + kRefIdx, 1.4f, 1.4f, 1.4f, 1.0f);
    set->SetVector4(first + kRl, 1.4f, 1.4f, 1.4f, 1.0f);
    const float scale[3] = {1, 1, 1};
    set->SetFloatVector(first + kScl, kParameterFloat3, scale);
    int32_t next = first + kEnvCount;
    if (m_waterDrop) {
        for (Math::Vector4& colour : m_dropColours)
            colour = {1, 1, 1, 1};
        set->SetVector4(next, m_dropColours[0].x, m_dropColours[0].y, m_dropColours[0].z, m_dropColours[0].w);
        set->SetVector4(next + 1, m_dropColours[1].x, m_dropColours[1].y, m_dropColours[1].z, m_dropColours[1].w);
        next += kDropCount;
    }
    if (m_transform) {
        m_matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        set->SetValuePointer(next, &m_matrix, sizeof(m_matrix));
    }
    return true;
}

void CEnvMapAccessory::Apply(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    if (set == nullptr)
        return;
    const int32_t first = static_cast<int32_t>(m_tables[0].firstIndex);
    // Fresnel reflectance at normal incidence, from the refractive index.
    if (Uses(set, first + kF0) && IsDirty(set, first + kRefIdx)) {
        float n[4];
        ReadValue(set, first + kRefIdx, n, 4);
        float f[3];
        float w;
        if (n[3] == 1.0f) {
            for (int c = 0; c < 3; ++c) {
                const float r = (n[c] - 1) / (n[c] + 1);
                f[c] = m_oldFresnel ? r : r * r;
            }
            w = 3 / (n[0] + n[1] + n[2]);
        } else {
            const float r = (n[3] - 1) / (n[3] + 1);
            f[0] = f[1] = f[2] = m_oldFresnel ? r : r * r;
            w = 1 / n[3];
        }
        set->SetVector4(first + kF0, f[0], f[1], f[2], w);
        if (Uses(set, first + kRRefIdx))
            set->SetVector4(first + kRRefIdx, 1 / n[0], 1 / n[1], 1 / n[2], w);
    }
    // The environment texture: the draw's last binding-id-6 texture, else the fallback.
    const S_TEXTURE_SET_DESC& desc = shader->GetTextureSet();
    const CTextureSet* textures = shader->GetBoundTextures();
    const S_TEXTURE* candidate = nullptr;
    bool found = false;
    const uint32_t end = desc.elementCount < kTextureSetElements ? desc.elementCount : kTextureSetElements;
    for (uint32_t n = desc.stageCount; textures != nullptr && n < end; ++n) {
        if (desc.elements[n].firstBinding == kEnvBinding) {
            candidate = textures->GetTexture(desc.elements[n].resourceIndex);
            found = true;
        }
    }
    if (!found) {
        candidate = m_fallback;
        shader->SetResourceSlot(shader->GetBindingTable().first[ShaderBindingEntryIndex(kEnvBinding)].sampler,
                                m_fallback);
    }
    if (candidate == nullptr)
        return;
    float intensity = 1.0f;
    uint32_t bytes = 0;
    const uint8_t* record = FindTextureAttributeRecord(*candidate, kIntensityRecord, &bytes);
    if (record != nullptr && bytes >= 4) {
        uint32_t flags;
        std::memcpy(&flags, record, sizeof(flags));
        // The float is read only when the record holds it.
        if ((flags & kIntensityFlag) != 0 && bytes >= 8)
            std::memcpy(&intensity, record + 4, sizeof(intensity));
    }
    float refl[4], scale[3];
    ReadValue(set, first + kRefl, refl, 4);
    ReadValue(set, first + kScl, scale, 3);
    set->SetVector4(first + kRl, refl[0] * scale[0], refl[1] * scale[1], refl[2] * scale[2], intensity);
}

void CEnvMapAccessory::Notify(int32_t kind, const void* data, void* object, CShader*)
{
    if (kind != kEnvTextureNotify)
        return;
    auto* owner = static_cast<CResource*>(object);
    if (owner != nullptr)
        owner->AddReference();
    if (m_owner != nullptr)
        m_owner->ReleaseReference();
    m_owner = owner;
    m_fallback = static_cast<const S_TEXTURE*>(data);
}

uint32_t CEnvMapCreator::GetParameterCount(const S_SHADER_ACCESSORY_ENTRY* entry) const
{
    return kEnvCount + (m_waterDrop ? kDropCount : 0) + (GetAttributeValue(entry, "Transform", 0) != 0 ? 1 : 0);
}

bool CEnvMapCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    auto* accessory = new (memory) CEnvMapAccessory(m_waterDrop, GetAttributeValue(entry, "Transform", 0) != 0);
    if (accessory->ReadAttributes(entry))
        return true;
    accessory->~CEnvMapAccessory();
    return false;
}

CEnvMapCreator* GetEnvMapCreator()
{
    static CEnvMapCreator creator("EnvMap", false);
    creator.EnsureLinked();
    return &creator;
}

CWaterDropCreator* GetWaterDropCreator()
{
    static CWaterDropCreator creator("WaterDrop", true);
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
