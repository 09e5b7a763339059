// Stage::ContentStage: the live stage the registry drives, built from the
// stage's loaded files. Its StageContent holds the model groups, the object
// table and the terrain; the registry's operations forward to it. A stage
// without behaviour of its own is exactly this class; the stage classes
// (stage_classes.h) derive from it.
//
// Every stage lives in the stage arena of its create params: the factory
// constructs it there and records the arena, and the registry destroys it in
// place and frees it there.
//
// Thread rules: update thread only (through the stage registry).
#pragma once
#include <cstdint>

#include "game/stage/stage_registry.h"
#include "game/stage/stage_build.h"

namespace Stage {

struct StageTableRow;

class ContentStage : public StageBase {
public:
    ContentStage(StageID id, qmgl::IMemoryAllocator* arena);

    void Activate() override;
    void Deactivate() override;
    void Update(float dt) override;
    void SubmitDraw(Graphics::RenderFrame& frame) override;
    const StageObjectTable* GetObjectTable() const override { return &m_content.Objects(); }
    StageObjectTable* GetObjectTable() { return &m_content.Objects(); }

    StageContent& Content() { return m_content; }
    const StageContent& Content() const { return m_content; }

private:
    StageContent m_content;
};

// What builds a stage's model objects; null (the default before
// InstallStageFactories, which sets CreateStageModelObject) leaves the model
// entries without models.
void SetStageModelCreator(StageModelCreator creator);

// Constructs a stage of `size` bytes through `construct` in the params'
// arena, gives it the draw distances of the id's row of the table of stages
// and runs Initialize on the params' files. Null without an arena or when
// the arena has no room.
using ContentStageConstructor = ContentStage* (*)(void* memory, StageID id, qmgl::IMemoryAllocator* arena);
ContentStage* BuildContentStage(StageID id, StageCreateParams& params, ContentStageConstructor construct,
                                uint64_t size, uint64_t alignment);

// The plain stage of any row: a ContentStage with the row's distances.
StageBase* BuildPlainStage(StageID id, StageCreateParams& params);

// The frame record as a stage draw target: its main camera's view and far
// plane, stage-model list 0 the stage queue, 1 the water queue, 2 the
// mirror queue, 3 the water-surface queue and 4 the stage shadow queue.
class FrameStageDrawTarget final : public StageDrawTarget {
public:
    explicit FrameStageDrawTarget(Graphics::RenderFrame& frame) : m_frame(frame) {}
    const Math::Matrix44& GetViewMatrix() const override;
    float GetDefaultFarDistance() const override;
    void QueueStageModel(uint32_t list, qmgl::CModelObject* model) override;
    void AppendStageModel(qmgl::CModelObject* model) override;
    // The stage's terrain resource joins the frame's terrain list.
    void AppendTerrain(const void* drawObject) override;

private:
    Graphics::RenderFrame& m_frame;
};

// Installs the plain-stage builder, the game's stage model objects and every
// stage class's factory into the stage factory table. Run by the application's start-up.
void InstallStageFactories();
// Puts the generic factories back and removes the plain-stage builder and
// the model creator. Run
// by the application's teardown.
void UninstallStageFactories();

}  // namespace Stage
