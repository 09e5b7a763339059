#include "qmgl/shader/classes/tree_shader.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/wind/tree_sway.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum TreeParameter : int32_t {
    kTreeWindDir = 0,
    kTreeWindPower = 1,
    kTreeBoxOffset = 2,
    kTreeHeightOffset = 3,
    kTreePhase = 4,
    kTreeAttribute1 = 5,
    kTreeAttribute2 = 6,
    kTreeLeafCardDir = 7,
    kTreeScale = 8,
};
constexpr uint8_t kTreeStages = 0x01;  // the sway happens in the vertex program
constexpr float kTreeDefaultScale = 100.0f;
constexpr uint32_t kTreeStateWord = 0;
// After the shadow-map shader's own words 0-2.
constexpr uint32_t kTreeShadowStateWord = 3;

#define QM_TREE_PARAMETERS                                                                                      \
    {"tree_vWindDir", kTreeStages, kParameterFloat4, 0}, {"tree_fWindPower", kTreeStages, kParameterFloat, 0},   \
        {"tree_fBoxOffset", kTreeStages, kParameterFloat, 0},                                                    \
        {"tree_fHeightOffset", kTreeStages, kParameterFloat, 0}, {"tree_vPhase", kTreeStages, kParameterFloat4, 0}, \
        {"tree_vAttribute1", kTreeStages, kParameterFloat4, 0},                                                  \
        {"tree_vAttribute2", kTreeStages, kParameterFloat4, 0},                                                  \
        {"tree_vLeafCardDir", kTreeStages, kParameterFloat4, 0}, {"tree_fScale", kTreeStages, kParameterFloat, 0}, \
        {"tree_vEnableDetail", kTreeStages, kParameterFloat4, 0}

const S_SHADER_PARAMETER_DESC kTreeParameters[] = {QM_TREE_PARAMETERS};
const S_SHADER_PARAMETER_DESC kTreeShadowParameters[] = {QM_TREE_PARAMETERS};
#undef QM_TREE_PARAMETERS
const S_SHADER_PARAMETER_TABLE kTreeTable = {nullptr, 0, 10, kTreeParameters};
const S_SHADER_PARAMETER_TABLE kTreeShadowTable = {nullptr, 0, 10, kTreeShadowParameters};
const S_SHADER_PARAMETER_DESC kDummyParameters[] = {{"fDummy", kTreeStages, kParameterFloat, 0}};
const S_SHADER_PARAMETER_TABLE kDummyTable = {nullptr, 0, 1, kDummyParameters};

void SetTreeScalar(CShaderParameterSet* set, int32_t index, float value)
{
    set->SetFloatVector(index, kParameterFloat, &value);
}

void SetTreeRow(CShaderParameterSet* set, int32_t index, const float v[4])
{
    set->SetVector4(index, v[0], v[1], v[2], v[3]);
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetTreeParamTable() { return &kTreeTable; }
const S_SHADER_PARAMETER_TABLE* GetTreeShadowParamTable() { return &kTreeShadowTable; }
const S_SHADER_PARAMETER_TABLE* GetDummyParamTable() { return &kDummyTable; }

CShaderParameterSet* CreateDummyParamSet(IMemoryAllocator* allocator)
{
    CShaderParameterSet* set = CShaderParameterSet::Create(allocator, &kDummyTable, 0);
    if (set != nullptr)
        SetTreeScalar(set, 0, 0.0f);
    return set;
}

void SetTreeDefaults(CShaderParameterSet* set, uint32_t base)
{
    if (set == nullptr || base + kTreeSwayParameters + 1 > static_cast<uint32_t>(set->GetParameterCount()))
        return;
    const int32_t b = static_cast<int32_t>(base);
    set->SetVector4(b + kTreeWindDir, 1.0f, 0.0f, 1.0f, 0.0f);
    SetTreeScalar(set, b + kTreeWindPower, 1.0f);
    SetTreeScalar(set, b + kTreeBoxOffset, 0.0f);
    SetTreeScalar(set, b + kTreeHeightOffset, 0.0f);
    for (int32_t row : {kTreePhase, kTreeAttribute1, kTreeAttribute2, kTreeLeafCardDir})
        set->SetVector4(b + row, 0.0f, 0.0f, 0.0f, 0.0f);
    SetTreeScalar(set, b + kTreeScale, kTreeDefaultScale);
    set->SetVector4(b + kTreeEnableDetail, 0.0f, 0.0f, 0.0f, 0.0f);
}

void ComputeEnableDetail(const CShader& shader, float out[3])
{
    const float a = FindRegisteredInput(shader, kTreeBaseInputCode) != nullptr ? 1.0f : 0.0f;
    const float b = FindRegisteredInput(shader, kTreeDetailInputCode1) != nullptr ? 1.0f : 0.0f;
    const float c = FindRegisteredInput(shader, kTreeDetailInputCode2) != nullptr ? 1.0f : 0.0f;
    out[0] = a;
    out[1] = a > 0.0f ? b : 0.0f;
    out[2] = a > 0.0f ? c : 0.0f;
}

void SetParamsFromSway(CShader* shader, const TreeSway& sway)
{
    CShaderParameterSet* set = shader != nullptr ? shader->GetOwnSet() : nullptr;
    if (set == nullptr || set->GetParameterCount() < static_cast<int32_t>(kTreeSwayParameters))
        return;
    SetTreeRow(set, kTreeWindDir, sway.windDirection);
    SetTreeScalar(set, kTreeWindPower, sway.windPower);
    SetTreeScalar(set, kTreeBoxOffset, sway.params.boxOffset);
    SetTreeScalar(set, kTreeHeightOffset, sway.params.heightOffset);
    SetTreeRow(set, kTreePhase, sway.phases);
    SetTreeRow(set, kTreeAttribute1, sway.attribute1);
    SetTreeRow(set, kTreeAttribute2, sway.attribute2);
    SetTreeRow(set, kTreeLeafCardDir, sway.leafCardDirection);
    SetTreeScalar(set, kTreeScale, kTreeDefaultScale);
}

void SetParamsFromSwayBlend(CShader* shader, const CTreeSwayBlend& blend)
{
    CShaderParameterSet* set = shader != nullptr ? shader->GetOwnSet() : nullptr;
    if (set == nullptr || set->GetParameterCount() < static_cast<int32_t>(kTreeSwayParameters))
        return;
    SetTreeRow(set, kTreeWindDir, blend.GetWindDirection());
    SetTreeScalar(set, kTreeWindPower, blend.GetWindPower());
    SetTreeScalar(set, kTreeBoxOffset, blend.GetParams().boxOffset);
    SetTreeScalar(set, kTreeHeightOffset, blend.GetParams().heightOffset);
    SetTreeRow(set, kTreePhase, blend.GetPhases());
    SetTreeRow(set, kTreeAttribute1, blend.GetAttribute1());
    SetTreeRow(set, kTreeAttribute2, blend.GetAttribute2());
    SetTreeRow(set, kTreeLeafCardDir, blend.GetLeafCardDirection());
    SetTreeScalar(set, kTreeScale, blend.GetParams().scale);
}

void CopyTreeParams(CShader* shadow, const CShader& tree)
{
    CShaderParameterSet* to = shadow != nullptr ? shadow->GetOwnSet() : nullptr;
    const CShaderParameterSet* from = tree.GetOwnSet();
    const auto need = static_cast<int32_t>(kTreeSwayParameters);
    if (to == nullptr || from == nullptr || to->GetParameterCount() < need || from->GetParameterCount() < need)
        return;
    for (int32_t i = 0; i < need; ++i) {
        const S_SHADER_PARAMETER& record = from->Records()[i];
        const uint8_t* value = CShaderParameterSet::ValueData(record);
        if (value != nullptr)
            to->SetFloatVector(i, kTreeParameters[i].type, value);
    }
}

// --- CTreeShader ----------------------------------------------------------------------------------

CTreeShader::~CTreeShader()
{
    if (m_dummySet != nullptr)
        m_dummySet->Release();
    m_dummySet = nullptr;
}

bool CTreeShader::InitParameters()
{
    if (GetFile() == nullptr || GetFile()->GetHeader().contentVersion < kTreeMinContentVersion)
        return false;
    if (!CShader::InitParameters())
        return false;
    SetTreeDefaults(GetOwnSet(), 0);
    if (m_dummySet != nullptr)
        return true;
    if (CShaderParameterSet* found = FindSharedSet(&kDummyTable); found != nullptr) {
        found->AddReference();
        m_dummySet = found;
        return true;
    }
    CShaderParameterSet* created = CreateDummyParamSet(GetDevice()->GetDeviceAllocator());
    if (created == nullptr)
        return false;
    if (!AttachSharedSet(created)) {
        created->Release();
        return false;
    }
    m_dummySet = created;  // the creation's reference
    return true;
}

void CTreeShader::ApplyParameters()
{
    float detail[3];
    ComputeEnableDetail(*this, detail);
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr && set->GetParameterCount() > kTreeEnableDetail)
        set->SetVector4(kTreeEnableDetail, detail[0], detail[1], detail[2], 0.0f);
    CShader::ApplyParameters();
}

bool CTreeShader::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShader::IsStateBlockEqual(a, b) &&
           ReadStateBlockWord(*this, a, kTreeStateWord) == ReadStateBlockWord(*this, b, kTreeStateWord);
}

void CTreeShader::SetTreeStateWord(int32_t word)
{
    SetPendingStateWord(*this, kTreeStateWord, word);
}

// --- CTreeShadowMapShader ---------------------------------------------------------------------------

bool CTreeShadowMapShader::InitParameters()
{
    if (!CShadowMapShader::InitParameters())
        return false;
    SetTreeDefaults(GetOwnSet(), 0);
    return true;
}

bool CTreeShadowMapShader::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShadowMapShader::IsStateBlockEqual(a, b) &&
           ReadStateBlockWord(*this, a, kTreeShadowStateWord) == ReadStateBlockWord(*this, b, kTreeShadowStateWord);
}

void CTreeShadowMapShader::SetTreeStateWord(int32_t word)
{
    SetPendingStateWord(*this, kTreeShadowStateWord, word);
}

}  // namespace qmgl
