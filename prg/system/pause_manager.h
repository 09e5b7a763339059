// Game::PauseManager: counts pause requests of four kinds and turns them,
// once per frame, into four pause flags and one pause level that the rest of
// the game reads. Kinds 0 and 2 also pause pad vibration.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>

#include "system/singleton_ptr.h"

namespace Game {

class PauseManager : public stxx::singleton<PauseManager, System::SingletonPolicy>,
                     public System::SingletonPolicy::context<PauseManager> {
public:
    // Kinds: 0 in-game menus and sub-screens, 1 areas/story/zones, 2 and 3
    // without requesters of their own (they count toward level 3).
    static constexpr int32_t kKindCount = 4;

    virtual ~PauseManager() = default;

    static PauseManager* GetInstance();

    // Raise: the kind's counter + 1. Lower: - 1 unless already 0. Returns the
    // counter afterwards; a kind outside 0-3 changes nothing and gives 0. The
    // flags change only at the next Update.
    uint32_t ChangePauseCount(int32_t kind, bool raise);

    // Once per frame, before any scene code: counters that became non-zero
    // set their flag, counters that became zero clear it.
    void Update();

    // 3 with kind 2 or 3 paused, else 2 with kind 0, else 1 with kind 1, else 0.
    int32_t GetPauseLevel() const;

    // The kind's flag (0 for a kind outside 0-3).
    uint8_t IsPaused(int32_t kind) const;

private:
    uint8_t m_flags[kKindCount] = {};
    uint32_t m_counters[kKindCount] = {};
    uint32_t m_previousCounters[kKindCount] = {};
};

// The pause-input mode: 2 from start-up, changed by nothing.
int32_t GetPauseInputMode();

}  // namespace Game
