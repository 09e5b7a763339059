// The stage's own graphics resources of the stage load set:
// - Stage::StageObjectFileData (".sod"): the stage object file, parsed into
//   a Stage::StageModelNode that reads the file image in place, so the
//   resource keeps its image for its whole life (the destructor frees it).
//   A further object file of the same stage names the earlier one, and its
//   node is chained after the earlier file's node.
// - Stage::ModelPackageFileData: the stage model package, which reaches the
//   stage object file through the set's reference.
//
// Thread rules: parsed on the render thread; read on the update thread once
// the set is published.
#pragma once
#include <cstdint>

#include "stage/stage_model_node.h"
#include "system/file_backed_resource.h"

namespace System {
struct LoadSetFile;
}

namespace Stage {

class StageObjectFileData final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // `earlier`: an object file this one extends, or null for a stage's own
    // file; it must outlive this resource.
    StageObjectFileData(const char* path, qmgl::IMemoryAllocator* allocator, StageObjectFileData* earlier = nullptr);
    ~StageObjectFileData() override;

    void Parse(Graphics::Renderer* renderer) override;

    StageModelNode& GetNode() { return m_node; }
    const StageModelNode& GetNode() const { return m_node; }

private:
    StageModelNode m_node;
    StageObjectFileData* m_earlier;
};

class ModelPackageFileData final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // `stageObjects`: the address of the set's stage-object-data reference.
    ModelPackageFileData(const char* path, qmgl::IMemoryAllocator* allocator, System::LoadSetFile* stageObjects);

    void Parse(Graphics::Renderer* renderer) override;

    const System::LoadSetFile* GetStageObjectsFile() const { return m_stageObjects; }

private:
    System::LoadSetFile* m_stageObjects;
};

}  // namespace Stage
