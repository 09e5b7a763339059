#include "qmgl/shader/classes/fur_shader.h"

#include <cmath>
#include <cstring>

#include "qmgl/shader/classes/fur_layer.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum FurParameter : int32_t {
    kFurEmission = 0,     // "furEm"
    kFurRoot = 1,         // "furRt"
    kFurTip = 2,          // "furEnd"
    kFurPoreScale = 3,    // "PoreSc"
    kFurPoreSR = 4,       // "PoreIndSR": scale x, scale y, rotation in degrees
    kFurPoreT = 5,        // "PoreIndT"
    kFurPoreMatrix = 6,   // "mIndPore"
    kFurLength = 7,       // "lLen"
    kFurLayers = 8,       // "nLayer"
    kFurEqual = 9,        // "bEqInt"
    kFurRate = 10,        // "RoC"
    kFurVector = 11,      // "vFur"
};
constexpr uint8_t kFurStages = 0x03;
const S_SHADER_PARAMETER_DESC kFurParameters[] = {
    {"furEm", kFurStages, kParameterFloat, 0},     {"furRt", kFurStages, kParameterFloat4, 0},
    {"furEnd", kFurStages, kParameterFloat4, 0},   {"PoreSc", kFurStages, kParameterFloat, 0},
    {"PoreIndSR", 0, kParameterFloat3, 0},         {"PoreIndT", 0, kParameterFloat2, 0},
    {"mIndPore", kFurStages, kParameterFloat4, 2}, {"lLen", kFurStages, kParameterFloat, 0},
    {"nLayer", 0, kParameterInt, 0},               {"bEqInt", 0, kParameterInt, 0},
    {"RoC", 0, kParameterFloat2, 0},               {"vFur", kFurStages, kParameterFloat2, 0},
};
const S_SHADER_PARAMETER_TABLE kFurTable = {nullptr, 0, 12, kFurParameters};

constexpr uint32_t kFurPoreWord = 0;
constexpr float kFurLayerExponent = 0.6f;
constexpr float kFurDegreesToRadians = 0.017453292f;
constexpr int32_t kDefaultFurLayers = 12;
// The material colours the shells overwrite, in the order they are saved.
const char* const kFurSceneColours[3] = {"cDiff", "cAmb", "cSpec"};

int32_t ReadInt(const CShaderParameterSet* set, int32_t index)
{
    int32_t value = 0;
    if (set != nullptr && index >= 0 && index < set->GetParameterCount())
        std::memcpy(&value, set->Records()[index].value, sizeof(value));
    return value;
}

void SetFurScalar(CShaderParameterSet* set, int32_t index, float value)
{
    set->SetFloatVector(index, kParameterFloat, &value);
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetFurParameterTable()
{
    return &kFurTable;
}

CFurShader::CFurShader()
{
    SetFlags(GetFlags() | 1u);
}

int32_t CFurShader::LayerCount() const
{
    return ReadInt(GetOwnSet(), kFurLayers);
}

bool CFurShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    m_pore[0][0] = m_pore[1][1] = 1.0f;
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    SetFurScalar(set, kFurEmission, 20.0f / 255.0f);
    set->SetVector4(kFurRoot, 0.0f, 0.0f, 0.0f, 48.0f / 255.0f);
    set->SetVector4(kFurTip, 1.0f, 1.0f, 1.0f, 1.0f);
    SetFurScalar(set, kFurPoreScale, 1.0f);
    set->SetVector3(kFurPoreSR, 1.0f, 1.0f, 0.0f);
    const float translation[2] = {0.0f, ReadParameterVector(set, kFurPoreT).y};
    set->SetFloatVector(kFurPoreT, kParameterFloat2, translation);
    set->SetValuePointer(kFurPoreMatrix, m_pore, sizeof(m_pore));
    SetFurScalar(set, kFurLength, 1.0f);
    const int32_t layers = kDefaultFurLayers;
    const int32_t zero = 0;
    set->SetConstant(kFurLayers, kParameterInt, 1, &layers);
    set->SetConstant(kFurEqual, kParameterInt, 1, &zero);
    const float rate[2] = {0.44f, 0.0f};
    set->SetFloatVector(kFurRate, kParameterFloat2, rate);
    return true;
}

int32_t CFurShader::BeginPasses()
{
    CShader::BeginPasses();
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr)
        set->m_dirtyMask &= ~CShaderParameterSet::DirtyBit(kFurLayers);
    return kFurOpenPassCount;
}

bool CFurShader::BeginPass(int32_t pass)
{
    if (pass < 0 || pass > LayerCount())
        return false;
    if (!CShader::BeginPass(pass == 0 ? 0 : 1))
        return false;
    m_pass = pass;
    return true;
}

void CFurShader::EndPasses()
{
    CShaderParameterSet* material = GetRenderContext() != nullptr ? GetRenderContext()->GetSet(kSetMaterial) : nullptr;
    if (LayerCount() > 0 && material != nullptr) {
        for (int n = 0; n < 3; ++n) {
            const Math::Vector4& c = m_savedColours[n];
            material->SetVector4(material->FindParameter(kFurSceneColours[n]), c.x, c.y, c.z, c.w);
        }
    }
    m_pass = -1;
    CShader::EndPasses();
}

float CFurShader::GetLayerFraction() const
{
    const int32_t layers = LayerCount();
    if (layers == 0)
        return 0.0f;
    const float b = static_cast<float>(m_pass) / static_cast<float>(layers);
    return ReadInt(GetOwnSet(), kFurEqual) == 0 ? std::pow(b, kFurLayerExponent) : b;
}

void CFurShader::ApplyParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    CShaderParameterSet* material = GetRenderContext() != nullptr ? GetRenderContext()->GetSet(kSetMaterial) : nullptr;
    if (set != nullptr && material != nullptr) {
        int32_t index[3];
        for (int n = 0; n < 3; ++n)
            index[n] = material->FindParameter(kFurSceneColours[n]);
        if (m_pass == 0) {
            for (int n = 0; n < 3; ++n)
                m_savedColours[n] = ReadParameterVector(material, index[n]);
            m_savedLayers = LayerCount();
        } else if (m_pass > 0) {
            const float b = GetLayerFraction();
            const Math::Vector4 root = ReadParameterVector(set, kFurRoot);
            const Math::Vector4 tip = ReadParameterVector(set, kFurTip);
            const Math::Vector4 rate = ReadParameterVector(set, kFurRate);
            const float w = root.w + (tip.w - root.w) * FurCurve(rate.x, b);
            const Math::Vector4 colour{root.x + (tip.x - root.x) * b, root.y + (tip.y - root.y) * b,
                                       root.z + (tip.z - root.z) * b, w};
            material->SetVector4(index[0], colour.x, colour.y, colour.z, colour.w);
            material->SetVector4(index[1], colour.x, colour.y, colour.z, colour.w);
            // The specular factor accumulates over the layers until EndPasses.
            const float d = 1.0f - FurCurve(rate.y, b);
            const Math::Vector4 specular = ReadParameterVector(material, index[2]);
            material->SetVector4(index[2], specular.x * d, specular.y * d, specular.z * d, specular.w);
            const float fur[2] = {b * ReadParameterVector(set, kFurLength).x,
                                  ReadParameterVector(set, kFurPoreScale).x};
            set->SetFloatVector(kFurVector, kParameterFloat2, fur);
        }
    }
    if (set != nullptr && GetStateWord(*this, false, kFurPoreWord) != 0) {
        if (GetStateWord(*this, true, kFurPoreWord) == 0) {
            set->SetVector3(kFurPoreSR, 0.0f, 0.0f, 0.0f);
            const float none[2] = {0.0f, 0.0f};
            set->SetFloatVector(kFurPoreT, kParameterFloat2, none);
        }
        if (IsParameterDirty(set, kFurPoreSR) || IsParameterDirty(set, kFurPoreT)) {
            const Math::Vector4 s = ReadParameterVector(set, kFurPoreSR);
            const Math::Vector4 t = ReadParameterVector(set, kFurPoreT);
            const float a = s.z * kFurDegreesToRadians;
            const float c = std::cos(a);
            const float n = std::sin(a);
            m_pore[0][0] = c * s.x;
            m_pore[0][1] = -n * s.x;
            m_pore[0][2] = t.x;
            m_pore[1][0] = n * s.y;
            m_pore[1][1] = c * s.y;
            m_pore[1][2] = t.y;
            set->MarkDirtyRange(kFurPoreMatrix, 0, 2);
        }
    }
    CShader::ApplyParameters();
}

bool CFurShader::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShader::IsStateBlockEqual(a, b) && !HasSeveralOptions(kOptionStateBlock) &&
           !(ReadStateBlockWord(*this, a, kFurPoreWord) == 0 && ReadStateBlockWord(*this, b, kFurPoreWord) != 0);
}

void CFurShader::SetPoreFlag(bool on)
{
    SetPendingStateWord(*this, kFurPoreWord, on ? 1 : 0);
}

bool CFurShader::GetPoreFlag() const
{
    return GetStateWord(*this, false, kFurPoreWord) != 0;
}

}  // namespace qmgl
