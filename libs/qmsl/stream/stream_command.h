// The records the stream entry layers (the stream player, the stream channel
// set) hand to a stream core: the play record, the stop record and the
// command that carries every change of one update, and the status a core
// reports.
#pragma once
#include <cstdint>

#include "qmsl/effects/biquad.h"
#include "qmsl/stream/stream_source.h"

namespace qmsl {

class CQmslStrFile;

// Play flags.
constexpr uint32_t kPlayStartPaused = 1u << 0;
constexpr uint32_t kPlayFrontCentre = 1u << 1;
constexpr uint32_t kPlayVolumeMeter = 1u << 2;
constexpr uint32_t kPlayVolumeGiven = 1u << 3;
constexpr uint32_t kPlayPitchGiven = 1u << 4;
constexpr uint32_t kPlaySendGiven = 1u << 5;
constexpr uint32_t kPlayCutoffGiven = 1u << 6;
constexpr uint32_t kPlayPositionShift = 14;  // bits 14-15: start position unit
constexpr uint32_t kPlayPositionMask = 3u << kPlayPositionShift;
constexpr uint32_t kPlayPositionNone = 3;  // the unit that means "start at 0"

// Command flags (the change bits of the entry layers).
constexpr uint32_t kCommandPlay = 1u << 0;
constexpr uint32_t kCommandStop = 1u << 1;
constexpr uint32_t kCommandPause = 1u << 2;
constexpr uint32_t kCommandResume = 1u << 3;
constexpr uint32_t kCommandFader = 1u << 4;
constexpr uint32_t kCommandVolume = 1u << 5;
constexpr uint32_t kCommandPitch = 1u << 6;
constexpr uint32_t kCommandPan = 1u << 7;
constexpr uint32_t kCommandLoopCount = 1u << 8;
constexpr uint32_t kCommandPartVolumes = 1u << 9;
constexpr uint32_t kCommandEffectSend = 1u << 10;
constexpr uint32_t kCommandFilters = 1u << 13;
constexpr uint32_t kCommandMatrix = 1u << 14;
constexpr uint32_t kCommandShutdown = 1u << 30;  // set only by the core itself

// Parts of a layered stream, and the longest fade any request may ask.
constexpr uint32_t kStreamParts = 6;
constexpr uint32_t kMaxFadeMs = 30000;

struct StreamPartVolume {
    uint32_t part = 0;
    float level = 0.0f;
};

struct StreamPlayParams {
    uint32_t flags = 0;
    uint8_t selector = 0;    // 0: the owner's default output
    uint32_t position = 0;   // samples, ms, or a float fraction (by flags bits 14-15)
    uint32_t fadeInMs = 0;
    uint32_t fadeInCurve = 1;
    float volume = 1.0f;
    float pitch = 0.0f;
    float send = 0.0f;
    uint32_t cutoffHz = 0;
    int32_t loopCount = 0;  // 0 once, -1 endless
    uint32_t partCount = 0;
    const StreamPartVolume* parts = nullptr;
};

struct StreamStopParams {
    int32_t mode = 0;  // bits 0-1: 0 replace, 1 keep the longer, 2 keep the shorter, 3 keep
    uint32_t fadeMs = 0;
    uint32_t curve = 0;
};

struct StreamCommand {
    uint32_t flags = 0;
    CQmslStrFile* file = nullptr;  // with one use taken by the entry layer
    uint32_t offset = 0;
    StreamPlayParams play;
    StreamPartVolume partStorage[kStreamParts];
    StreamStopParams stop;
    uint32_t pauseFadeMs = 0;
    uint32_t resumeFadeMs = 0;
    float fader = 1.0f;
    uint32_t faderFadeMs = 0;
    float volume = 1.0f;
    uint32_t volumeFadeMs = 0;
    uint32_t partMask = 0;
    float partVolumes[kStreamParts] = {};
    uint32_t partFadeMs[kStreamParts] = {};
    float pitch = 0.0f;
    uint32_t pitchFadeMs = 0;
    float pan = 0.0f;
    uint32_t loopCount = 0;
    float send = 0.0f;
    uint32_t filterMask = 0;
    FilterParams filters[2];
    float matrix[8][8] = {};
};

// Copies a command, keeping a part list that points into the source's own
// storage pointing into the copy's.
void CopyStreamCommand(StreamCommand* to, const StreamCommand& from);

struct StreamCoreStatus {
    uint32_t status = 0;  // flags or phase
    float fader = 0.0f;
    float volume = 0.0f;
    float pitch = 0.0f;
    uint32_t loopsLeft = 0;
    float buffered = 0.0f;
    float progress = 0.0f;  // 0..1
    StreamInfo info;
    uint64_t samplesPlayed = 0;
    uint32_t startFrame = 0;
};

// The creation record of stream players and channel sets.
struct StreamCoreInit {
    uint32_t unused = 0;
    uint32_t streamingBytes = 0;
    uint8_t* streamingBuffer = nullptr;
    uint8_t defaultSelector = 0;
};

}  // namespace qmsl
