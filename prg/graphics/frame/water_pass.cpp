// The water: the surface nearest the camera gets a planar reflection of
// the forward geometry and a refraction image (the scene under the water
// plane, with the forward geometry, transparent characters and ghosts
// redrawn into it); then the ripple step, and every visible water model is
// drawn into `sceneTarget`. Runs inside the main pass's "Forward Rendering"
// with `sceneTarget` and the main depth-stencil target pushed.
#include <cmath>
#include <vector>

#include "graphics/frame/rain_renderer.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/shader_extension_state.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/classes/water_functions.h"
#include "qmgl/shader/shader_options.h"
#include "system/memory/arenas.h"

namespace Graphics {

namespace {

// The refraction also shows what lies this far above the water plane.
constexpr float kRefractionHeadroom = 10.0f;
// Clip-plane mode of a pass clipped at plane 0.
constexpr uint32_t kClipPlane0 = 2;
constexpr uint32_t kNoClipPlane = 0;
// Pass kind of the reflection and refraction draws.
constexpr int32_t kWaterViewPass = 2;
constexpr int32_t kWaterModelPass = 0;
// The gamma shader's pass that writes the scene depth.
constexpr int32_t kRefractionDepthPass = 2;
// Colour ADD, alpha ADD, both (SRC_ALPHA, INV_SRC_ALPHA).
constexpr uint32_t kRefractionBlendWord = 0x00554400u;
// Negative: each water material uses its own interaction value.
constexpr float kNoInteractionOverride = -1.0f;
constexpr int32_t kRippleEffectBuffer = 3;
constexpr int32_t kRipplePlainVariation = 0;


bool BoundOf(const qmgl::CModelObject* model, qmgl::CCollisionAabb* box)
{
    return ModelBound(model, &box->max, &box->min);
}

// The models of `queues` that `frustum` sees and that pass their draw test,
// keyed by their depth under `viewProjection`, into one list.
void FillViewList(CustomSceneCoordinator* list, const std::vector<qmgl::CModelObject*>* const* queues,
                  uint32_t queueCount, const qmgl::CCollisionFrustum& frustum, const Math::Matrix44& viewProjection,
                  Renderer* renderer, RenderFrame* frame)
{
    uint64_t primitives = 0;
    uint64_t items = 0;
    for (uint32_t q = 0; q < queueCount; ++q) {
        items += queues[q]->size();
        for (const qmgl::CModelObject* model : *queues[q])
            primitives += CountModelPrimitives(model, 0);
    }
    const uint32_t primitiveCount = primitives > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(primitives);
    const uint32_t itemCount = items > UINT32_MAX - 1 ? UINT32_MAX : static_cast<uint32_t>(items) + 1;
    if (list->Begin(System::get_graphics_allocator(), kQueueDepthBuckets, primitiveCount, itemCount) == 0)
        return;
    list->Reset(&frame->GetAllocator());
    for (uint32_t q = 0; q < queueCount; ++q) {
        for (qmgl::CModelObject* model : *queues[q]) {
            qmgl::CCollisionAabb box{};
            if (!BoundOf(model, &box) || !frustum.IntersectsAabb(box, false) || !PassesDrawTest(model, renderer, frame))
                continue;
            list->AddAtDepth(model, ModelClipDepth(model, viewProjection), 0, kSplitRanges, CoordinatorArguments{});
        }
    }
    list->Sort(nullptr, false, false);
}

void ClipAtPlane0(qmgl::CGraphicsDevice* device, float a, float b, float c, float d)
{
    SetClipPlaneMode(device, kClipPlane0);
    SetClipPlane(device, 0, a, b, c, d);
}

void StopClipping(qmgl::CGraphicsDevice* device)
{
    SetClipPlaneMode(device, kNoClipPlane);
    SetClipPlane(device, 0, 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

qmgl::CModelObject* RenderFrame::NearestWaterSurface() const
{
    qmgl::CModelObject* nearest = nullptr;
    float best = 0.0f;
    for (qmgl::CModelObject* model : modelQueues[kWaterQueue]) {
        qmgl::CCollisionAabb box{};
        if (!BoundOf(model, &box) || !mainFrustum.IntersectsAabb(box, false))
            continue;
        qmgl::CCollisionBox oriented{};
        oriented.SetFromAabb(box);
        const Math::Vector4 p = oriented.ClosestPoint(mainCamera.eye);
        const float dx = p.x - mainCamera.eye.x;
        const float dy = p.y - mainCamera.eye.y;
        const float dz = p.z - mainCamera.eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The earlier surface keeps a tie.
        if (nearest == nullptr || distance < best) {
            nearest = model;
            best = distance;
        }
    }
    return nearest;
}

void RenderFrame::DrawForward(Renderer* renderer, CustomSceneCoordinator* characters, CustomSceneCoordinator* stage)
{
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (device == nullptr || modelQueues[kWaterQueue].empty() || switches[kSwitchWater] == 0)
        return;
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Water");
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);
    qmgl::CModelObject* water = NearestWaterSurface();
    float height = 0.0f;
    qmgl::CCollisionAabb waterBox{};
    if (water != nullptr) {
        BoundOf(water, &waterBox);
        // The plane lies at the y of the bound's first corner.
        height = waterBox.max.y;
    }

    if (water != nullptr) {
        renderer->BeginMarker("Reflection");
        qmgl::CCamera reflected;
        qmgl::ReflectCameraAtHeight(&reflected, mainCamera, height, 1.0f);
        qmgl::CCollisionFrustum reflectedFrustum;
        reflectedFrustum.SetFromMatrix(reflected.viewProjection, (reflected.flags & qmgl::kCameraReversedDepth) != 0,
                                       qmgl::kFrustumDepthZeroToOne);
        RewindScratch();
        CustomSceneCoordinator list(renderer, this);
        const std::vector<qmgl::CModelObject*>* queues[2] = {&modelQueues[kForwardQueue],
                                                             &modelQueues[kWaterSurfaceQueue]};
        FillViewList(&list, queues, 2, reflectedFrustum, reflected.viewProjection, renderer, this);
        qmgl::CTexture* colour = renderer->GetTarget(kReflectionColour);
        if (PushTextureTargets(device, &colour, 1, TextureTarget(renderer->GetTarget(kReflectionDepth)), true,
                               kClearColour0 | kClearDepth | kClearStencil, 0, 1.0f, 0)) {
            if (context != nullptr && context->BeginDraw(reflected, nullptr, lightSet)) {
                ClipAtPlane0(device, 0.0f, 1.0f, 0.0f, -height);
                DrawSceneListRanges(renderer, this, context, list, kWaterViewPass);
                context->EndDraw();
                StopClipping(device);
            }
            device->PopRenderTargets(kResolveTarget0);
        }
        renderer->EndMarker();
    }

    auto* gamma = dynamic_cast<ScreenConfigShader*>(shaders[kGammaShader]);
    if (gamma != nullptr) {
        renderer->BeginMarker("Refraction");
        CustomSceneCoordinator list(renderer, this);
        qmgl::CTexture* refractionDepth = renderer->GetTarget(kRefractionDepth);
        if (water != nullptr && PushTextureTargets(device, nullptr, 0, TextureTarget(refractionDepth), true, 0)) {
            RenderStateSnapshot depthState(device);
            DrawScreenDepthPass(renderer, this, gamma, kRefractionDepthPass, renderer->GetTarget(kDepthCopy));
            device->PopRenderTargets(0);
            depthState.Restore();
        }
        const std::vector<qmgl::CModelObject*>& transparent = modelQueues[kTransparentQueue];
        const bool charactersOn = switches[kSwitchCharacters] != 0;
        if (water != nullptr && charactersOn && !transparent.empty()) {
            RewindScratch();
            uint64_t primitives = 0;
            for (const qmgl::CModelObject* model : transparent)
                primitives += CountModelPrimitives(model, 0);
            const uint32_t primitiveCount = primitives > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(primitives);
            if (list.Begin(System::get_graphics_allocator(), kQueueDepthBuckets, primitiveCount,
                           static_cast<uint32_t>(transparent.size()) + 1) != 0) {
                list.Reset(&GetAllocator());
                for (qmgl::CModelObject* model : transparent) {
                    qmgl::CCollisionAabb box{};
                    if (!BoundOf(model, &box) || !mainFrustum.IntersectsAabb(box, false) || !box.Overlaps(waterBox) ||
                        !PassesDrawTest(model, renderer, this))
                        continue;
                    CoordinatorArguments arguments{};
                    arguments.data = MakePerItemRecord(this);
                    list.AddAtDepth(model, ModelClipDepth(model, mainCamera.viewProjection), 0, kSplitRanges,
                                    arguments);
                }
                list.Sort(nullptr, false, false);
            }
        }
        CopyDepth(renderer->GetTarget(kSecondDepthCopy), renderer->GetTarget(kDepthCopy), renderer);

        qmgl::CTexture* refractionColour = renderer->GetTarget(kRefractionColour);
        if (PushTextureTargets(device, &refractionColour, 1, TextureTarget(refractionDepth), false, 0)) {
            if (sceneTarget != nullptr)
                device->DrawTextureToTarget(sceneTarget);
            if (water != nullptr) {
                ClipAtPlane0(device, 0.0f, -1.0f, 0.0f, height + kRefractionHeadroom);
                RenderStateSnapshot drawState(device);
                if (context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet)) {
                    SetBlendModeAll(device, kRefractionBlendWord);
                    SetDepthWrite(device, false);
                    SetDepthFunction(device, kCompareLessEqual);
                    SetTargetBlendEnable(device, 0, true);
                    SetAlphaTest(device, false);
                    if (switches[kSwitchStageForward] != 0 && stage != nullptr && stage->GetSecondTotal() > 0) {
                        renderer->BeginMarker("Stage");
                        DrawSceneListRange(renderer, this, context, *stage, SceneListRange::kSecond, kWaterViewPass);
                        renderer->EndMarker();
                    }
                    if (charactersOn) {
                        if (characters != nullptr && characters->GetSecondTotal() > 0) {
                            renderer->BeginMarker("Character");
                            DrawSceneListRange(renderer, this, context, *characters, SceneListRange::kSecond,
                                               kWaterViewPass);
                            renderer->EndMarker();
                        }
                        if (!transparent.empty()) {
                            SetTargetBlendEnable(device, 0, true);
                            SetDepthWrite(device, true);
                            renderer->BeginMarker("Transparency");
                            DrawSceneListRanges(renderer, this, context, list, kWaterViewPass);
                            renderer->EndMarker();
                        }
                    }
                    context->EndDraw();
                }
                DrawGhost(renderer, water, true, 0);
                StopClipping(device);
                drawState.Restore();
            }
            device->PopRenderTargets(kResolveTarget0);
        }
        renderer->EndMarker();
    }

    DrawRipple(renderer);
    SetWaterInteractionOverride(kNoInteractionOverride);

    for (qmgl::CModelObject* model : modelQueues[kWaterQueue]) {
        qmgl::CCollisionAabb box{};
        if (!BoundOf(model, &box) || !mainFrustum.IntersectsAabb(box, false))
            continue;
        CustomSceneCoordinator list(renderer, this);
        MakeOneModelList(&list, model, renderer, this, mainCamera.viewProjection);
        if (PushTextureTargets(device, &sceneTarget, 1, renderer->GetDepthStencil(), false, 0)) {
            if (context != nullptr && context->BeginDraw(mainCamera, &fog, lightSet)) {
                renderer->BeginMarker("WaterModel");
                DrawSceneListRanges(renderer, this, context, list, kWaterModelPass);
                context->EndDraw();
                renderer->EndMarker();
            }
            device->PopRenderTargets(kResolveTarget0);
        }
    }
    renderer->EndMarker();
    state.Restore();
}

void RenderFrame::DrawRipple(Renderer* renderer)
{
    qmgl::CGraphicsDevice* device = LateDrawingDevice(renderer);
    if (device == nullptr || shaders[kEffectShader] == nullptr)
        return;
    RenderStateSnapshot state(device);
    renderer->BeginMarker("Ripple Effect");
    qmgl::CTexture* ripple = renderer->GetTarget(kRippleTarget);
    if (PushTextureTargets(device, &ripple, 1, nullptr, true, kClearColour0, kOpaqueBlack)) {
        if (switches[kSwitchEffects] != 0) {
            ShaderExtensionState::SetFog(nullptr);
            SetDepthTest(device, false);
            DrawEffectGroup(kRippleEffectBuffer, shaders[kEffectShader], mainCamera);
            ShaderExtensionState::SetFog(&m_extensionFog);
            qmgl::CShader* rainShader = shaders[kRainShader];
            qmgl::CDrawContext* context = renderer->GetDrawContext(0);
            if (rainShader != nullptr && context != nullptr && context->BeginDraw(mainCamera, nullptr, lightSet)) {
                if (rainShader->HasOption(qmgl::kOptionVariation) &&
                    rainShader->GetOptionIndex(qmgl::kOptionVariation) != kRipplePlainVariation)
                    rainShader->SelectVariation(kRipplePlainVariation);
                if (RainRenderer* rain = renderer->GetRainRenderer())
                    rain->DrawRipples();
                context->EndDraw();
                if (lightSet != nullptr)
                    lightSet->SetLights96(0, nullptr);
            }
        }
        device->PopRenderTargets(kResolveTarget0);
    }
    renderer->EndMarker();
    state.Restore();
}

}  // namespace Graphics
