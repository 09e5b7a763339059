// The frame record's model queues: the update side's queue operations and
// the render side's submission of a queue to the scene coordinators.
#include <cmath>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/light_set.h"
#include "qmgl/model/model_object.h"
#include "system/memory/arenas.h"

namespace Graphics {
namespace {

// Stage object flags that pick its queues.
constexpr uint32_t kStageObjectWater = 1u << 2;
constexpr uint32_t kStageObjectMirror = 1u << 5;
constexpr uint32_t kStageObjectWaterSurface = 0x10000000u;
constexpr uint32_t kStageObjectShadow = 0x2000000u;

float QueueTransparency(const qmgl::CModelObject* model)
{
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    const int32_t kind = callbacks != nullptr ? callbacks->getKind(model) : -1;
    return GetModelTransparency(kind, model);
}

// A new light set for a queued stage model. The model keeps a counted
// reference past this frame, so the set comes from the graphics arena and
// not from the record's allocator, which is emptied at the next reset.
bool GiveStageLightSet(qmgl::CModelObject* model, uint32_t descriptor)
{
    qmgl::CLightSet* set = qmgl::CLightSet::Create(&descriptor, System::get_graphics_allocator());
    if (set == nullptr)
        return false;
    set->SetMode(0);
    model->SetLightSet(set);
    set->ReleaseReference();
    return true;
}

// The clip-space z / w of the box centre, held to 0..1 (NaN: 0).
float QueueDepth(const ModelBounds& bounds, const Math::Matrix44& m)
{
    const float x = (bounds.minimum.x + bounds.maximum.x) * 0.5f;
    const float y = (bounds.minimum.y + bounds.maximum.y) * 0.5f;
    const float z = (bounds.minimum.z + bounds.maximum.z) * 0.5f;
    const float clipZ = x * m.r[0].z + y * m.r[1].z + z * m.r[2].z + m.r[3].z;
    const float clipW = x * m.r[0].w + y * m.r[1].w + z * m.r[2].w + m.r[3].w;
    const float depth = clipZ / clipW;
    if (!(depth >= 0.0f))
        return 0.0f;
    return depth >= 1.0f ? 1.0f : depth;
}

struct QueuedDepth {
    qmgl::CModelObject* model;
    float depth;
};

void FillCoordinator(CustomSceneCoordinator* coordinator, const std::vector<QueuedDepth>& kept, uint32_t total,
                     uint32_t queueLength, uint8_t kind, Renderer* renderer, RenderFrame* frame)
{
    if (coordinator == nullptr)
        return;
    if (coordinator->Begin(System::get_graphics_allocator(), kQueueDepthBuckets, total, queueLength) == 0)
        return;
    coordinator->Reset(&frame->GetAllocator());
    for (const QueuedDepth& pair : kept) {
        const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(pair.model);
        if (callbacks == nullptr || !callbacks->shouldQueue(pair.model, renderer, frame))
            continue;
        if (kind == 1 && CountModelPrimitives(pair.model, 1) == 0)
            continue;
        coordinator->AddAtDepth(pair.model, pair.depth, kind, kSplitRanges, CoordinatorArguments{});
    }
    coordinator->Sort(nullptr, false, false);
}

}  // namespace

void RenderFrame::KeepFrameRecord(const qmgl::CModelObject* model, const ModelFrameRecord* record)
{
    if (record == nullptr)
        return;
    // The same model queued twice in a frame (forward and main) keeps the
    // record it was queued with last.
    for (QueuedFrameRecord& kept : m_frameRecords) {
        if (kept.model == model) {
            kept.record = record;
            return;
        }
    }
    m_frameRecords.push_back(QueuedFrameRecord{model, record});
}

const ModelFrameRecord* RenderFrame::GetFrameRecord(const qmgl::CModelObject* model) const
{
    for (const QueuedFrameRecord& kept : m_frameRecords) {
        if (kept.model == model)
            return kept.record;
    }
    return nullptr;
}

void RenderFrame::QueueModel(qmgl::CModelObject* model, const ModelFrameRecord* record)
{
    if (model == nullptr)
        return;
    KeepFrameRecord(model, record);
    const float opacity = record != nullptr ? record->opacity : QueueTransparency(model);
    (1.0f > opacity ? modelQueues[kTransparentQueue] : modelQueues[kDeferredQueue]).push_back(model);
}

void RenderFrame::QueueForwardModel(qmgl::CModelObject* model, const ModelFrameRecord* record)
{
    if (model == nullptr)
        return;
    KeepFrameRecord(model, record);
    const float opacity = record != nullptr ? record->opacity : QueueTransparency(model);
    (1.0f > opacity ? modelQueues[kTranslucencyQueue] : modelQueues[kForwardQueue]).push_back(model);
}

void RenderFrame::QueueGhostModel(qmgl::CModelObject* model, const ModelFrameRecord* record)
{
    if (model == nullptr)
        return;
    KeepFrameRecord(model, record);
    modelQueues[kGhostQueue].push_back(model);
}

void RenderFrame::QueueShadowModel(qmgl::CModelObject* model)
{
    if (model != nullptr)
        modelQueues[kExtraShadowQueue].push_back(model);
}

bool RenderFrame::QueueStageModel(qmgl::CModelObject* model)
{
    if (model == nullptr || !GiveStageLightSet(model, kStageLightSetDescriptor))
        return false;
    modelQueues[kStageQueue].push_back(model);
    return true;
}

bool RenderFrame::QueueWaterModel(qmgl::CModelObject* model)
{
    if (model == nullptr || !GiveStageLightSet(model, kWaterLightSetDescriptor))
        return false;
    modelQueues[kWaterQueue].push_back(model);
    return true;
}

bool RenderFrame::QueueWaterSurfaceModel(qmgl::CModelObject* model)
{
    if (model == nullptr || !GiveStageLightSet(model, kStageLightSetDescriptor))
        return false;
    modelQueues[kWaterSurfaceQueue].push_back(model);
    return true;
}

bool RenderFrame::QueueMirrorModel(qmgl::CModelObject* model)
{
    if (model == nullptr || !GiveStageLightSet(model, kStageLightSetDescriptor))
        return false;
    modelQueues[kMirrorQueue].push_back(model);
    return true;
}

void RenderFrame::QueueStageObjectModel(qmgl::CModelObject* model, uint32_t objectFlags)
{
    if (model == nullptr)
        return;
    if ((objectFlags & kStageObjectWater) != 0)
        QueueWaterModel(model);
    else if ((objectFlags & kStageObjectMirror) != 0)
        QueueMirrorModel(model);
    else
        QueueStageModel(model);
    if ((objectFlags & kStageObjectWaterSurface) != 0)
        QueueWaterSurfaceModel(model);
    if ((objectFlags & kStageObjectShadow) != 0)
        modelQueues[kStageShadowQueue].push_back(model);
}

uint32_t RenderFrame::SubmitModelQueue(Renderer* renderer, const std::vector<qmgl::CModelObject*>& queue,
                                       const qmgl::CCollisionFrustum& frustum, CustomSceneCoordinator* first,
                                       CustomSceneCoordinator* second)
{
    uint64_t total = 0;
    uint64_t secondPass = 0;
    for (const qmgl::CModelObject* model : queue) {
        total += CountModelPrimitives(model, 0);
        if (second != nullptr)
            secondPass += CountModelPrimitives(model, 1);
    }
    const uint32_t total32 = total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
    // The second coordinator holds the second-pass sets, which may have
    // more parts than the main sets: sized by the main sets' count, its
    // last models found no room.
    const uint32_t secondPass32 = secondPass > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(secondPass);
    std::vector<QueuedDepth> kept;
    kept.reserve(queue.size());
    const Math::Matrix44& viewProjection = mainCamera.viewProjection;
    for (qmgl::CModelObject* model : queue) {
        const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
        if (callbacks == nullptr)
            continue;
        const ModelBounds& bounds = *callbacks->getBounds(model);
        qmgl::CCollisionAabb box{bounds.maximum, bounds.minimum};
        if (!frustum.IntersectsAabb(box, false))
            continue;
        kept.push_back(QueuedDepth{model, QueueDepth(bounds, viewProjection)});
    }
    const uint32_t queueLength = static_cast<uint32_t>(queue.size());
    FillCoordinator(first, kept, total32, queueLength, 0, renderer, this);
    FillCoordinator(second, kept, secondPass32, queueLength, 1, renderer, this);
    return total32;
}

}  // namespace Graphics
