// Game::RtmRestoreState: the part of the game state an in-game event
// overrides, captured when the event begins to play and applied after it
// has ended: the player's flashlight flag (switched off for the event), the
// direction input lock (set for the event), the weather's rain flag, and
// per enabled stage (at most four) the keys of its objects that were
// inactive, which the event may have shown. Applying disables and enables
// each saved stage again and puts those objects away once more.
//
// Clearing keeps the lists' storage for the next capture; the record frees
// it when destroyed.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace Game {

class RtmRestoreState {
public:
    static constexpr int32_t kSlotCount = 4;
    using KeyList = std::vector<uint32_t, System::arena_allocator<uint32_t, System::get_game_allocator>>;
    struct StageSlot {
        uint32_t stageId = 0;  // 0: none
        KeyList keys;
    };

    // Held and the three switches false, every slot empty.
    void Clear();
    // Every slot empty; the leading fields stay.
    void ClearStageSlots();
    // Takes the state and switches the flashlight off and the direction
    // lock on; slot i gets the i-th registered stage when it is enabled.
    void Capture();
    // When held: flashlight, direction lock and rain flag back, then the
    // stages. The record stays held.
    void Apply();
    // Restarts every held stage that has a slot and puts its recorded
    // objects away again.
    void RestoreStages();
    // The first slot whose stage id is `stageId` (0 finds an empty slot).
    StageSlot* FindStageSlot(uint32_t stageId);
    const StageSlot* FindStageSlot(uint32_t stageId) const;

    bool IsHeld() const { return m_held != 0; }
    const StageSlot& GetSlot(int32_t i) const { return m_slots[i]; }
    bool GetFlashlight() const { return m_flashlight != 0; }
    bool GetDirectionLock() const { return m_directionLock != 0; }
    bool GetRainFlag() const { return m_rainFlag != 0; }

private:
    uint8_t m_held = 0;
    uint8_t m_flashlight = 0;
    uint8_t m_directionLock = 0;
    uint8_t m_rainFlag = 0;
    StageSlot m_slots[kSlotCount];
};

}  // namespace Game
