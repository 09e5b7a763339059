// The stage's own graphics resources, as far as the stage load set needs
// them: Stage::StageObjectFileData (".sod", two object lists whose objects
// may carry a model) and Stage::ModelPackageFileData (the stage model
// package, which reaches the stage object data through the set's reference
// at set-up). This build reads no content yet: the parse step lets the
// image go, and the object lists and texture lists are given by their
// owners (tests); the stage code fills them from the files.
//
// Thread rules: set up on the render thread; read on the update thread
// once set up.
#pragma once
#include <cstdint>
#include <vector>

#include "system/file_backed_resource.h"

namespace System {
struct LoadSetFile;
}

namespace qmgl {
class CTextureSet;
}

namespace Stage {

class StageObjectFileData final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // `companion`: the set's model-package reference; null here.
    StageObjectFileData(const char* path, qmgl::IMemoryAllocator* allocator, void* companion = nullptr);

    void Parse(Graphics::Renderer* renderer) override;

    // Object lists 0 and 1: each object's model texture list, null for an
    // object without a model.
    static constexpr int32_t kObjectListCount = 2;
    uint32_t GetObjectCount(int32_t list) const;
    qmgl::CTextureSet* GetObjectTextures(int32_t list, uint32_t object) const;
    void AddObject(int32_t list, qmgl::CTextureSet* modelTextures);

private:
    std::vector<qmgl::CTextureSet*> m_objects[kObjectListCount];
};

class ModelPackageFileData final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // `stageObjects`: the address of the set's stage-object-data reference.
    ModelPackageFileData(const char* path, qmgl::IMemoryAllocator* allocator, System::LoadSetFile* stageObjects);

    void Parse(Graphics::Renderer* renderer) override;

    // The texture list of the package's model, or null.
    qmgl::CTextureSet* GetModelTextures() const { return m_textures; }
    void SetModelTextures(qmgl::CTextureSet* textures) { m_textures = textures; }
    const System::LoadSetFile* GetStageObjectsFile() const { return m_stageObjects; }

private:
    System::LoadSetFile* m_stageObjects;
    qmgl::CTextureSet* m_textures = nullptr;  // not owned in this build
};

}  // namespace Stage
