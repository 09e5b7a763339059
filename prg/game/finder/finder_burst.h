// Game::Player::FinderBurst: the schedule of a burst of shots. A short burst
// (variant 0) runs 3 x interval frames and fires 4 shots, a long one
// (variant 1) 7 x interval frames and 8 shots: one at the start, one whenever
// the frames left are a multiple of the interval, the last at 0.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Player {

// What a burst frame fires.
enum class BurstFire : int32_t { None, Shot, Last };

// Burst variants: series of 4 and of 8 shots.
constexpr int32_t kShortBurst = 0;
constexpr int32_t kLongBurst = 1;
// The charge rate while a burst's rate timer runs, and the timer.
constexpr float kShortBurstChargeRate = 0.2f;
constexpr float kLongBurstChargeRate = 0.1f;
constexpr float kBurstRateSeconds = 4.0f;

class FinderBurst {
public:
    // Starts a burst; the first shot fires now (shot index 1). An interval
    // below 1 counts as 1.
    void Start(int32_t variant, int32_t interval);
    // One frame of a running burst: the frames left drop by 1.
    BurstFire Step();
    bool IsRunning() const { return m_framesLeft > 0; }
    int32_t GetVariant() const { return m_variant; }
    int32_t GetFramesLeft() const { return m_framesLeft; }
    int32_t GetShotIndex() const { return m_shotIndex; }
    float GetChargeRate() const { return m_variant == kLongBurst ? kLongBurstChargeRate : kShortBurstChargeRate; }
    // The film ran out: this shot is the last.
    void Cut() { m_framesLeft = 0; }
    void Clear()
    {
        m_variant = -1;
        m_framesLeft = 0;
        m_shotIndex = 0;
    }

private:
    int32_t m_variant = -1;
    int32_t m_interval = 1;
    int32_t m_framesLeft = 0;
    int32_t m_shotIndex = 0;
};

}  // namespace Game::Player
