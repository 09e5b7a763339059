// The items a character carries, as far as the player object reads and
// writes them: the flashlight, the Finder's camera item and the spiritual
// light. Items register with their owner; the player object collects the
// owner's items every frame and sets their display state. The item system
// proper (item kinds, resources, drawing) comes later and keeps these names.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Item {

// The item kind of the flashlight.
constexpr int32_t kItemKindFlashLight = 3;

class ItemObject {
public:
    explicit ItemObject(int32_t kind) : m_kind(kind) {}
    virtual ~ItemObject();
    ItemObject(const ItemObject&) = delete;
    ItemObject& operator=(const ItemObject&) = delete;

    int32_t GetKind() const { return m_kind; }

    // Called when the item is filed under an owner (true: attached) and
    // when it leaves one; nothing by default.
    virtual bool Attach(const Character::CharacterObject* owner);
    virtual void Detach(const Character::CharacterObject* owner);
    // Releasing the owner's items: an item the registry does not own only
    // leaves the list.
    virtual void Destroy();

    // Hidden while the owner's Finder is raised.
    bool hiddenWhileRaised = false;
    // The three visibility bytes (model, light, effect).
    uint8_t visible[3] = {1, 1, 1};

private:
    int32_t m_kind;
};

class FlashLight : public ItemObject {
public:
    FlashLight() : ItemObject(kItemKindFlashLight) {}
    // The light's resources are in place.
    bool IsReady() const { return ready; }

    bool ready = true;
    bool shown = false;
    bool lit = false;
    bool raised = false;
    bool cameraLook = false;
};

// The Finder's camera as the player holds it while the Finder is down.
class SpiritualCamera : public ItemObject {
public:
    explicit SpiritualCamera(int32_t kind = 0) : ItemObject(kind) {}
};

class SpiritualLight : public ItemObject {
public:
    explicit SpiritualLight(int32_t kind = 0) : ItemObject(kind) {}

    bool charged = false;
};

// An item joins its owner's list (in order) until it is removed; both are
// no-ops for a null item.
void RegisterItem(ItemObject* item, const Character::CharacterObject* owner);
void UnregisterItem(ItemObject* item);
// Writes up to `capacity` items of the owner in registration order and
// returns how many were written.
int32_t CollectItemsOfOwner(const Character::CharacterObject* owner, ItemObject** out, int32_t capacity);
int32_t CountItemsOfOwner(const Character::CharacterObject* owner);
// The owner an item is filed under (null for none or an unfiled item).
const Character::CharacterObject* FindItemOwner(const ItemObject* item);
bool IsItemRegistered(const ItemObject* item);

// Files the item under the owner (after its other items) and attaches it:
// the result of Attach; false for a null item.
bool AddItem(ItemObject* item, const Character::CharacterObject* owner);
// Moves a filed item to a new owner: detached from the old one and taken
// out, then filed and attached as AddItem does (also when it was not filed).
bool SetItemOwner(ItemObject* item, const Character::CharacterObject* owner);
// Destroys the item (ItemObject::Destroy) when it is filed under the owner;
// false, nothing done, otherwise.
bool DestroyItemOfOwner(const Character::CharacterObject* owner, ItemObject* item);
// Destroys every item of the owner (ItemObject::Destroy), in filing order.
void ReleaseItemsOfCharacter(const Character::CharacterObject* owner);

}  // namespace Item
