#include "graphics/shader/classes/cloth_wet_shader.h"

#include <cstring>

#include "graphics/shader/parameter_range.h"
#include "qmgl/core/logger.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kClothPixel = 2;
constexpr uint8_t kClothNone = 0;
const qmgl::S_SHADER_PARAMETER_DESC kClothWetParameters[12] = {
    {"vWetBlendRate", kClothPixel, qmgl::kParameterFloat4, 0},
    {"vWetLy0BlendColor", kClothPixel, qmgl::kParameterFloat4, 0},
    {"vWetLy1BlendColor", kClothPixel, qmgl::kParameterFloat4, 0},
    {"vWetLy2BlendColor", kClothPixel, qmgl::kParameterFloat4, 0},
    {"vWetLy1_2BlendColor", kClothPixel, qmgl::kParameterFloat4, 0},
    {"bTripleLayerFlag", kClothNone, qmgl::kParameterInt, 0},
    {"bSpecMapTripleLayerFlag", kClothNone, qmgl::kParameterInt, 0},
    {"bNmlMapTripleLayerFlag", kClothNone, qmgl::kParameterInt, 0},
    {"iSegmentID", kClothNone, qmgl::kParameterInt, 0},
    {"fUIWetRate", kClothNone, qmgl::kParameterFloat, 0},
    {"vUICursedColorRate", kClothNone, qmgl::kParameterFloat4, 0},
    {"fUICursedRate", kClothNone, qmgl::kParameterFloat, 0},
};

enum : int32_t {
    kCwBlendRate = 0,
    kCwLayer0 = 1,
    kCwLayer1 = 2,
    kCwLayer2 = 3,
    kCwLayer12 = 4,
    kCwTriple = 5,
    kCwSpecTriple = 6,
    kCwNormalTriple = 7,
};

// A material flag as 0 or 1; a flag the set does not hold reads 0.
int32_t ClothFlag(const qmgl::CShaderParameterSet* set, int32_t index)
{
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return 0;
    const qmgl::S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(record);
    if (data == nullptr || qmgl::CShaderParameterSet::WritableBytes(record) < 4)
        return 0;
    int32_t value = 0;
    std::memcpy(&value, data, sizeof(value));
    return value != 0 ? 1 : 0;
}

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* CTarq5ClothWet01Shader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 12, kClothWetParameters);
}

bool CTarq5ClothWet01Shader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    wetRate = 0.0f;
    cursedColorRate = {0, 0, 0, 0};
    cursedRate = 0.0f;
    return true;
}

void CTarq5ClothWet01Shader::OnStateBlockMiss()
{
    qmgl::DebugPrint("CTarq5ClothWet01Shader Option setting failed.\n");
}

bool CTarq5ClothWet01Shader::IsStateBlockEqual(const void* a, const void* b) const
{
    for (uint32_t n = 0; n < 3; ++n) {
        if (qmgl::ReadStateBlockWord(*this, a, n) != qmgl::ReadStateBlockWord(*this, b, n))
            return false;
    }
    return true;
}

void CTarq5ClothWet01Shader::ApplyParameters()
{
    qmgl::CShaderParameterSet* set = GetOwnSet();
    const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
    const int32_t triple = ClothFlag(set, first + kCwTriple);
    // Without the triple layer the other two flags mean nothing.
    const int32_t wanted[3] = {triple, triple != 0 ? ClothFlag(set, first + kCwSpecTriple) : 0,
                               triple != 0 ? ClothFlag(set, first + kCwNormalTriple) : 0};
    bool changed = false;
    for (uint32_t n = 0; n < 3; ++n)
        changed = qmgl::SetPendingStateWord(*this, n, wanted[n]) || changed;
    if (changed)
        RefreshStateBlock();
    RefreshStateBlockIfDirty();
    RefreshProgramOptions();

    if (set != nullptr) {
        const float w = wetRate;
        const float c = cursedRate;
        const Math::Vector4& k = cursedColorRate;
        const float blendRate[4] = {1.0f - w, (1.0f - c) * w, c * w, w};
        const float layer0[4] = {1.0f - w, 1.0f - w, 1.0f - w, 1.0f - w};
        const float layer1[4] = {(1.0f - k.x) * w, (1.0f - k.y) * w, (1.0f - k.z) * w, (1.0f - k.w) * w};
        const float layer2[4] = {k.x * w, k.y * w, k.z * w, k.w * w};
        const float layer12[4] = {w, w, w, w};
        set->SetFloatVector(first + kCwBlendRate, qmgl::kParameterFloat4, blendRate);
        set->SetFloatVector(first + kCwLayer0, qmgl::kParameterFloat4, layer0);
        set->SetFloatVector(first + kCwLayer1, qmgl::kParameterFloat4, layer1);
        set->SetFloatVector(first + kCwLayer2, qmgl::kParameterFloat4, layer2);
        set->SetFloatVector(first + kCwLayer12, qmgl::kParameterFloat4, layer12);
    }
    CShader::ApplyParameters();
}

}  // namespace Graphics
