#include "graphics/postfx/post_effect_functors.h"

#include <cstring>

#include "graphics/postfx/post_effect_switches.h"
#include "graphics/postfx/post_effect_target_set.h"
#include "graphics/frame/render_state.h"
#include "qmgl/core/logger.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_functor_support.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"

namespace Graphics {
namespace {

// The registered names are what packages name the functors by (the hash of
// exactly these characters). The two depth-of-field names carry a prefix so
// that they do not collide with the engine's functors of the same kind.
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorGhostPass> s_ghostPass("PostEffectFunctorGhostPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorGhostBlur> s_ghostBlur("PostEffectFunctorGhostBlur");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorFinalPass> s_finalPass("PostEffectFunctorFinalPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorRadialBlur> s_radialBlur("PostEffectFunctorRadialBlur");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorFXAAPass> s_fxaaPass("PostEffectFunctorFXAAPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDOFMerge> s_dofMerge("Tarq5PostEffectFunctorDOFMerge");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDofMRT> s_dofMrt("Tarq5PostEffectFunctorDofMRT");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorDOFPass> s_dofPass("PostEffectFunctorDOFPass");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorAnamorphicStar> s_anamorphicStar(
    "PostEffectFunctorAnamorphicStar");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorSharedTexture> s_sharedTexture("PostEffectFunctorSharedTexture");
qmgl::CPostEffectFunctorCreator<CPostEffectFunctorSimulateFrameskipPass> s_frameskip(
    "PostEffectFunctorSimulateFrameskip");

qmgl::IPostEffectFunctorCreator* const kGameCreators[kGameFunctorCreatorCount] = {
    &s_ghostPass, &s_ghostBlur,  &s_finalPass,       &s_radialBlur,    &s_fxaaPass,  &s_dofMerge,
    &s_dofMrt,    &s_dofPass,    &s_anamorphicStar,  &s_sharedTexture, &s_frameskip,
};

}  // namespace

qmgl::IPostEffectFunctorCreator* const* GetGameFunctorCreators()
{
    return kGameCreators;
}

namespace PostEffect {

qmgl::IPostEffectFunctorCreator* GetFunctorCreatorAnamorphicStar() { return &s_anamorphicStar; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDOFMerge() { return &s_dofMerge; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDOFPass() { return &s_dofPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorDofMRT() { return &s_dofMrt; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorFXAAPass() { return &s_fxaaPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorFinalPass() { return &s_finalPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorGhostBlur() { return &s_ghostBlur; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorGhostPass() { return &s_ghostPass; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorRadialBlur() { return &s_radialBlur; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorSharedTexture() { return &s_sharedTexture; }
qmgl::IPostEffectFunctorCreator* GetFunctorCreatorSimulateFrameskipPass() { return &s_frameskip; }

}  // namespace PostEffect

void RegisterGameFunctorCreators(qmgl::CPostEffectSystem* system)
{
    if (system == nullptr)
        return;
    for (qmgl::IPostEffectFunctorCreator* creator : kGameCreators)
        system->AddCreator(creator);
}

void UnlinkGameFunctorCreators()
{
    for (qmgl::IPostEffectFunctorCreator* creator : kGameCreators)
        creator->SetNext(nullptr);
}

}  // namespace Graphics

// ---- drawing ----

namespace Graphics {
namespace {

using qmgl::CGraphicsDevice;
using qmgl::CPostEffectFunctorDefault;
using qmgl::CPostEffectPackage;
using qmgl::CPostEffectParameterSet;
using qmgl::CTexture;

// A slot argument that names no texture: draw into the current target.
constexpr int32_t kNoSlot = 255;
// Package arguments may name T[6]..T[27] and the four quarter targets.
constexpr int32_t kLastChainSlot = 21;
constexpr int32_t kQuarterSlots = 4;
constexpr int32_t kNoQuarter = -1;
constexpr int32_t kMaxMrtOutputs = 2;
// The game's depth-of-field blur is tuned for 720 lines at every screen size.
constexpr float kDofScreenHeight = 720.0f;
// The merge's weight texture: found through the sampler that reads it, bound
// under the game shader's name, and made 8-bit where the file asks for
// format 11.
constexpr char kDofWeightSampler[] = "smplDofWeight";
constexpr char kDofWeightParameter[] = "texDofWeight";
constexpr uint32_t kDofWeightFormatIn = 11;
constexpr int32_t kDofWeightFormatOut = 2;
// Colour on for target 0 with alpha on or off.
constexpr qmgl::S_WRITE_FLAGS kWriteAll{7, 1};
constexpr qmgl::S_WRITE_FLAGS kWriteColour{7, 0};
constexpr uint32_t kHeldCopyClear = 0xFF000000u;
constexpr uint32_t kOpaqueWhiteColour = 0xFFFFFFFFu;
constexpr char kFrameskipName[] = "numFrameskip";
// Every colour channel of the target.
constexpr uint32_t kClearAllChannels = 15;

uint32_t s_refusedSlots = 0;
uint32_t s_missingFrameskip = 0;

// The default sequence with the begin drawing into `output` (null: the
// current target) and the size from `sizeTexture` or the entry.
bool DrawInto(CPostEffectFunctorDefault* functor, CPostEffectParameterSet* parameters, CGraphicsDevice* device,
              CPostEffectPackage* package, CTexture* output, bool clearPermitted, const CTexture* sizeTexture)
{
    if (package == nullptr ||
        !package->BeginEntryWithTarget(functor, static_cast<uint32_t>(functor->GetPassIndex()),
                                       static_cast<uint32_t>(functor->GetEntryIndex()), output, clearPermitted))
        return false;
    if (sizeTexture != nullptr)
        package->SetTargetSize(sizeTexture->Record().width, sizeTexture->Record().height);
    else
        functor->SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    const bool bound = package->BindTextures(functor->GetTextureTable());
    package->SetRects(nullptr, nullptr);
    package->CommitEntry();
    package->DrawEntry();
    const bool ended = package->EndEntry();
    return bound && ended;
}

// The default rule: the output names its own size when there is one.
bool DrawIntoSized(CPostEffectFunctorDefault* functor, CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                   CPostEffectPackage* package, CTexture* output, bool clearPermitted)
{
    return DrawInto(functor, parameters, device, package, output, clearPermitted, output);
}

// A slot argument from the package outside the set: nothing is drawn and
// the entry fails as a refused begin would.
bool RefuseSlot()
{
    ++s_refusedSlots;
    return false;
}

bool IsChainSlot(int32_t slot)
{
    return slot >= 0 && slot <= kLastChainSlot;
}

bool IsQuarter(int32_t index)
{
    return index >= 0 && index < kQuarterSlots;
}

}  // namespace

uint32_t GetRefusedFunctorSlots()
{
    return s_refusedSlots;
}

uint32_t GetMissingFrameskipCounts()
{
    return s_missingFrameskip;
}

void CPostEffectFunctorGhostPass::SetArguments(const float* arguments)
{
    m_argument = qmgl::TruncateArgument(arguments[0]);
}

bool CPostEffectFunctorGhostPass::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    if (CTexture* clear = PostEffect::ghostClearTarget) {
        qmgl::CRenderTarget* target = clear->GetRenderTarget(0);
        if (device != nullptr && target != nullptr &&
            device->PushRenderTargets(&target, 1, true, kClearAllChannels, 0))
            device->PopRenderTargets(0);
        PostEffect::ghostClearTarget = nullptr;
    }
    return DrawIntoSized(this, parameters, device, package, PostEffect::GetTarget(kTargetGhostMask), false);
}

void CPostEffectFunctorGhostBlur::OnHook(int32_t)
{
    PostEffect::ghostBlurTarget = nullptr;
}

bool CPostEffectFunctorGhostBlur::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    CTexture* output = PostEffect::ghostBlurTarget;
    PostEffect::ghostBlurTarget = nullptr;
    return DrawIntoSized(this, parameters, device, package, output, true);
}

void CPostEffectFunctorFinalPass::SetArguments(const float* arguments)
{
    selector = qmgl::TruncateArgument(arguments[0]);
    m_second = qmgl::TruncateArgument(arguments[1]);
}

bool CPostEffectFunctorFinalPass::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    if (selector != PostEffect::finalPassSelector)
        return true;
    const bool fxaa = PostEffect::fxaaEnabled != 0;
    CTexture* output = PostEffect::GetTarget(fxaa ? kTargetAntiAliasInput : kTargetOutput);
    if (package == nullptr ||
        !package->BeginEntryWithTarget(this, static_cast<uint32_t>(GetPassIndex()),
                                       static_cast<uint32_t>(GetEntryIndex()), output, false))
        return false;
    // Without anti-aliasing the output keeps its alpha.
    qmgl::SetTargetWriteFlags(device, 0, fxaa ? kWriteAll : kWriteColour);
    SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    const bool bound = package->BindTextures(GetTextureTable());
    package->SetRects(nullptr, nullptr);
    package->CommitEntry();
    package->DrawEntry();
    const bool ended = package->EndEntry();
    qmgl::SetTargetWriteFlags(device, 0, kWriteAll);
    return bound && ended;
}

void CPostEffectFunctorRadialBlur::SetArguments(const float* arguments)
{
    useMainTarget = qmgl::TruncateArgument(arguments[0]);
}

bool CPostEffectFunctorRadialBlur::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                          CPostEffectPackage* package)
{
    if (PostEffect::radialBlurEnabled == 0)
        return true;
    CTexture* output = PostEffect::GetTarget(useMainTarget != 0 ? kTargetColor : kTargetRadialBlur);
    return DrawInto(this, parameters, device, package, output, false, nullptr);
}

bool CPostEffectFunctorFXAAPass::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                        CPostEffectPackage* package)
{
    if (PostEffect::fxaaEnabled == 0)
        return true;
    CTexture* output = PostEffect::GetTarget(PostEffect::dofEnabled != 0 ? kTargetDofScene : kTargetColor);
    return DrawInto(this, parameters, device, package, output, false, nullptr);
}

bool CPostEffectFunctorDOFMerge::Execute(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
{
    if (PostEffect::dofEnabled == 0)
        return true;
    return qmgl::CPostEffectFunctorDOFMerge::Execute(parameters, device, package);
}

float CPostEffectFunctorDOFMerge::GetBlurScreenHeight(CGraphicsDevice*, CPostEffectPackage*) const
{
    return kDofScreenHeight;
}

bool CPostEffectFunctorDOFMerge::GetWeightTargetSize(const CPostEffectPackage* package,
                                                     qmgl::S_POST_EFFECT_TARGET_SIZE* size) const
{
    // The weight texture is whatever target the weight sampler reads.
    qmgl::S_POST_EFFECT_SAMPLER_INFO sampler{};
    return package->GetSamplerInfoByName(kDofWeightSampler, &sampler) &&
           package->GetRenderTargetSize(sampler.source, size);
}

int32_t CPostEffectFunctorDOFMerge::GetLutFormat(uint32_t format) const
{
    return format == kDofWeightFormatIn ? kDofWeightFormatOut : qmgl::CPostEffectFunctorDOFMerge::GetLutFormat(format);
}

const char* CPostEffectFunctorDOFMerge::GetWeightParameterName() const { return kDofWeightParameter; }

CTexture* CPostEffectFunctorDOFMerge::GetSceneOutput(CPostEffectPackage*)
{
    return PostEffect::GetTarget(kTargetDofScene);
}

void CPostEffectFunctorDofMRT::SetArguments(const float* arguments)
{
    int32_t count = qmgl::TruncateArgument(arguments[0]);
    // The file's count is kept to what the ids and saved masks hold.
    count = count < 1 ? 1 : (count > kMaxMrtOutputs ? kMaxMrtOutputs : count);
    targetCount = count;
    for (int32_t i = 0; i < count; ++i)
        quarterIds[i] = qmgl::TruncateArgument(arguments[i + 1]);
}

bool CPostEffectFunctorDofMRT::PreRender(CPostEffectParameterSet*, CGraphicsDevice* device, CPostEffectPackage*)
{
    if (PostEffect::dofEnabled == 0)
        return true;
    for (int32_t j = 0; j < targetCount; ++j) {
        const qmgl::S_WRITE_FLAGS flags = qmgl::GetTargetWriteFlags(device, static_cast<uint32_t>(j));
        savedMasks[j][0] = flags.colour;
        savedMasks[j][1] = flags.alpha;
    }
    const qmgl::S_WRITE_FLAGS first{savedMasks[0][0], savedMasks[0][1]};
    for (int32_t j = 1; j < targetCount; ++j)
        qmgl::SetTargetWriteFlags(device, static_cast<uint32_t>(j), first);
    return true;
}

bool CPostEffectFunctorDofMRT::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                      CPostEffectPackage* package)
{
    if (PostEffect::dofEnabled == 0)
        return true;
    if (package == nullptr || targetCount < 1)
        return false;
    CTexture* outputs[kMaxMrtOutputs] = {};
    for (int32_t i = 0; i < targetCount; ++i) {
        if (!IsQuarter(quarterIds[i]))
            return RefuseSlot();
        outputs[i] = PostEffect::GetQuarterTarget(quarterIds[i]);
    }
    if (!package->BeginEntry(this, static_cast<uint32_t>(GetPassIndex()), static_cast<uint32_t>(GetEntryIndex()),
                             outputs, static_cast<uint32_t>(targetCount), true))
        return false;
    if (outputs[0] != nullptr)
        package->SetTargetSize(outputs[0]->Record().width, outputs[0]->Record().height);
    else
        SetTargets(parameters, device, package);
    package->ApplyParameters(parameters);
    const bool bound = package->BindTextures(GetTextureTable());
    package->SetRects(nullptr, nullptr);
    package->CommitEntry();
    package->DrawEntry();
    const bool ended = package->EndEntry();
    return bound && ended;
}

bool CPostEffectFunctorDofMRT::PostRender(CPostEffectParameterSet*, CGraphicsDevice* device, CPostEffectPackage*)
{
    if (PostEffect::dofEnabled == 0)
        return true;
    for (int32_t j = 1; j < targetCount; ++j)
        qmgl::SetTargetWriteFlags(device, static_cast<uint32_t>(j), qmgl::S_WRITE_FLAGS{savedMasks[j][0], savedMasks[j][1]});
    return true;
}

void CPostEffectFunctorDOFPass::SetArguments(const float* arguments)
{
    quarterIndex = qmgl::TruncateArgument(arguments[0]);
}

bool CPostEffectFunctorDOFPass::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                       CPostEffectPackage* package)
{
    if (PostEffect::dofEnabled == 0)
        return true;
    if (quarterIndex != kNoQuarter) {
        if (!IsQuarter(quarterIndex))
            return RefuseSlot();
        return DrawIntoSized(this, parameters, device, package, PostEffect::GetQuarterTarget(quarterIndex), false);
    }
    CTexture* output = PostEffect::GetTarget(PostEffect::radialBlurEnabled != 0 ? kTargetFinalImage : kTargetColor);
    return DrawInto(this, parameters, device, package, output, false, nullptr);
}

void CPostEffectFunctorSharedTexture::SetArguments(const float* arguments)
{
    outputSlot = qmgl::TruncateArgument(arguments[0]);
    m_second = qmgl::TruncateArgument(arguments[1]);
    sizeSlot = qmgl::TruncateArgument(arguments[2]);
}

bool CPostEffectFunctorSharedTexture::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                             CPostEffectPackage* package)
{
    if ((outputSlot != kNoSlot && !IsChainSlot(outputSlot)) || (sizeSlot != kNoSlot && !IsChainSlot(sizeSlot)))
        return RefuseSlot();
    CTexture* output = outputSlot != kNoSlot ? PostEffect::GetChainTarget(outputSlot) : nullptr;
    const CTexture* size = sizeSlot != kNoSlot ? PostEffect::GetChainTarget(sizeSlot) : output;
    return DrawInto(this, parameters, device, package, output, false, size);
}

bool CPostEffectFunctorSimulateFrameskipPass::Render(CPostEffectParameterSet* parameters, CGraphicsDevice* device,
                                                     CPostEffectPackage* package)
{
    int32_t count = 0;
    uint32_t size = 0, type = 0, elements = 0;
    const void* value = parameters != nullptr ? parameters->GetValueByName(kFrameskipName, &size, &type, &elements)
                                              : nullptr;
    if (value != nullptr && size >= sizeof(count)) {
        std::memcpy(&count, value, sizeof(count));
    } else {
        // A package without the count runs as outside CCTV mode: every frame copied.
        if (s_missingFrameskip++ == 0)
            qmgl::DebugPrint("post effect: the package has no \"%s\"; the frame-skip count is 0\n", kFrameskipName);
    }
    CTexture* colour = PostEffect::GetTarget(kTargetColor);
    if (count == 0 && device != nullptr) {
        CTexture* held = PostEffect::GetTarget(kTargetCapture);
        qmgl::CRenderTarget* target = held != nullptr ? held->GetRenderTarget(0) : nullptr;
        if (target != nullptr && device->PushRenderTargets(&target, 1, true, 0, kHeldCopyClear)) {
            if (device->Begin2D()) {
                Select2DProgram(device, kCopyProgram);
                SetTargetBlendEnable(device, 0, false);
                device->SetPixelTexture(0, colour != nullptr ? &colour->Record() : nullptr);
                const int32_t position[4] = {0, 0, static_cast<int32_t>(target->GetWidth()),
                                             static_cast<int32_t>(target->GetHeight())};
                const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                device->DrawQuadI(position, whole, kOpaqueWhiteColour, 0.0f);
                Select2DProgram(device, kRestingProgram);
                device->End2D();
            }
            device->PopRenderTargets(0);
        }
    }
    SetTargetBlendEnable(device, 0, false);
    SetAlphaTest(device, false);
    SetDepthWrite(device, false);
    SetDepthTest(device, false);
    return DrawIntoSized(this, parameters, device, package, colour, false);
}

}  // namespace Graphics
