// The pieces the late 3D passes share (late_pass_support.h).
#include "graphics/frame/late_pass_support.h"

#include <cstring>

#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/shader/classes/screen_space_shaders.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "system/memory/arenas.h"

namespace Graphics {

namespace {

// Up to the translucent pair and the rain's two targets.
constexpr uint32_t kMaxPushedTextures = 4;
// Tag of per-frame objects.
constexpr qmgl::S_ALLOCATION_TAG kPerItemRecordTag{48, 0};
// Colour targets drawn through their own views, not an array layer.
constexpr int32_t kOwnTextureViews = -1;
// The depth value of the late passes' depth-only views.
constexpr float kPassDepthViewDepth = 0.9999f;

PassDepthViewSource g_passDepthViewSource = &FramePassDepthView;

// The depth value is the fourth value of the view's material vector.
void SetViewDepthValue(qmgl::CShadowMapper* view, float value)
{
    int32_t row = -1;
    float v[4];
    if (ReadViewMaterial(view, &row, v))
        view->GetSettings()->SetVector4(row, v[0], v[1], v[2], value);
}

}  // namespace

bool ReadViewMaterial(qmgl::CShadowMapper* view, int32_t* row, float v[4])
{
    qmgl::CShaderParameterSet* set = view != nullptr ? view->GetSettings() : nullptr;
    *row = set != nullptr ? set->FindParameter("sbias") : -1;
    if (*row < 0)
        return false;
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(set->Records()[*row]);
    if (data == nullptr || qmgl::CShaderParameterSet::WritableBytes(set->Records()[*row]) < 16)
        return false;
    std::memcpy(v, data, 4 * sizeof(float));
    return true;
}

void SetPassDepthViewSource(PassDepthViewSource source)
{
    g_passDepthViewSource = source != nullptr ? source : &FramePassDepthView;
}

qmgl::CShadowMapper* MakePassDepthView(Renderer* renderer, RenderFrame* frame, const qmgl::CCamera& camera,
                                       qmgl::CTexture* colour, qmgl::CTexture* depth)
{
    return g_passDepthViewSource(renderer, frame, camera, colour, depth);
}

void ReleasePassDepthView(qmgl::CShadowMapper* view)
{
    if (view == nullptr)
        return;
    view->SetTarget(nullptr, nullptr);
    view->SetColorTargets(nullptr, 0, kOwnTextureViews);
    view->ReleaseReference();
}

qmgl::CShadowMapper* FramePassDepthView(Renderer* renderer, RenderFrame* frame, const qmgl::CCamera& camera,
                                        qmgl::CTexture* colour, qmgl::CTexture* depth)
{
    if (renderer == nullptr || frame == nullptr)
        return nullptr;
    Tarq5ShadowMapper* view = Tarq5ShadowMapper::CreateDepthView(&frame->GetAllocator());
    if (view == nullptr)
        return nullptr;
    view->m_viewCamera = camera;
    SetViewDepthValue(view, kPassDepthViewDepth);
    // The view draws into its depth target uncleared, as the main pass's
    // views do, with the colour target (when given) bound beside it.
    qmgl::CRenderTarget* target = depth != nullptr ? TextureTarget(depth) : renderer->GetDepthStencil();
    qmgl::CTextureObject* colours[1] = {colour};
    if (target == nullptr || (colour != nullptr && !view->SetColorTargets(colours, 1, kOwnTextureViews))) {
        view->ReleaseReference();
        return nullptr;
    }
    view->SetDepthStencilTarget(target);
    return view;
}

qmgl::CGraphicsDevice* LateDrawingDevice(Renderer* renderer)
{
    return renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
}

const qmgl::S_TEXTURE* TextureRecord(qmgl::CTexture* texture)
{
    return texture != nullptr ? &texture->Record() : nullptr;
}

qmgl::CRenderTarget* TextureTarget(qmgl::CTexture* texture)
{
    return texture != nullptr && texture->GetRenderTargetCount() > 0 ? texture->GetRenderTarget(0) : nullptr;
}

bool PushTextureTargets(qmgl::CGraphicsDevice* device, qmgl::CTexture* const* colours, uint32_t count,
                        qmgl::CRenderTarget* depth, bool viewportFromTarget, uint32_t clearFlags,
                        uint32_t clearColour, float clearDepth, uint32_t clearStencil)
{
    if (device == nullptr || count > kMaxPushedTextures || (count == 0 && depth == nullptr))
        return false;
    qmgl::CRenderTarget* targets[kMaxPushedTextures] = {};
    for (uint32_t i = 0; i < count; ++i) {
        targets[i] = TextureTarget(colours[i]);
        if (targets[i] == nullptr)
            return false;
    }
    if (count == 0)
        return device->PushDepthStencilTarget(depth, viewportFromTarget, clearFlags, clearDepth, clearStencil);
    return device->PushRenderTargetSet(targets, depth, count, viewportFromTarget, clearFlags, clearColour,
                                       clearDepth, clearStencil);
}

void DrawSceneListRange(Renderer* renderer, RenderFrame* frame, qmgl::CDrawContext* context,
                        const CustomSceneCoordinator& list, SceneListRange range, int32_t passKind,
                        const SceneRangeFlags& flags)
{
    const bool first = range == SceneListRange::kFirst;
    const uint32_t count = first ? list.GetFirstTotal() : list.GetSecondTotal();
    if (count == 0 || list.GetPrimitives() == nullptr || context == nullptr)
        return;
    ScenePassContext pass(renderer, frame);
    pass.selector = passKind;
    pass.noCulling = flags.noCulling;
    pass.flipCulling = flags.flipCulling;
    pass.modelOpacity = flags.modelOpacity;
    pass.drawState.phase = first ? 0 : 1;
    DrawSceneRange(context, list.GetPrimitives() + (first ? 0 : list.GetFirstTotal()), count, pass,
                   flags.alternate);
}

void DrawSceneListRanges(Renderer* renderer, RenderFrame* frame, qmgl::CDrawContext* context,
                         const CustomSceneCoordinator& list, int32_t passKind, const SceneRangeFlags& flags)
{
    DrawSceneListRange(renderer, frame, context, list, SceneListRange::kFirst, passKind, flags);
    DrawSceneListRange(renderer, frame, context, list, SceneListRange::kSecond, passKind, flags);
}

float ModelClipDepth(const qmgl::CModelObject* model, const Math::Matrix44& m)
{
    Math::Vector4 maximum;
    Math::Vector4 minimum;
    if (!ModelBound(model, &maximum, &minimum))
        return 0.0f;
    const float x = (minimum.x + maximum.x) * 0.5f;
    const float y = (minimum.y + maximum.y) * 0.5f;
    const float z = (minimum.z + maximum.z) * 0.5f;
    const float clipZ = x * m.r[0].z + y * m.r[1].z + z * m.r[2].z + m.r[3].z;
    const float clipW = x * m.r[0].w + y * m.r[1].w + z * m.r[2].w + m.r[3].w;
    const float depth = clipZ / clipW;
    if (!(depth >= 0.0f))
        return 0.0f;
    return depth >= 1.0f ? 1.0f : depth;
}

bool PassesDrawTest(qmgl::CModelObject* model, Renderer* renderer, RenderFrame* frame)
{
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    return callbacks != nullptr && callbacks->shouldQueue(model, renderer, frame);
}

bool ModelBound(const qmgl::CModelObject* model, Math::Vector4* maximum, Math::Vector4* minimum)
{
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    if (callbacks == nullptr)
        return false;
    const ModelBounds& bounds = *callbacks->getBounds(const_cast<qmgl::CModelObject*>(model));
    *maximum = bounds.maximum;
    *minimum = bounds.minimum;
    return true;
}

bool DrawFullScreenPass(Renderer* renderer, RenderFrame* frame, qmgl::CShader* shader, int32_t pass,
                        const std::function<void()>& prepare)
{
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);
    if (context == nullptr || !context->BeginDraw(frame->mainCamera, nullptr, frame->lightSet))
        return false;
    bool drawn = false;
    if (shader->Begin()) {
        shader->BeginPasses();
        if (shader->BeginPass(pass)) {
            prepare();
            shader->ApplyParameters();
            if (qmgl::CQuadMesh* quad = renderer->GetFullScreenQuad()) {
                quad->Draw();
                drawn = true;
            }
            shader->EndPass();
        }
        shader->EndPasses();
        shader->End();
    }
    context->EndDraw();
    return drawn;
}

void DrawScreenDepthPass(Renderer* renderer, RenderFrame* frame, ScreenConfigShader* shader, int32_t pass,
                         qmgl::CTexture* depthSource)
{
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    if (device == nullptr)
        return;
    DrawFullScreenPass(renderer, frame, shader, pass, [&] {
        SetTargetBlendEnable(device, 0, false);
        SetAlphaTest(device, false);
        SetDepthWrite(device, true);
        SetDepthTest(device, true);
        SetDepthFunction(device, kCompareAlways);
        shader->depthTexture = depthSource != nullptr ? &depthSource->Record() : nullptr;
    });
}

uint64_t MakePerItemRecord(RenderFrame* frame)
{
    auto* record = static_cast<float*>(frame->GetAllocator().AllocateAligned(16, 16, &kPerItemRecordTag));
    if (record == nullptr)
        return 0;
    record[0] = record[1] = record[2] = record[3] = 1.0f;
    return reinterpret_cast<uintptr_t>(record);
}

bool MakeOneModelList(CustomSceneCoordinator* list, qmgl::CModelObject* model, Renderer* renderer,
                      RenderFrame* frame, const Math::Matrix44& viewProjection)
{
    if (list->Begin(System::get_graphics_allocator(), kQueueDepthBuckets, CountModelPrimitives(model, 0), 1) == 0)
        return false;
    list->Reset(&frame->GetAllocator());
    if (PassesDrawTest(model, renderer, frame))
        list->AddAtDepth(model, ModelClipDepth(model, viewProjection), 0, kSplitRanges, CoordinatorArguments{});
    list->Sort(nullptr, false, false);
    return true;
}

}  // namespace Graphics
