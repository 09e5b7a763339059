#include "graphics/postfx/hdr_object.h"

#include <cmath>
#include <cstring>

#include "graphics/postfx/cctv_filter_pass.h"
#include "graphics/postfx/post_effect_switches.h"
#include "graphics/postfx/post_effect_target_set.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "system/resource/post_effect_resources.h"

namespace Graphics {

namespace PostEffect {
uint32_t afterimageIndex = 0;
}  // namespace PostEffect

namespace {

// The package's names, in the order they are bound.
enum Binding : uint32_t {
    kBindTexDownScale4x4,  // 1-11: T[6]..T[16]
    kBindTexQuarterFront = 11,  // 12-15: T[17]..T[20]
    kBindTexGhostDistortDepth = 15,
    kBindTexGhostMask,
    kBindTexGhostId,
    kBindTexGhostDistort,
    kBindTexAfterimageCur,
    kBindTexAfterimageLast,
    kBindTexWithoutGhost,
    kBindExposureKey,
    kBindExposureRange,
    kBindAdaptBaseRate,
    kBindAdaptationFrameTime,
    kBindThreshold,
    kBindBloomWeight,
    kBindBloomScale,
    kBindColorConversion,
    kBindBlendColor,
    kBindDepthTexture,
    kBindWaterDisNormal,
    kBindNormUvOffset,
    kBindGhostProjMatrix,
    kBindInvProjMatrix,
    kBindTexGhost,
    kBindGhostDepthScaleWithTexCoordScale,
    kBindGhostDepthScaleNear,
    kBindGhostDepthScaleMiddle,
    kBindGhostDepthScaleFar,
    kBindTexGhost2,
    kBindNoiseFilterParam0,
    kBindNoiseFilterParam1,
    kBindNoiseFilterParam2,
    kBindVignettingParam,
    kBindTexFinal,
    kBindTexTmpRadial,
    kBindRadialBlurParam0,
    kBindRadialBlurParam1,
    kBindRcpFrame,
    kBindTexFxaaRgbl,
    kBindTexFxaaLuma,
    kBindFxaaRcpFrameOpt,
    kBindFxaaRcpFrameOpt2,
    kBindFxaaAltRcpFrameOpt2,
    kBindFxaaProperty,
    kBindFxaaRgb2Y,
    kBindDarknessIngame,
    kBindFxaaDisable,
    kBindTexDofScene,
    kBindEyeToAtLength,
    kBindAperture,
    kBindFov,
    kBindNear,
    kBindFar,
    kBindDofWeightRate,
    kBindTexSimulateFrameskip,
    kBindNumFrameskip,
};
static_assert(kBindNumFrameskip + 1 == kHdrBindingCount);

// Bytes of one four-float vector; a texture binding has no value bytes.
constexpr uint32_t kVector = 16;
constexpr uint32_t kTexture = 0;

constexpr HdrBinding kBindings[kHdrBindingCount] = {
    {"texDownScale4x4", kTexture, false},
    {"texBright", kTexture, false},
    {"texStarSource", kTexture, false},
    {"texBloom", kTexture, false},
    {"texBloomHBlur8", kTexture, false},
    {"texBloomBlur8", kTexture, false},
    {"texBloomHBlur16", kTexture, false},
    {"texBloomBlur16", kTexture, false},
    {"texBloomHBlur32", kTexture, false},
    {"texBloomBlur32", kTexture, false},
    {"texNoise", kTexture, false},
    {"texDownScale4x4Front", kTexture, false},
    {"texBlurFront", kTexture, false},
    {"texDownScale4x4Back", kTexture, false},
    {"texBlurBack", kTexture, false},
    {"texGhostDistortDepth", kTexture, false},
    {"texGhostMask", kTexture, false},
    {"texGhostID", kTexture, false},
    {"texGhostDistort", kTexture, false},
    {"texAfterimageCur", kTexture, false},
    {"texAfterimageLast", kTexture, false},
    {"texWithoutGhost", kTexture, false},
    {"fExposureKey", 4, false},
    {"vExposureRange", 8, false},
    {"fAdaptBaseRate", 4, false},
    {"fAdaptationFrameTime", 4, false},
    {"fThreshold", 4, false},
    {"fBloomWeight", 4, false},
    {"fBloomScale", 4, false},
    {"color_conversion", 48, false},
    {"vBlendColor", 16, false},
    {"depthTexture", kTexture, false},
    {"texWaterDisNormal", kTexture, false},
    {"vNormUVOffset", kGhostSlots * kVector, false},
    {"mGhostProjMatrix", 64, false},
    {"mInvProjMatrix", 64, false},
    {"texGhost", kTexture, false},
    {"vGhostDepthScaleWithTexCoordScale", kGhostSlots * kVector, false},
    {"vGhostDepthScaleKeyNear", kGhostSlots * kVector, false},
    {"vGhostDepthScaleKeyMiddle", kGhostSlots * kVector, false},
    {"vGhostDepthScaleKeyFar", kGhostSlots * kVector, false},
    {"texGhost2", kTexture, false},
    {"vNoiseFilterParam0", 16, false},
    {"vNoiseFilterParam1", 16, false},
    {"vNoiseFilterParam2", 16, false},
    {"vVignettingParam", 16, false},
    {"texFinal", kTexture, false},
    {"texTmpRadial", kTexture, false},
    {"vRadialBlurParam0", 16, false},
    {"vRadialBlurParam1", 16, false},
    {"rcpFrame", 16, false},
    {"tex_fxaa_rgbl", kTexture, false},
    {"tex_fxaa_luma", kTexture, false},
    {"fxaaConsoleRcpFrameOpt", 16, false},
    {"fxaaConsoleRcpFrameOpt2", 16, false},
    {"fxaaConsoleAltRcpFrameOpt2", 16, false},
    {"fxaaConsoleProperty", 16, false},
    {"fxaaRGB2Y", 16, false},
    {"fDarknessIngame", 4, false},
    {"fFxaaDisable", 4, false},
    {"texDOFScene", kTexture, false},
    {"fEyeToAtLength", 4, false},
    {"fAperture", 4, false},
    {"fFov", 4, false},
    {"fNear", 4, false},
    {"fFar", 4, false},
    {"fDofWeightRate", 4, false},
    {"texSimulateFrameskip", kTexture, false},
    {"numFrameskip", 4, true},
};

constexpr float kFxaaNTable[5] = {0.33f, 0.5f, 2.0f, 4.0f, 8.0f};
constexpr float kFxaaSharpnessTable[3] = {2.0f, 4.0f, 8.0f};
// Luma weights of the FXAA luminance vector.
constexpr float kLumaWeights[3] = {0.29891f, 0.58661f, 0.11448f};
// Saturation weights of red, green and blue.
constexpr float kSaturationWeights[3] = {0.3086f, 0.6094f, 0.082f};
constexpr float kFrameTime = 1.0f / 30.0f;
// Radial blur counts as on above this strength.
constexpr float kRadialBlurFloor = 0.001f;
// Clearing the package's private targets once after its set-up.
constexpr uint32_t kPrivateClearMask = 15;
constexpr uint32_t kPrivateClearColour = 0xFFFFFFFFu;
// The overlays: 2D program 1 draws texture x vertex colour, 3 is where 2D
// drawing rests; the blend word is source alpha over inverse source alpha.
constexpr uint32_t kOverlayProgram = 1;
constexpr uint32_t kOverlayBlendWord = 0x00554400u;
constexpr uint32_t kWhiteRgb = 0x00FFFFFFu;

const ColorBlock kNeutralBlock{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

Math::Matrix44 Identity()
{
    Math::Matrix44 m{};
    for (int i = 0; i < 4; ++i)
        (&m.r[i].x)[i] = 1.0f;
    return m;
}

Math::Matrix44 Diagonal(float x, float y, float z)
{
    Math::Matrix44 m = Identity();
    m.r[0].x = x;
    m.r[1].y = y;
    m.r[2].z = z;
    return m;
}

Math::Matrix44 Translation(float x, float y, float z)
{
    Math::Matrix44 m = Identity();
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

uint32_t ClampByte(float value)
{
    // A NaN, or anything below 0, gives 0; anything above 255 gives 255.
    const float rounded = std::round(value);
    if (!(rounded > 0.0f))
        return 0;
    return rounded >= 255.0f ? 255u : static_cast<uint32_t>(rounded);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

float SizeOf(const qmgl::CTexture* texture, bool height)
{
    const int32_t size = texture == nullptr ? 0 : (height ? texture->Record().height : texture->Record().width);
    // A missing texture gives 1: the reciprocals stay finite.
    return static_cast<float>(size > 0 ? size : 1);
}

}  // namespace

const HdrBinding* GetHdrBindings()
{
    return kBindings;
}

Math::Matrix44 BuildColorMatrix(const ColorBlock& block)
{
    const float a = block.saturationBrightness.x;
    const float b = block.saturationBrightness.y;
    const float k1 = (1.0f - a) * kSaturationWeights[0];
    const float k2 = (1.0f - a) * kSaturationWeights[1];
    const float k0 = (1.0f - a) * kSaturationWeights[2];
    Math::Matrix44 saturation{};
    saturation.r[0] = Math::Vector4{k1 + a, k1, k1, 0.0f};
    saturation.r[1] = Math::Vector4{k2, k2 + a, k2, 0.0f};
    saturation.r[2] = Math::Vector4{k0, k0, k0 + a, 0.0f};
    saturation.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Math::Vector4& m = block.median;
    const Math::Vector4& c = block.contrast;
    Math::Matrix44 result = Math::MatrixMultiply(saturation, Diagonal(b, b, b));
    result = Math::MatrixMultiply(result, Translation(-m.x, -m.y, -m.z));
    result = Math::MatrixMultiply(result, Diagonal(c.x, c.y, c.z));
    result = Math::MatrixMultiply(result, Translation(m.x, m.y, m.z));
    Math::Matrix44 transposed;
    Math::MatrixTranspose(&transposed, result);
    return transposed;
}

Math::Vector4 VignettingVector(float s)
{
    const float k = 1.0f / ((1.4f - s) - (1.0f - s));
    return Math::Vector4{s, k, k * (1.4f - s), k * 1.414213f};
}

// The saved option may hold any index: it is kept inside the table.
float FxaaN(int32_t index)
{
    return kFxaaNTable[Clamp(index, 0, 4)];
}

float FxaaSharpness(int32_t index)
{
    return kFxaaSharpnessTable[Clamp(index, 0, 2)];
}

uint32_t CrossFadeColour(float alpha)
{
    return kWhiteRgb | ClampByte((1.0f - alpha) * 255.0f) << 24;
}

uint32_t FeedbackColour(const Math::Vector4& colour)
{
    return ClampByte(colour.x * 255.0f) | ClampByte(colour.y * 255.0f) << 8 | ClampByte(colour.z * 255.0f) << 16 |
           ClampByte(colour.w * 255.0f) << 24;
}

HDRObject::HDRObject(System::PostEffectResource* package) : m_package(package)
{
    for (int32_t& position : m_positions)
        position = -1;
    m_colorMatrix = BuildColorMatrix(kNeutralBlock);
    m_damageMatrix = m_colorMatrix;
}

void HDRObject::SetExposure(float key, float rangeMin, float rangeMax)
{
    m_exposureKey = key;
    m_rangeMin = rangeMin;
    m_rangeMax = rangeMax;
}

void HDRObject::SetAdaptBaseRate(float rate) { m_adaptBaseRate = rate; }

void HDRObject::SetBloom(float weight, float scale, float threshold)
{
    m_bloomWeight = weight;
    m_bloomScale = scale;
    m_threshold = threshold;
}

void HDRObject::SetFlashOffsets(const float offsets[7]) { std::memcpy(m_flashOffsets, offsets, sizeof(m_flashOffsets)); }
void HDRObject::SetColorMatrix(const ColorBlock& block) { m_colorMatrix = BuildColorMatrix(block); }
void HDRObject::SetDamageColorMatrix(const ColorBlock& block) { m_damageMatrix = BuildColorMatrix(block); }
void HDRObject::SetBlendColor(const Math::Vector4& colour) { m_blendColor = colour; }
void HDRObject::SetBlendType(int32_t selector) { m_finalPassSelector = selector; }
void HDRObject::SetNoiseFilterParam0(const Math::Vector4& value) { m_noise0 = value; }

void HDRObject::SetNoiseFilterParam1(const Math::Vector4& value)
{
    m_noise1 = Math::Vector4{value.x, value.y, value.z, value.w - value.z};
}

void HDRObject::SetRadialBlur(const Math::Vector4& param0, const Math::Vector4& param1)
{
    m_radial0 = param0;
    m_radial1 = param1;
    m_radialActive = param0.x > kRadialBlurFloor && param1.w > 0.0f;
}

void HDRObject::SetRadialBlurCenter(const Math::Vector4& centre, bool worldCentre)
{
    m_radialCentre = centre;
    m_radialWorldCentre = worldCentre;
}

void HDRObject::SetVignetting(float strength) { m_vignetting = VignettingVector(strength); }

void HDRObject::SetCrossFade(bool enabled, float alpha, bool capture)
{
    m_crossFadeEnabled = enabled;
    m_crossFadeAlpha = alpha;
    m_crossFadeCapture = capture;
}

void HDRObject::SetFeedbackBlur(const Math::Vector4& colour, float angle, float scale, bool active)
{
    m_feedbackColour = colour;
    m_feedbackAngle = angle;
    m_feedbackScale = scale;
    m_feedbackActive = active;
}

void HDRObject::SetDepthOfField(bool enabled, float eyeToTarget, float aperture, float fov, float nearDistance,
                                float farDistance, float weightRate)
{
    m_dofEnabled = enabled;
    const float values[6] = {eyeToTarget, aperture, fov, nearDistance, farDistance, weightRate};
    std::memcpy(m_dof, values, sizeof(m_dof));
}

void HDRObject::SetCCTV(const Math::Vector4 vectors[6], bool on)
{
    for (int i = 0; i < 6; ++i)
        m_cctv[i] = vectors[i];
    m_cctvOn = on;
}

void HDRObject::SetFrameskip(int32_t count) { m_frameskip = count; }

void HDRObject::SetGhostAnimatedUv(uint32_t slot, const Math::Vector4& value)
{
    if (slot < kGhostSlots)
        m_ghostUv[slot] = value;
}

void HDRObject::SetGhostTextureScale(uint32_t slot, const Math::Vector4& value)
{
    if (slot < kGhostSlots)
        m_ghostTexScale[slot] = value;
}

void HDRObject::SetGhostNear(uint32_t slot, const Math::Vector4& value)
{
    if (slot < kGhostSlots)
        m_ghostNear[slot] = value;
}

void HDRObject::SetGhostMiddle(uint32_t slot, const Math::Vector4& value)
{
    if (slot < kGhostSlots)
        m_ghostMiddle[slot] = value;
}

void HDRObject::SetGhostFar(uint32_t slot, const Math::Vector4& value)
{
    if (slot < kGhostSlots)
        m_ghostFar[slot] = value;
}

void HDRObject::SetGhostScale(uint32_t slot, float scale)
{
    if (slot < kGhostSlots)
        m_ghostScale[slot] = scale;
}

void HDRObject::BindValue(qmgl::CPostEffectParameterSet* set, uint32_t n, const void* bytes)
{
    if (set == nullptr)
        return;
    if (m_positions[n] == -1)
        m_positions[n] = set->FindNodeByName(kBindings[n].name);
    if (m_positions[n] != -1)
        set->SetValueAt(m_positions[n], bytes, kBindings[n].bytes);
}

void HDRObject::BindTexture(qmgl::CPostEffectParameterSet* set, uint32_t n, qmgl::CTexture* texture)
{
    if (set == nullptr)
        return;
    if (m_positions[n] == -1)
        m_positions[n] = set->FindNodeByName(kBindings[n].name);
    if (m_positions[n] != -1)
        set->SetTextureAt(m_positions[n], texture != nullptr ? &texture->Record() : nullptr);
}

void HDRObject::SetCamera(const qmgl::S_CAMERA& camera)
{
    if (m_radialWorldCentre) {
        const Math::Matrix44 vp = Math::MatrixMultiply(camera.view, camera.projection);
        const Math::Vector4 c{m_radialCentre.x, m_radialCentre.y, m_radialCentre.z, 1.0f};
        const Math::Vector4 p{c.x * vp.r[0].x + c.y * vp.r[1].x + c.z * vp.r[2].x + vp.r[3].x,
                              c.x * vp.r[0].y + c.y * vp.r[1].y + c.z * vp.r[2].y + vp.r[3].y,
                              c.x * vp.r[0].z + c.y * vp.r[1].z + c.z * vp.r[2].z + vp.r[3].z,
                              c.x * vp.r[0].w + c.y * vp.r[1].w + c.z * vp.r[2].w + vp.r[3].w};
        m_radialCentre = Math::Vector4{0.5f * p.x / p.w + 0.5f, 0.5f - 0.5f * p.y / p.w, p.z / p.w, 1.0f};
    }
    Math::Matrix44 toTexture{};
    toTexture.r[0] = Math::Vector4{0.5f, 0.0f, 0.0f, 0.5f};
    toTexture.r[1] = Math::Vector4{0.0f, -0.5f, 0.0f, 0.5f};
    toTexture.r[2] = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    toTexture.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    m_ghostProj = Math::MatrixMultiply(camera.projection, toTexture);
    m_invProj = Math::MatrixInverse(nullptr, camera.projection);
}

void HDRObject::BindParameters(Renderer* renderer, RenderFrame* frame)
{
    using namespace PostEffect;
    afterimageIndex ^= 1u;
    qmgl::CTexture* current = renderer != nullptr ? renderer->GetAfterimageTarget(afterimageIndex ^ 1u) : nullptr;
    qmgl::CTexture* last = renderer != nullptr ? renderer->GetAfterimageTarget(afterimageIndex) : nullptr;
    if (m_historyReset) {
        ghostClearTarget = current;
        m_historyReset = false;
    }
    const float key = m_exposureKey + m_flashOffsets[0];
    const float range[2] = {m_rangeMin + m_flashOffsets[1], m_rangeMax + m_flashOffsets[2]};
    const float rate = m_flashOffsets[3] > 0.0f ? m_flashOffsets[3] : m_adaptBaseRate;
    const float threshold = m_threshold + m_flashOffsets[4];
    const float weight = m_bloomWeight + m_flashOffsets[5];
    const float scale = m_bloomScale + m_flashOffsets[6];
    const float effective[7] = {key, range[0], range[1], rate, threshold, weight, scale};
    std::memcpy(m_effective, effective, sizeof(m_effective));

    dofEnabled = m_dofEnabled ? 1 : 0;
    fxaaEnabled = m_fxaa.enabled ? 1 : 0;
    SetRadialBlurEnabled(m_radialActive ? 1 : 0);

    qmgl::CPostEffectParameterSet* set = m_package != nullptr ? m_package->GetParameterSet() : nullptr;
    for (uint32_t i = 0; i < 11; ++i)
        BindTexture(set, kBindTexDownScale4x4 + i, PostEffect::GetTarget(kTargetBloomFirst + static_cast<int32_t>(i)));
    for (uint32_t i = 0; i < 4; ++i)
        BindTexture(set, kBindTexQuarterFront + i, PostEffect::GetQuarterTarget(static_cast<int32_t>(i)));
    auto ghostMask = [renderer](int32_t i) { return renderer != nullptr ? renderer->GetGhostMaskTarget(i) : nullptr; };
    BindTexture(set, kBindTexGhostDistortDepth, ghostMask(2));
    BindTexture(set, kBindTexGhostMask, ghostMask(1));
    BindTexture(set, kBindTexGhostId, ghostMask(1));
    BindTexture(set, kBindTexGhostDistort, ghostMask(0));
    BindTexture(set, kBindTexAfterimageCur, current);
    BindTexture(set, kBindTexAfterimageLast, last);
    ghostBlurTarget = last;
    BindTexture(set, kBindTexWithoutGhost, frame != nullptr ? frame->sceneWithoutGhosts : nullptr);
    BindValue(set, kBindExposureKey, &key);
    BindValue(set, kBindExposureRange, range);
    BindValue(set, kBindAdaptBaseRate, &rate);
    BindValue(set, kBindAdaptationFrameTime, &kFrameTime);
    BindValue(set, kBindThreshold, &threshold);
    BindValue(set, kBindBloomWeight, &weight);
    BindValue(set, kBindBloomScale, &scale);
    // Column colours: the colour matrix acts first, then the damage matrix.
    const Math::Matrix44 conversion = Math::MatrixMultiply(m_damageMatrix, m_colorMatrix);
    BindValue(set, kBindColorConversion, &conversion);
    BindValue(set, kBindBlendColor, &m_blendColor);
    BindTexture(set, kBindDepthTexture, renderer != nullptr ? renderer->GetDepthTarget() : nullptr);
    if (frame != nullptr)
        SetCamera(frame->mainCamera);
    BindTexture(set, kBindWaterDisNormal, renderer != nullptr ? renderer->GetWaterNormalTexture() : nullptr);
    BindValue(set, kBindNormUvOffset, m_ghostUv);
    BindValue(set, kBindGhostProjMatrix, &m_ghostProj);
    BindValue(set, kBindInvProjMatrix, &m_invProj);
    BindTexture(set, kBindTexGhost, renderer != nullptr ? renderer->GetSceneTarget(0) : nullptr);
    Math::Vector4 scaled[kGhostSlots];
    for (uint32_t i = 0; i < kGhostSlots; ++i) {
        scaled[i] = m_ghostTexScale[i];
        scaled[i].w = m_ghostScale[i];
    }
    BindValue(set, kBindGhostDepthScaleWithTexCoordScale, scaled);
    BindValue(set, kBindGhostDepthScaleNear, m_ghostNear);
    BindValue(set, kBindGhostDepthScaleMiddle, m_ghostMiddle);
    BindValue(set, kBindGhostDepthScaleFar, m_ghostFar);
    BindTexture(set, kBindTexGhost2, renderer != nullptr ? renderer->GetSceneTarget(1) : nullptr);
    BindValue(set, kBindNoiseFilterParam0, &m_noise0);
    BindValue(set, kBindNoiseFilterParam1, &m_noise1);
    const qmgl::CTexture* noise = PostEffect::GetTarget(kTargetNoise);
    const Math::Vector4 noiseStep{0.5f / SizeOf(noise, false), 0.5f / SizeOf(noise, true), 0.0f, 0.0f};
    BindValue(set, kBindNoiseFilterParam2, &noiseStep);
    BindValue(set, kBindVignettingParam, &m_vignetting);
    BindTexture(set, kBindTexFinal, PostEffect::GetTarget(kTargetFinalImage));
    BindTexture(set, kBindTexTmpRadial, PostEffect::GetTarget(kTargetRadialBlur));
    BindValue(set, kBindRadialBlurParam0, &m_radial0);
    const Math::Vector4 radial1{m_radialCentre.x, m_radialCentre.y, 0.0f, m_radial1.w};
    BindValue(set, kBindRadialBlurParam1, &radial1);
    qmgl::CTexture* input = PostEffect::GetTarget(kTargetAntiAliasInput);
    const float w = SizeOf(input, false);
    const float h = SizeOf(input, true);
    const Math::Vector4 rcpFrame{1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h};
    BindValue(set, kBindRcpFrame, &rcpFrame);
    BindTexture(set, kBindTexFxaaRgbl, input);
    BindTexture(set, kBindTexFxaaLuma, input);
    const float n = FxaaN(m_fxaa.nIndex);
    const Math::Vector4 frameOpt{-n / w, -n / h, n / w, n / h};
    BindValue(set, kBindFxaaRcpFrameOpt, &frameOpt);
    const Math::Vector4 frameOpt2{-2.0f / w, -2.0f / h, 2.0f / w, 2.0f / h};
    BindValue(set, kBindFxaaRcpFrameOpt2, &frameOpt2);
    const Math::Vector4 altFrameOpt2{8.0f / w, 8.0f / h, -4.0f / w, -4.0f / h};
    BindValue(set, kBindFxaaAltRcpFrameOpt2, &altFrameOpt2);
    const Math::Vector4 property{FxaaSharpness(m_fxaa.sharpnessIndex), m_fxaa.edgeThreshold,
                                 m_fxaa.edgeThresholdMin, m_fxaa.lumaScale};
    BindValue(set, kBindFxaaProperty, &property);
    const float l = m_fxaa.lumaScale;
    const Math::Vector4 rgbToY{kLumaWeights[0] * l, kLumaWeights[1] * l, kLumaWeights[2] * l, 0.0f};
    BindValue(set, kBindFxaaRgb2Y, &rgbToY);
    BindValue(set, kBindDarknessIngame, &m_fxaa.darkness);
    const float disable = fxaaOption ? 0.0f : 1.0f;
    BindValue(set, kBindFxaaDisable, &disable);
    BindTexture(set, kBindTexDofScene, PostEffect::GetTarget(kTargetDofScene));
    BindValue(set, kBindEyeToAtLength, &m_dof[0]);
    BindValue(set, kBindAperture, &m_dof[1]);
    // The camera of this frame decides the lens, not the values stored.
    const float fov = frame != nullptr ? frame->mainCamera.fieldOfView : m_dof[2];
    const float nearPlane = frame != nullptr ? frame->mainCamera.nearPlane : m_dof[3];
    const float farPlane = frame != nullptr ? frame->mainCamera.farPlane : m_dof[4];
    BindValue(set, kBindFov, &fov);
    BindValue(set, kBindNear, &nearPlane);
    BindValue(set, kBindFar, &farPlane);
    BindValue(set, kBindDofWeightRate, &m_dof[5]);
    BindTexture(set, kBindTexSimulateFrameskip, renderer != nullptr ? renderer->GetCaptureTarget() : nullptr);
    const int32_t frameskip = m_cctvOn ? m_frameskip : 0;
    BindValue(set, kBindNumFrameskip, &frameskip);

    if (frame != nullptr && (m_feedbackActive || m_crossFadeCapture))
        frame->finalCopy = 1;
}

void HDRObject::Render(Renderer* renderer, RenderFrame* frame)
{
    if (renderer == nullptr)
        return;
    qmgl::CPostEffectParameterSet* set = m_package != nullptr ? m_package->GetParameterSet() : nullptr;
    qmgl::CGraphicsDevice* device = renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    if (m_package != nullptr && m_package->GetResolutionChanged() != 0) {
        for (uint32_t i = 0; set != nullptr && device != nullptr && i < set->GetPrivateTargetCount(); ++i) {
            const qmgl::S_POST_EFFECT_PRIVATE_TARGET* target = set->GetPrivateTarget(i);
            qmgl::CRenderTarget* colour = target != nullptr && target->texture != nullptr
                                              ? target->texture->GetRenderTarget(0)
                                              : nullptr;
            if (colour != nullptr &&
                device->PushRenderTargets(&colour, 1, true, kPrivateClearMask, kPrivateClearColour))
                device->PopRenderTargets(0);
        }
        m_package->ClearResolutionChanged();
    }
    PostEffect::SetFinalPassSelector(m_finalPassSelector);
    qmgl::CPostEffectInstance* instance = m_package != nullptr ? m_package->GetInstance() : nullptr;
    if (instance != nullptr && set != nullptr)
        instance->Run(renderer->GetSceneTarget(0), 0, set);
    if (m_cctvOn) {
        if (CCTVFilterPass* pass = renderer->GetCctvFilterPass()) {
            pass->SetVector(0, m_cctv[0]);
            pass->SetVectors12(m_cctv[1], m_cctv[2]);
            pass->SetVector(3, m_cctv[3]);
            pass->SetVector(4, m_cctv[4]);
            pass->SetVector(5, m_cctv[5]);
            pass->Draw(renderer, frame);
        }
        return;
    }
    DrawOverlays(renderer);
}

void HDRObject::DrawOverlays(Renderer* renderer)
{
    const bool crossFade = m_crossFadeEnabled && m_crossFadeAlpha > 0.0f;
    const bool feedback = m_feedbackColour.w > 0.0f;
    if (!crossFade && !feedback)
        return;
    qmgl::CTexture* colour = renderer->GetColorTarget();
    qmgl::CRenderTarget* target = colour != nullptr ? colour->GetRenderTarget(0) : nullptr;
    if (!renderer->CanDraw() || target == nullptr)
        return;
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    if (!device->PushRenderTargets(&target, 1, true, 0, 0))
        return;
    if (!device->Begin2D()) {
        device->PopRenderTargets(0);
        return;
    }
    Select2DProgram(device, kOverlayProgram);
    SetTargetBlendEnable(device, 0, true);
    SetBlendModeAll(device, kOverlayBlendWord);
    qmgl::CTexture* capture = renderer->GetCaptureTarget();
    device->SetPixelTexture(0, capture != nullptr ? &capture->Record() : nullptr);
    const float width = static_cast<float>(target->GetWidth());
    const float height = static_cast<float>(target->GetHeight());
    if (crossFade) {
        const int32_t position[4] = {0, 0, static_cast<int32_t>(target->GetWidth()),
                                     static_cast<int32_t>(target->GetHeight())};
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        device->DrawQuadI(position, whole, CrossFadeColour(m_crossFadeAlpha), 0.0f);
    }
    if (feedback) {
        float s = 0.0f, c = 1.0f;
        Math::SinCos(m_feedbackAngle, &s, &c);
        const float cx = width / 2.0f, cy = height / 2.0f;
        const float xs[4] = {0.0f, width, 0.0f, width};
        const float ys[4] = {0.0f, 0.0f, height, height};
        float corners[8];
        for (int i = 0; i < 4; ++i) {
            const float dx = xs[i] - cx, dy = ys[i] - cy;
            corners[2 * i] = cx + m_feedbackScale * (dx * c - dy * s);
            corners[2 * i + 1] = cy + m_feedbackScale * (dx * s + dy * c);
        }
        const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        device->DrawQuadEx(corners, uv, FeedbackColour(m_feedbackColour), 0.0f);
    }
    Select2DProgram(device, kRestingProgram);
    device->End2D();
    device->PopRenderTargets(0);
}

}  // namespace Graphics
