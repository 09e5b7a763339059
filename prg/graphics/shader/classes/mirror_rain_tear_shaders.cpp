#include "graphics/shader/classes/mirror_rain_tear_shaders.h"

#include <atomic>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/parameter_range.h"
#include "graphics/frame/render_state.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kMrtVertex = 1;
constexpr uint8_t kMrtPixel = 2;
constexpr uint8_t kMrtBoth = 3;
constexpr int32_t kMirrorImageBinding = 128;
constexpr int32_t kMirrorSecondBinding = 129;
constexpr uint16_t kMirrorMatrixRows = 3;

const qmgl::S_SHADER_PARAMETER_DESC kMirrorParameters[1] = {
    {"wtW2E", kMrtBoth, qmgl::kParameterFloat4, kMirrorMatrixRows},
};

// The process-wide mirror state.
struct MirrorState {
    int32_t pass = 0;
    const qmgl::S_TEXTURE* texture = nullptr;
    const qmgl::S_TEXTURE* secondTexture = nullptr;
    Math::Matrix44 viewProjection{};
};
MirrorState s_mirror;

// The tear shaders' passes by blend: counts alone, read with no hand-off.
std::atomic<uint64_t> g_tearAlphaBlendedPasses{0};
std::atomic<uint64_t> g_tearAdditivePasses{0};

enum RainParameter : int32_t {
    kRnLineWidth, kRnExclusiveCount, kRnExclusiveData, kRnConstantColor, kRnMaterialColor, kRnSplashConstantColor,
    kRnSplashMaterialColor, kRnW2Pt, kRnP2W, kRnDepthTexSize, kRnRainDir, kRnSplashLife, kRnW2V,
    kRnSplashDistanceFade, kRnSplashDensity, kRnSplashCount, kRnRipple, kRnRipple2, kRnRippleGenerate, kRnCount
};
const qmgl::S_SHADER_PARAMETER_DESC kRainParameters[kRnCount] = {
    {"fLineWidth", kMrtVertex, qmgl::kParameterFloat, 0},
    {"iExclusiveDataCount", kMrtVertex, qmgl::kParameterInt, 0},
    {"mExclusiveData", kMrtVertex, qmgl::kParameterMatrix, CTarq5RainShader::kMaxExclusiveAreas},
    {"vConstantColor", kMrtPixel, qmgl::kParameterFloat4, 0},
    {"vMaterialColor", kMrtPixel, qmgl::kParameterFloat4, 0},
    {"vSplashConstantColor", kMrtPixel, qmgl::kParameterFloat4, 0},
    {"vSplashMaterialColor", kMrtPixel, qmgl::kParameterFloat4, 0},
    {"mW2Pt", kMrtPixel, qmgl::kParameterMatrix, 0},
    {"mP2W", kMrtPixel, qmgl::kParameterMatrix, 0},
    {"vDepthTexSize", kMrtPixel, qmgl::kParameterFloat4, 0},
    {"vRainDir", kMrtVertex, qmgl::kParameterFloat4, 0},
    {"fSplashLife", kMrtVertex, qmgl::kParameterFloat, 0},
    {"mW2V", kMrtVertex, qmgl::kParameterMatrix, 0},
    {"vSplashDistanceFade", kMrtVertex, qmgl::kParameterFloat4, 0},
    {"fSplashAdjustDensity", kMrtPixel, qmgl::kParameterFloat, 0},
    {"uSplashGenerateNum", kMrtBoth, qmgl::kParameterInt, 0},
    {"vRippleParam", kMrtBoth, qmgl::kParameterFloat4, 0},
    {"vRippleParam2", kMrtVertex, qmgl::kParameterFloat4, 0},
    {"vRippleGenerateParam", kMrtBoth, qmgl::kParameterFloat4, 0},
};
// Texture bindings of the rain drawing, and the resource binding that the
// slot-12 resource also takes.
constexpr int32_t kRainFirstTexture = 128;
constexpr int32_t kRainSecondTexture = 129;
constexpr int32_t kRainResource12Binding = 131;
constexpr int32_t kRainClearedBindings[] = {128, 129, 130, 131, 132, 134, 135};
constexpr uint32_t kRainVertexSlots[] = {8, 9, 11, 12};

const Math::Matrix44 kRainIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Blend words of the tear passes: colour and alpha ADD with SRC_ALPHA and
// INV_SRC_ALPHA (pass 0), with ONE and ONE (pass 1).
constexpr uint32_t kTearAlphaBlend = 0x554400;
constexpr uint32_t kTearAdditiveBlend = 0x111100;

Math::Matrix44 RainTransposed(const Math::Matrix44& m)
{
    Math::Matrix44 out;
    Math::MatrixTranspose(&out, m);
    return out;
}

}  // namespace

// --- MirrorShader ---------------------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* MirrorShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 1, kMirrorParameters);
}

void MirrorShader::SetMirrorPass(int32_t pass) { s_mirror.pass = pass; }
void MirrorShader::SetMirrorTexture(const qmgl::S_TEXTURE* view) { s_mirror.texture = view; }
void MirrorShader::SetMirrorSecondTexture(const qmgl::S_TEXTURE* view) { s_mirror.secondTexture = view; }
void MirrorShader::SetMirrorViewProjection(const Math::Matrix44& viewProjection)
{
    s_mirror.viewProjection = viewProjection;
}
int32_t MirrorShader::GetMirrorPass() { return s_mirror.pass; }
const qmgl::S_TEXTURE* MirrorShader::GetMirrorTexture() { return s_mirror.texture; }

bool MirrorShader::InitParameters()
{
    s_mirror.texture = nullptr;
    if (!CShader::InitParameters())
        return false;
    mirrorMatrix[0] = {1, 0, 0, 0};
    mirrorMatrix[1] = {0, 1, 0, 0};
    mirrorMatrix[2] = {0, 0, 1, 0};
    mirrorMatrix[3] = {0, 0, 0, 1};
    if (qmgl::CShaderParameterSet* set = GetOwnSet())
        set->SetArrayPointer(static_cast<int32_t>(GetParameterRange()->firstIndex), mirrorMatrix,
                             sizeof(Math::Vector4) * kMirrorMatrixRows);
    return true;
}

bool MirrorShader::BeginPass(int32_t)
{
    return CShader::BeginPass(s_mirror.pass);
}

void MirrorShader::ApplyParameters()
{
    WriteBindingTexture(this, kMirrorImageBinding, s_mirror.texture);
    WriteBindingTexture(this, kMirrorSecondBinding, s_mirror.secondTexture);
    if (s_mirror.texture != nullptr) {
        Math::Matrix44 toTexture;
        MakeClipToTextureMatrix(&toTexture, s_mirror.viewProjection);
        const Math::Matrix44 transposed = RainTransposed(toTexture);
        mirrorMatrix[0] = transposed.r[0];
        mirrorMatrix[1] = transposed.r[1];
        mirrorMatrix[2] = transposed.r[3];
        mirrorMatrix[3] = transposed.r[3];
        if (qmgl::CShaderParameterSet* set = GetOwnSet())
            set->MarkDirtyRange(static_cast<int32_t>(GetParameterRange()->firstIndex), 0, kMirrorMatrixRows);
    }
    CShader::ApplyParameters();
}

// --- CTarq5RainShader ------------------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* CTarq5RainShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), kRnCount, kRainParameters);
}

void CTarq5RainShader::ResetMembers()
{
    lineWidth = 1.0f;
    exclusiveCount = 0;
    for (Math::Matrix44& m : exclusiveMatrices)
        m = kRainIdentity;
    rainConstantColor = rainMaterialColor = splashConstantColor = splashMaterialColor = {1, 1, 1, 1};
    rainWorldToTexture = rainProjectionToWorld = rainWorldToView = kRainIdentity;
    rainCameraValue = 0.0f;
    m_uploadWorldToTexture = m_uploadProjectionToWorld = m_uploadWorldToView = kRainIdentity;
    depthTextureSize = {0, 0, 0, 0};
    rainDirection = {0, -1, 0, 0};
    splashLife = 4.0f;
    splashDistanceFade = {100, 200, 0, 0};
    splashDensity = 1.0f;
    splashCount = 0;
    rippleParam = {1, 0, 0, 1};
    rippleParam2 = {0, 1, 0, 0};
    rippleGenerateParam = {0, 0, 0, 0};
    rainTexture128 = rainTexture129 = nullptr;
    rainResource8 = rainResource9 = rainResource11 = rainResource12 = nullptr;
}

bool CTarq5RainShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    ResetMembers();
    qmgl::CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    const auto at = [](int32_t k) { return static_cast<int32_t>(GetParameterRange()->firstIndex) + k; };
    set->SetFloatVector(at(kRnLineWidth), qmgl::kParameterFloat, &lineWidth);
    set->SetFloatVector(at(kRnExclusiveCount), qmgl::kParameterInt, &exclusiveCount);
    set->SetFloatVector(at(kRnConstantColor), qmgl::kParameterFloat4, &rainConstantColor);
    set->SetFloatVector(at(kRnMaterialColor), qmgl::kParameterFloat4, &rainMaterialColor);
    set->SetFloatVector(at(kRnSplashConstantColor), qmgl::kParameterFloat4, &splashConstantColor);
    set->SetFloatVector(at(kRnSplashMaterialColor), qmgl::kParameterFloat4, &splashMaterialColor);
    set->SetFloatVector(at(kRnDepthTexSize), qmgl::kParameterFloat4, &depthTextureSize);
    set->SetFloatVector(at(kRnRainDir), qmgl::kParameterFloat4, &rainDirection);
    set->SetFloatVector(at(kRnSplashLife), qmgl::kParameterFloat, &splashLife);
    set->SetFloatVector(at(kRnSplashDistanceFade), qmgl::kParameterFloat4, &splashDistanceFade);
    set->SetFloatVector(at(kRnSplashDensity), qmgl::kParameterFloat, &splashDensity);
    set->SetFloatVector(at(kRnSplashCount), qmgl::kParameterInt, &splashCount);
    set->SetFloatVector(at(kRnRipple), qmgl::kParameterFloat4, &rippleParam);
    set->SetFloatVector(at(kRnRippleGenerate), qmgl::kParameterFloat4, &rippleGenerateParam);
    set->SetValuePointer(at(kRnW2Pt), &m_uploadWorldToTexture, sizeof(Math::Matrix44));
    set->SetValuePointer(at(kRnP2W), &m_uploadProjectionToWorld, sizeof(Math::Matrix44));
    set->SetValuePointer(at(kRnW2V), &m_uploadWorldToView, sizeof(Math::Matrix44));
    set->SetArrayPointer(at(kRnExclusiveData), exclusiveMatrices, sizeof(exclusiveMatrices));
    return true;
}

bool CTarq5RainShader::AddExclusiveMatrix(const Math::Matrix44& area)
{
    if (exclusiveCount >= kMaxExclusiveAreas)
        return false;
    exclusiveMatrices[exclusiveCount++] = area;
    return true;
}

void CTarq5RainShader::UnbindRainResources()
{
    for (uint32_t slot : kRainVertexSlots)
        BindVertexResource(GetDevice(), slot, nullptr);
    for (int32_t binding : kRainClearedBindings)
        WriteBindingTexture(this, binding, nullptr);
}

void CTarq5RainShader::End()
{
    UnbindRainResources();
    CShader::End();
}

void CTarq5RainShader::ApplyParameters()
{
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const auto at = [](int32_t k) { return static_cast<int32_t>(GetParameterRange()->firstIndex) + k; };
        const struct {
            int32_t k;
            int32_t type;
            const void* value;
        } values[] = {{kRnLineWidth, qmgl::kParameterFloat, &lineWidth},
                      {kRnConstantColor, qmgl::kParameterFloat4, &rainConstantColor},
                      {kRnMaterialColor, qmgl::kParameterFloat4, &rainMaterialColor},
                      {kRnSplashConstantColor, qmgl::kParameterFloat4, &splashConstantColor},
                      {kRnSplashMaterialColor, qmgl::kParameterFloat4, &splashMaterialColor},
                      {kRnExclusiveCount, qmgl::kParameterInt, &exclusiveCount},
                      {kRnRainDir, qmgl::kParameterFloat4, &rainDirection},
                      {kRnDepthTexSize, qmgl::kParameterFloat4, &depthTextureSize},
                      {kRnSplashLife, qmgl::kParameterFloat, &splashLife},
                      {kRnSplashDistanceFade, qmgl::kParameterFloat4, &splashDistanceFade},
                      {kRnSplashDensity, qmgl::kParameterFloat, &splashDensity},
                      {kRnSplashCount, qmgl::kParameterInt, &splashCount},
                      {kRnRipple, qmgl::kParameterFloat4, &rippleParam},
                      {kRnRipple2, qmgl::kParameterFloat4, &rippleParam2},
                      {kRnRippleGenerate, qmgl::kParameterFloat4, &rippleGenerateParam}};
        for (const auto& entry : values)
            set->SetFloatVector(at(entry.k), entry.type, entry.value);
        SetMatrixParameterIfChanged(set, at(kRnW2Pt), rainWorldToTexture);
        CurrentViewBlock view{};
        if (ReadCurrentViewBlock(GetRenderContext(), &view)) {
            rainProjectionToWorld = Math::MatrixInverse(nullptr, view.worldToProjection);
            SetMatrixParameterIfChanged(set, at(kRnP2W), rainProjectionToWorld);
            if (IsParameterUsed(set, at(kRnW2V))) {
                rainWorldToView = RainTransposed(view.worldToView);
                SetMatrixParameterIfChanged(set, at(kRnW2V), rainWorldToView);
            }
        }
        if (exclusiveCount > 0)
            set->MarkDirtyRange(at(kRnExclusiveData), 0, static_cast<uint32_t>(exclusiveCount));
    }
    if (rainTexture128 != nullptr)
        WriteBindingTexture(this, kRainFirstTexture, rainTexture128);
    if (rainTexture129 != nullptr)
        WriteBindingTexture(this, kRainSecondTexture, rainTexture129);
    WriteBindingTexture(this, kRainResource12Binding, rainResource12);
    CShader::ApplyParameters();
    const qmgl::CRenderContext* context = GetRenderContext();
    if (context == nullptr || (context->GetProgram(0) == nullptr && context->GetProgram(1) == nullptr))
        return;
    const struct {
        uint32_t slot;
        const qmgl::S_TEXTURE* view;
    } resources[] = {{11, rainResource11}, {12, rainResource12}, {8, rainResource8}, {9, rainResource9}};
    for (const auto& entry : resources) {
        if (entry.view != nullptr)
            BindVertexResource(GetDevice(), entry.slot, entry.view);
    }
}

// --- TearShader -------------------------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* TearShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 0, nullptr);
}

bool TearShader::Begin()
{
    qmgl::CGraphicsDevice* device = GetDevice();
    savedBlendMode = device != nullptr ? device->GetBlendFunction(0) : 0;
    return CShader::Begin();
}

bool TearShader::BeginPass(int32_t pass)
{
    const bool result = CShader::BeginPass(pass);
    const int32_t current = GetCurrentPass();
    if (current == 0) {
        SetBlendModeAll(GetDevice(), kTearAlphaBlend);
        g_tearAlphaBlendedPasses.fetch_add(1, std::memory_order_relaxed);
    } else if (current == 1) {
        SetBlendModeAll(GetDevice(), kTearAdditiveBlend);
        g_tearAdditivePasses.fetch_add(1, std::memory_order_relaxed);
    }
    return result;
}

void TearShader::End()
{
    CShader::End();
    SetBlendModeAll(GetDevice(), savedBlendMode);
}

TearShaderPasses GetTearShaderPasses()
{
    TearShaderPasses passes;
    passes.alphaBlended = g_tearAlphaBlendedPasses.load(std::memory_order_relaxed);
    passes.additive = g_tearAdditivePasses.load(std::memory_order_relaxed);
    return passes;
}

}  // namespace Graphics
