// Item::Fragment: the work of one spirit fragment item, made from its spawn
// record and filed under the fragment owner. It keeps the record, links a handle on its target, counts the fragments
// alive, and carries the state and times its flight control runs on (the
// flight itself comes with the fragment controls; here the state stays
// where the owner sets it). Its aim-point record serves the Finder's
// fragment circles.
//
// States: 1 new, 2 and 5 gathered, 4 letting go, 0 finished.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "game/battle/fragment_spawn_desc.h"
#include "item/fragment_target.h"
#include "item/item_object.h"

namespace Item {

// The item kind under which fragments are filed.
constexpr int32_t kItemKindFragment = 4;

class Fragment final : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    // A fragment item from the game arena filed under `owner`, null when
    // the arena has no room.
    static Fragment* Create(const Game::Battle::FragmentSpawnDesc& desc, Character::CharacterObject* owner);
    // Fragments alive now.
    static int32_t GetLiveCount();
    // The fragment an item's work is, or null for an item of another work.
    static Fragment* FromItem(const ItemObject* item) { return GetTypedWork<Fragment>(item); }

    explicit Fragment(const Game::Battle::FragmentSpawnDesc& desc);
    ~Fragment() override;

    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    // The item this fragment is the work of (null before it is filed).
    ItemObject* GetItem() const { return m_item; }

    const Game::Battle::FragmentSpawnDesc& GetDesc() const { return m_desc; }
    Character::CharacterObject* GetTarget() const { return m_target.character; }
    int32_t GetTargetJoint() const { return m_desc.targetJoint; }
    void SetTargetJoint(int32_t joint) { m_desc.targetJoint = joint; }
    int32_t GetType() const { return m_desc.type; }
    void SetSpawnedGhost(Character::CharacterObject* ghost);
    Character::CharacterObject* GetSpawnedGhost() const { return m_spawnedGhost.character; }
    // Stay time not negative, and released or past stay + extra time.
    bool HasExpired() const;
    bool HasExpiredWithoutExtra() const;
    // A value for the flight control (the last one passed is kept).
    void PassControlValue(float value) { controlValue = value; }

    int32_t state = 1;
    bool release = false;
    float elapsed = 0.0f;
    float extraTime = 0.0f;
    float controlValue = 0.0f;
    bool hasModel = true;
    FragmentTarget aimPoint;

private:
    Game::Battle::FragmentSpawnDesc m_desc;
    Character::CharacterHandle m_target;
    Character::CharacterHandle m_spawnedGhost;
    ItemObject* m_item = nullptr;
};

}  // namespace Item
