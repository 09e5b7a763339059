// What the render context does for the shader currently drawn: the constant
// layout of its programs, stage-by-stage commits and discards, the material
// sources of its vertex input and its skinning mode.
#include <cstring>

#include "qmgl/device/display_list/display_list_constants.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/shader_program_tables.h"

namespace qmgl {
namespace {

// The sets committed and discarded for a shader: transform .. selectable,
// then the shader's own and shared sets (the light arrays are bookkeeping).
constexpr bool IsCommittedSlot(uint32_t slot) { return slot != kSetLightArray; }

uint64_t FileMask(const CShader* shader)
{
    return shader != nullptr && shader->GetFile() != nullptr ? shader->GetFile()->GetHeader().parameterMask : 0;
}

// Skinning modes 0-7: "bSkin" = (bit 1, bit 0, bit 2) of the mode.
constexpr uint32_t kSkinningModes = 8;
constexpr uint32_t kWeightMaskFloats = 8;
// Rows of "mL2W" the context's storage holds.
constexpr uint32_t kMaxWorldRows = kL2WRows;

void WriteInput(CShaderParameterSet& material, int32_t index, const Math::Vector4& base, const float* colour)
{
    const float value[4] = {base.x * colour[0], base.y * colour[1], base.z * colour[2], base.w * colour[3]};
    material.SetFloatVector(index, kParameterFloat4, value);
}

}  // namespace

void CRenderContext::DiscardParameterChanges()
{
    for (uint32_t slot = 0; slot < kRenderContextSets; ++slot) {
        CShaderParameterSet* set = m_sets[slot];
        if (!IsCommittedSlot(slot) || set == nullptr)
            continue;
        const uint64_t mask = set->m_dirtyMask & set->m_useMask;
        if (mask == 0)
            continue;
        ClearShaderParameterRanges(*set, mask);
        set->m_dirtyMask = 0;
    }
    // The scattering refresh of a pending light change belongs to the fog
    // constants; the flag stays for them.
}

void CRenderContext::CommitStage(uint32_t stage)
{
    if (stage == 0) {
        constexpr uint64_t kDerivedUses = 1ull << kL2P | 1ull << kL2WT;
        constexpr uint64_t kDerivedInputs = 1ull << kL2W | 1ull << kW2P | 1ull << kW2S;
        if ((m_sets[kSetSelectable]->m_useMask & kDerivedUses) != 0 &&
            (m_sets[kSetTransform]->m_dirtyMask & kDerivedInputs) != 0)
            UpdateDerivedTransforms();
    }
    for (uint32_t slot = 0; slot < kRenderContextSets; ++slot) {
        CShaderParameterSet* set = m_sets[slot];
        if (!IsCommittedSlot(slot) || set == nullptr)
            continue;
        const uint64_t mask = set->m_dirtyMask & set->m_useMask;
        if (mask == 0)
            continue;
        CommitShaderParametersForStage(*set, *m_list, mask, stage);
        set->m_dirtyMask = 0;
    }
}

int32_t CRenderContext::GetStageBase(uint32_t stage, const CShader* shader) const
{
    if (stage >= kParameterStages)
        return 0;
    int32_t base = 0;
    for (uint32_t slot = kSetTransform; slot <= kSetEye; ++slot)
        base += m_sets[slot]->m_stageCounters[stage];
    const uint64_t mask = FileMask(shader);
    const CShaderParameterSet& selectable = *m_sets[kSetSelectable];
    const int32_t count = selectable.GetParameterCount() < 64 ? selectable.GetParameterCount() : 64;
    for (int32_t index = 0; index < count; ++index) {
        if ((mask >> index & 1) != 0 && StageSlot(selectable.Records()[index], stage) >= 0)
            ++base;
    }
    return base;
}

int32_t CRenderContext::GetStageTotal(uint32_t stage, const CShader* shader) const
{
    if (stage >= kParameterStages)
        return 0;
    int32_t total = GetStageBase(stage, shader);
    if (shader == nullptr)
        return total;
    if (shader->GetOwnSet() != nullptr)
        total += shader->GetOwnSet()->m_stageCounters[stage];
    for (uint32_t n = 0; n < kShaderSharedSets; ++n) {
        if (shader->GetSharedSet(n) != nullptr)
            total += shader->GetSharedSet(n)->m_stageCounters[stage];
    }
    return total;
}

bool CRenderContext::BindContextSets(uint32_t stage, S_PROGRAM_BINDING_TABLE* table, const CShader* shader) const
{
    if (stage >= kParameterStages || table == nullptr)
        return false;
    uint32_t first = 0;
    for (uint32_t slot = kSetTransform; slot <= kSetEye; ++slot) {
        if (!FillProgramBindingTable(table, *m_sets[slot], stage, first, ~0ull, true))
            return false;
        first += static_cast<uint32_t>(m_sets[slot]->m_stageCounters[stage]);
    }
    return FillProgramBindingTable(table, *m_sets[kSetSelectable], stage, first, FileMask(shader), false);
}

void CRenderContext::SetColorFactor(float r, float g, float b, float a)
{
    const Math::Vector4& f = m_baseMaterialColour;
    if (f.x == r && f.y == g && f.z == b && f.w == a)
        return;
    m_baseMaterialColour = Math::Vector4{r, g, b, a};
    CShaderParameterSet& material = *m_sets[kSetMaterial];
    WriteInput(material, 0, m_baseMaterialColour, &m_diffuseInput.x);
    WriteInput(material, 1, m_baseMaterialColour, &m_ambientInput.x);
}

void CRenderContext::SetMaterialVector(const float vector[4])
{
    // Material set entry 2, "cSpec"; the write compares before it marks.
    m_sets[kSetMaterial]->SetFloatVector(2, kParameterFloat4, vector);
}

void CRenderContext::SetInputFormatConstants(uint32_t value, const float* colours)
{
    CShaderParameterSet& material = *m_sets[kSetMaterial];
    const uint32_t changed = value ^ m_inputFormat;
    if ((changed & 0xFF) != 0) {
        const float d = static_cast<float>(value >> 1 & 1);
        const float s = static_cast<float>(value >> 5 & 1);
        material.SetVector4(4, d, s, 1 - s, 1 - d);
        if ((value & 1) == 0) {
            material.SetFloatVector(0, kParameterFloat4, &m_baseMaterialColour);
            m_diffuseInput = {1, 1, 1, 1};
        }
        if ((value & 0x10) == 0) {
            material.SetFloatVector(1, kParameterFloat4, &m_baseMaterialColour);
            m_ambientInput = {1, 1, 1, 1};
        }
    }
    if ((changed & 0xFF00) != 0) {
        const int32_t specular[1] = {static_cast<int32_t>(value >> 8 & 0xF)};
        material.SetFloatVector(6, kParameterBool, specular);
        material.SetVector4(5, static_cast<float>(value >> 9 & 1), static_cast<float>(value >> 13 & 1), 0, 0);
        if ((value & 0x100) == 0)
            material.SetVector4(2, 0, 0, 0, 1);
        if ((value & 0x1000) == 0)
            material.SetVector4(3, 0, 0, 0, 1);
    }
    m_inputFormat = value;
    if (colours == nullptr)
        return;
    if ((value & 1) != 0 && std::memcmp(&m_diffuseInput, colours, sizeof(m_diffuseInput)) != 0) {
        m_diffuseInput = {colours[0], colours[1], colours[2], colours[3]};
        WriteInput(material, 0, m_baseMaterialColour, colours);
    }
    if ((value & 0x10) != 0 && std::memcmp(&m_ambientInput, colours + 4, sizeof(m_ambientInput)) != 0) {
        m_ambientInput = {colours[4], colours[5], colours[6], colours[7]};
        WriteInput(material, 1, m_baseMaterialColour, colours + 4);
    }
    if ((value & 0x100) != 0)
        material.SetFloatVector(2, kParameterFloat4, colours + 8);
    if ((value & 0x1000) != 0)
        material.SetFloatVector(3, kParameterFloat4, colours + 12);
}

void CRenderContext::SetSkinningMode(uint32_t mode)
{
    if (mode == m_skinningMode)
        return;
    m_skinningMode = mode;
    CShaderParameterSet& selectable = *m_sets[kSetSelectable];
    const int32_t loops = static_cast<int32_t>(mode);
    selectable.SetFloatVector(kBoneLoop, kParameterInt, &loops);
    const int32_t skin[3] = {static_cast<int32_t>(mode >> 1 & 1), static_cast<int32_t>(mode & 1),
                             static_cast<int32_t>(mode >> 2 & 1)};
    selectable.SetConstant(kSkin, kParameterBool, 3, skin);
    float weights[kWeightMaskFloats];
    for (uint32_t n = 0; n < kWeightMaskFloats; ++n)
        weights[n] = n < mode ? 1.0f : 0.0f;
    static_assert(sizeof(weights) == sizeof(S_RENDER_CONTEXT_STORAGE::wmask), "the weight mask is 32 bytes");
    std::memcpy(m_storage->wmask, weights, sizeof(weights));
    // The new row must reach the programs too, not only at the next full
    // resend: "wmask" is marked with "Scat".
    selectable.MarkDirtyRange(kWeightMask, 0, 2);
    selectable.MarkDirtyRange(kScat, 0, 2);
    static_assert(kSkinningModes == kWeightMaskFloats, "one weight per skinning mode");
}

void CRenderContext::SetWorldRowCount(uint32_t rows)
{
    if (rows > kMaxWorldRows)
        rows = kMaxWorldRows;
    CShaderParameterSet& transform = *m_sets[kSetTransform];
    S_SHADER_PARAMETER& record = transform.Records()[kL2W];
    record.elementCount = static_cast<uint16_t>(rows);
    if (record.dirtyStart >= rows) {
        record.dirtyStart = 0;
        record.dirtyLength = 0;
        transform.m_dirtyMask &= ~CShaderParameterSet::DirtyBit(kL2W);
    } else if (static_cast<uint32_t>(record.dirtyStart) + record.dirtyLength > rows) {
        record.dirtyLength = static_cast<uint16_t>(rows - record.dirtyStart);
    }
}

void CRenderContext::WidenWorldRows(uint32_t rows)
{
    if (rows > kMaxWorldRows)
        rows = kMaxWorldRows;
    S_SHADER_PARAMETER& record = m_sets[kSetTransform]->Records()[kL2W];
    if (record.elementCount < rows)
        record.elementCount = static_cast<uint16_t>(rows);
}

}  // namespace qmgl
