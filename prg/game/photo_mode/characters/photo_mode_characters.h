// Game::PhotoMode::PhotoModeCharacters: everything photo mode does to
// characters. On SetUp it takes over the drawing of every character in the
// scene and the player and companion themselves, and fills six slots: slot
// 0 the player's, NPC slots 0-4 for characters chosen from the list (NPC
// slot 0 starting with the companion). Each frame (Update) it runs every
// slot's loading state machine and fades slots and scene characters by the
// camera visibility test; MoveSlot moves and turns the selected slot from
// the sticks. Restore releases every copy, puts the player and companion
// back where they stood and gives the scene's characters back their own
// drawing. The controller owns it by value.
//
// Indices: NPC slots 0-4; an index outside does nothing (and answers null
// or false).
//
// Thread rules: update thread only. Loading is asynchronous in the banks;
// this only polls their state each frame.
#pragma once
#include <cstdint>
#include <vector>

#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}

namespace Game::PhotoMode {

// A character of the scene that photo mode fades but does not pose.
struct PhotoSceneCharacter {
    Character::CharacterObject* character = nullptr;
    uint8_t shown = 0;
    uint8_t hasVisibilityRow = 0;
    // The draw bits (drawn, visible pair) at entry, given back at exit.
    uint32_t entryDrawFlags = 0;
    // Whether its items were last set visible (1), hidden (0) or not yet (-1).
    int8_t itemsVisible = -1;
    float hideAngle = 0.0f;
    float coneAngle = 0.0f;
    int32_t characterId = kNoCharacterId;
};

// How many slots share a character load set, and what was requested for it.
struct PhotoLoadSetUse {
    int32_t characterId = kNoCharacterId;
    int32_t count = 0;
    std::vector<int32_t> loadSets;
};

class PhotoModeCharacters {
public:
    static constexpr int32_t kNpcSlotCount = 5;
    // heldItemBankState values.
    static constexpr int32_t kHeldItemsNotSetUp = -1;
    static constexpr int32_t kHeldItemsWaitRelease = 0;
    static constexpr int32_t kHeldItemsLoading = 1;
    static constexpr int32_t kHeldItemsReady = 2;

    PhotoModeCharacters();
    PhotoModeCharacters(const PhotoModeCharacters&) = delete;
    PhotoModeCharacters& operator=(const PhotoModeCharacters&) = delete;

    // At every entry: takes over the player, the companion and the scene.
    void SetUp();
    // At every exit: gives everything back.
    void Restore();
    // One frame: the slots' state machines and every fade.
    void Update(float step);
    // Moves and turns slot 0 (`npc` false, index 0) or NPC slot `index`.
    void MoveSlot(float step, int32_t index, bool npc);
    // Puts `characterType` (0 = none) into NPC slot `index`.
    void SetNpc(int32_t index, int32_t characterType);
    // False when every slot is Empty or Running.
    bool IsAnyNpcLoading() const;
    void SetSceneCharactersShown(bool shown);
    // Frees what the slots and lists hold without touching the world
    // (Restore has run before).
    void Destroy();

    // The slots the menu works on; null outside (slot 0: index 0 only).
    PhotoModeCharacterSlot* GetPlayerSlot() { return &m_playerSlot; }
    PhotoModeCharacterSlot* GetNpcSlot(int32_t index);
    const PhotoModeCharacterSlot* GetNpcSlot(int32_t index) const;
    PhotoModeCharacterSlot* GetSlot(int32_t index, bool npc);
    // The type NPC slot `index` holds, 0 when empty or outside.
    int32_t GetNpcType(int32_t index) const;

    Character::CharacterObject* GetPlayer() const { return m_player; }
    Character::CharacterObject* GetCompanion() const { return m_companion; }
    bool IsSlowMove() const { return m_slowMove != 0; }
    float GetTurnSpeed() const { return m_turnSpeed; }
    int32_t GetHeldItemBankState() const { return m_heldItemBankState; }
    const std::vector<PhotoSceneCharacter>& GetSceneCharacters() const { return m_sceneCharacters; }
    const std::vector<PhotoLoadSetUse>& GetLoadSetUses() const { return m_loadSetUses; }
    const std::vector<int32_t>& GetHeldItemLoadSets() const { return m_heldItemLoadSets; }
    const std::vector<Item::ItemObject*>& GetPlayerItems() const { return m_playerItems; }
    const std::vector<Item::ItemObject*>& GetCompanionItems() const { return m_companionItems; }
    const Math::Matrix44& GetPlayerPlacement() const { return m_playerPlacement; }
    const Math::Matrix44& GetCompanionPlacement() const { return m_companionPlacement; }
    const PhotoCameraView& GetCameraView() const { return m_view; }

private:
    friend class PhotoModeCharacterSlot;

    // The player's type, or one of the scene's other characters' (their
    // load sets are loaded by others: a slot of such a type counts no use).
    bool IsSharedType(int32_t type) const;
    bool IsSceneType(int32_t type) const;
    void AddLoadSetUse(int32_t characterId, const std::vector<int32_t>& loadSets);
    // One user less; the last one releases the record's load sets.
    void DropLoadSetUse(int32_t characterId);
    bool HasLoadSetUse(int32_t characterId) const;
    // Another NPC slot, not Evicted, holds a type 30-34.
    bool OtherNpcHoldsExclusiveType(const PhotoModeCharacterSlot* slot) const;
    // Another NPC slot is neither Empty nor Running.
    bool OtherNpcLoading(const PhotoModeCharacterSlot* slot) const;
    bool AnyNpcIn(int32_t state) const;
    // The player's or companion's wet look for a new copy of their type.
    void GiveWetLook(PhotoModeCharacterSlot* slot);
    void UpdateHeldItemBank();
    void UpdateSceneCharacters(float step);
    // Move part of MoveSlot: true when the slot moved.
    bool MoveSlotPosition(PhotoModeCharacterSlot& slot, float d);

    PhotoModeCharacterSlot m_playerSlot;
    PhotoModeCharacterSlot m_npcSlots[kNpcSlotCount];
    Character::CharacterObject* m_player = nullptr;
    Character::CharacterObject* m_companion = nullptr;
    Math::Vector4 m_playerPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Matrix44 m_playerPlacement{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Vector4 m_companionPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Matrix44 m_companionPlacement{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    uint8_t m_slowMove = 0;
    float m_turnSpeed = 1.0f;
    std::vector<PhotoLoadSetUse> m_loadSetUses;
    std::vector<Item::ItemObject*> m_playerItems;
    std::vector<Item::ItemObject*> m_companionItems;
    std::vector<int32_t> m_heldItemLoadSets;
    std::vector<PhotoSceneCharacter> m_sceneCharacters;
    uint8_t m_reloadRequested = 0;
    int32_t m_heldItemBankState = kHeldItemsNotSetUp;
    PhotoCameraView m_view;
};

}  // namespace Game::PhotoMode
