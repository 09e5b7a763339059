// Item::Projectile: a scripted item a ghost throws at a target. Its model
// and behaviour script come from the load set of its item kind; its flight
// is the script's, started at the entry "SHOOT". While a script runs the
// Finder can capture the projectile through its target record; a captured
// projectile ends one update later.
//
// Without a load set or a script it has neither script nor target record:
// Shoot does nothing and it only follows the common item update until its
// owner goes.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "item/item_object.h"

namespace Item {

class ItemScript;
struct FragmentTarget;

class Projectile final : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;
    // The script entry a shot runs.
    static constexpr const char* kShootEntry = "SHOOT";
    static constexpr uint64_t kShootEntryLength = 5;
    // Owner state flags that hold the script's clock, and the one that ends it.
    static constexpr uint32_t kPauseFlags = 0x2 | 0x4;
    static constexpr uint32_t kEndFlag = 0x100;

    Projectile() = default;
    ~Projectile() override;
    Projectile(const Projectile&) = delete;
    Projectile& operator=(const Projectile&) = delete;

    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    void Detach(Character::CharacterObject* owner, ItemObject* item) override;
    bool Update(float dt, ItemObject* item) override;

    // Aims at the handle's character (not the projectile's own handle) and
    // its joint; -1 aims at the character's position.
    void SetTarget(const Character::CharacterHandle* target, int32_t joint);
    // Starts the script's shot with the argument; nothing without a script.
    void Shoot(int32_t argument);
    // Zero without a target.
    Math::Vector4 GetTargetPosition() const;

    Character::CharacterObject* GetTargetCharacter() const { return m_target.character; }
    const Character::CharacterHandle* GetTargetHandle() const { return &m_target; }
    int32_t GetTargetJoint() const { return m_targetJoint; }
    ItemScript* GetScript() const { return m_script; }
    FragmentTarget* GetTargetRecord() const { return m_targetRecord; }

private:
    void ReleaseScript();

    ItemScript* m_script = nullptr;
    qmgl::IMemoryAllocator* m_scriptAllocator = nullptr;
    Character::CharacterHandle m_target;
    int32_t m_targetJoint = -1;
    FragmentTarget* m_targetRecord = nullptr;
    ItemObject* m_item = nullptr;
};

}  // namespace Item
