#include "game/stage/stage_model_objects.h"

#include "graphics/model/game_model_object.h"
#include "qmgl/core/memory_allocator.h"

namespace Stage {
namespace {

// The control table of a factory-made object's kind; null for any other.
const Graphics::ModelControlTable* ControlOf(const qmgl::CModelObject* model)
{
    const Graphics::ModelDrawCallbacks* callbacks = Graphics::GetModelDrawCallbacks(model);
    if (callbacks == nullptr || callbacks->getKind == nullptr)
        return nullptr;
    return Graphics::GetModelControlTable(callbacks->getKind(model));
}

const StageModelOperations kOperations = [] {
    StageModelOperations ops;
    ops.getBounds = [](const qmgl::CModelObject* model, Math::Vector4* min, Math::Vector4* max) {
        const Graphics::ModelControlTable* control = ControlOf(model);
        const Graphics::ModelBounds* bounds =
            control != nullptr ? control->getBounds(const_cast<qmgl::CModelObject*>(model)) : nullptr;
        *min = bounds != nullptr ? bounds->minimum : Math::Vector4{};
        *max = bounds != nullptr ? bounds->maximum : Math::Vector4{};
    };
    ops.update = [](qmgl::CModelObject* model, float dt) {
        if (const Graphics::ModelControlTable* control = ControlOf(model))
            control->update(model, dt);
    };
    // A placed model stands in its bind pose under the placement.
    ops.setWorldMatrix = [](qmgl::CModelObject* model, const Math::Matrix44& matrix) {
        if (const Graphics::ModelControlTable* control = ControlOf(model)) {
            control->setBindPose(model);
            control->updateWorldMatrices(model, &matrix);
        }
    };
    ops.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
        const Graphics::ModelControlTable* control = ControlOf(model);
        const Math::Matrix44* matrix = control != nullptr ? control->getJointMatrix(model, joint) : nullptr;
        if (matrix == nullptr)
            return false;
        *out = *matrix;
        return true;
    };
    ops.frameModel = [](qmgl::CModelObject* model) { return model; };
    ops.destroy = [](qmgl::CModelObject* model, qmgl::IMemoryAllocator* allocator) {
        Graphics::ModelObjectHandle handle{allocator, model, ControlOf(model)};
        if (handle.control != nullptr)
            Graphics::DestroyModelObject(&handle);
    };
    return ops;
}();

}  // namespace

bool CreateStageModelObject(StageModelHolder* out, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model,
                            qmgl::CTextureSet* texture)
{
    (void)texture;
    if (out == nullptr || allocator == nullptr || model == nullptr)
        return false;
    const Graphics::ModelObjectHandle handle = Graphics::CreateModelObject(allocator, model, nullptr, nullptr, nullptr);
    if (handle.object == nullptr)
        return false;
    out->allocator = handle.allocator;
    out->model = handle.object;
    out->operations = &kOperations;
    return true;
}

const StageModelOperations& GetStageModelObjectOperations()
{
    return kOperations;
}

}  // namespace Stage
