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

#include "game/stage/model/stage_model_node.h"
#include "system/resource/file/file_backed_resource.h"

namespace System {
struct LoadSetFile;
}

namespace qmgl {
class CDrawContext;
class CGraphicsDevice;
}  // namespace qmgl

namespace Stage {

class StageObjectFileData final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // `earlier`: an object file this one extends, or null for a stage's own
    // file; this resource holds a reference to it until it is destroyed.
    // The image is read into the resource's own allocator, since the node
    // reads it for the resource's whole life.
    StageObjectFileData(const char* path, qmgl::IMemoryAllocator* allocator, StageObjectFileData* earlier = nullptr);
    ~StageObjectFileData() override;

    void Parse(System::GraphicsSetupContext* renderer) override;

    StageModelNode& GetNode() { return m_node; }
    const StageModelNode& GetNode() const { return m_node; }
    const StageObjectFileData* GetEarlier() const { return m_earlier; }

private:
    // Unlinks this node from the earlier file's and drops the reference.
    void DropEarlier();

    StageModelNode m_node;
    StageObjectFileData* m_earlier;
};

class ModelPackageFileData final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // Builds models and textures on a graphics device; models get their
    // shaders bound through the draw context when there is one.
    class graphics_data_builder final : public StageModelDataResource::graphics_data_builder {
    public:
        graphics_data_builder(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* drawContext,
                              qmgl::IMemoryAllocator* allocator)
            : m_device(device), m_drawContext(drawContext), m_allocator(allocator)
        {
        }
        qmgl::CG1MModel* BuildModel(const uint8_t* data, uint64_t size) override;
        qmgl::CTextureSet* BuildTexture(const uint8_t* data, uint64_t size) override;

    private:
        qmgl::CGraphicsDevice* m_device;
        qmgl::CDrawContext* m_drawContext;
        qmgl::IMemoryAllocator* m_allocator;
    };

    // `stageObjects`: the address of the set's stage-object-data reference.
    ModelPackageFileData(const char* path, qmgl::IMemoryAllocator* allocator, System::LoadSetFile* stageObjects);
    ~ModelPackageFileData() override;

    void Parse(System::GraphicsSetupContext* renderer) override;
    // The parse step with a given builder: nothing while the object file is
    // not set up; otherwise the models are built into its node and this
    // resource takes the array over.
    void Build(StageModelDataResource::graphics_data_builder* builder);

    const System::LoadSetFile* GetStageObjectsFile() const { return m_stageObjects; }

private:
    System::LoadSetFile* m_stageObjects;
    // The object file whose node reads this resource's model array, held
    // by reference so that the destructor can take the array back from it.
    StageObjectFileData* m_builtInto = nullptr;
    StageModelNode::OwnedModels m_models;
};

}  // namespace Stage
