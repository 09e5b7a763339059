#include "qmsl/streampool/stream_channel_set.h"

#include <new>

#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"

namespace qmsl {

namespace {

constexpr uint32_t kChannelDecodeBytes = 131072;
constexpr uint32_t kChannelAlignment = 16;

uint32_t AlignUp16(uint64_t value)
{
    return static_cast<uint32_t>((value + kChannelAlignment - 1) & ~uint64_t{kChannelAlignment - 1});
}

uint32_t StreamingBytes(const StreamVoicePoolConfig& config)
{
    return config.streamingBytes != 0 ? config.streamingBytes : kDefaultChannelStreamingBytes;
}

void ClearCommand(StreamCommand* c)
{
    c->flags = 0;
    c->file = nullptr;
    c->play.partCount = 0;
    c->play.parts = nullptr;
    c->partMask = 0;
    c->filterMask = 0;
}

}  // namespace

CQmslStreamChannelSet::CQmslStreamChannelSet(CQmslEngine* engine) : m_engine(engine)
{
    m_master.Set(1.0f);
}

CQmslStreamChannelSet::~CQmslStreamChannelSet()
{
    Shutdown();
}

uint32_t CQmslStreamChannelSet::MemoryBytes(const StreamVoicePoolConfig& config)
{
    // The records are padded to 16 so that every buffer starts aligned.
    const uint64_t records = AlignUp16(uint64_t{config.channels} * sizeof(StreamChannel));
    const uint64_t perChannel = AlignUp16(StreamingBytes(config)) + uint64_t{kChannelDecodeBytes};
    return static_cast<uint32_t>(records + config.channels * perChannel);
}

int32_t CQmslStreamChannelSet::Init(const StreamVoicePoolConfig& config, uint8_t* memory,
                                    uint32_t memoryBytes)
{
    if (memory == nullptr || config.channels == 0 || config.channels > kMaxStreamChannels ||
        memoryBytes < MemoryBytes(config) ||
        reinterpret_cast<uintptr_t>(memory) % kChannelAlignment != 0)
        return kQmslBadArgument;
    Shutdown();
    m_master.Set(1.0f);
    m_channels = reinterpret_cast<StreamChannel*>(memory);
    for (uint32_t i = 0; i < config.channels; ++i)
        new (&m_channels[i]) StreamChannel(m_engine, i);
    m_count = config.channels;
    const uint32_t streaming = StreamingBytes(config);
    uint8_t* next = memory + AlignUp16(uint64_t{config.channels} * sizeof(StreamChannel));
    for (uint32_t i = 0; i < m_count; ++i) {
        StreamChannel& channel = m_channels[i];
        ClearCommand(&channel.pending);
        StreamCoreInit init;
        init.streamingBytes = streaming;
        init.streamingBuffer = next;
        init.defaultSelector = config.defaultSelector;
        const int32_t result =
            channel.core.Init(init, kChannelBufferUnits, next + AlignUp16(streaming));
        if (result < 0)
            return result;
        next += AlignUp16(streaming) + kChannelDecodeBytes;
    }
    return kQmslOk;
}

void CQmslStreamChannelSet::Shutdown()
{
    for (uint32_t i = 0; i < m_count; ++i) {
        StreamChannel& channel = m_channels[i];
        if ((channel.pending.flags & kCommandPlay) && channel.pending.file != nullptr)
            channel.pending.file->EndUse();
        channel.core.Shutdown();
        channel.~StreamChannel();
    }
    m_channels = nullptr;
    m_count = 0;
}

void CQmslStreamChannelSet::SetAllFaders()
{
    for (uint32_t i = 0; i < m_count; ++i) {
        StreamCommand& c = m_channels[i].pending;
        c.fader = m_master.current;
        c.faderFadeMs = 0;
        c.flags |= kCommandFader;
    }
}

int32_t CQmslStreamChannelSet::SetMasterVolume(float volume, uint32_t fadeMs)
{
    if (m_count == 0)
        return kQmslMissing;
    // The fade starts at the next update.
    m_master.FadeTo(volume, fadeMs, 0, true);
    SetAllFaders();
    return kQmslOk;
}

int32_t CQmslStreamChannelSet::SetMasterMute(bool mute)
{
    if (m_count == 0)
        return kQmslMissing;
    for (uint32_t i = 0; i < m_count; ++i)
        m_channels[i].core.SetMute(mute);
    return kQmslOk;
}

void CQmslStreamChannelSet::AdvanceMaster()
{
    const uint32_t now = m_engine->EngineTimeMs();
    m_master.Arm(now);
    if (m_master.Advance(now))
        SetAllFaders();
}

int32_t CQmslStreamChannelSet::MergeRequest(uint32_t index, StreamRequest* request, bool wait)
{
    if (m_count == 0)
        return kQmslMissing;
    if (index >= m_count || request->changes == 0)
        return kQmslOk;
    StreamChannel& channel = m_channels[index];
    if (channel.pending.flags != 0) {
        if (!wait)
            return 1;
        const int32_t posted = PostChannel(index, true);
        if (posted != 0)
            return posted;
    }
    const StreamRequest r = *request;
    request->changes = 0;
    request->file = nullptr;  // the use passes to the command
    request->play.flags = 0;
    request->mask3D = 0;
    request->filterMask = 0;

    StreamCommand& c = channel.pending;
    if (r.changes & kRequestStart) {
        c.file = r.file;
        c.offset = r.offset;
        c.play = StreamPlayParams{};
        c.play.flags = (r.play.flags & ~kPlayCutoffGiven) | kPlayVolumeGiven | kPlayPitchGiven |
                       kPlaySendGiven;
        c.play.selector = r.play.selector;
        c.play.position = r.play.position;
        c.play.fadeInMs = r.play.fadeInMs;
        c.play.fadeInCurve = r.play.fadeInCurve;
        c.play.volume = r.play.volume;
        c.play.pitch = r.play.pitch;
        c.play.send = r.play.send;
        c.play.loopCount = 0;
        if (r.changes & kRequestStart3D) {
            channel.emitter.position = r.values.position;
            channel.emitter.velocity = r.values.velocity;
            channel.emitter.minDistance = r.values.minDistance;
            channel.emitter.maxDistance = r.values.maxDistance;
            channel.positional = true;
        } else {
            channel.positional = false;
        }
        c.flags |= kCommandPlay;
    } else if (r.file != nullptr) {
        r.file->EndUse();  // a file without a start is not kept
    }
    if (r.changes & kRequestStop) {
        c.stop = {0, r.stopFadeMs, r.stopWord};
        c.flags |= kCommandStop;
    }
    if (r.changes & kRequestPause) {
        if (r.pause) {
            c.pauseFadeMs = r.pauseFadeMs;
            c.flags |= kCommandPause;
        } else {
            c.resumeFadeMs = r.pauseFadeMs;
            c.flags |= kCommandResume;
        }
    }
    if (r.changes & kRequestVolume) {
        c.volume = r.volume;
        c.volumeFadeMs = r.volumeFadeMs;
        c.flags |= kCommandVolume;
    }
    if (r.changes & kRequestPitch) {
        c.pitch = r.pitch;
        c.pitchFadeMs = r.pitchFadeMs;
        c.flags |= kCommandPitch;
    }
    if (channel.positional) {
        if (r.changes & kRequest3D) {
            if (r.mask3D & kStream3DPosition)
                channel.emitter.position = r.values.position;
            if (r.mask3D & kStream3DVelocity)
                channel.emitter.velocity = r.values.velocity;
            if ((r.mask3D & (kStream3DMinDistance | kStream3DMaxDistance)) ==
                (kStream3DMinDistance | kStream3DMaxDistance)) {
                channel.emitter.minDistance = r.values.minDistance;
                channel.emitter.maxDistance = r.values.maxDistance;
            }
            channel.emitterChanged = true;
        }
    } else if (r.changes & kRequestPan) {
        c.pan = r.pan;
        c.flags |= kCommandPan;
    }
    if (r.changes & kRequestEffectSend) {
        c.send = r.send;
        c.flags |= kCommandEffectSend;
    }
    if (r.changes & kRequestFilters) {
        for (uint32_t k = 0; k < 2; ++k)
            if (r.filterMask & (1u << k))
                c.filters[k] = r.filters[k];
        c.filterMask |= r.filterMask & 3u;
        c.flags |= kCommandFilters;
    }
    return kQmslOk;
}

int32_t CQmslStreamChannelSet::PostChannel(uint32_t index, bool wait)
{
    StreamChannel& channel = m_channels[index];
    int32_t result = 0;
    if (channel.pending.flags == 0) {
        if (channel.emitterChanged)
            channel.core.UpdateEmitter(channel.emitter);
    } else {
        result = channel.core.Post(channel.pending, channel.positional ? &channel.emitter : nullptr,
                                   wait);
        if (result == 0)
            ClearCommand(&channel.pending);
    }
    if (result == 0)
        channel.emitterChanged = false;
    return result;
}

int32_t CQmslStreamChannelSet::PostAll(bool wait)
{
    for (uint32_t i = 0; i < m_count; ++i)
        PostChannel(i, wait);
    return kQmslOk;
}

uint32_t CQmslStreamChannelSet::GetChannelStatus(uint32_t index, StreamChannelStatus* out,
                                                 float* level)
{
    if (index >= m_count) {
        if (out != nullptr)
            *out = StreamChannelStatus{};
        if (level != nullptr)
            *level = 0.0f;
        return 0;
    }
    StreamChannel& channel = m_channels[index];
    StreamCoreStatus status;
    channel.core.GetStatus(&status, level);
    if (out != nullptr) {
        out->volume = status.volume;
        out->pitch = status.pitch;
        out->progress = status.progress;
        out->info = status.info;
        out->samplesPlayed = status.samplesPlayed;
    }
    uint32_t word = status.status;
    if (channel.pending.flags & kCommandPlay)
        word |= kCorePlayPending;
    return word;
}

}  // namespace qmsl
