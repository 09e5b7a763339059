#include "stage/stage_file_data.h"

namespace Stage {

StageObjectFileData::StageObjectFileData(const char* path, qmgl::IMemoryAllocator* allocator,
                                         StageObjectFileData* earlier)
    : FileBackedResource<System::GraphicsResource>(path, allocator), m_earlier(earlier)
{
}

StageObjectFileData::~StageObjectFileData()
{
    // The earlier file's node must not keep a link into this one.
    if (m_earlier != nullptr && m_earlier->m_node.GetNext() == &m_node)
        m_earlier->m_node.SetNext(nullptr);
}

void StageObjectFileData::Parse(Graphics::Renderer*)
{
    // The node points into the image: it stays until the destructor.
    if (!TakeImage())
        return;
    m_node.Parse(image, size);
    if (m_earlier != nullptr)
        m_earlier->m_node.SetNext(&m_node);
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
