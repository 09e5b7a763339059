// Game::StateRing: the four-entry state ring of the in-game event and
// prerender managers. A push writes the next entry (unless that would reach
// the read position) and then moves the read position on whenever it is
// behind, so the read position follows every push: the last pushed state is
// always the current one and nothing is ever pending.
#pragma once
#include <cstdint>

namespace Game {

struct StateRing {
    int32_t entries[4] = {};
    uint32_t read = 0;   // 2 bits
    uint32_t write = 0;  // 2 bits

    int32_t Current() const { return entries[read]; }
    void Push(int32_t state)
    {
        const uint32_t next = (write + 1) & 3u;
        if (next != read) {
            write = next;
            entries[next] = state;
        }
        if (write != read)
            read = (read + 1) & 3u;
    }
    void Reset() { *this = StateRing{}; }
};

}  // namespace Game
