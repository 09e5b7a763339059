#include "qmgl/shader/accessory/normal_map_accessories.h"

#include <cstring>

#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

// Binding ids of the draw's textures that these accessories look for.
constexpr uint16_t kNormalMapBinding = 3;
constexpr uint16_t kBlendMaskBinding = 21;

constexpr uint8_t kVertexAndPixel = 3;
const S_SHADER_PARAMETER_DESC kBlendParameters[2] = {
    {"fBW", kVertexAndPixel, kParameterFloat4, CNormalMapBlendAccessory::kWeights},
    {"fBlendRatio", kVertexAndPixel, kParameterFloat, 0},
};
const S_SHADER_PARAMETER_DESC kFaceParameters[1] = {
    {"fBW", kVertexAndPixel, kParameterFloat3, CFaceBlendAccessory::kWeights},
};

bool ReadRequired(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, int32_t* value)
{
    const S_SHADER_ACCESSORY_ATTRIBUTE* attribute = FindAttribute(entry, name);
    if (attribute == nullptr)
        return false;
    *value = attribute->value;
    return true;
}

// Binds the weights in place to the table's first parameter and clears them.
int32_t BindWeights(CShader* shader, const S_SHADER_PARAMETER_TABLE& table, float* weights, uint32_t bytes)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t index = static_cast<int32_t>(table.firstIndex);
    std::memset(weights, 0, bytes);
    if (set != nullptr)
        set->SetValuePointer(index, weights, bytes);
    return index;
}

}  // namespace

bool CNormalMapAccessory::ReadAttributes(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    int32_t specular = 0;
    if (!ReadRequired(entry, "Mirror", &m_mirror) || !ReadRequired(entry, "TexCoord", &m_texCoord) ||
        !ReadRequired(entry, "SpecularMap", &specular) || !ReadRequired(entry, "Compress", &m_compress))
        return false;
    m_specularMap = specular != 0;
    return true;
}

const S_SHADER_PARAMETER_TABLE* CNormalMapAccessory::LinkTable(const S_SHADER_PARAMETER_TABLE* table,
                                                               const S_SHADER_PARAMETER_DESC* entries, uint32_t count)
{
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = count;
    m_table.entries = entries;
    return &m_table;
}

bool CNormalMapAccessory::HasBoundElements(const CShader* shader)
{
    const S_TEXTURE_SET_DESC& desc = shader->GetTextureSet();
    return shader->GetBoundTextures() != nullptr && desc.stageCount < desc.elementCount;
}

void CNormalMapAccessory::PlaceNormalMaps(CShader* shader)
{
    const S_TEXTURE_SET_DESC& desc = shader->GetTextureSet();
    const CTextureSet* textures = shader->GetBoundTextures();
    const int32_t entry = ShaderBindingEntryIndex(kNormalMapBinding);
    const int32_t k = shader->GetBindingTable().first[entry].sampler;
    const uint32_t end = desc.elementCount < kTextureSetElements ? desc.elementCount : kTextureSetElements;
    int32_t placed = 0;
    for (uint32_t n = desc.stageCount; n < end && placed < 2; ++n) {
        if (desc.elements[n].firstBinding != kNormalMapBinding)
            continue;
        // k - 1 and k: with k = 0 or no slot (16) the write is skipped, never
        // made to slot -1 or past the table.
        const int32_t slot = k - 1 + placed;
        if (k < static_cast<int32_t>(kShaderTextureSlots))
            shader->SetResourceSlot(slot, textures->GetTexture(desc.elements[n].resourceIndex));
        ++placed;
    }
}

const S_SHADER_PARAMETER_TABLE* CNormalMapBlendAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    return LinkTable(table, kBlendParameters, 2);
}

bool CNormalMapBlendAccessory::InitParameters(CShader* shader)
{
    const int32_t index = BindWeights(shader, m_table, m_weights, sizeof(m_weights));
    if (shader->GetOwnSet() != nullptr)
        shader->GetOwnSet()->MarkDirtyRange(index, 0, kWeights);
    return true;
}

void CNormalMapBlendAccessory::Apply(CShader* shader)
{
    const S_TEXTURE_SET_DESC& desc = shader->GetTextureSet();
    const uint32_t end = desc.elementCount < kTextureSetElements ? desc.elementCount : kTextureSetElements;
    for (uint32_t n = desc.stageCount; n < end; ++n) {
        if (desc.elements[n].firstBinding == kBlendMaskBinding)
            return;
    }
    if (HasBoundElements(shader))
        PlaceNormalMaps(shader);
}

const S_SHADER_PARAMETER_TABLE* CFaceBlendAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    return LinkTable(table, kFaceParameters, 1);
}

bool CFaceBlendAccessory::InitParameters(CShader* shader)
{
    BindWeights(shader, m_table, m_weights, sizeof(m_weights));
    return true;
}

void CFaceBlendAccessory::Apply(CShader* shader)
{
    if (HasBoundElements(shader))
        PlaceNormalMaps(shader);
}

CNormalMapCreator* GetNormalMapCreator()
{
    static CNormalMapCreator creator("NormalMap");
    creator.EnsureLinked();
    return &creator;
}

CNormalMapBlendCreator* GetNormalMapBlendCreator()
{
    static CNormalMapBlendCreator creator("NormalMapBlend");
    creator.EnsureLinked();
    return &creator;
}

CFaceBlendCreator* GetFaceBlendCreator()
{
    static CFaceBlendCreator creator("FaceBlend");
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
