// Item::ItemEntry: an item the registry owns, made around a work object
// (the item's behaviour): its key, the work with the allocator that made
// it, a type tag telling the work's class, a local-light handle and the
// flags word. Attach and Detach go to the work; Destroy destroys the work
// and the entry, each through its allocator.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/environment/light/local_light.h"
#include "item/player_items.h"
#include "qmgl/core/math/math_types.h"
#include "system/fade_timer.h"

namespace qmgl {
class IMemoryAllocator;
struct S_ALLOCATION_TAG;
}
namespace Character {
struct TransformSourceTable;
}

namespace Item {

// The type tag of an accentuate light's entry.
constexpr uint32_t kItemTypeTagAccentuateLight = 0x41434C54u;  // "ACLT"

class ItemWork {
public:
    virtual ~ItemWork() = default;
    virtual bool Attach(const Character::CharacterObject* owner, ItemObject* item);
    virtual void Detach(const Character::CharacterObject* owner, ItemObject* item);
};

struct ItemEntryKey {
    int32_t kind = 0;
    uint16_t word1 = 0;
    uint16_t word2 = 0;
};

class ItemEntry final : public ItemObject {
public:
    ItemEntry(const ItemEntryKey& key, ItemWork* work, qmgl::IMemoryAllocator* workAllocator, uint32_t typeTag,
              uint16_t flags);
    ~ItemEntry() override;

    // An entry from `allocator` (null when it has no memory; the work is
    // then the caller's to destroy).
    // `tag` null: the default tag.
    static ItemEntry* Create(qmgl::IMemoryAllocator* allocator, const ItemEntryKey& key, ItemWork* work,
                             qmgl::IMemoryAllocator* workAllocator, uint32_t typeTag, uint16_t flags,
                             const qmgl::S_ALLOCATION_TAG* tag = nullptr);

    bool Attach(const Character::CharacterObject* owner) override;
    void Detach(const Character::CharacterObject* owner) override;
    void Destroy() override;

    const ItemEntryKey& GetKey() const { return m_key; }
    ItemWork* GetWork() const { return m_work; }
    uint32_t GetTypeTag() const { return m_typeTag; }
    uint16_t GetFlags() const { return m_flags; }

    Game::Light::LocalLightHandle localLight;

    // What a character's prop or projectile carries besides (its creator
    // sets them). The transform table lets effects and sounds follow the
    // item as they follow a character; the model is none until the item's
    // resources hang one on.
    const Character::TransformSourceTable* transformTable = nullptr;
    Math::Matrix44 worldMatrix{};
    void* model = nullptr;
    const void* modelOps = nullptr;  // the model kind's Graphics::ModelOperationTable
    // Starts with no fade in force: weight 1.
    System::FadeTimer fade{-1.0f, -1.0f, 0.0f, 0.0f};
    float weights[2] = {1.0f, 1.0f};
    int32_t attachSlot = -1;
    uint8_t stateBytes[2] = {0, 1};

private:
    ItemEntryKey m_key;
    ItemWork* m_work;
    qmgl::IMemoryAllocator* m_workAllocator;
    qmgl::IMemoryAllocator* m_allocator = nullptr;  // set by Create
    uint32_t m_typeTag;
    uint16_t m_flags;
};

// The owner's entry with exactly this key, null when it has none.
ItemEntry* FindItemOfOwnerById(const ItemEntryKey& key, const Character::CharacterObject* owner);
// Lists the entry with the item manager (until it is destroyed); the first
// listed entry with exactly this key, null when none has it.
void ListItemEntry(ItemEntry* entry);
ItemEntry* FindItemById(const ItemEntryKey& key);

// Where the item code makes its entries (the game arena unless set; tests
// set another).
qmgl::IMemoryAllocator* GetItemEntryAllocator();
void SetItemEntryAllocator(qmgl::IMemoryAllocator* allocator);

}  // namespace Item
