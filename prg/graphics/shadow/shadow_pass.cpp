// The frame's shadow pass: one map per shadow-casting parallel and point
// light (all share shadow pair 1, so it ends up holding the last one drawn)
// and the flashlight's map (pair 0); then the flashlight is published to the
// game shaders, the light lists put the lights with mappers first and the
// frame's shadow light is chosen.
//
// Each mapper is first aimed at its receivers (what the main camera sees,
// the point light's sphere, what the flashlight's own camera sees); the
// casters of each light are then culled with the mapper's caster test and
// kept, in queue order, in two lists (cascades or faces; one for the
// flashlight) that are drawn through the landed model submission. The view
// update that ends the fit decides which of the mapper's views are drawn.
#include "graphics/shadow/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/frame/frame_items.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/renderer.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/shader_extension_state.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "system/memory/arenas.h"

namespace Graphics {

namespace {

constexpr uint32_t kShadowPassAlphaGreater = qmgl::kCompareGreater;
// The lists of one light: one per cascade or face.
constexpr uint32_t kShadowLists = 2;
// A coordinator needs at least two buckets; the casters are keyed by their
// add order, so the lists keep the order the casters were added in.
constexpr uint32_t kShadowListBuckets = 2;
// Spot-light record rows: position, direction, colour, -, attenuation
// (1 / span, far, 2, far squared), cone (.., inner, outer angle, k).
constexpr int kSpotPosition = 0;
constexpr int kSpotDirection = 1;
constexpr int kSpotColour = 2;
constexpr int kSpotAttenuation = 4;
constexpr int kSpotCone = 5;

// The light's mapper's alpha threshold (the settings' "sbias" w), 0 without one.
float AlphaThreshold(const qmgl::CShadowMapper* mapper)
{
    const qmgl::CShaderParameterSet* set = mapper != nullptr ? mapper->GetSettings() : nullptr;
    if (set == nullptr)
        return 0.0f;
    const int32_t row = set->FindParameter("sbias");
    if (row < 0 || row >= set->GetParameterCount())
        return 0.0f;
    const qmgl::S_SHADER_PARAMETER& record = set->Records()[row];
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(record);
    if (data == nullptr || qmgl::CShaderParameterSet::WritableBytes(record) < 4 * sizeof(float))
        return 0.0f;
    float v[4];
    std::memcpy(v, data, sizeof v);
    return v[3];
}

// Sets the casters' alpha test (GREATER, truncate(threshold x 255)) when it
// differs and puts the previous one back at the end of its scope.
class CasterAlphaTest {
public:
    CasterAlphaTest(qmgl::CGraphicsDevice* device, const qmgl::CShadowMapper* mapper) : m_device(device)
    {
        if (device == nullptr)
            return;
        m_function = device->GetAlphaFunction();
        m_reference = device->GetAlphaReference();
        const auto reference = static_cast<uint32_t>(static_cast<int32_t>(AlphaThreshold(mapper) * 255.0f));
        if (m_function != kShadowPassAlphaGreater || m_reference != reference) {
            device->SetReferencePair(kShadowPassAlphaGreater, reference);
            m_changed = true;
        }
    }
    ~CasterAlphaTest()
    {
        if (m_changed)
            m_device->SetReferencePair(m_function, m_reference);
    }
    CasterAlphaTest(const CasterAlphaTest&) = delete;
    CasterAlphaTest& operator=(const CasterAlphaTest&) = delete;

private:
    qmgl::CGraphicsDevice* m_device;
    uint32_t m_function = 0;
    uint32_t m_reference = 0;
    bool m_changed = false;
};

}  // namespace

namespace {

// Nearly straight up or down the world's y axis cannot serve as up.
Math::Vector4 SpotCameraUp(const Math::Vector4& direction)
{
    Math::Vector4 d;
    Math::Vector3Normalize(&d, Math::Vector4{direction.x, direction.y, direction.z, 0.0f});
    const float ay = std::fabs(d.y);
    return ay >= kFlashlightUpSwitchLow && ay <= kFlashlightUpSwitchHigh ? Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}
                                                                         : Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

bool HasMesh(qmgl::CModelObject* model)
{
    Math::Matrix44 box;
    return model != nullptr && ShadowCasterBox(model, &box);
}

// The sorted lists of one light, given back when the pass ends.
struct ShadowLists {
    CustomSceneCoordinator* lists[kShadowLists] = {};
    uint32_t added[kShadowLists] = {};
    uint32_t count = 0;
    ShadowLists(Renderer* renderer, RenderFrame* frame, uint32_t n, uint32_t primitives, uint32_t casters)
    {
        for (; count < n && count < kShadowLists; ++count) {
            lists[count] = new CustomSceneCoordinator(renderer, frame);
            if (lists[count]->Begin(System::get_graphics_allocator(), kShadowListBuckets, primitives, casters) != 0)
                lists[count]->Reset(&frame->GetAllocator());
        }
    }
    ~ShadowLists()
    {
        for (uint32_t i = 0; i < count; ++i)
            delete lists[i];
    }
    ShadowLists(const ShadowLists&) = delete;
    ShadowLists& operator=(const ShadowLists&) = delete;
    // Result bit k adds the model to list k.
    void Add(qmgl::CModelObject* model, uint32_t bits)
    {
        for (uint32_t k = 0; k < count; ++k) {
            // Ascending keys in add order: Sort keeps the casters' order.
            if ((bits >> k & 1u) != 0)
                lists[k]->AddUnsorted(model, static_cast<float>(added[k]++), 0, kSplitRanges, CoordinatorArguments{});
        }
    }
    void Sort()
    {
        for (uint32_t k = 0; k < count; ++k)
            lists[k]->Sort(nullptr, false, true);
    }
};

// Runs the caster test over the queue's models with a mesh; the ones it
// refuses go to the frame's figures.
void CullCasters(qmgl::ShadowObjectTest test, qmgl::CShadowMapper* mapper,
                 const std::vector<qmgl::CModelObject*>& queue, ShadowLists* lists, DrawnModelTally* tally)
{
    for (qmgl::CModelObject* model : queue) {
        Math::Matrix44 box;
        if (model == nullptr || !ShadowCasterBox(model, &box))
            continue;
        const uint32_t bits = test(mapper, box);
        if (bits != 0)
            lists->Add(model, bits);
        else
            tally->NoteModel(kDrawnRejectedShadowCasters, model);
    }
}

qmgl::CCollisionAabb SphereBox(const Math::Vector4& centre, float radius)
{
    return qmgl::CCollisionAabb{Math::Vector4{centre.x + radius, centre.y + radius, centre.z + radius, 1.0f},
                                Math::Vector4{centre.x - radius, centre.y - radius, centre.z - radius, 1.0f}};
}

// The camera a shadow view serves (its fits cut the receivers to it). The
// near value of a point or spot mapper is its own and stays.
void SetViewCamera(qmgl::S_SHADOW_VIEW* view, const qmgl::S_CAMERA& camera, bool keepNear)
{
    view->eye = camera.eye;
    view->target = camera.target;
    view->up = camera.up;
    view->viewMatrix = camera.view;
    if (!keepNear)
        view->nearZ = camera.nearPlane;
    view->farZ = camera.farPlane;
    view->fov = camera.fieldOfView;
    view->aspect = camera.aspect;
}

// The axis-aligned box of a camera's view volume, as an oriented box.
bool CameraFrustumBox(const qmgl::S_CAMERA& camera, Math::Matrix44* box)
{
    qmgl::CCollisionFrustum frustum;
    frustum.SetFromMatrix(camera.viewProjection, (camera.flags & qmgl::kCameraReversedDepth) != 0,
                          qmgl::kFrustumDepthZeroToOne);
    return FrustumBoundBox(frustum, box);
}

// The caster test of `kind` for `count` casters; only when the mapper also
// has its receiver test.
qmgl::ShadowObjectTest PrepareCasterTest(RenderFrame* frame, qmgl::CShadowMapper* mapper, int32_t kind,
                                         uint32_t count)
{
    mapper->ShadowView().casterCount = count;
    frame->RewindScratch();
    qmgl::S_FRAME_WORD_BUFFER words{frame->GetScratchTop(), 0, static_cast<uint32_t>(frame->GetScratchCapacity())};
    qmgl::ShadowObjectTest test = mapper->GetCasterTest(kind, &words, count);
    return test != nullptr && mapper->GetReceiverTest(kind) != nullptr ? test : nullptr;
}

template <class Entry>
void PartitionByMapper(std::deque<Entry>& lights)
{
    std::stable_partition(lights.begin(), lights.end(),
                          [](const Entry& light) { return light.shadowMapper != nullptr; });
}

}  // namespace

Math::Matrix44 FlashlightShadowMatrix(const Math::Vector4& position, const Math::Vector4& direction, float nearZ,
                                      float farZ, float coneAngle)
{
    Math::Vector4 d;
    Math::Vector3Normalize(&d, Math::Vector4{direction.x, direction.y, direction.z, 0.0f});
    const Math::Vector4 up0 = SpotCameraUp(d);
    Math::Vector4 right;
    Math::Vector3Normalize(&right, Math::Vector3Cross(up0, d));
    Math::Vector4 up;
    Math::Vector3Normalize(&up, Math::Vector3Cross(d, right));
    const auto dot = [](const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    Math::Matrix44 view{};
    view.r[0] = Math::Vector4{right.x, up.x, d.x, 0.0f};
    view.r[1] = Math::Vector4{right.y, up.y, d.y, 0.0f};
    view.r[2] = Math::Vector4{right.z, up.z, d.z, 0.0f};
    view.r[3] = Math::Vector4{-dot(right, position), -dot(up, position), -dot(d, position), 1.0f};
    const float t = std::tan(coneAngle * 0.5f);
    Math::Matrix44 projection{};
    projection.r[0].x = -1.0f / t;
    projection.r[1].y = 1.0f / t;
    projection.r[2].z = farZ / (farZ - nearZ);
    projection.r[2].w = 1.0f;
    projection.r[3].z = nearZ * farZ / (nearZ - farZ);
    return Math::MatrixMultiply(view, projection);
}

qmgl::CShadowMapper* ChooseShadowLight(const std::deque<ParallelLightEntry>& parallels,
                                       const std::deque<PointLightEntry>& points,
                                       const std::deque<SpotLightEntry>& spots)
{
    if (!parallels.empty() && parallels.front().shadowMapper != nullptr)
        return parallels.front().shadowMapper;
    if (!points.empty() && points.front().shadowMapper != nullptr)
        return points.front().shadowMapper;
    if (!spots.empty() && spots.front().shadowMapper != nullptr)
        return spots.front().shadowMapper;
    return nullptr;
}

FlashLightRecord MakeFlashLightRecord(const SpotLightEntry& light)
{
    FlashLightRecord record;
    record.position = light.record[kSpotPosition];
    record.direction = light.record[kSpotDirection];
    record.colour = light.record[kSpotColour];
    record.attenuation = light.record[kSpotAttenuation];
    record.coneCosines = light.record[kSpotCone];
    record.projection = Math::IdentityMatrix();
    return record;
}

void RenderFrame::DrawShadow(Renderer* renderer)
{
    ShadowPassRecord pass;
    pass.renderer = renderer;
    for (qmgl::CModelObject* model : modelQueues[kStageShadowQueue])
        pass.casterPrimitives += CountModelPrimitives(model, 0) + CountModelPrimitives(model, 1);
    for (FrameTerrainItem* item : terrainQueue)
        pass.terrainCasters += item->GetShadowCasterCount();

    if (renderer != nullptr)
        renderer->BeginMarker("Shadow");
    for (const ParallelLightEntry& light : parallelLights)
        DrawParallelLightShadows(pass, light);
    for (const PointLightEntry& light : pointLights)
        DrawPointLightShadows(pass, light);
    DrawSpotLightShadows(pass, flashlight);
    if (renderer != nullptr)
        renderer->EndMarker();

    if (flashlightValid != 0) {
        // The shaders read it until the frame is drawn (MarkReady).
        static FlashLightRecord published;
        published = MakeFlashLightRecord(flashlight);
        TakeFlashLightProjector(*this, &published);
        ShaderExtensionState::SetFlashLight(&published);
        qmgl::CTexture* map = renderer != nullptr ? renderer->GetTarget(kShadowColour0) : nullptr;
        if (flashlight.shadowMapper != nullptr && map != nullptr)
            ShaderExtensionState::SetFlashLightShadowMap(&map->Record(), flashlightShadowMatrix);
    }

    PartitionByMapper(parallelLights);
    PartitionByMapper(pointLights);
    PartitionByMapper(spotLights);
    shadowLight = ChooseShadowLight(parallelLights, pointLights, spotLights);
    if (renderer != nullptr && renderer->GetDrawContext(0) != nullptr)
        renderer->GetDrawContext(0)->SetShadowMapper(shadowLight);
}

bool RenderFrame::ConfigureShadowMapper(Renderer* renderer, qmgl::CShadowMapper* mapper, int32_t pair)
{
    if (renderer == nullptr)
        return false;
    qmgl::CTexture* colour = renderer->GetTarget(pair == 0 ? kShadowColour0 : kShadowColour1);
    qmgl::CTexture* depth = renderer->GetTarget(pair == 0 ? kShadowDepth0 : kShadowDepth1);
    if (colour == nullptr)
        return false;
    return mapper->SetTargetTexture(colour, depth);
}

void RenderFrame::DrawShadowLists(const ShadowPassRecord& pass, qmgl::CShadowMapper* mapper,
                                  CustomSceneCoordinator* const* lists, uint32_t listCount, bool alphaTest)
{
    Renderer* renderer = pass.renderer;
    qmgl::CDrawContext* context = renderer->GetDrawContext(0);
    if (context == nullptr)
        return;
    qmgl::CGraphicsDevice* device = renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    context->SetShadowMapper(mapper);
    if (!context->BeginDraw(mainCamera, nullptr, lightSet))
        return;
    uint32_t views = mapper->GetSliceCount();
    // The lists hold two cascades (or faces) only: a mapper reporting more
    // draws the first two.
    if (views > listCount) {
        ++m_shadowCascadeClamps;
        views = listCount;
    }
    for (uint32_t k = 0; k < views; ++k) {
        if (!context->BeginCameraDraw(mapper, nullptr, 0, 0))
            continue;
        {
            std::unique_ptr<CasterAlphaTest> alpha;
            if (alphaTest)
                alpha = std::make_unique<CasterAlphaTest>(device, mapper);
            for (FrameTerrainItem* item : terrainQueue)
                item->DrawShadow(device);
            if (lists[k] != nullptr) {
                lists[k]->DrawPass(context, 0);
                drawnModels.Note(kDrawnShadowCasters, *lists[k], true, true);
            }
        }
        context->EndCameraDraw();
    }
    context->EndDraw();
}

void RenderFrame::DrawParallelLightShadows(const ShadowPassRecord& pass, const ParallelLightEntry& light)
{
    qmgl::CShadowMapper* mapper = light.shadowMapper;
    if (mapper == nullptr || !ConfigureShadowMapper(pass.renderer, mapper, 1))
        return;
    RewindScratch();
    qmgl::S_SHADOW_VIEW& view = mapper->ShadowView();
    view.lightKind = qmgl::kShadowLightParallel;
    view.lightVector = light.record[0];
    SetViewCamera(&view, mainCamera, false);
    mapper->m_viewCamera = mainCamera;
    if (!mapper->ResetBounds())
        return;
    // The receivers: what the main camera sees.
    Math::Matrix44 receivers;
    if (CameraFrustumBox(mainCamera, &receivers))
        AddShadowReceiverBound(mapper, receivers);

    DrawStageShadowCasters(pass, mapper, false);
}

void RenderFrame::DrawPointLightShadows(const ShadowPassRecord& pass, const PointLightEntry& light)
{
    qmgl::CShadowMapper* mapper = light.shadowMapper;
    if (mapper == nullptr || !ConfigureShadowMapper(pass.renderer, mapper, 1))
        return;
    RewindScratch();
    // The range block's second value is the light's reach.
    const float range = light.record[3].y;
    if (!mainFrustum.IntersectsAabb(SphereBox(light.record[0], range), false))
        return;
    mapper->m_viewCamera = mainCamera;
    qmgl::S_SHADOW_VIEW& view = mapper->ShadowView();
    view.lightKind = qmgl::kShadowLightPoint;
    view.lightVector = light.record[0];
    SetViewCamera(&view, mainCamera, true);
    view.pointRangeSquared = range * range;
    if (!mapper->ResetBounds())
        return;
    // The receivers: the light's sphere.
    AddShadowReceiverBound(mapper, CasterBoxOfAabb(SphereBox(light.record[0], range)));

    DrawStageShadowCasters(pass, mapper, true);
}

void RenderFrame::DrawStageShadowCasters(const ShadowPassRecord& pass, qmgl::CShadowMapper* mapper,
                                         bool pointLight)
{
    const std::vector<qmgl::CModelObject*>& queue = modelQueues[kStageShadowQueue];
    const uint32_t casters = static_cast<uint32_t>(queue.size()) + pass.terrainCasters;
    qmgl::ShadowObjectTest test = PrepareCasterTest(
        this, mapper, pointLight ? qmgl::kShadowLightPoint : qmgl::kShadowLightParallel, casters);
    if (test == nullptr)
        return;
    ShadowLists lists(pass.renderer, this, kShadowLists, pass.casterPrimitives,
                      static_cast<uint32_t>(queue.size()));
    for (FrameTerrainItem* item : terrainQueue)
        item->PrepareShadow(mapper, test);
    CullCasters(test, mapper, queue, &lists, &drawnModels);
    lists.Sort();
    // The caster fit is finished: the views and which of them are drawn.
    mapper->UpdateViews();

    pass.renderer->BeginMarker(pointLight ? "Point Light" : "Parallel Light");
    // The point-light casters draw with the shadow-map shaders' point switch
    // and the mapper's alpha test.
    ShadowMapSwitches::pointLight = pointLight;
    DrawShadowLists(pass, mapper, lists.lists, lists.count, pointLight);
    ShadowMapSwitches::pointLight = false;
    pass.renderer->EndMarker();
}

void RenderFrame::DrawSpotLightShadows(const ShadowPassRecord& pass, const SpotLightEntry& light)
{
    qmgl::CShadowMapper* mapper = light.shadowMapper;
    if (mapper == nullptr)
        return;
    const std::vector<qmgl::CModelObject*>* queues[3] = {&modelQueues[kStageQueue], &modelQueues[kExtraShadowQueue],
                                                         &modelQueues[kMirrorQueue]};
    uint32_t primitives = 0;
    uint32_t withMesh = 0;
    for (const std::vector<qmgl::CModelObject*>* queue : queues) {
        for (qmgl::CModelObject* model : *queue) {
            if (!HasMesh(model))
                continue;
            ++withMesh;
            primitives += CountModelPrimitives(model, 0) + CountModelPrimitives(model, 1);
        }
    }
    if (!ConfigureShadowMapper(pass.renderer, mapper, 0))
        return;
    RewindScratch();
    mapper->m_viewCamera = mainCamera;
    const Math::Vector4& position = light.record[kSpotPosition];
    const Math::Vector4& direction = light.record[kSpotDirection];
    const float farZ = light.record[kSpotAttenuation].y;
    const float cone = light.record[kSpotCone].z;
    qmgl::S_SHADOW_VIEW& view = mapper->ShadowView();
    view.lightKind = qmgl::kShadowLightSpot;
    view.lightVector = position;
    SetViewCamera(&view, mainCamera, true);
    view.spotDirection = direction;
    view.spotRangeSquared = farZ * farZ;
    view.spotConeAngle = cone;
    if (!mapper->ResetBounds())
        return;
    // The receivers: what the light's own camera sees.
    {
        qmgl::CCamera spot;
        spot.flags = mainCamera.flags;
        const Math::Vector4 at{position.x + direction.x, position.y + direction.y, position.z + direction.z, 1.0f};
        const Math::Vector4 up = SpotCameraUp(direction);
        spot.Setup(position, at, up, 0.0f, cone, view.nearZ, farZ, 1.0f, 0.0f);
        Math::Matrix44 receivers;
        if (CameraFrustumBox(spot, &receivers))
            AddShadowReceiverBound(mapper, receivers);
    }

    const uint32_t casters = withMesh + pass.terrainCasters;
    qmgl::ShadowObjectTest test = PrepareCasterTest(this, mapper, qmgl::kShadowLightSpot, casters);
    ShadowLists lists(pass.renderer, this, test != nullptr ? 1u : 0u, primitives, withMesh);
    if (test != nullptr) {
        for (FrameTerrainItem* item : terrainQueue)
            item->PrepareShadow(mapper, test);
        for (const std::vector<qmgl::CModelObject*>* queue : queues)
            CullCasters(test, mapper, *queue, &lists, &drawnModels);
        lists.Sort();
    }
    mapper->UpdateViews();
    flashlightShadowMatrix = FlashlightShadowMatrix(position, direction, view.nearZ, farZ, cone);
    // The game's mapper draws the map with the matrix the shaders sample it by.
    if (auto* own = dynamic_cast<Tarq5ShadowMapper*>(mapper))
        own->SetLightMatrix(flashlightShadowMatrix);

    pass.renderer->BeginMarker("Spot Light");
    DrawShadowLists(pass, mapper, lists.lists, 1, true);
    pass.renderer->EndMarker();
}

}  // namespace Graphics
