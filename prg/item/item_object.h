// Item::ItemObject and Item::ItemWork: the record of one live item (key,
// world matrix, model, light and fade state, draw flags) and the base class
// of its behaviour. The item manager files items under their owners, runs
// their works' Update and Draw every frame and destroys them.
//
// An item and its work come from one allocator (recorded in the item): a
// work is destroyed by its destructor and freed through that allocator,
// never with `delete`. Works are found by class through the static type tag
// stored beside the work pointer (GetTypedWork), not run-time type info.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <new>
#include <utility>

#include "character/character_key.h"
#include "character/environment/local_light.h"
#include "qmgl/core/math/math_types.h"
#include "system/fade_timer.h"

namespace Character {
class CharacterObject;
struct TransformSourceTable;
}
namespace Graphics {
class RenderFrame;
struct ModelOperationTable;
}
namespace qmgl {
class CModelObject;
class IMemoryAllocator;
struct S_ALLOCATION_TAG;
}

namespace Item {

// The key category of items.
constexpr int16_t kItemKeyCategory = 4;

struct ItemKey {
    int32_t kind = 0;
    int16_t category = kItemKeyCategory;
    int16_t id = 0;

    // The key as keyed-object records carry it.
    Character::CharacterKey ToCharacterKey() const
    {
        return Character::CharacterKey{kind, category, static_cast<uint16_t>(id)};
    }
    // The key as the finders compare it.
    uint64_t Packed() const
    {
        return static_cast<uint32_t>(kind) | uint64_t{static_cast<uint16_t>(category)} << 32 |
               uint64_t{static_cast<uint16_t>(id)} << 48;
    }
};

// One static record per work class that can be looked up by type.
struct WorkTypeTag {
    const char* name;
};
// The tag of an item without a typed work.
extern const WorkTypeTag kDefaultWorkTag;

class ItemObject;

class ItemWork {
public:
    virtual ~ItemWork() = default;
    // After the item was filed under `owner`; what AddItem returns.
    virtual bool Attach(Character::CharacterObject* owner, ItemObject* item);
    // Before the item leaves `owner` for another.
    virtual void Detach(Character::CharacterObject* owner, ItemObject* item);
    // Base: DrawItemObject.
    virtual void Draw(Graphics::RenderFrame* frame, ItemObject* item);
    // Base: UpdateItemObject, then true; false asks for the item's end.
    virtual bool Update(float dt, ItemObject* item);
};

// The item's model: torn down by its operations' release, then freed
// through `allocator`. All null while the item has no model.
struct ItemModelHolder {
    qmgl::IMemoryAllocator* allocator = nullptr;
    qmgl::CModelObject* model = nullptr;
    const Graphics::ModelOperationTable* ops = nullptr;
};

struct TypedWorkRef {
    ItemWork* work = nullptr;
    const WorkTypeTag* tag = &kDefaultWorkTag;
};

class ItemObject {
public:
    explicit ItemObject(int32_t kind) : localLight(static_cast<uint32_t>(kind)) { key.kind = kind; }
    ItemObject(const ItemObject&) = delete;
    ItemObject& operator=(const ItemObject&) = delete;

    ItemKey key;
    Math::Matrix44 world{};
    ItemModelHolder model;
    ItemWork* work = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;  // owns the work and this record
    TypedWorkRef typedWork;
    Character::CharacterObject* owner = nullptr;
    Game::Light::LocalLightHandle localLight;
    System::FadeTimer fade{-1.0f, -1.0f, 0.0f, 0.0f};
    float mainPassAlpha = 1.0f;
    float forwardPassAlpha = 1.0f;
    uint8_t mainPass = 1;     // drawn in the main (deferred) pass
    uint8_t forwardPass = 1;  // drawn in the forward pass
    uint8_t shadow = 1;       // casts parallel- and point-light shadows
    int32_t effect = -1;
    uint8_t hiddenWhileRaised = 0;  // written by the owner's player update, not read here
    uint8_t spotShadow = 1;  // also casts spot-light shadows
    // The attachment interface: lets effects and sounds follow the item as
    // they follow a character (CreateItemObject sets GetItemAttachment()).
    const Character::TransformSourceTable* transformTable = nullptr;
};

// The item's work as T when its tag is T's (T::kTypeTag), else null.
template <class T>
T* GetTypedWork(const ItemObject* item)
{
    return item != nullptr && item->typedWork.tag == &T::kTypeTag ? static_cast<T*>(item->typedWork.work) : nullptr;
}

// A work not yet in an item: releasing a holder that still has one
// destroys it and frees it through the allocator.
class WorkHolder {
public:
    WorkHolder() = default;
    WorkHolder(ItemWork* work, qmgl::IMemoryAllocator* allocator) : m_work(work), m_allocator(allocator) {}
    ~WorkHolder() { Release(); }
    WorkHolder(const WorkHolder&) = delete;
    WorkHolder& operator=(const WorkHolder&) = delete;

    ItemWork* GetWork() const { return m_work; }
    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }
    // Hands the work over (the holder is empty afterwards).
    ItemWork* Take()
    {
        ItemWork* work = m_work;
        m_work = nullptr;
        return work;
    }
    void Release();
    // Releases the current work and holds `work` instead.
    void Reset(ItemWork* work, qmgl::IMemoryAllocator* allocator)
    {
        Release();
        m_work = work;
        m_allocator = allocator;
    }

private:
    ItemWork* m_work = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

// Allocates and constructs a T in `allocator`; an empty holder when that fails.
void* AllocateWorkMemory(qmgl::IMemoryAllocator* allocator, uint64_t size, uint64_t alignment);
template <class T, class... Args>
void MakeWork(WorkHolder* holder, qmgl::IMemoryAllocator* allocator, Args&&... args)
{
    holder->Release();
    if (void* memory = AllocateWorkMemory(allocator, sizeof(T), alignof(T)))
        holder->Reset(::new (memory) T(std::forward<Args>(args)...), allocator);
}

// A new item of `kind` around the holder's work, tagged `tag` and filed
// under `owner` (the work's Attach runs); null when the holder is empty,
// there is no item manager or the record cannot be allocated (the work is
// then released). The record is
// counted under `recordTag` (null: the default tag).
ItemObject* CreateItemObject(WorkHolder* holder, const WorkTypeTag& tag, int32_t kind, int16_t id,
                             Character::CharacterObject* owner, const qmgl::S_ALLOCATION_TAG* recordTag = nullptr);

// The standard draw and per-frame advance of an item (the base work's).
// The advance does nothing without a model; with one it advances the fade,
// resets the model's pose, places the model at the item's world matrix,
// advances the model by dt and then the local light.
void DrawItemObject(ItemObject* item, Graphics::RenderFrame* frame);
void UpdateItemObject(ItemObject* item, float dt);

}  // namespace Item
