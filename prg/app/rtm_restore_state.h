// Game::RtmRestoreState: the part of the game state an in-game event
// overrides, captured when the event begins to play and applied after it
// has ended: the player's flashlight flag (switched off for the event), the
// direction input lock (set for the event), the weather's rain flag, and
// per enabled stage (at most four) the keys of its objects that were
// inactive, which the event may have shown. Applying disables and enables
// each saved stage again and puts those objects away once more.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "system/arenas.h"
#include "system/byte_allocator.h"

namespace Game {
class IngameRtmServices;

class RtmRestoreState {
public:
    static constexpr int32_t kSlotCount = 4;
    using KeyList = std::vector<uint32_t, System::arena_allocator<uint32_t, System::get_game_allocator>>;
    struct StageSlot {
        uint32_t stageId = 0;  // 0: none
        KeyList keys;
    };

    void Clear();
    void Capture(IngameRtmServices& services);
    // When held: flashlight, direction lock and rain flag back, then the stages.
    void Apply(IngameRtmServices& services);
    void RestoreStages();

    bool IsHeld() const { return m_held != 0; }
    const StageSlot& GetSlot(int32_t i) const { return m_slots[i]; }
    bool GetFlashlight() const { return m_flashlight != 0; }

private:
    uint8_t m_held = 0;
    uint8_t m_flashlight = 0;
    uint8_t m_directionLock = 0;
    uint8_t m_rainFlag = 0;
    StageSlot m_slots[kSlotCount];
};

}  // namespace Game
