// System::Vibrate::VibrateManager: plays vibration patterns on the
// controller of player 0. A pattern is a list of timed intensity steps; two
// channels play at once, their intensities add up, and once per frame the
// sum becomes a 32-bit on/off pattern that the hardware pad spreads over its
// polls (through the virtual pad's vibration hooks).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace System::Vibrate {

struct VibrateStep {
    uint16_t duration;   // in 1/30 s, or one of the markers below
    uint16_t intensity;  // 0-65535
};

// Closing steps (their intensity is ignored).
constexpr uint16_t kStepEnd = 0xFFFF;   // the pattern ends
constexpr uint16_t kStepLoop = 0xFFFE;  // back to the first step

constexpr int32_t kBuiltInPatternCount = 26;
// The id of a caller's pattern, and of an idle channel.
constexpr int32_t kCallerPatternId = 0xFFFF;
constexpr int32_t kChannelCount = 2;
// Level words: word k has k bits set, spread over the 32.
constexpr uint32_t kLevelWordCount = 33;

// The built-in pattern `id` (0-25) and its step count, or null.
const VibrateStep* GetBuiltInPattern(int32_t id, uint32_t* stepCount);
// Word k of the level table (k above 32 reads as 32).
uint32_t GetLevelWord(uint32_t level);

class VibrateManager {
public:
    VibrateManager() { Reset(); }

    static VibrateManager* GetInstance();

    // Both channels idle, last level 0, enabled, not paused.
    void Reset();

    // Starts built-in pattern `id` (0-25) on a channel; the new handle, or 0
    // when disabled, for an unknown id or channel, or when the channel plays
    // something of higher priority (equal replaces).
    int32_t StartPatternById(int32_t id, int32_t priority, int32_t channel);
    // Starts a caller's pattern of `stepCount` steps (kept by the caller
    // while it plays); 0 as above, or for an empty pattern.
    int32_t StartPattern(const VibrateStep* pattern, uint32_t stepCount, int32_t priority,
                         int32_t channel);

    // When enabled: every channel holding `handle` goes idle.
    void Stop(int32_t handle);
    void StopAll();
    // When enabled: the motors stop and patterns hold their place.
    void Pause();
    void Resume();
    void Enable();
    // When enabled: both channels go idle; then disabled.
    void Disable();

    // Once per frame with the seconds elapsed.
    void Update(float seconds);

    bool IsEnabled() const { return m_enabled; }
    bool IsPaused() const { return m_paused; }
    uint16_t GetLastLevel() const { return m_lastLevel; }
    bool IsChannelActive(int32_t channel) const;
    int32_t GetChannelHandle(int32_t channel) const;
    int32_t GetChannelPatternId(int32_t channel) const;

private:
    struct Channel {
        int32_t patternId = kCallerPatternId;
        int32_t handle = 0;
        const VibrateStep* start = nullptr;
        uint32_t stepCount = 0;
        uint32_t current = 0;  // index of the current step
        float timeLeft = 0.0f;
        int32_t priority = 0;
    };

    int32_t Start(int32_t id, const VibrateStep* pattern, uint32_t stepCount, int32_t priority,
                  int32_t channel);
    static void MakeIdle(Channel* channel);
    static void Advance(Channel* channel, float seconds);
    static uint16_t IntensityOf(const Channel& channel);

    Channel m_channels[kChannelCount];
    uint16_t m_lastLevel = 0;
    bool m_enabled = true;
    bool m_paused = false;
    int32_t m_handleCounter = 1;
};

}  // namespace System::Vibrate
