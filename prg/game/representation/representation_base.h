// Game::Representation::RepresentationBase: one feedback loop that tells
// the player about danger without a HUD element. While a measured value
// stays at or below the start threshold, the loop beats a cue (vibration,
// a sound effect and screen post effects), at intervals that shrink from
// the slow one at the start threshold to the fast one at the fast
// threshold and below; when the value rises above, the end cue plays once.
// The dying and the ghost representations derive from it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Representation {

// What one cue plays: a vibration pattern, a sound effect (-1: none) and
// the ids of the two screen post effects (-1 cancels that category's entry).
struct CueRecord {
    int32_t vibrationPattern;
    int32_t soundEffect;
    int32_t screenPointEffect;  // category 4, at the screen centre
    int32_t plainEffect;        // category 10
};

// The end cue of either representation.
extern const CueRecord kEndCue;

// Vibration pattern, sound, post effects of one cue.
void PlayCue(const CueRecord& cue);

class RepresentationBase {
public:
    RepresentationBase(float startThreshold, float slowInterval, float fastThreshold, float fastInterval);
    virtual ~RepresentationBase() = default;
    RepresentationBase(const RepresentationBase&) = delete;
    RepresentationBase& operator=(const RepresentationBase&) = delete;

    // The loop's own timers back to their start.
    virtual void Reset() = 0;
    // Ends the cue without playing the end cue.
    virtual void StopCue();
    // One step of `seconds` (0 while the game is paused).
    virtual void Update(float seconds) = 0;

    bool IsSuspended() const { return m_suspended; }
    void SetSuspended(bool on) { m_suspended = on; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsActive() const { return m_active; }

protected:
    // Disabled, suspended, or any of the four input locks set.
    bool IsFrozen() const;
    // The beat for measured value `m`: active while at or below the start
    // threshold, a beat whenever the timer reaches the interval; above it
    // the end cue once. `interval` keeps the current interval in seconds.
    void Beat(float m, float seconds, float* timer, float* interval, const CueRecord& beat);

private:
    bool m_suspended = false;
    bool m_enabled = true;
    bool m_active = false;
    float m_startThreshold;
    float m_slowInterval;  // frames of 1/30 s
    float m_fastThreshold;
    float m_fastInterval;  // frames of 1/30 s
};

}  // namespace Game::Representation
