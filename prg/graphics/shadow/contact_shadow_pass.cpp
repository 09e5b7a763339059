// The contact shadow: the frame's contact-shadow casters drawn into their
// own depth map along the contact-shadow light, turned into a screen-space
// shadow by the contact-shadow shader, blurred, and multiplied into
// `sceneTarget` where the stencil marks stage pixels. Runs inside the main
// pass right after deferred shading, with `sceneTarget` and the main
// depth-stencil target pushed.
#include <cstring>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shadow/shadow_pass.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {

namespace {

constexpr float kContactShadowFar = 500.0f;
constexpr uint32_t kCameraReversed = 2;
// The material vector of the contact-shadow view: (5, 0.01525902), negated
// for a flipped view.
constexpr float kContactViewScale = 5.0f;
constexpr float kContactViewBias = 0.01525902f;
// Shadow pass target: colour targets 0-3 cleared to 0.
constexpr uint32_t kContactClearColours = 0xF;
// Stage pixels: stencil bits 3-5 hold 0x10 (characters hold 0x08 there).
constexpr uint32_t kStageStencilReference = 0x10;
constexpr uint32_t kStageStencilReadMask = 0x38;
// The composite multiplies: colour ADD (DEST_COLOR, ZERO), alpha ADD
// (DEST_ALPHA, ZERO).
constexpr uint32_t kMultiplyBlendWord = 0x00008600u;

enum ContactShadowPass : int32_t {
    kContactShadowPassShadow = 0,
    kContactShadowPassBlurA = 1,
    kContactShadowPassBlurB = 2,
    kContactShadowPassComposite = 3,
};

void SetViewMaterial(qmgl::CShadowMapper* view)
{
    int32_t row = -1;
    float v[4];
    if (!ReadViewMaterial(view, &row, v))
        return;
    qmgl::CShaderParameterSet* set = view->GetSettings();
    const float sign = IsReversedDepthMapper(view) ? -1.0f : 1.0f;
    // SetVector4 marks the block only when the vector changes.
    set->SetVector4(row, sign * kContactViewScale, sign * kContactViewBias, v[2], v[3]);
}

}  // namespace

bool RenderFrame::DrawContactShadowStep(Renderer* renderer, ContactShadowShader* shader, int32_t pass,
                                        bool composite)
{
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    if (context == nullptr || !context->BeginDraw(mainCamera, nullptr, lightSet))
        return false;
    bool drawn = false;
    if (shader->Begin()) {
        shader->BeginPasses();
        if (qmgl::CShaderParameterSet* set = shader->GetOwnSet())
            set->MarkAllDirty();
        if (shader->BeginPass(pass)) {
            // The composite's stencil and blend go back when its pass ends.
            RenderStateSnapshot stencil(device);
            if (composite) {
                SetStencilTest(device, qmgl::kCompareEqual, kStageStencilReadMask, kStageStencilReference);
                SetTargetBlendEnable(device, 0, true);
                SetBlendModeAll(device, kMultiplyBlendWord);
            }
            shader->ApplyParameters();
            if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad()) {
                quad->Draw();
                drawn = true;
            }
            shader->EndPass();
            if (composite)
                stencil.Restore();
        }
        shader->EndPasses();
        shader->End();
    }
    context->EndDraw();
    return drawn;
}

void RenderFrame::DrawContactShadow(Renderer* renderer)
{
    if (switches[kSwitchContactShadow] == 0 || modelQueues[kContactShadowQueue].empty())
        return;
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    if (device == nullptr)
        return;
    RenderStateSnapshot outer(device);
    // The receivers: what the main camera sees up to 500.
    qmgl::CCamera nearCamera(mainCamera);
    nearCamera.SetClipPlanes(mainCamera.nearPlane, kContactShadowFar);
    nearCamera.Update(false, false);
    qmgl::CCollisionFrustum nearFrustum;
    nearFrustum.SetFromMatrix(nearCamera.viewProjection, (nearCamera.flags & kCameraReversed) != 0,
                              qmgl::kFrustumDepthZeroToOne);

    RewindScratch();
    CustomSceneCoordinator list(renderer, this);
    SubmitModelQueue(renderer, modelQueues[kContactShadowQueue], mainFrustum, nullptr, &list);

    renderer->BeginMarker("Contact Shadow");
    m_contactShadowCasterDraws = 0;
    Tarq5ShadowMapper* view = Tarq5ShadowMapper::Create(&GetAllocator());
    // A view that cannot be had draws nothing through it.
    if (view != nullptr) {
        view->m_viewCamera = mainCamera;
        view->SetKeepDepth(true);
        view->SetTargetTexture(renderer->GetTarget(kContactShadowDepth), nullptr);
        SetViewMaterial(view);
    }
    SetDepthWrite(device, true);
    ShadowMapSwitches::contactShadow = true;
    ShadowMapSwitches::contactValue = contactShadowMapValue;

    ContactShadowShader* shader = dynamic_cast<ContactShadowShader*>(shaders[kContactShadowShader]);
    if (view != nullptr) {
        RewindScratch();
        qmgl::S_SHADOW_VIEW& v = view->ShadowView();
        v.lightKind = qmgl::kShadowLightParallel;
        v.lightVector = Math::Vector4{contactShadowLightDirection[0], contactShadowLightDirection[1],
                                      contactShadowLightDirection[2], contactShadowLightDirection[3]};
        v.eye = mainCamera.eye;
        v.target = mainCamera.target;
        v.up = mainCamera.up;
        v.viewMatrix = mainCamera.view;
        v.nearZ = mainCamera.nearPlane;
        v.farZ = kContactShadowFar;
        v.fov = mainCamera.fieldOfView;
        v.aspect = mainCamera.aspect;
        if (view->ResetBounds()) {
            // The receivers: what the main camera sees up to 500.
            Math::Matrix44 receivers;
            if (FrustumBoundBox(nearFrustum, &receivers))
                AddShadowReceiverBound(view, receivers);
            // The characters' bounds are the casters the fit takes in.
            const std::vector<qmgl::CModelObject*>& casters = modelQueues[kDeferredQueue];
            v.casterCount = static_cast<uint32_t>(casters.size());
            RewindScratch();
            qmgl::S_FRAME_WORD_BUFFER words{GetScratchTop(), 0, static_cast<uint32_t>(GetScratchCapacity())};
            qmgl::ShadowObjectTest test = view->GetCasterTest(qmgl::kShadowLightParallel, &words, v.casterCount);
            if (test != nullptr && view->GetReceiverTest(qmgl::kShadowLightParallel) != nullptr) {
                for (qmgl::CModelObject* model : casters) {
                    Math::Matrix44 box;
                    if (ShadowCasterBox(model, &box))
                        test(view, box);
                }
            }
            // The fit is finished: the view, drawn when casters were found.
            view->UpdateViews();
        }
        qmgl::CDrawContext* context = renderer->GetDrawContext(0);
        if (context != nullptr && context->BeginCameraDraw(view, nullptr, 0, 0)) {
            list.DrawPass(context, 0);
            ++m_contactShadowCasterDraws;
            context->EndCameraDraw();
            if (shader != nullptr)
                shader->SetShadowMap(renderer->GetTarget(kContactShadowDepth), view->GetOutputMatrix());
            if (qmgl::CRenderContext* rc = renderer->GetRenderContext())
                rc->SetViewProjection(mainCamera.viewProjection);
        }
        // The view lets go of its targets and ends here: its block stays in
        // the frame's memory, which is never freed singly.
        view->SetTargetTexture(nullptr, nullptr);
        view->ReleaseReference();
    }
    ShadowMapSwitches::contactShadow = false;
    ShadowMapSwitches::contactValue = 0.0f;

    if (shader != nullptr) {
        RenderStateSnapshot state(device);
        SetTargetBlendEnable(device, 0, false);
        SetCullMode(device, kCullNone);
        SetAlphaTest(device, false);
        SetDepthWrite(device, false);
        SetDepthTest(device, false);
        qmgl::CTexture* reduced = renderer->GetTarget(kDepthReduction);
        qmgl::CTexture* stencilCopy = renderer->GetTarget(kStencilCopy);
        qmgl::CTexture* contactTarget = renderer->GetTarget(kContactShadowTarget);
        shader->stageTextures[0] = reduced != nullptr ? &reduced->Record() : nullptr;
        shader->SetSourceTexture(contactTarget);
        shader->stageTextures[3] = stencilCopy != nullptr ? &stencilCopy->Record() : nullptr;
        shader->shadowAlpha = contactShadowAlpha;
        shader->lightDirection = Math::Vector4{-contactShadowLightDirection[0], -contactShadowLightDirection[1],
                                               -contactShadowLightDirection[2], -contactShadowLightDirection[3]};
        shader->SetBlurSigma(contactShadowBlurSigma);

        if (renderer->PushTarget(contactTarget, false, kContactClearColours, 0u)) {
            DrawContactShadowStep(renderer, shader, kContactShadowPassShadow, false);
            renderer->PopTarget();
        }
        qmgl::CTexture* blur[2] = {renderer->GetTarget(kContactShadowBlur0), renderer->GetTarget(kContactShadowBlur1)};
        for (int32_t i = 0; i < contactShadowBlurCount; ++i) {
            shader->SetSourceTexture(i == 0 ? contactTarget : blur[1]);
            if (renderer->PushTarget(blur[0], false)) {
                DrawContactShadowStep(renderer, shader, kContactShadowPassBlurA, false);
                renderer->PopTarget();
            }
            shader->SetSourceTexture(blur[0]);
            if (renderer->PushTarget(blur[1], false)) {
                DrawContactShadowStep(renderer, shader, kContactShadowPassBlurB, false);
                renderer->PopTarget();
            }
        }
        // The source stays the last one set: blur target 0 after any blur
        // (the last pass 1's output), the contact-shadow target without.
        m_contactShadowCompositeSource = shader->stageTextures[2];
        if (renderer->PushTarget(sceneTarget, true)) {
            if (DrawContactShadowStep(renderer, shader, kContactShadowPassComposite, true))
                ++m_contactShadowComposites;
            renderer->PopTarget();
        }
        state.Restore();
    }
    renderer->EndMarker();
    outer.Restore();
}

}  // namespace Graphics
