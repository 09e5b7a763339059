#include "qmgl/shader/classes/refraction_shader.h"

#include <cstring>

#include "qmgl/device/texture/parameter_records.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum RefractionParameter : int32_t {
    kReflectionColor = 0,  // "cRefl"
    kFresnelBase = 1,      // "cF0"
    kReflectionSpace = 2,  // "mW2E"
    kRefractionColor = 3,  // "cRefr"
    kIndexReciprocal = 4,  // "rRefIdx"
    kRefractiveIndex = 5,  // "cRefIdx"
    kReflectionLevel = 6,  // "cRl"
};

const S_SHADER_PARAMETER_DESC kRefractionParameters[] = {
    {"cRefl", 0x03, kParameterFloat4, 0},   {"cF0", 0x03, kParameterFloat4, 0},
    {"mW2E", 0x03, kParameterMatrix, 0},    {"cRefr", 0x03, kParameterFloat4, 0},
    {"rRefIdx", 0x03, kParameterFloat4, 0}, {"cRefIdx", 0x03, kParameterFloat4, 0},
    {"cRl", 0x03, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kRefractionTable = {nullptr, 0, 7, kRefractionParameters};

constexpr uint32_t kOpacityPresent = 1;

struct BlockPair {
    const CShader& shader;
    const void* a;
    const void* b;
    int32_t A(uint32_t i) const { return ReadStateBlockWord(shader, a, i); }
    int32_t B(uint32_t i) const { return ReadStateBlockWord(shader, b, i); }
    bool Equal(uint32_t i) const { return A(i) == B(i); }
    bool SameTruth(uint32_t i) const { return (A(i) != 0) == (B(i) != 0); }
    // A blend field also matches a block that has it on where the other has it off.
    bool BlendMatches(uint32_t i) const { return Equal(i) || (A(i) == 1 && B(i) == 0); }
};

BlockPair Blocks(const CShader& shader, const void* a, const void* b)
{
    return {shader, a, b};
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetRefractionParameterTable()
{
    return &kRefractionTable;
}

// --- CRefractionShader -----------------------------------------------------------------------

CRefractionShader::CRefractionShader()
{
    m_reflectionSpace.r[0].x = m_reflectionSpace.r[1].y = m_reflectionSpace.r[2].z = m_reflectionSpace.r[3].w = 1.0f;
}

CRefractionShader::~CRefractionShader()
{
    if (m_userOwner != nullptr)
        m_userOwner->ReleaseReference();
    m_userOwner = nullptr;
    m_records = nullptr;
}

void CRefractionShader::RefreshOpacity()
{
    uint32_t bytes = 0;
    const uint8_t* record = FindShaderParameterRecord(m_records, kOpacityRecordId, &bytes);
    uint32_t flags = 0;
    if (record != nullptr && bytes >= 8)
        std::memcpy(&flags, record, sizeof(flags));
    const bool fromRecord = (flags & kOpacityPresent) != 0;
    if (fromRecord)
        std::memcpy(&m_opacity, record + 4, sizeof(m_opacity));
    else
        m_opacity = 1.0f;
    SetPendingStateWord(*this, OpacityFlagWord(), fromRecord ? 1 : 0);
}

bool CRefractionShader::Begin()
{
    if (m_opacityFromRecord != 0)
        RefreshOpacity();
    return CShader::Begin();
}

void CRefractionShader::NotifyAccessories(int32_t kind, const void* data, void* object)
{
    if (kind != kRecordListUserKind)
        return;
    auto* owner = static_cast<CResource*>(object);
    if (owner != nullptr)
        owner->AddReference();
    if (m_userOwner != nullptr)
        m_userOwner->ReleaseReference();
    m_userOwner = owner;
    m_records = static_cast<const uint8_t*>(data);
    RefreshOpacity();
}

bool CRefractionShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    m_opacity = 1.0f;
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    set->SetValuePointer(set->FindParameter("mW2E"), &m_reflectionSpace, sizeof(m_reflectionSpace));
    set->SetVector4(set->FindParameter("cRefl"), 1, 1, 1, 1);
    set->SetVector4(set->FindParameter("cRefr"), 1, 1, 1, 1);
    set->SetVector4(set->FindParameter("cRefIdx"), 1.4f, 1.4f, 1.4f, 1.0f);
    set->SetVector4(set->FindParameter("cRl"), 1, 1, 1, 1);
    return true;
}

void CRefractionShader::UpdateDerivedParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    const int32_t index = set->FindParameter("cRefIdx");
    const int32_t fresnel = set->FindParameter("cF0");
    if (index >= 0 && fresnel >= 0 && (set->m_dirtyMask & CShaderParameterSet::DirtyBit(index)) != 0) {
        const Math::Vector4 n = ReadParameterVector(set, index);
        float f[3];
        float r = 0.0f;
        if (n.w != 1.0f) {
            // One index for all channels overrides the per-channel ones.
            f[0] = f[1] = f[2] = (n.w - 1.0f) / (n.w + 1.0f);
            r = 1.0f / n.w;
        } else {
            f[0] = (n.x - 1.0f) / (n.x + 1.0f);
            f[1] = (n.y - 1.0f) / (n.y + 1.0f);
            f[2] = (n.z - 1.0f) / (n.z + 1.0f);
            r = 3.0f / (n.x + n.y + n.z);
        }
        set->SetVector4(fresnel, f[0], f[1], f[2], r);
        const int32_t reciprocal = set->FindParameter("rRefIdx");
        if (reciprocal >= 0)
            set->SetVector4(reciprocal, 1.0f / n.x, 1.0f / n.y, 1.0f / n.z, r);
    }
    const int32_t level = set->FindParameter("cRl");
    const int32_t reflection = set->FindParameter("cRefl");
    if (level >= 0 && reflection >= 0) {
        const Math::Vector4 c = ReadParameterVector(set, reflection);
        set->SetVector4(level, c.x, c.y, c.z, m_opacity);
    }
}

void CRefractionShader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    if ((GetFlags() & kShaderChoosePrograms) != 0)
        BindPassPrograms(GetCurrentPass() > 0 ? GetCurrentPass() : 0);
    UpdateDerivedParameters();
    CShader::ApplyParameters();
}

bool CRefractionShader::IsStateBlockEqual(const void* a, const void* b) const
{
    const BlockPair p = Blocks(*this, a, b);
    return CShader::IsStateBlockEqual(a, b) && p.Equal(0) && p.Equal(1) && p.SameTruth(2) && p.SameTruth(3);
}

// --- CRefractionShaderEx ---------------------------------------------------------------------

void CRefractionShaderEx::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    if ((GetFlags() & kShaderChoosePrograms) != 0)
        BindPassPrograms(GetCurrentPass() > 0 ? GetCurrentPass() : 0);
    UpdateDerivedParameters();
    ApplyPassStateOverride(*this, 1, 2);
    CShader::ApplyParameters();
}

bool CRefractionShaderEx::IsStateBlockEqual(const void* a, const void* b) const
{
    const BlockPair p = Blocks(*this, a, b);
    return CShader::IsStateBlockEqual(a, b) && p.Equal(0) && p.SameTruth(2) && p.BlendMatches(1) && p.Equal(3) &&
           p.Equal(4) && p.SameTruth(5) && p.SameTruth(6);
}

// --- CPassStateShader ------------------------------------------------------------------------

void CPassStateShader::ApplyParameters()
{
    ApplyPassStateOverride(*this, 1, 2);
    CShader::ApplyParameters();
}

bool CPassStateShader::IsStateBlockEqual(const void* a, const void* b) const
{
    const BlockPair p = Blocks(*this, a, b);
    return CShader::IsStateBlockEqual(a, b) && p.Equal(0) && p.SameTruth(2) && p.BlendMatches(1);
}

}  // namespace qmgl
