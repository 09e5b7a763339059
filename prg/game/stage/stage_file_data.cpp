#include "game/stage/stage_file_data.h"

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "system/loadset/load_set_files.h"
#include "system/resource/graphics_setup_context.h"

namespace Stage {

StageObjectFileData::StageObjectFileData(const char* path, qmgl::IMemoryAllocator* allocator,
                                         StageObjectFileData* earlier)
    : FileBackedResource<System::GraphicsResource>(path, allocator), m_earlier(earlier)
{
    ownAllocator = true;
    if (m_earlier != nullptr)
        qmgl::CSafeResource::AddRef(m_earlier);
}

StageObjectFileData::~StageObjectFileData()
{
    DropEarlier();
}

void StageObjectFileData::DropEarlier()
{
    if (m_earlier == nullptr)
        return;
    // The earlier file's node must not keep a link into this one.
    if (m_earlier->m_node.GetNext() == &m_node)
        m_earlier->m_node.SetNext(nullptr);
    StageObjectFileData* earlier = m_earlier;
    m_earlier = nullptr;
    qmgl::CSafeResource::Release(earlier);
}

void StageObjectFileData::Parse(System::GraphicsSetupContext*)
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

ModelPackageFileData::~ModelPackageFileData()
{
    if (m_builtInto != nullptr) {
        // The node must not read the array once it is freed below.
        StageModelNode& node = m_builtInto->GetNode();
        if (node.GetPairs() == m_models.pairs)
            node.SetModelArray(nullptr, 0, nullptr, nullptr);
    }
    StageModelNode::ReleaseModels(m_models);
    if (m_builtInto != nullptr)
        qmgl::CSafeResource::Release(m_builtInto);
}

void ModelPackageFileData::Parse(System::GraphicsSetupContext* renderer)
{
    graphics_data_builder builder(renderer != nullptr ? renderer->GetDevice() : nullptr,
                                  renderer != nullptr ? renderer->GetModelDrawContext() : nullptr, m_allocator);
    Build(&builder);
}

void ModelPackageFileData::Build(StageModelDataResource::graphics_data_builder* builder)
{
    auto* objects = m_stageObjects != nullptr ? static_cast<StageObjectFileData*>(m_stageObjects->jobObject) : nullptr;
    if (objects == nullptr || !objects->IsSetUp() || objects->IsFailed()) {
        FreeImage();
        return;
    }
    if (TakeImage())
        objects->GetNode().BuildModels(image, size, builder, m_allocator);
    FreeImage();
    const StageModelNode::OwnedModels taken = objects->GetNode().TakeModelArray();
    if (taken.pairs != nullptr) {
        StageModelNode::ReleaseModels(m_models);
        m_models = taken;
        if (m_builtInto != objects) {
            qmgl::CSafeResource::AddRef(objects);
            if (m_builtInto != nullptr)
                qmgl::CSafeResource::Release(m_builtInto);
            m_builtInto = objects;
        }
    }
}

qmgl::CG1MModel* ModelPackageFileData::graphics_data_builder::BuildModel(const uint8_t* data, uint64_t size)
{
    if (m_device == nullptr)
        return nullptr;
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, m_device, m_allocator, nullptr);
    if (model != nullptr && m_drawContext != nullptr)
        m_drawContext->BindModelShaders(model, false);
    return model;
}

qmgl::CTextureSet* ModelPackageFileData::graphics_data_builder::BuildTexture(const uint8_t* data, uint64_t size)
{
    if (m_device == nullptr)
        return nullptr;
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    return m_device->CreateTextureFromG1T(&stream);
}

}  // namespace Stage
