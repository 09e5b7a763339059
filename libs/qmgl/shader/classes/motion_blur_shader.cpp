#include "qmgl/shader/classes/motion_blur_shader.h"

#include <cfloat>
#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

namespace qmgl {
namespace {

enum MotionBlurParameter : int32_t {
    kPreviousJoints = 0,  // "mPrevL2W"
    kPreviousViewProjection = 1,
    kCurrentView = 2,
    kPreviousView = 3,
};
const S_SHADER_PARAMETER_DESC kMotionBlurParameters[] = {
    {"mPrevL2W", 0x01, kParameterFloat4, kMotionBlurJointRows},
    {"mPrevW2P", 0x01, kParameterMatrix, 0},
    {"mCurW2V", 0x01, kParameterMatrix, 0},
    {"mPrevW2V", 0x01, kParameterMatrix, 0},
};
const S_SHADER_PARAMETER_TABLE kMotionBlurTable = {nullptr, 0, 4, kMotionBlurParameters};

enum TwinkleEyeParameter : int32_t {
    kTwinkleView = 0,   // "mTwinkleW2V"
    kLimit = 1,         // "spMax", set by the owner
    kPixelLimit = 2,    // "prvSpMax"
};
const S_SHADER_PARAMETER_DESC kTwinkleEyeParameters[] = {
    {"mTwinkleW2V", 0x01, kParameterMatrix, 0},
    {"spMax", 0x00, kParameterFloat, 0},
    {"prvSpMax", 0x02, kParameterFloat, 0},
};
const S_SHADER_PARAMETER_TABLE kTwinkleEyeTable = {nullptr, 0, 3, kTwinkleEyeParameters};

constexpr uint32_t kMotionBlurAllTargets = 0xFF;
constexpr uint32_t kPixelSlots = 16;
constexpr uint32_t kRowsPerJoint = 3;
// Sampling word of the blur texture: the kept bits and point sampling, clamped.
constexpr uint16_t kBlurSamplingBits = 0x1400;

Math::Matrix44 EyeIdentityMatrix()
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

bool BlendEnabled(const CGraphicsDevice& device)
{
    return (device.GetBlendKey() >> (blend_key::kEnable + 0) & 1) != 0;
}

void RecordBlendEnable(CGraphicsDevice* device, bool enable)
{
    const uint32_t word = MakeCommand(DL_SET_BLEND_ENABLE, 0u | (enable ? 1u : 0u) << 8);
    device->RecordStateCommand(&word, 1);
}

void RecordBlendWord(CGraphicsDevice* device, uint32_t blend)
{
    const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, kMotionBlurAllTargets), blend};
    device->RecordStateCommand(words, 2);
}

float ParameterFloat(const CShaderParameterSet& set, int32_t index)
{
    float value = 0.0f;
    std::memcpy(&value, set.Records()[index].value, sizeof(value));
    return value;
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetMotionBlurParameterTable()
{
    return &kMotionBlurTable;
}

const S_SHADER_PARAMETER_TABLE* GetTwinkleEyeParameterTable()
{
    return &kTwinkleEyeTable;
}

// --- CMotionBlurShader -------------------------------------------------------------------------

CMotionBlurShader::CMotionBlurShader()
{
    SetFlags(GetFlags() & ~1u);
}

void CMotionBlurShader::Destroy()
{
    if (m_blurTexture != nullptr)
        m_blurTexture->ReleaseReference();
    m_blurTexture = nullptr;
    CShader::Destroy();
}

void CMotionBlurShader::SetBlurTexture(CTextureObject* texture)
{
    if (texture != nullptr) {
        texture->AddReference();
        S_TEXTURE& record = texture->Record();
        record.sampler0 = static_cast<uint16_t>((record.sampler0 & kShadowSamplerKeptBits) | kBlurSamplingBits);
    }
    if (m_blurTexture != nullptr)
        m_blurTexture->ReleaseReference();
    m_blurTexture = texture;
}

void CMotionBlurShader::SetSampleCount(int32_t count)
{
    const int32_t clamped = count < 1 ? 1 : count > kMotionBlurMaxSamples ? kMotionBlurMaxSamples : count;
    SetPendingStateWord(*this, 0, clamped);
}

int32_t CMotionBlurShader::GetSampleCount() const
{
    return GetStateWord(*this, false, 0);
}

void CMotionBlurShader::SetCameras(const S_CAMERA& current, const S_CAMERA& previous)
{
    m_previousViewProjection = previous.viewProjection;
    m_currentView = current.rolledView;
    m_previousView = previous.rolledView;
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    for (int32_t index : {kPreviousViewProjection, kCurrentView, kPreviousView}) {
        if (CShaderParameterSet::WritableBytes(set->Records()[index]) != 0)
            set->m_dirtyMask |= CShaderParameterSet::DirtyBit(index);
    }
}

void CMotionBlurShader::SetPreviousJointMatrices(const Math::Vector4* rows, uint32_t joints)
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    S_SHADER_PARAMETER& record = set->Records()[kPreviousJoints];
    const uint32_t oldEnd = uint32_t{record.dirtyStart} + record.dirtyLength;
    const uint64_t rowCount = uint64_t{joints} * kRowsPerJoint;
    set->SetArrayPointer(kPreviousJoints, rows, static_cast<uint32_t>(rowCount * sizeof(Math::Vector4)));
    if (CShaderParameterSet::WritableBytes(record) == 0)
        return;
    set->m_dirtyMask |= CShaderParameterSet::DirtyBit(kPreviousJoints);
    record.dirtyStart = 0;
    const uint64_t length = oldEnd > rowCount ? oldEnd : rowCount;
    record.dirtyLength = static_cast<uint16_t>(length < 0xFFFF ? length : 0xFFFF);
}

bool CMotionBlurShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    set->SetValuePointer(kPreviousJoints, m_jointRows, sizeof(m_jointRows));
    set->SetArrayPointer(kPreviousViewProjection, &m_previousViewProjection, sizeof(Math::Matrix44));
    set->SetArrayPointer(kCurrentView, &m_currentView, sizeof(Math::Matrix44));
    set->SetArrayPointer(kPreviousView, &m_previousView, sizeof(Math::Matrix44));
    return true;
}

int32_t CMotionBlurShader::BeginPasses()
{
    CGraphicsDevice* device = GetDevice();
    for (uint32_t slot = 0; slot < kPixelSlots; ++slot)
        device->SetPixelTexture(slot, nullptr);
    m_savedBlendEnable = BlendEnabled(*device) ? 1 : 0;
    m_savedBlendWord = device->GetBlendFunction(0);
    if (m_savedBlendEnable != 1)
        RecordBlendEnable(device, true);
    if (m_savedBlendWord != kMotionBlurBlendWord)
        RecordBlendWord(device, kMotionBlurBlendWord);
    return 1;
}

void CMotionBlurShader::EndPasses()
{
    CGraphicsDevice* device = GetDevice();
    if ((BlendEnabled(*device) ? 1 : 0) != m_savedBlendEnable)
        RecordBlendEnable(device, m_savedBlendEnable != 0);
    if (device->GetBlendFunction(0) != m_savedBlendWord)
        RecordBlendWord(device, m_savedBlendWord);
}

void CMotionBlurShader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    if ((GetFlags() & kShaderChoosePrograms) != 0 && UpdateProgram())
        BindPassPrograms(GetCurrentPass() > 0 ? GetCurrentPass() : 0);
    GetDevice()->SetPixelTexture(0, m_blurTexture != nullptr ? &m_blurTexture->Record() : nullptr);
    GetRenderContext()->ApplyParameters();
}

bool CMotionBlurShader::IsStateBlockEqual(const void* a, const void* b) const
{
    int32_t wordA = 0;
    int32_t wordB = 0;
    if (GetFile() != nullptr && GetFile()->GetHeader().stateBlockSize >= 4) {
        std::memcpy(&wordA, a, 4);
        std::memcpy(&wordB, b, 4);
    }
    return CShader::IsStateBlockEqual(a, b) && wordA == wordB;
}

// --- CTwinkleEyeShader -------------------------------------------------------------------------

bool CTwinkleEyeShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    m_view = EyeIdentityMatrix();
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    const float zero = 0.0f;
    const float largest = FLT_MAX;
    set->SetFloatVector(kLimit, kParameterFloat, &zero);
    set->SetFloatVector(kPixelLimit, kParameterFloat, &largest);
    set->SetValuePointer(kTwinkleView, &m_view, sizeof(m_view));
    return true;
}

void CTwinkleEyeShader::ApplyParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        const S_LIGHT_VIEW* view = GetRenderContext()->GetLightView();
        const S_CAMERA* camera = view != nullptr ? view->camera : nullptr;
        if ((set->m_useMask & CShaderParameterSet::DirtyBit(kTwinkleView)) != 0 && camera != nullptr) {
            float bound[16];
            float wanted[16];
            std::memcpy(bound, &m_view, sizeof(bound));
            std::memcpy(wanted, &camera->rolledView, sizeof(wanted));
            bool equal = true;
            for (int n = 0; n < 16; ++n)
                equal = equal && bound[n] == wanted[n];
            if (!equal) {
                set->m_dirtyMask |= CShaderParameterSet::DirtyBit(kTwinkleView);
                m_view = camera->rolledView;
            }
        }
        if ((set->m_dirtyMask & CShaderParameterSet::DirtyBit(kLimit)) != 0) {
            float limit = ParameterFloat(*set, kLimit);
            if (limit == 0.0f)
                limit = FLT_MAX;
            set->SetFloatVector(kPixelLimit, kParameterFloat, &limit);
        }
    }
    CShader::ApplyParameters();
}

}  // namespace qmgl
