#include "item/item_object.h"

#include "item/item_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {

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
                             Character::CharacterObject* owner)
{
    if (holder == nullptr || holder->GetWork() == nullptr)
        return nullptr;
    qmgl::IMemoryAllocator* allocator = holder->GetAllocator();
    void* memory = AllocateWorkMemory(allocator, sizeof(ItemObject), alignof(ItemObject));
    if (memory == nullptr) {
        holder->Release();
        return nullptr;
    }
    auto* item = ::new (memory) ItemObject(kind);
    item->key.id = id;
    item->work = holder->Take();
    item->allocator = allocator;
    item->typedWork = TypedWorkRef{item->work, &tag};
    AddItem(item, owner);
    return item;
}

void DrawItemObject(ItemObject* item, Graphics::RenderFrame*)
{
    // Items get their draw once they carry models; a modelless item draws nothing.
    if (item == nullptr || item->model.model == nullptr)
        return;
}

void UpdateItemObject(ItemObject* item, float dt)
{
    if (item == nullptr || item->model.model == nullptr)
        return;
    item->fade.Update(dt);
    item->localLight.Update(dt);
}

}  // namespace Item
