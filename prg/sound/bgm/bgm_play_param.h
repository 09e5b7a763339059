// The play request of a BGM (Sound::BgmPlayParam), shared by the BGM stream
// channels, the game BGM control and callers elsewhere in the game, and the
// linear ramp (Sound::BgmRamp) by which a channel moves its gains, part
// volumes and pitch from the update step.
#pragma once
#include <cstdint>

namespace Sound {

// Output and source channels of a BGM's output matrix, and its parts.
constexpr int32_t kBgmMatrixSize = 6;
constexpr int32_t kBgmParts = 6;

// The output matrix of a BGM: row = output channel, column = source.
struct BgmLayerGains {
    float matrix[kBgmMatrixSize][kBgmMatrixSize];

    // The identity: 1.0 on the diagonal, 0 elsewhere.
    void Init();
};

struct BgmPlayParam : BgmLayerGains {
    float gain;                   // sent as gain x 0.5 x the control's volume scale
    float trimGain;               // sent the same way
    float auxValue;               // kept by the channel, never sent
    float partVolume[kBgmParts];  // parts 0-5 of the stream
    float pitch;                  // octaves, -2 .. 1
    uint32_t startMs;
    uint32_t fadeInMs;
    uint32_t fadeOutMs;  // of the BGM this request replaces
    uint32_t reserved;
    uint8_t loop;
    uint8_t useMatrix;  // send the matrix at the start

    // The defaults: gain, trim 1, only part 0 open, 200 ms fades, looped,
    // the identity matrix (not sent).
    void Init();

    BgmPlayParam() { Init(); }
};

// A timed linear change: advanced by whole milliseconds, landing exactly on
// the target. At rest remainingMs is 0 and current is the value in force.
struct BgmRamp {
    float current = 1.0f;
    float target = 1.0f;
    float stepPerMs = 0.0f;
    uint32_t remainingMs = 0;

    void Rest(float value)
    {
        current = target = value;
        stepPerMs = 0.0f;
        remainingMs = 0;
    }
    // Toward `to` over `ms` (> 0) from the current value.
    void Start(float to, uint32_t ms)
    {
        target = to;
        remainingMs = ms;
        stepPerMs = (to - current) / static_cast<float>(ms);
    }
    // True when the value moved (a step of 0 ms moves nothing).
    bool Advance(uint32_t dtMs)
    {
        if (remainingMs == 0 || dtMs == 0)
            return false;
        if (remainingMs <= dtMs) {
            current = target;
            remainingMs = 0;
        } else {
            current += static_cast<float>(dtMs) * stepPerMs;
            remainingMs -= dtMs;
        }
        return true;
    }
};

}  // namespace Sound
