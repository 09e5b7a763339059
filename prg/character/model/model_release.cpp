#include "character/model/model_release.h"

#include "graphics/model/model_operation_table.h"
#include "qmgl/core/memory_allocator.h"
#include "system/resource/release_after_frames.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_setup_queue.h"

namespace Character {
namespace {

void ReleaseModelNow(qmgl::IMemoryAllocator* allocator, void* model, const void* operations)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(operations);
    if (ops != nullptr && ops->release != nullptr)
        ops->release(static_cast<qmgl::CModelObject*>(model));
    if (allocator != nullptr)
        allocator->Free(model);
}

// The model itself, torn down by the update side's destruction pass.
class ModelRemains final : public System::NonGraphicsResource {
public:
    ModelRemains(qmgl::IMemoryAllocator* allocator, void* model, const void* operations)
        : NonGraphicsResource(nullptr), m_modelAllocator(allocator), m_model(model), m_operations(operations)
    {
    }
    ~ModelRemains() override { ReleaseModelNow(m_modelAllocator, m_model, m_operations); }
    void Parse() override {}

private:
    qmgl::IMemoryAllocator* m_modelAllocator;
    void* m_model;
    const void* m_operations;
};

}  // namespace

void ReleaseModelAfterFrames(qmgl::IMemoryAllocator* allocator, void* model, const void* operations)
{
    if (model == nullptr)
        return;
    if (System::ResourceSetupQueue::GetInstance() == nullptr) {
        ReleaseModelNow(allocator, model, operations);
        return;
    }
    ModelRemains* remains = System::NewResource<ModelRemains>(allocator, model, operations);
    if (remains == nullptr) {
        // Only a record this pass filled can still name it when drawn: every
        // record is handed over filled anew, or without models when its pass
        // did not update.
        ReleaseModelNow(allocator, model, operations);
        return;
    }
    System::ReleaseAfterFrames(remains);
}

}  // namespace Character
