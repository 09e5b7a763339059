// StreamRequest: what the stream voice pool records for one channel between
// two engine updates (a start, a stop, level, pitch, pan, 3D, effect send,
// pause and filter changes), and the operations that record them. The
// channel set merges a request into its channel's stream command at the
// next update.
//
// Thread rules: used under the stream voice pool's lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmsl/effects/biquad.h"

namespace qmsl {

class CQmslStrFile;

// Change bits.
constexpr uint32_t kRequestStart = 1u << 0;
constexpr uint32_t kRequestStart3D = 1u << 1;
constexpr uint32_t kRequestStop = 1u << 2;
constexpr uint32_t kRequestVolume = 1u << 3;
constexpr uint32_t kRequestPitch = 1u << 4;
constexpr uint32_t kRequestPan = 1u << 5;
constexpr uint32_t kRequest3D = 1u << 6;
constexpr uint32_t kRequestEffectSend = 1u << 7;
constexpr uint32_t kRequestPause = 1u << 9;
constexpr uint32_t kRequestFilters = 1u << 10;

// 3D mask bits.
constexpr uint32_t kStream3DPosition = 1u << 0;
constexpr uint32_t kStream3DVelocity = 1u << 1;
constexpr uint32_t kStream3DMinDistance = 1u << 2;
constexpr uint32_t kStream3DMaxDistance = 1u << 3;
constexpr uint32_t kStream3DAll = 15;

// Channel state bits the interface layer keeps.
constexpr uint32_t kChannelActive = 1u << 0;

struct StreamRequestPlay {
    uint32_t flags = 0;
    uint8_t selector = 0;
    uint32_t position = 0;
    uint32_t fadeInMs = 0;
    uint32_t fadeInCurve = 0;
    float volume = 1.0f;
    float pitch = 0.0f;
    float send = 0.0f;
    uint32_t cutoffHz = 0;
};

struct Stream3DValues {
    Math::Vector4 position;
    Math::Vector4 velocity;
    float minDistance = 1.0f;
    float maxDistance = 1.0f;
    uint32_t extra[2] = {};
};

struct StreamRequest {
    uint32_t changes = 0;
    CQmslStrFile* file = nullptr;  // with one use held
    uint32_t offset = 0;
    StreamRequestPlay play;
    uint32_t stopFadeMs = 0;
    uint32_t stopWord = 0;
    float volume = 1.0f;
    uint32_t volumeFadeMs = 0;
    float pitch = 0.0f;
    uint32_t pitchFadeMs = 0;
    float pan = 0.0f;
    Stream3DValues values;
    uint32_t mask3D = 0;
    float send = 0.0f;
    bool pause = false;
    uint32_t pauseFadeMs = 0;
    uint32_t filterMask = 0;
    FilterParams filters[2];
    bool positional = false;
};

// Starts: record the stream and stamp a new handle (channel index in the low
// byte, a serial number above it). `state` receives the interface bits.
uint32_t StartRequest(StreamRequest* request, uint32_t channel, uint32_t* state,
                      CQmslStrFile* file, uint32_t offset, const StreamRequestPlay& play,
                      float pan);
uint32_t StartRequest3D(StreamRequest* request, uint32_t channel, uint32_t* state,
                        CQmslStrFile* file, uint32_t offset, const StreamRequestPlay& play,
                        const Stream3DValues& values);
// Releases a pending start; an active channel records the stop and answers
// the state, an inactive one is cleared and answers 0.
uint32_t StopRequest(StreamRequest* request, uint32_t* state, uint32_t fadeMs, uint32_t word);
// Takes the channel's status word; a request whose channel is no longer
// active is cleared.
void RefreshRequest(StreamRequest* request, uint32_t* state, uint32_t statusWord);
void SetRequestFile(StreamRequest* request, CQmslStrFile* file);
void ClearRequest(StreamRequest* request, uint32_t* state);

void RequestVolume(StreamRequest* request, float volume, uint32_t fadeMs);
void RequestPitch(StreamRequest* request, float octaves, uint32_t fadeMs);
void RequestPan(StreamRequest* request, float pan);
void RequestEffectSend(StreamRequest* request, float level);
void RequestPause(StreamRequest* request, bool pause, uint32_t fadeMs);
void Request3D(StreamRequest* request, const Stream3DValues& values, uint32_t mask);
// A slot above 1 changes nothing.
void RequestFilter(StreamRequest* request, uint32_t slot, const FilterParams& params);
void RequestLowPass(StreamRequest* request, uint32_t cutoffHz);
void RequestHighPass(StreamRequest* request, uint32_t cutoffHz);

// The pass filter a cut-off gives (type 0 for 0).
FilterParams PassFilter(bool highPass, uint32_t cutoffHz);

}  // namespace qmsl
