// Puts search targets into the world for a test, so that the search
// object's Update lists them: enemy characters (state bits 4 and 15, hit
// points, an act mode), the ghost-target character (bit 26), searchable
// hint points and projectile items, each at a position. The arenas and the
// character manager are the test's; the rig makes its item manager when
// the first projectile is asked for. Everything it made goes when it ends,
// and the search object's list with it.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/story/search/search_object.h"
#include "item/item_object.h"
#include "item/battle/projectile.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace testsupport {

class SearchTargetRig {
public:
    // Character types of the targets the rig makes.
    static constexpr int32_t kEnemyType = 20;
    static constexpr int32_t kGhostTargetType = 21;
    // The item kind of the projectiles.
    static constexpr int32_t kProjectileKind = 40;

    SearchTargetRig() = default;
    ~SearchTargetRig() { Clear(); }
    SearchTargetRig(const SearchTargetRig&) = delete;
    SearchTargetRig& operator=(const SearchTargetRig&) = delete;

    // An enemy in act mode `actMode` (2 blocks the player's search, 1 alerts).
    Character::CharacterObject* AddEnemy(const Math::Vector4& position, int32_t actMode = 0)
    {
        Character::CharacterObject* c = MakeCharacter(kEnemyType, position);
        if (c != nullptr) {
            c->flags |= Character::kCharacterFlagIsEnemy | Character::kCharacterFlagSearchable;
            c->hitPoints = 100;
            c->sneakMode = actMode;
        }
        return c;
    }
    Character::CharacterObject* AddGhostTarget(const Math::Vector4& position)
    {
        Character::CharacterObject* c = MakeCharacter(kGhostTargetType, position);
        if (c != nullptr)
            c->flags |= Character::kCharacterFlagPhotoEventSubject;
        return c;
    }
    // Listed while a player character exists and the hint gate is open.
    Game::HintSubject::HintPoint* AddHint(int32_t id, const Math::Vector4& position, float range = 100000.0f)
    {
        Game::HintSubject::HintPointManager* hints = Game::HintSubject::HintPointManager::GetInstance();
        hints->AddHint(id, position);
        Game::HintSubject::HintPoint* hint = hints->Find(id);
        if (hint != nullptr) {
            hint->searchable = 1;
            hint->searchRange = range;
            m_hints = true;
        }
        return hint;
    }
    Item::ItemObject* AddProjectile(const Math::Vector4& position)
    {
        if (m_items == nullptr)
            m_items = std::make_unique<ItemManagerScope>();
        Item::ItemObject* item = MakeItem<Item::Projectile>(System::get_game_allocator(), kProjectileKind,
                                                            m_nextItemId++, nullptr, Item::Projectile::kTypeTag);
        if (item != nullptr)
            item->world.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
        return item;
    }
    // The key a target's record carries.
    static Character::CharacterKey KeyOf(const Item::ItemObject* item)
    {
        return item->key.ToCharacterKey();
    }

    static void Update(const qmgl::CCamera* view) { Game::SearchObject::Update(view); }

    // Releases what the rig made; the search object's list goes too.
    void Clear()
    {
        Game::SearchObject::Destroy();
        for (Character::CharacterObject* c : m_characters)
            Character::CharacterManager::ReleaseCharacter(c);
        m_characters.clear();
        m_items.reset();
        if (m_hints)
            Game::HintSubject::HintPointManager::GetInstance()->Clear();
        m_hints = false;
    }
    // A projectile gone.
    static void RemoveProjectile(Item::ItemObject* item) { Item::RemoveItem(nullptr, item); }
    // One target gone (a character the rig made).
    void Remove(Character::CharacterObject* c)
    {
        for (auto at = m_characters.begin(); at != m_characters.end(); ++at) {
            if (*at == c) {
                m_characters.erase(at);
                Character::CharacterManager::ReleaseCharacter(c);
                return;
            }
        }
    }

private:

    Character::CharacterObject* MakeCharacter(int32_t type, const Math::Vector4& position)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, m_nextId++, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        // Only the rig's own bits count.
        c->flags = 0;
        Character::CharacterObject::SetPosition(c, Math::Vector4{position.x, position.y, position.z, 1.0f});
        m_characters.push_back(c);
        return c;
    }

    std::vector<Character::CharacterObject*> m_characters;
    std::unique_ptr<ItemManagerScope> m_items;
    bool m_hints = false;
    uint16_t m_nextId = 100;
    int16_t m_nextItemId = 1;
};

}  // namespace testsupport
