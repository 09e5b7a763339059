#include "item/item_object.h"

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_reference.h"
#include "graphics/frame/render_frame.h"
#include "item/item_attachment.h"
#include "item/item_manager.h"
#include "qmgl/model/light_set.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {
namespace {

// Two 32-byte, two 64-byte, one 96-byte and one 48-byte light, the ambient record.
constexpr uint32_t kItemLightSetDescriptor = 0x9122;

// The model's record for this frame gets the light set and alpha; it is
// queued with the model (null when the model kind has no records).
Graphics::ModelFrameRecord* PrepareItemRecord(const ItemObject& item, Graphics::RenderFrame* frame,
                                              qmgl::CLightSet* lights, float alpha)
{
    const Graphics::ModelOperationTable* ops = item.model.ops;
    Graphics::ModelFrameRecord* record =
        ops != nullptr && ops->getDrawRecord != nullptr ? ops->getDrawRecord(item.model.model, frame) : nullptr;
    if (record == nullptr)
        return nullptr;
    record->lightSet = lights;
    record->opacity = alpha;
    return record;
}

}  // namespace

const WorkTypeTag kDefaultWorkTag{"default"};

bool ItemWork::Attach(Character::CharacterObject*, ItemObject*) { return true; }
void ItemWork::Detach(Character::CharacterObject*, ItemObject*) {}
void ItemWork::Draw(Graphics::RenderFrame* frame, ItemObject* item) { DrawItemObject(item, frame); }
bool ItemWork::Update(float dt, ItemObject* item)
{
    UpdateItemObject(item, dt);
    return true;
}

void WorkHolder::Release()
{
    if (m_work != nullptr && m_allocator != nullptr) {
        m_work->~ItemWork();
        m_allocator->Free(m_work);
    }
    m_work = nullptr;
}

void* AllocateWorkMemory(qmgl::IMemoryAllocator* allocator, uint64_t size, uint64_t alignment)
{
    return allocator != nullptr ? allocator->AllocateAligned(size, alignment, &qmgl::kDefaultTag) : nullptr;
}

ItemObject* CreateItemObject(WorkHolder* holder, const WorkTypeTag& tag, int32_t kind, int16_t id,
                             Character::CharacterObject* owner, const qmgl::S_ALLOCATION_TAG* recordTag)
{
    if (holder == nullptr || holder->GetWork() == nullptr)
        return nullptr;
    // Only the manager's list ever destroys an item: without it the item
    // would live on, owned by nobody.
    if (!IsItemManagerCreated()) {
        holder->Release();
        return nullptr;
    }
    qmgl::IMemoryAllocator* allocator = holder->GetAllocator();
    void* memory = allocator != nullptr ? allocator->AllocateAligned(sizeof(ItemObject), alignof(ItemObject),
                                                                     recordTag != nullptr ? recordTag : &qmgl::kDefaultTag)
                                        : nullptr;
    if (memory == nullptr) {
        holder->Release();
        return nullptr;
    }
    auto* item = ::new (memory) ItemObject(kind);
    item->key.id = id;
    item->work = holder->Take();
    item->allocator = allocator;
    item->typedWork = TypedWorkRef{item->work, &tag};
    item->transformTable = &GetItemAttachment();
    AddItem(item, owner);
    return item;
}

void DrawItemObject(ItemObject* item, Graphics::RenderFrame* frame)
{
    if (item == nullptr || frame == nullptr || item->model.model == nullptr)
        return;
    qmgl::CModelObject* model = item->model.model;
    float w = item->fade.GetWeight() * item->forwardPassAlpha;
    if (!(w > 0.0f))
        return;
    uint32_t descriptor = kItemLightSetDescriptor;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &frame->GetAllocator());
    if (lights != nullptr) {
        lights->SetMode(0);
        item->localLight.Apply(item->world, lights);
    }
    const Character::CharacterObject* owner = item->owner;
    const bool overridden = owner != nullptr && owner->figureFlag != 0;
    if (overridden)
        w = owner->figureOpacity;
    if (owner != nullptr &&
        (Character::GetCharacterTraits(static_cast<uint32_t>(owner->GetType())) & Character::kTraitSpectral) != 0) {
        // A ghost's items are drawn with it, as ghosts, or not at all.
        if (item->mainPass == 0)
            return;
        if (item->model.ops != nullptr && item->model.ops->setModelMatrix != nullptr)
            item->model.ops->setModelMatrix(model, owner->GetWorldMatrix());
        frame->QueueGhostModel(model, PrepareItemRecord(*item, frame, lights, w));
        return;
    }
    if (item->shadow != 0) {
        frame->modelQueues[Graphics::kExtraShadowQueue].push_back(model);
        if (item->spotShadow != 0)
            frame->modelQueues[Graphics::kContactShadowQueue].push_back(model);
    }
    if (item->forwardPass != 0) {
        frame->QueueForwardModel(model, PrepareItemRecord(*item, frame, lights, w));
    }
    const float m = overridden ? owner->figureOpacity : item->fade.GetWeight() * item->mainPassAlpha;
    if (m > 0.0f && item->mainPass != 0) {
        frame->QueueModel(model, PrepareItemRecord(*item, frame, lights, m));
    }
}

void UpdateItemObject(ItemObject* item, float dt)
{
    if (item == nullptr || item->model.model == nullptr)
        return;
    item->fade.Update(dt);
    qmgl::CModelObject* model = item->model.model;
    if (const Graphics::ModelOperationTable* ops = item->model.ops; ops != nullptr) {
        // Items play no motions: their pose is the model's own.
        if (ops->resetPose != nullptr)
            ops->resetPose(model);
        if (ops->setModelMatrix != nullptr)
            ops->setModelMatrix(model, item->world);
        if (ops->advance != nullptr)
            ops->advance(model, dt);
    }
    item->localLight.Update(dt);
}

}  // namespace Item
