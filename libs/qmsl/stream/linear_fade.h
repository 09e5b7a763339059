// LinearFade: a parameter that moves in a straight line to a target over a
// number of milliseconds of library time. A fade made while its stream is
// paused waits for the resume to get its start time.
//
// Thread rules: a plain record; its owner serialises the calls.
#pragma once
#include <cstdint>

namespace qmsl {

struct LinearFade {
    uint32_t duration = 0;  // ms; 0 = idle
    uint32_t start = 0;     // library time
    float from = 1.0f;
    float to = 1.0f;
    float current = 1.0f;
    bool startPending = true;  // the fade has not yet been given its start time

    bool Running() const { return duration != 0; }
    // At once: idle at `value`.
    void Set(float value);
    // To `value` over `ms` (0: at once). A fade to the value it stands at is
    // idle at once. `deferStart` leaves the start to the resume.
    void FadeTo(float value, uint32_t ms, uint32_t now, bool deferStart);
    // Jumps to the target and goes idle.
    void Complete();
    // True when the value changed. A fade whose start is pending holds.
    bool Advance(uint32_t now);
    // For a pause: the fade restarts later from where it stands now, over
    // the time it had left.
    void Freeze(uint32_t now);
    // For a resume: a waiting fade starts now.
    void Arm(uint32_t now);
};

}  // namespace qmsl
