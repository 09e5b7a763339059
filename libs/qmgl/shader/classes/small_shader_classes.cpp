#include "qmgl/shader/classes/small_shader_classes.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

constexpr uint8_t kSmallStages = 0x03;

const S_SHADER_PARAMETER_DESC kSecondSpecularParameters[] = {
    {"clSp2", kSmallStages, kParameterFloat4, 0},
    {"spShif", kSmallStages, kParameterFloat2, 0},
};
const S_SHADER_PARAMETER_TABLE kSecondSpecularTable = {nullptr, 0, 2, kSecondSpecularParameters};

enum PulseParameter : int32_t { kPulseAmplitude = 0, kPulseAlphaOffset = 1, kPulseThreshold = 2, kPulseParams = 3, kPulseCount = 4 };
const S_SHADER_PARAMETER_DESC kPulseParameters[] = {
    {"g_fAmplitude", kSmallStages, kParameterFloat, 0}, {"alpha_offset", kSmallStages, kParameterFloat, 0},
    {"threshold", kSmallStages, kParameterFloat, 0},    {"params", 0, kParameterFloat2, 0},
    {"pulse", 0, kParameterInt, 0},
};
const S_SHADER_PARAMETER_TABLE kPulseTable = {nullptr, 0, 5, kPulseParameters};

enum TwinkleParameter : int32_t { kTwView = 0, kTwMax = 1, kTwPrevMax = 2, kTwRgbScale = 3, kTwAlphaScale = 4, kTwFade = 5 };
const S_SHADER_PARAMETER_DESC kTwinkleParameters[] = {
    {"mTwinkleW2V", kSmallStages, kParameterMatrix, 0}, {"spMax", 0, kParameterFloat, 0},
    {"prvSpMax", kSmallStages, kParameterFloat, 0},     {"mTwinkleRGBScale", kSmallStages, kParameterFloat, 0},
    {"mTwinkleAlphaScale", kSmallStages, kParameterFloat, 0}, {"mTwLtSdEfFade", kSmallStages, kParameterFloat2, 0},
};
const S_SHADER_PARAMETER_TABLE kTwinkleTable = {nullptr, 0, 6, kTwinkleParameters};

enum NdfParameter : int32_t { kNdfScales = 0, kNdfNumber = 1 };
const S_SHADER_PARAMETER_DESC kNdfParameters[] = {
    {"Nsc", kSmallStages, kParameterFloat3, 4},
    {"NDFNum", kSmallStages, kParameterInt, 0},
};
const S_SHADER_PARAMETER_TABLE kNdfTable = {nullptr, 0, 2, kNdfParameters};

// Seconds in an hour: t1 counts hours.
constexpr float kPulseHour = 3600.0f;
constexpr float kShaderPulsePi = 3.14159265f;
constexpr float kPulseHalfPi = 1.57079633f;
constexpr float kShaderPulseTwoPi = 6.28318531f;
// Below this the Taylor sine is closer than the cosine polynomial.
constexpr float kPulseTaylorLimit = 0.6683185f;
constexpr int32_t kPulseDefaultState = 2;

// NDF block words.
constexpr uint32_t kNdfWord = 0;
constexpr uint32_t kNdfPassWord = 1;
constexpr uint32_t kNdfWord2 = 2;
constexpr uint32_t kNdfBlendWord = 3;
constexpr uint32_t kNdfFlagWord = 4;

void SetScalar(CShaderParameterSet* set, int32_t index, float value)
{
    if (set != nullptr)
        set->SetFloatVector(index, kParameterFloat, &value);
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetSecondSpecularParameterTable() { return &kSecondSpecularTable; }
const S_SHADER_PARAMETER_TABLE* GetPulseParameterTable() { return &kPulseTable; }
const S_SHADER_PARAMETER_TABLE* GetTwinkleParameterTable() { return &kTwinkleTable; }
const S_SHADER_PARAMETER_TABLE* GetNdfParameterTable() { return &kNdfTable; }

float PulseSine(float x)
{
    float d = std::fmod(x, kShaderPulseTwoPi);
    if (d < 0.0f)
        d += kShaderPulseTwoPi;
    float sign = 1.0f;
    if (d > kShaderPulsePi) {
        d -= kShaderPulsePi;
        sign = -1.0f;
    }
    if (d > kPulseHalfPi)
        d = kShaderPulsePi - d;
    if (d < kPulseTaylorLimit) {
        const float g2 = d * d;
        return sign * d * (120.0f - 20.0f * g2 + g2 * g2) / 120.0f;
    }
    const float h = (kPulseHalfPi - d) * (kPulseHalfPi - d);
    return sign * (720.0f - 360.0f * h + 30.0f * h * h - h * h * h) / 720.0f;
}

// --- CSecondSpecularShader -------------------------------------------------------------------

bool CSecondSpecularShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr) {
        set->SetVector4(0, 1.0f, 1.0f, 1.0f, 5.0f);
        const float shift[2] = {0.1f, 0.7f};
        set->SetFloatVector(1, kParameterFloat2, shift);
    }
    return true;
}

bool CSecondSpecularShader::IsStateBlockEqual(const void* a, const void* b) const
{
    return CShader::IsStateBlockEqual(a, b) && ReadStateBlockWord(*this, a, 0) == ReadStateBlockWord(*this, b, 0);
}

void CSecondSpecularShader::SetBlockValue(bool on)
{
    SetPendingStateWord(*this, 0, on ? 1 : 0);
}

// --- CPulseShader ----------------------------------------------------------------------------

bool CPulseShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    m_overrideState = 1;
    m_time0 = 0.0f;
    m_stateValue = kPulseDefaultState;
    return true;
}

bool CPulseShader::Begin()
{
    if (!CShader::Begin())
        return false;
    if (m_overrideState != 0) {
        m_savedState = static_cast<int32_t>(GetDevice()->GetCullMode());
        RecordStateSwitch(GetDevice(), DL_SET_CULL_MODE, static_cast<uint32_t>(m_stateValue));
    }
    return true;
}

void CPulseShader::End()
{
    if (m_overrideState != 0)
        RecordStateSwitch(GetDevice(), DL_SET_CULL_MODE, static_cast<uint32_t>(m_savedState));
    CShader::End();
}

void CPulseShader::ApplyParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        const float time = m_time1 * kPulseHour + m_time0;
        const float x = time - std::trunc(time);
        int32_t pulse = 0;
        std::memcpy(&pulse, set->Records()[kPulseCount].value, sizeof(pulse));
        const Math::Vector4 params = ReadParameterVector(set, kPulseParams);
        SetScalar(set, kPulseAmplitude,
                  params.x + params.y * PulseSine(x * static_cast<float>(pulse) * kShaderPulsePi));
    }
    CShader::ApplyParameters();
}

// --- CTwinkleShader --------------------------------------------------------------------------

bool CTwinkleShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    m_worldToView = Math::Matrix44{};
    m_worldToView.r[0].x = m_worldToView.r[1].y = m_worldToView.r[2].z = m_worldToView.r[3].w = 1.0f;
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    set->SetValuePointer(kTwView, &m_worldToView, sizeof(m_worldToView));
    SetScalar(set, kTwMax, 0.0f);
    SetScalar(set, kTwPrevMax, kNoSparkleLimit);
    SetScalar(set, kTwRgbScale, 1.0f);
    SetScalar(set, kTwAlphaScale, 1.0f);
    const float fade[2] = {1.0f, 1.0f};
    set->SetFloatVector(kTwFade, kParameterFloat2, fade);
    return true;
}

void CTwinkleShader::SetRGBScale(float scale)
{
    SetScalar(GetOwnSet(), kTwRgbScale, scale);
}

void CTwinkleShader::SetAlphaScale(float scale)
{
    SetScalar(GetOwnSet(), kTwAlphaScale, scale);
}

void CTwinkleShader::ApplyParameters()
{
    CShaderParameterSet* set = GetOwnSet();
    CRenderContext* context = GetRenderContext();
    if (set != nullptr && context != nullptr) {
        const S_LIGHT_VIEW* view = context->GetLightView();
        const S_CAMERA& camera = view != nullptr && view->camera != nullptr ? *view->camera : context->GetDefaultCamera();
        if (std::memcmp(&camera.view, &m_worldToView, sizeof(m_worldToView)) != 0) {
            m_worldToView = camera.view;
            set->m_dirtyMask |= CShaderParameterSet::DirtyBit(kTwView);
        }
        if (IsParameterDirty(set, kTwMax)) {
            const float limit = ReadParameterVector(set, kTwMax).x;
            SetScalar(set, kTwPrevMax, limit == 0.0f ? kNoSparkleLimit : limit);
        }
    }
    CShader::ApplyParameters();
}

// --- CNdfShader ------------------------------------------------------------------------------

bool CNdfShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    for (auto& row : m_normalScales)
        row[0] = row[1] = row[2] = 1.0f;
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        set->SetValuePointer(kNdfScales, m_normalScales, sizeof(m_normalScales));
        const int32_t zero = 0;
        set->SetConstant(kNdfNumber, kParameterInt, 1, &zero);
    }
    return true;
}

void CNdfShader::SetNdf(int32_t ndf)
{
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr)
        set->SetConstant(kNdfNumber, kParameterInt, 1, &ndf);
    SetPendingStateWord(*this, kNdfWord, ndf);
}

void CNdfShader::SetPassFlag(bool on)
{
    SetPendingStateWord(*this, kNdfPassWord, on ? 1 : 0);
}

void CNdfShader::FollowRegisteredInputs()
{
    if (!HasSeveralOptions(kOptionStateBlock))
        return;
    int32_t ndf = 0;
    if (FindRegisteredInput(*this, kNdfInputCode) != nullptr && GetOwnSet() != nullptr)
        std::memcpy(&ndf, GetOwnSet()->Records()[kNdfNumber].value, sizeof(ndf));
    SetNdf(ndf);
    SetPassFlag(FindRegisteredInput(*this, kNdfPassInputCode) != nullptr);
}

void CNdfShader::ApplyParameters()
{
    FollowRegisteredInputs();
    CShader::ApplyParameters();
}

bool CNdfShader::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    return CShader::IsStateBlockEqual(a, b) && word(a, kNdfWord) == word(b, kNdfWord) &&
           word(a, kNdfPassWord) == word(b, kNdfPassWord);
}

void CNdfPassShader::ApplyParameters()
{
    ApplyPassStateOverride(*this, kNdfBlendWord, kNdfFlagWord);
    FollowRegisteredInputs();
    CShader::ApplyParameters();
}

bool CNdfPassShader::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    const int32_t blendA = word(a, kNdfBlendWord);
    const int32_t blendB = word(b, kNdfBlendWord);
    return CNdfShader::IsStateBlockEqual(a, b) && word(a, kNdfWord2) == word(b, kNdfWord2) &&
           (word(a, kNdfFlagWord) != 0) == (word(b, kNdfFlagWord) != 0) &&
           (blendA == blendB || (blendA == 1 && blendB == 0));
}

}  // namespace qmgl
