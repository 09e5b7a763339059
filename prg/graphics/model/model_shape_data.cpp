// Shape data of the game's model objects: SetShapeData, the shape drive and
// the remains of a released model's shape, let go once no frame reads them.
#include "graphics/model/model_shape_data.h"

#include "graphics/model/game_model_object.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/morph/morph_instance.h"
#include "system/resource/release_after_frames.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_setup_queue.h"

namespace Graphics {
namespace {

// The morph instance a model's shape gets: history frames and output
// copies of the GPU path (three frames may be in flight).
constexpr int32_t kShapeHistoryFrames = 3;
constexpr int32_t kShapeOutputCopies = 3;

// What a shape holds, given back: the copy's per-model buffer table goes
// back to the resource and the copy with it, then the instance and the
// resource are released. Consumes the references it is given.
void LetShapeGo(qmgl::CG1MModel* copy, qmgl::CMorphInstance* instance, qmgl::CG1HResource* shape)
{
    if (copy != nullptr) {
        if (instance != nullptr) {
            // Gives the copy's buffer table back and releases the copy.
            instance->DetachFromModel(copy);
        } else {
            copy->ReleaseReference();
        }
    }
    if (instance != nullptr)
        instance->ReleaseReference();
    if (shape != nullptr)
        shape->ReleaseReference();
}

// A released model's shape, let go by the update side's destruction pass:
// its memory (the instance, the copy and its buffer table) comes from the
// model's and the package's arenas, which belong to the update thread.
class ShapeDataRemains final : public System::NonGraphicsResource {
public:
    ShapeDataRemains(qmgl::CG1MModel* copy, qmgl::CMorphInstance* instance, qmgl::CG1HResource* shape)
        : NonGraphicsResource(nullptr), m_copy(copy), m_instance(instance), m_shape(shape)
    {
    }
    ~ShapeDataRemains() override { LetShapeGo(m_copy, m_instance, m_shape); }
    void Parse() override {}

private:
    qmgl::CG1MModel* m_copy;
    qmgl::CMorphInstance* m_instance;
    qmgl::CG1HResource* m_shape;
};

}  // namespace

qmgl::CG1MModel* SharedModelData(const qmgl::CModelObject* object, const GameModelState& state)
{
    if (state.modelDataCopy != nullptr && state.modelDataCopy->GetSource() != nullptr)
        return const_cast<qmgl::CG1MModel*>(state.modelDataCopy->GetSource());
    return object->modelData;
}

void ReleaseShapeDataNow(qmgl::CModelObject* object, GameModelState& state)
{
    if (state.modelDataCopy != nullptr && object->modelData == state.modelDataCopy)
        object->SetModelData(SharedModelData(object, state));
    LetShapeGo(state.modelDataCopy, state.shapeInstance, state.shapeData);
    state.modelDataCopy = nullptr;
    state.shapeInstance = nullptr;
    state.shapeData = nullptr;
}

void ReleaseShapeDataLater(GameModelState& state)
{
    qmgl::CG1MModel* copy = state.modelDataCopy;
    qmgl::CMorphInstance* instance = state.shapeInstance;
    qmgl::CG1HResource* shape = state.shapeData;
    state.modelDataCopy = nullptr;
    state.shapeInstance = nullptr;
    state.shapeData = nullptr;
    // Without a copy no frame draws anything of the shape.
    if (copy == nullptr || System::ResourceSetupQueue::GetInstance() == nullptr) {
        LetShapeGo(copy, instance, shape);
        return;
    }
    ShapeDataRemains* remains = System::NewResource<ShapeDataRemains>(copy, instance, shape);
    if (remains == nullptr) {
        LetShapeGo(copy, instance, shape);
        return;
    }
    // Every frame drawn before may still read the copy's buffers.
    System::ReleaseAfterFrames(remains);
}

void DriveShapeData(qmgl::CModelObject* object, const GameModelState& state, const ModelShapeAnimation& weights,
                    float time)
{
    if (state.shapeInstance == nullptr || object->modelData == nullptr)
        return;
    qmgl::S_G1M_BUFFER_TABLE* table = object->modelData->GetVertexBufferTable();
    if (weights.g2a != nullptr)
        state.shapeInstance->ApplyG2AWeights(table, weights.g2a, time);
    if (weights.g1a != nullptr)
        state.shapeInstance->ApplyG1AWeights(table, weights.g1a, time);
}

bool SetShapeData(qmgl::CModelObject* object, qmgl::CG1HResource* shape)
{
    GameModelState* state = GetGameModelState(object);
    if (state == nullptr)
        return false;
    // The model draws the shared data from now on; the previous copy goes
    // once the render side has passed it, since the frame being drawn may still read it.
    if (state->modelDataCopy != nullptr && object->modelData == state->modelDataCopy)
        object->SetModelData(SharedModelData(object, *state));
    ReleaseShapeDataLater(*state);
    if (shape == nullptr)
        return true;
    qmgl::CG1MModel* shared = object->modelData;
    if (shared == nullptr || state->allocator == nullptr)
        return false;
    qmgl::CMorphInstance* instance =
        qmgl::CMorphInstance::Create(shared, shape, qmgl::CGraphicsDevice::GetProcessDevice(), state->allocator,
                                     kShapeHistoryFrames, kShapeOutputCopies);
    if (instance == nullptr)
        return false;
    qmgl::CG1MModel* copy = instance->AttachToModel(shared);
    if (copy == nullptr) {
        instance->ReleaseReference();
        return false;
    }
    shape->AddReference();
    state->shapeData = shape;
    state->shapeInstance = instance;
    state->modelDataCopy = copy;
    object->SetModelData(copy);
    return true;
}

}  // namespace Graphics
