// The stand-in's reverb effect: it keeps the parameters it is given (tests
// read them back) and passes the audio through, widening its input to its
// output channels (the first input channels copied, the rest silent).
#pragma once
#include <cstdint>

#include "host/audio/effect_processor.h"

namespace host::audio {

// The reverb's parameter record, 52 bytes.
struct ReverbParameters {
    float wetDryMix;
    uint32_t reflectionsDelay;
    uint8_t reverbDelay;
    uint8_t rearDelay;
    uint8_t positionLeft;
    uint8_t positionRight;
    uint8_t positionMatrixLeft;
    uint8_t positionMatrixRight;
    uint8_t earlyDiffusion;
    uint8_t lateDiffusion;
    uint8_t lowEqGain;
    uint8_t lowEqCutoff;
    uint8_t highEqGain;
    uint8_t highEqCutoff;
    float roomFilterFreq;
    float roomFilterMain;
    float roomFilterHF;
    float reflectionsGain;
    float reverbGain;
    float decayTime;
    float density;
    float roomSize;
};
static_assert(sizeof(ReverbParameters) == 52, "the reverb's parameters are 52 bytes");

// One reference for the caller.
Result CreateReverb(EffectProcessor** out);

}  // namespace host::audio
