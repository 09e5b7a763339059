// SetupModel: the steps, in order.
// 1. Store the model data and the variant.
// 2. The texture option's value into every parameter of the entry's list.
// 3. Size the attached models and their part flags (all shown) to the
//    entry's attachment count.
// 4. The main model from the entry; a different object from the held one
//    replaces it (the held one torn down and freed once no frame in
//    flight names it). The character's joint
//    buffer binds to a factory-made main model.
// 5. Attachment i from entry variant + 1 + i, with the main model as its
//    skeleton, the same way.
// 6. The bounding box of the main model's joints, made not empty.
// 7. The boot model table hides the parts it lists for the type.
#include "character/model/character_model_setup.h"

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/model/factory_model_operations.h"
#include "character/model/model_joints.h"
#include "character/model/model_release.h"
#include "character/model/package_model_data.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "system/memory/arenas.h"
#include "character/option/option_manager.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/memory_allocator.h"

namespace Character {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kCharacterModelTag{48, 0};

bool IsFactoryOperations(const Graphics::ModelOperationTable* operations)
{
    for (int32_t kind = 0; kind < 4; ++kind) {
        if (operations != nullptr && operations == Graphics::GetFactoryModelOperations(kind))
            return true;
    }
    return false;
}

// The factory's models: the resource is the model data, the creation
// parameters its expression data. The held model is answered again while
// it shows the same model data.
Graphics::ModelReference CreateFactoryModel(const ModelSource& source, const Graphics::ModelReference& current)
{
    auto* data = static_cast<qmgl::CG1MModel*>(const_cast<void*>(source.resource));
    if (current.model != nullptr && IsFactoryOperations(current.operations) && current.model->modelData == data)
        return current;
    const qmgl::CG1MModel* skeleton =
        source.skeleton != nullptr && source.skeleton->model != nullptr ? source.skeleton->model->modelData : nullptr;
    auto* expression = static_cast<qmgl::CExpressionResource*>(const_cast<void*>(source.creationParameters));
    const Graphics::ModelObjectHandle made =
        Graphics::CreateModelObject(System::get_character_allocator(), data, &kCharacterModelTag, expression, skeleton);
    return Graphics::MakeFactoryModelReference(made);
}

ModelCreateFunction g_modelCreate = &CreateFactoryModel;

// The character's pose (its joint buffer) is laid out for its main factory
// model, which takes it at every hand-over; a buffer left on a main model
// that was replaced lets go of it.
void FollowMainModel(CharacterObject& character, const qmgl::CModelObject* previous, const Graphics::ModelReference& main)
{
    qmgl::CJointBuffer& buffer = character.jointBuffer;
    if (main.model != nullptr && IsFactoryOperations(main.operations)) {
        if (buffer.GetModel() != main.model)
            character.motion.BindSkeleton(main.model);
    } else if (buffer.GetModel() != nullptr && buffer.GetModel() == previous && previous != main.model) {
        buffer.Release();
    }
}

Graphics::ModelReference MakeModel(const ModelSource& source, const Graphics::ModelReference& current)
{
    if (source.resource == nullptr)
        return Graphics::ModelReference{};
    return g_modelCreate(source, current);
}

// Puts `made` in a slot holding `held`, tearing `held` down when it is
// another object.
void PlaceModel(qmgl::IMemoryAllocator*& allocator, void*& model, const void*& operations,
                const Graphics::ModelReference& made)
{
    if (made.model == model)
        return;
    // A frame still in flight may name the held model.
    ReleaseModelAfterFrames(allocator, model, operations);
    allocator = made.allocator;
    model = made.model;
    operations = made.operations;
}

// The box of the main model's joints, maximum first, w 0, not empty.
void ComputeBounds(CharacterObject& character)
{
    Math::Vector4 low{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 high{0.0f, 0.0f, 0.0f, 0.0f};
    ComputeModelJointBounds(ModelOf(character), &low, &high);
    qmgl::CCollisionAabb box{high, low};
    box.EnsureNonEmpty();
    character.boundsMax = Math::Vector4{box.max.x, box.max.y, box.max.z, 0.0f};
    character.boundsMin = Math::Vector4{box.min.x, box.min.y, box.min.z, 0.0f};
}

float TextureOptionValue()
{
    const Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    return options != nullptr ? options->GetTextureValue() : 0.0f;
}

}  // namespace

void SetModelCreateFunction(ModelCreateFunction create)
{
    g_modelCreate = create != nullptr ? create : &CreateFactoryModel;
}

void SetupModel(CharacterObject* character, const CharacterModelData* data, int64_t variant)
{
    // The entry and its attachments are read only inside the table.
    if (character == nullptr || data == nullptr || data->entries == nullptr || variant < 0 ||
        variant >= data->entryCount)
        return;
    character->modelData = data;
    character->modelVariant = variant;
    const CharacterModelEntry& entry = data->entries[variant];

    if (CharacterModelParameterList* list = entry.parameterList) {
        const float value = TextureOptionValue();
        for (int32_t i = 0; list->entries != nullptr && i < list->count; ++i) {
            list->entries[i].value = value;
            list->entries[i].apply = true;
        }
    }

    const size_t count = entry.attachmentCount > 0 ? static_cast<size_t>(entry.attachmentCount) : 0;
    for (size_t i = count; i < character->attachedModels.size(); ++i) {
        AttachedModel& gone = character->attachedModels[i];
        ReleaseModelAfterFrames(gone.allocator, gone.model, gone.operations);
    }
    character->attachedModels.resize(count);
    character->partVisible.assign(count, 1);

    const Graphics::ModelReference held = ModelOf(*character);
    const ModelSource mainSource{entry.resource, entry.creationParameters, entry.parameterList, nullptr};
    PlaceModel(character->modelAllocator, character->model, character->modelOps, MakeModel(mainSource, held));
    const Graphics::ModelReference main = ModelOf(*character);
    FollowMainModel(*character, held.model, main);

    for (size_t i = 0; i < count; ++i) {
        AttachedModel& slot = character->attachedModels[i];
        const int64_t at = variant + 1 + static_cast<int64_t>(i);
        Graphics::ModelReference made;
        if (at < data->entryCount) {
            const CharacterModelEntry& attached = data->entries[at];
            const ModelSource source{attached.resource, attached.creationParameters, entry.parameterList, &main};
            const Graphics::ModelReference current{
                slot.allocator, static_cast<qmgl::CModelObject*>(slot.model),
                static_cast<const Graphics::ModelOperationTable*>(slot.operations)};
            made = MakeModel(source, current);
        }
        PlaceModel(slot.allocator, slot.model, slot.operations, made);
    }

    ComputeBounds(*character);
    character->ApplyModelInfo();
}

void ReleaseCharacterModels(CharacterObject* character)
{
    if (character == nullptr)
        return;
    for (size_t i = character->attachedModels.size(); i-- > 0;) {
        AttachedModel& slot = character->attachedModels[i];
        if (slot.allocator != nullptr)
            ReleaseModelAfterFrames(slot.allocator, slot.model, slot.operations);
    }
    character->attachedModels.clear();
    character->partVisible.clear();
    if (character->jointBuffer.GetModel() == character->model)
        character->jointBuffer.Release();
    if (character->modelAllocator != nullptr)
        ReleaseModelAfterFrames(character->modelAllocator, character->model, character->modelOps);
    character->model = nullptr;
    character->modelOps = nullptr;
    character->modelAllocator = nullptr;
    if (ReleaseOwnedModelData(character->modelData))
        character->modelData = nullptr;
}

void SetModelData(CharacterObject* character, const void* motionTableRecord)
{
    if (character != nullptr)
        character->motionTable = motionTableRecord;
}

void SetSubModels(CharacterObject* character, const void* first, const void* second)
{
    if (character == nullptr)
        return;
    character->subModelData1 = first;
    character->subModelData2 = second;
}

}  // namespace Character
