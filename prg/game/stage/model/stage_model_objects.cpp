#include "game/stage/model/stage_model_objects.h"

#include "character/model/factory_model_operations.h"
#include "character/model/model_release.h"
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

// The motion operations of the object's own kind (plain, facial, cloth).
const Graphics::ModelOperationTable* FactoryOperationsOf(qmgl::CModelObject* model)
{
    const Graphics::ModelDrawCallbacks* callbacks = Graphics::GetModelDrawCallbacks(model);
    if (callbacks == nullptr || callbacks->getKind == nullptr)
        return nullptr;
    return Graphics::GetFactoryModelOperations(callbacks->getKind(model));
}

// The tear-down a released object gets once no frame names it: its kind's
// own (the release then frees it to its allocator).
const Graphics::ModelOperationTable kStageModelRelease = [] {
    Graphics::ModelOperationTable t;
    t.release = [](qmgl::CModelObject* model) {
        if (const Graphics::ModelControlTable* control = ControlOf(model))
            control->destroy(model);
    };
    return t;
}();

// What a stage object's motion writes through: the operations of the
// model's kind, looked up by the model (one table serves every kind).
const Graphics::ModelOperationTable kStageMotionOperations = [] {
    Graphics::ModelOperationTable t;
    t.resetPose = [](qmgl::CModelObject* model) {
        if (const Graphics::ModelOperationTable* own = FactoryOperationsOf(model); own != nullptr && own->resetPose)
            own->resetPose(model);
    };
    t.blendMotions = [](qmgl::CModelObject* model, const qmgl::CG1AAnimation* source, const qmgl::CG1AAnimation* motion,
                        float sourceTime, float time, float weight, const uint8_t* mask) {
        if (const Graphics::ModelOperationTable* own = FactoryOperationsOf(model); own != nullptr && own->blendMotions)
            own->blendMotions(model, source, motion, sourceTime, time, weight, mask);
    };
    t.setMotion = [](qmgl::CModelObject* model, const qmgl::CG1AAnimation* motion, float time) {
        if (const Graphics::ModelOperationTable* own = FactoryOperationsOf(model); own != nullptr && own->setMotion)
            own->setMotion(model, motion, time);
    };
    return t;
}();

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
    // A frame starts from the bind pose, which the object's motion then
    // poses; the placement puts the posed joints under it. (Resetting in
    // the placement would undo the motion.)
    ops.prepareFrame = [](qmgl::CModelObject* model) {
        if (const Graphics::ModelControlTable* control = ControlOf(model))
            control->setBindPose(model);
    };
    ops.setWorldMatrix = [](qmgl::CModelObject* model, const Math::Matrix44& matrix) {
        if (const Graphics::ModelControlTable* control = ControlOf(model))
            control->updateWorldMatrices(model, &matrix);
    };
    ops.motion = &kStageMotionOperations;
    ops.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
        const Graphics::ModelControlTable* control = ControlOf(model);
        const Math::Matrix44* matrix = control != nullptr ? control->getJointMatrix(model, joint) : nullptr;
        if (matrix == nullptr)
            return false;
        *out = *matrix;
        return true;
    };
    ops.frameModel = [](qmgl::CModelObject* model) { return model; };
    // A stage goes with its zone in the middle of a scene, while the frames
    // in flight may still name its models: each waits them out.
    ops.destroy = [](qmgl::CModelObject* model, qmgl::IMemoryAllocator* allocator) {
        if (ControlOf(model) != nullptr)
            Character::ReleaseModelAfterFrames(allocator, model, &kStageModelRelease);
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
