#include "qmsl/streampool/stream_request.h"

#include <algorithm>
#include <atomic>

#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_command.h"

namespace qmsl {

namespace {

// Serial numbers of channel handles, process-wide.
std::atomic<uint32_t> g_handleSerial{0};

constexpr uint32_t kSerialMask = 0x00FFFFFFu;
constexpr float kPassQ = 0.7071f;
constexpr float kPassLowestHz = 20.0f;
constexpr float kPassHighestHz = 20000.0f;
// Interface state of a pending start, and of one that starts paused.
constexpr uint32_t kStartState = 3;
constexpr uint32_t kStartPausedState = 8;

uint32_t NextHandle(uint32_t channel)
{
    uint32_t serial = 0;
    do {
        serial = g_handleSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    } while ((serial & kSerialMask) == 0);
    return (serial << 8) | (channel & 0xFFu);
}

uint32_t BeginStart(StreamRequest* r, uint32_t channel, uint32_t* state, CQmslStrFile* file,
                    uint32_t offset, const StreamRequestPlay& play)
{
    SetRequestFile(r, file);
    r->offset = offset;
    r->play = play;
    r->changes |= kRequestStart;
    r->mask3D = 0;
    r->changes &= ~(kRequestStop | kRequestVolume | kRequestPitch | kRequestEffectSend |
                    kRequestPause);
    r->filters[0] = PassFilter(false, play.cutoffHz);
    r->filters[1] = FilterParams{};
    r->filterMask = 3;
    r->changes |= kRequestFilters;
    *state |= kStartState;
    if (play.flags & kPlayStartPaused)
        *state |= kStartPausedState;
    return NextHandle(channel);
}

}  // namespace

FilterParams PassFilter(bool highPass, uint32_t cutoffHz)
{
    FilterParams filter;
    if (cutoffHz == 0)
        return filter;
    filter.type = highPass ? kFilterHighPass : kFilterLowPassCompensated;
    filter.frequency = std::clamp(static_cast<float>(cutoffHz), kPassLowestHz, kPassHighestHz);
    filter.q = kPassQ;
    return filter;
}

void SetRequestFile(StreamRequest* r, CQmslStrFile* file)
{
    if (r->file == file)
        return;
    if (r->file != nullptr)
        r->file->EndUse();
    r->file = file;
    if (file != nullptr)
        file->BeginUse();
}

uint32_t StartRequest(StreamRequest* r, uint32_t channel, uint32_t* state, CQmslStrFile* file,
                      uint32_t offset, const StreamRequestPlay& play, float pan)
{
    const uint32_t handle = BeginStart(r, channel, state, file, offset, play);
    r->pan = pan;
    r->changes |= kRequestPan;
    r->changes &= ~(kRequestStart3D | kRequest3D);
    r->positional = false;
    return handle;
}

uint32_t StartRequest3D(StreamRequest* r, uint32_t channel, uint32_t* state, CQmslStrFile* file,
                        uint32_t offset, const StreamRequestPlay& play,
                        const Stream3DValues& values)
{
    const uint32_t handle = BeginStart(r, channel, state, file, offset, play);
    r->values = values;
    r->mask3D = kStream3DAll;
    r->changes |= kRequestStart3D | kRequest3D;
    r->changes &= ~kRequestPan;
    r->positional = true;
    return handle;
}

void ClearRequest(StreamRequest* r, uint32_t* state)
{
    SetRequestFile(r, nullptr);
    r->changes = 0;
    r->play.flags = 0;
    r->mask3D = 0;
    r->filterMask = 0;
    *state = 0;
}

uint32_t StopRequest(StreamRequest* r, uint32_t* state, uint32_t fadeMs, uint32_t word)
{
    SetRequestFile(r, nullptr);
    r->changes &= ~(kRequestStart | kRequestStart3D);
    if (*state & kChannelActive) {
        r->stopFadeMs = fadeMs;
        r->stopWord = word;
        r->changes |= kRequestStop;
        return *state;
    }
    ClearRequest(r, state);
    return 0;
}

void RefreshRequest(StreamRequest* r, uint32_t* state, uint32_t statusWord)
{
    *state = statusWord;
    if (r->changes & kRequestStart) {
        *state |= kStartState;
        if (r->play.flags & kPlayStartPaused)
            *state |= kStartPausedState;
    }
    if (!(*state & kChannelActive))
        ClearRequest(r, state);
}

void RequestVolume(StreamRequest* r, float volume, uint32_t fadeMs)
{
    r->volume = volume;
    r->volumeFadeMs = fadeMs;
    r->changes |= kRequestVolume;
}

void RequestPitch(StreamRequest* r, float octaves, uint32_t fadeMs)
{
    r->pitch = octaves;
    r->pitchFadeMs = fadeMs;
    r->changes |= kRequestPitch;
}

void RequestPan(StreamRequest* r, float pan)
{
    r->pan = pan;
    r->changes |= kRequestPan;
}

void RequestEffectSend(StreamRequest* r, float level)
{
    r->send = level;
    r->play.send = level;
    r->changes |= kRequestEffectSend;
}

void RequestPause(StreamRequest* r, bool pause, uint32_t fadeMs)
{
    r->pause = pause;
    r->pauseFadeMs = fadeMs;
    r->changes |= kRequestPause;
}

void Request3D(StreamRequest* r, const Stream3DValues& values, uint32_t mask)
{
    if (mask & kStream3DPosition)
        r->values.position = values.position;
    if (mask & kStream3DVelocity)
        r->values.velocity = values.velocity;
    if (mask & kStream3DMinDistance)
        r->values.minDistance = values.minDistance;
    if (mask & kStream3DMaxDistance)
        r->values.maxDistance = values.maxDistance;
    r->mask3D |= mask & kStream3DAll;
    if (mask & kStream3DAll)
        r->changes |= kRequest3D;
}

void RequestFilter(StreamRequest* r, uint32_t slot, const FilterParams& params)
{
    if (slot > 1)
        return;
    r->filters[slot] = params;
    r->filterMask |= 1u << slot;
    r->changes |= kRequestFilters;
}

void RequestLowPass(StreamRequest* r, uint32_t cutoffHz)
{
    RequestFilter(r, 0, PassFilter(false, cutoffHz));
}

void RequestHighPass(StreamRequest* r, uint32_t cutoffHz)
{
    RequestFilter(r, 1, PassFilter(true, cutoffHz));
}

}  // namespace qmsl
