// A scripted pad for the photo-mode menu's tests: presses and repeat
// pulses are separate sets, input device 0 a flag, and the sounds played
// are heard in order.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "game/photo_mode/photo_mode_io.h"

namespace phototest {

class ScriptedMenuIo : public Game::PhotoMode::PhotoModeIo {
public:
    bool IsActionPressed(int32_t action) override { return pressed.count(action) != 0; }
    bool IsActionRepeated(int32_t action) override { return repeated.count(action) != 0; }
    bool HasInputDevice() override { return device; }
    void PlaySound(int32_t id) override { sounds.push_back(id); }
    // The sounds heard since the last call.
    std::vector<int32_t> TakeSounds()
    {
        std::vector<int32_t> heard;
        heard.swap(sounds);
        return heard;
    }
    std::set<int32_t> pressed;
    std::set<int32_t> repeated;
    bool device = false;
    std::vector<int32_t> sounds;
};

}  // namespace phototest
