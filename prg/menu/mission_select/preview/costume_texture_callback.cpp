#include "menu/mission_select/preview/costume_texture_callback.h"

#include <new>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/late_pass_support.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/renderer.h"
#include "graphics/shader/game_shader_constants.h"
#include "menu/mission_select/preview/preview_release_queue.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "system/memory/arenas.h"

namespace Menu {
namespace {

// Room for every entry the preview ever draws in one coordinator.
constexpr uint32_t kPreviewCoordinatorCapacity = 128;
// Depth buckets of the preview's sort.
constexpr uint32_t kPreviewBuckets = 128;
// The scratch list the draw needs: 96 bytes per model and 16 more.
constexpr uint64_t kScratchBytesPerModel = 96;
constexpr uint64_t kScratchExtraBytes = 16;
constexpr int32_t kPreviewPassKind = 0;
// The game's light-set layout with its mode bits (the top seven) cleared.
constexpr uint32_t kPreviewLightSetDescriptor = Graphics::kFrameLightSetDescriptor & ~qmgl::kLightSetModeMask;

// The mesh has depth-pass parts, which its shadow is drawn from.
bool CastsShadow(const qmgl::CModelObject* model)
{
    return Graphics::CountModelPrimitives(model, 1) > 0;
}

class CostumeTextureCallback final : public Graphics::DrawCallback {
public:
    CostumeTextureCallback(const CostumePreviewDraw& draw, PreviewReleaseQueue* releases)
        : m_colour(draw.colour),
          m_depth(draw.depth),
          m_models(draw.models),
          m_modelCount(draw.modelCount),
          m_lights(draw.lights),
          m_lightCount(draw.lightCount),
          m_camera(*draw.camera),
          m_releases(releases)
    {
        if (m_releases != nullptr) {
            m_releases->AddReference();
            m_serial = m_releases->OnCallbackQueued();
        }
    }

    void OnEndDraw3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override;

    // The record lets go of the callback: what it drew may now be released.
    void OnDiscard() override
    {
        if (m_releases == nullptr)
            return;
        m_releases->OnCallbackDiscarded(m_serial);
        m_releases->ReleaseReference();
        m_releases = nullptr;
    }

private:
    bool FillLists(Graphics::Renderer* renderer, Graphics::RenderFrame* frame, Graphics::CustomSceneCoordinator* main,
                   Graphics::CustomSceneCoordinator* shadow);
    void DrawShadows(Graphics::Renderer* renderer, Graphics::RenderFrame* frame, qmgl::CDrawContext* context,
                     const Graphics::CustomSceneCoordinator& shadow);

    qmgl::CTexture* m_colour;
    qmgl::CTexture* m_depth;
    qmgl::CModelObject* const* m_models;
    uint32_t m_modelCount;
    const CostumePreviewLight* m_lights;
    uint32_t m_lightCount;
    qmgl::CCamera m_camera;
    PreviewReleaseQueue* m_releases;
    uint64_t m_serial = 0;
};

bool CostumeTextureCallback::FillLists(Graphics::Renderer* renderer, Graphics::RenderFrame* frame,
                                       Graphics::CustomSceneCoordinator* main,
                                       Graphics::CustomSceneCoordinator* shadow)
{
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    if (main->Begin(arena, kPreviewBuckets, kPreviewCoordinatorCapacity, kPreviewCoordinatorCapacity) == 0 ||
        shadow->Begin(arena, kPreviewBuckets, kPreviewCoordinatorCapacity, kPreviewCoordinatorCapacity) == 0)
        return false;
    main->Reset(&frame->GetAllocator());
    shadow->Reset(&frame->GetAllocator());
    for (uint32_t i = 0; i < m_modelCount; ++i) {
        qmgl::CModelObject* model = m_models[i];
        if (model == nullptr || !Graphics::PassesDrawTest(model, renderer, frame))
            continue;
        const float depth = Graphics::ModelClipDepth(model, m_camera.viewProjection);
        main->AddAtDepth(model, depth, 0, Graphics::kSplitRanges, Graphics::CoordinatorArguments{});
        if (CastsShadow(model))
            shadow->AddAtDepth(model, depth, 1, Graphics::kSplitRanges, Graphics::CoordinatorArguments{});
    }
    main->Sort(nullptr, false, false);
    shadow->Sort(nullptr, false, false);
    return true;
}

void CostumeTextureCallback::DrawShadows(Graphics::Renderer* renderer, Graphics::RenderFrame* frame,
                                         qmgl::CDrawContext* context, const Graphics::CustomSceneCoordinator& shadow)
{
    // The view is the callback's camera drawing into the preview's depth; it
    // comes from the frame's allocator and is released here, not leaked.
    qmgl::CShadowMapper* view = Graphics::MakePassDepthView(renderer, frame, m_camera, nullptr, m_depth);
    if (view != nullptr && context->BeginCameraDraw(view, nullptr, 0, 0)) {
        Graphics::DrawSceneListRange(renderer, frame, context, shadow, Graphics::SceneListRange::kSecond,
                                     kPreviewPassKind);
        context->EndCameraDraw();
    }
    Graphics::ReleasePassDepthView(view);
}

void CostumeTextureCallback::OnEndDraw3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame)
{
    qmgl::CGraphicsDevice* device = Graphics::LateDrawingDevice(renderer);
    qmgl::CDrawContext* context = renderer != nullptr ? renderer->GetDrawContext(0) : nullptr;
    if (m_colour == nullptr || m_depth == nullptr || device == nullptr || context == nullptr || frame == nullptr)
        return;
    // Without the scratch list the draw is skipped rather than run on null.
    const uint64_t scratchBytes = kScratchBytesPerModel * m_modelCount + kScratchExtraBytes;
    if (frame->GetAllocator().Allocate(scratchBytes, &qmgl::kDefaultTag) == nullptr)
        return;
    // One light set for the whole draw from the frame's allocator, which
    // takes it back with the record: nothing is made per model or leaked.
    uint32_t descriptor = kPreviewLightSetDescriptor;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &frame->GetAllocator());
    if (lights != nullptr && m_lights != nullptr)
        lights->SetDirectionalLights(m_lightCount, m_lights);

    Graphics::CustomSceneCoordinator main(renderer, frame);
    Graphics::CustomSceneCoordinator shadow(renderer, frame);
    if (!FillLists(renderer, frame, &main, &shadow))
        return;

    renderer->BeginMarker("Costume Select Model");
    Graphics::GameShaderConstants::Reset();
    Graphics::GameShaderConstants::SetMatrix(Math::IdentityMatrix());
    qmgl::CTexture* colours[1] = {m_colour};
    if (Graphics::PushTextureTargets(device, colours, 1, Graphics::TextureTarget(m_depth), true,
                                     Graphics::kClearColour0 | Graphics::kClearDepth | Graphics::kClearStencil, 0,
                                     1.0f, 0)) {
        if (context->BeginDraw(m_camera, nullptr, lights)) {
            Graphics::DrawSceneListRange(renderer, frame, context, main, Graphics::SceneListRange::kFirst,
                                         kPreviewPassKind);
            if (shadow.GetSecondTotal() > 0)
                DrawShadows(renderer, frame, context, shadow);
            Graphics::SetTargetBlendEnable(device, 0, true);
            Graphics::DrawSceneListRange(renderer, frame, context, main, Graphics::SceneListRange::kSecond,
                                         kPreviewPassKind);
            context->EndDraw();
        }
        device->PopRenderTargets(Graphics::kResolveTarget0);
    }
    renderer->EndMarker();
}

}  // namespace

bool QueueCostumeTextureCallback(Graphics::RenderFrame* frame, const CostumePreviewDraw& draw,
                                 PreviewReleaseQueue* releases)
{
    if (frame == nullptr || draw.camera == nullptr)
        return false;
    void* memory = frame->GetAllocator().AllocateAligned(sizeof(CostumeTextureCallback),
                                                         alignof(CostumeTextureCallback), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    frame->AddDrawCallback(::new (memory) CostumeTextureCallback(draw, releases));
    return true;
}

}  // namespace Menu
