// Building blocks of qmgl::CSoundATStreamPlayer, the single-stream player
// that borrows its library player from a segment stream engine and runs its
// own volume, pitch, part and pause fades in 10-50 ms steps: the fade ramp,
// the checks of a play request, the container entry lookup and the segment
// header test (this player plays plain streams only).
#pragma once
#include <cstdint>

#include "qmsl/stream/stream_command.h"

namespace qmgl {

// Play results.
constexpr int32_t kSegmentPlayOk = 1;
constexpr int32_t kSegmentPlayBadParts = -5;
// Bytes of a segment stream header.
constexpr uint32_t kSegmentHeaderBytes = 64;

class CSoundATStreamPlayer {
public:
    // A value that moves linearly (curve 1) or along a curve over a fade,
    // timed by the tick count passed in.
    struct FadeRamp {
        int32_t curve = 0;  // 0 at rest, 1 linear, 2 sine, 3 square, 4 S-curve
        uint32_t durationMs = 0;
        uint32_t startTick = 0;
        float from = 0.0f;
        float to = 0.0f;
        float current = 0.0f;
        uint8_t restart = 0;

        // At rest at `value`.
        void SetAtOnce(float value);
        // A linear fade from the current value to `target` over `fadeMs`
        // (at once when 0); it starts at the next step.
        void StartFade(float target, uint32_t fadeMs);
        // Advances to `now`; true when the value changed.
        bool Step(uint32_t now);
        // While the stream is paused: the value reached so far becomes the
        // start and the rest of the time the duration, so the fade goes on
        // from there once steps resume.
        void Freeze(uint32_t now);
        bool Running() const { return durationMs != 0; }
        void SetCurveValue(float x);
    };

    // -5 when a pair names a part above 5 or the same part twice, else 1.
    static int32_t CheckPartPairs(const qmsl::StreamPlayParams& params);
    // True for a segment stream header ("ATSP" or "ATSL", any version).
    static bool IsSegmentHeader(const uint8_t* bytes, uint32_t size);
    // The file offset of entry `index` of a "_L1G" container header of
    // `size` bytes: the header size plus the entry's offset word; false
    // when the header does not hold the entry.
    static bool EntryHeaderOffset(const uint8_t* header, uint32_t size, uint32_t index,
                                  uint64_t* offset);
    // The engine's segment option bits for a public option word.
    static uint32_t MapOptions(uint32_t options);
    static void SeedRand(uint32_t seed) { s_seed = seed; }
    static int32_t Rand();

private:
    static uint32_t s_seed;
};

}  // namespace qmgl
