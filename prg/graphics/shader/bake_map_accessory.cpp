#include "graphics/shader/bake_map_accessory.h"

#include <new>

#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_texture_set.h"

namespace Graphics {
namespace {

// Stage masks: 1 vertex, 2 pixel.
constexpr uint8_t kBakeVertex = 1;
constexpr uint8_t kBakePixel = 2;
constexpr int32_t kBakeDiffuseScaler3 = 4;
constexpr uint32_t kBakeParameterCount = 15;
const qmgl::S_SHADER_PARAMETER_DESC kBakeParameters[kBakeParameterCount] = {
    {"bIgnoreAlbedo", kBakePixel, qmgl::kParameterInt, 0},
    {"lmDiffuseScaler0", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmDiffuseScaler1", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmDiffuseScaler2", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmDiffuseScaler3", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmDiffuseScaler4", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmDiffuseScaler5", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmDiffuseScaler6", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmSpecularScaler0", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmSpecularScaler1", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmSpecularScaler2", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmShadowScaler", kBakePixel, qmgl::kParameterFloat3, 0},
    {"lmStageSize", kBakeVertex, qmgl::kParameterFloat2, 0},
    {"lmOwnAmbient", kBakePixel, qmgl::kParameterFloat3, 0},
    {"bOverLay", kBakePixel, qmgl::kParameterInt, 0},
};

}  // namespace

LightMapAccessory::LightMapAccessory() : GameShaderAccessory(kBakeParameterCount, kBakeParameters) {}

void LightMapAccessory::Apply(qmgl::CShader* shader)
{
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    float scaler[3] = {};
    if (set != nullptr && ReadFloats(shader, Index(kBakeDiffuseScaler3), scaler, 3))
        set->SetVector3(Index(kBakeDiffuseScaler3), scaler[0] * m_intensity, scaler[1] * m_intensity,
                        scaler[2] * m_intensity);

    const qmgl::CTextureSet* textures = shader->GetBoundTextures();
    if (textures == nullptr)
        return;
    const qmgl::S_TEXTURE_SET_DESC& desc = shader->GetTextureSet();
    const uint32_t end = desc.elementCount < qmgl::kTextureSetElements ? desc.elementCount : qmgl::kTextureSetElements;
    for (uint32_t n = desc.stageCount; n < end; ++n) {
        const qmgl::S_TEXTURE_SET_ELEMENT& element = desc.elements[n];
        if (element.firstBinding != kBakedLightMapUsage)
            continue;
        if (element.resourceIndex < textures->GetCount()) {
            const int32_t entry = qmgl::ShaderBindingEntryIndex(kBakedLightMapUsage);
            if (entry >= 0)
                shader->SetResourceSlot(shader->GetBindingTable().first[entry].sampler,
                                        textures->GetTexture(element.resourceIndex));
        }
        return;
    }
}

uint32_t LightMapAccessoryCreator::GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return kBakeParameterCount;
}

uint64_t LightMapAccessoryCreator::GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const
{
    return sizeof(LightMapAccessory);
}

bool LightMapAccessoryCreator::Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY*, qmgl::CShaderFile*)
{
    if (memory == nullptr)
        return false;
    new (memory) LightMapAccessory;
    return true;
}

void GetLightMapAccessoryCreator()
{
    static LightMapAccessoryCreator creator;
    creator.EnsureLinked();
}

}  // namespace Graphics
