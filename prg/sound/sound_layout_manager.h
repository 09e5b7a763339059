// Sound::SoundLayoutManager: the zone's sound layout and the switches its
// entries' conditions read. What exists so far is the stage switch (which
// one stage turns on while it is active); no layout can be loaded yet, so
// setting it re-applies nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Sound {

class SoundLayoutManager {
public:
    static SoundLayoutManager* GetInstance();

    // Stores the switch and re-applies the loaded layout's entry conditions
    // (nothing while no layout is loaded).
    void SetStageSwitch(bool on);
    bool GetStageSwitch() const { return m_stageSwitch; }
    // How often SetStageSwitch ran.
    uint32_t GetStageSwitchCalls() const { return m_stageSwitchCalls; }

private:
    bool m_stageSwitch = false;
    uint32_t m_stageSwitchCalls = 0;
};

}  // namespace Sound
