#include "game/stage/content_stage.h"

#include <new>

#include "graphics/frame/render_frame.h"
#include "qmgl/core/memory_allocator.h"
#include "game/stage/stage_base.h"
#include "game/stage/stage_classes.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/model/stage_model_objects.h"
#include "game/stage/stage_records.h"
#include "game/stage/stage_table.h"
#include "game/stage/model/stage_terrain_item.h"

namespace Stage {
namespace {

constinit StageModelCreator g_modelCreator = nullptr;

ContentStage* ConstructPlain(void* memory, StageID id, qmgl::IMemoryAllocator* arena)
{
    return new (memory) ContentStage(id, arena);
}

}  // namespace

ContentStage::ContentStage(StageID id, qmgl::IMemoryAllocator* arena) : StageBase(id), m_content(arena)
{
}

void ContentStage::Activate()
{
    m_content.Activate();
}

void ContentStage::Deactivate()
{
    m_content.Deactivate();
}

void ContentStage::Update(float dt)
{
    m_content.Update(dt);
}

void ContentStage::SubmitDraw(Graphics::RenderFrame& frame)
{
    FrameStageDrawTarget target(frame);
    m_content.SubmitDraw(target);
}

void SetStageModelCreator(StageModelCreator creator)
{
    g_modelCreator = creator;
}

ContentStage* BuildContentStage(StageID id, StageCreateParams& params, ContentStageConstructor construct,
                                uint64_t size, uint64_t alignment)
{
    qmgl::IMemoryAllocator* arena = params.allocator;
    if (arena == nullptr || construct == nullptr)
        return nullptr;
    void* memory = arena->AllocateAligned(size, alignment, nullptr);
    if (memory == nullptr)
        return nullptr;
    ContentStage* stage = construct(memory, id, arena);
    stage->SetArena(arena);
    StageContent& content = stage->Content();
    if (const StageTableRow* row = FindStageTableRow(id)) {
        content.farDistance = row->farDistance;
        content.detailDistance = row->detailDistance;
        content.sizeFactor = row->sizeFactor;
    }
    if (const StageRecordArray* array = FindStageRecordArray(id)) {
        // Without room for the slots the stage goes on without static objects.
        content.Objects().SetRecords(GetStageRecordArrayNumber(id) + 1, array->records, array->count);
    }
    StageBuildParams build = MakeStageBuildParams(params.objectData, params.motionPackage, params.terrainData,
                                                  params.collisionData, params.world);
    build.createModel = g_modelCreator;
    content.Initialize(build);
    return stage;
}

StageBase* BuildPlainStage(StageID id, StageCreateParams& params)
{
    return BuildContentStage(id, params, &ConstructPlain, sizeof(ContentStage), alignof(ContentStage));
}

const Math::Matrix44& FrameStageDrawTarget::GetViewMatrix() const
{
    return m_frame.mainCamera.view;
}

float FrameStageDrawTarget::GetDefaultFarDistance() const
{
    return m_frame.mainCamera.farPlane;
}

void FrameStageDrawTarget::QueueStageModel(uint32_t list, qmgl::CModelObject* model)
{
    switch (list) {
    case 0:
        m_frame.QueueStageModel(model);
        break;
    case 1:
        m_frame.QueueWaterModel(model);
        break;
    case 2:
        m_frame.QueueMirrorModel(model);
        break;
    case 3:
        m_frame.QueueWaterSurfaceModel(model);
        break;
    default:
        break;
    }
}

void FrameStageDrawTarget::AppendStageModel(qmgl::CModelObject* model)
{
    if (model != nullptr)
        m_frame.modelQueues[Graphics::kStageShadowQueue].push_back(model);
}

void FrameStageDrawTarget::AppendTerrain(const void* drawObject)
{
    QueueStageTerrain(m_frame, static_cast<const System::TerrainDataResource*>(drawObject));
}

void InstallStageFactories()
{
    SetPlainStageBuilder(&BuildPlainStage);
    SetStageModelCreator(&CreateStageModelObject);
    RegisterStageClasses();
}

void UninstallStageFactories()
{
    RestoreGenericStageFactories();
    SetPlainStageBuilder(nullptr);
    SetStageModelCreator(nullptr);
}

}  // namespace Stage
