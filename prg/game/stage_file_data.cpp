#include "game/stage_file_data.h"

namespace Stage {

StageObjectFileData::StageObjectFileData(const char* path, qmgl::IMemoryAllocator* allocator, void*)
    : FileBackedResource<System::GraphicsResource>(path, allocator)
{
}

void StageObjectFileData::Parse(Graphics::Renderer*)
{
    if (TakeImage())
        FreeImage();
}

uint32_t StageObjectFileData::GetObjectCount(int32_t list) const
{
    return list >= 0 && list < kObjectListCount ? static_cast<uint32_t>(m_objects[list].size()) : 0;
}

qmgl::CTextureSet* StageObjectFileData::GetObjectTextures(int32_t list, uint32_t object) const
{
    return object < GetObjectCount(list) ? m_objects[list][object] : nullptr;
}

void StageObjectFileData::AddObject(int32_t list, qmgl::CTextureSet* modelTextures)
{
    if (list >= 0 && list < kObjectListCount)
        m_objects[list].push_back(modelTextures);
}

ModelPackageFileData::ModelPackageFileData(const char* path, qmgl::IMemoryAllocator* allocator,
                                           System::LoadSetFile* stageObjects)
    : FileBackedResource<System::GraphicsResource>(path, allocator), m_stageObjects(stageObjects)
{
}

void ModelPackageFileData::Parse(Graphics::Renderer*)
{
    if (TakeImage())
        FreeImage();
}

}  // namespace Stage
