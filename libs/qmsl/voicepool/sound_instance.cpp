#include "qmsl/voicepool/sound_instance.h"

#include <algorithm>
#include <cmath>

#include "host/audio/voice.h"
#include "qmsl/engine/engine_time.h"
#include "qmsl/voicepool/voice_params.h"
#include "qmsl/voicepool/wave_bank.h"
#include "qmsl/voicepool/wave_format_builders.h"

namespace qmsl {
namespace {

using host::audio::Result;

// The element voice's frequency ratio ceiling: two octaves up.
constexpr float kMaxFrequencyRatio = 4.0f;
// Pitch is clamped to this many octaves either way before it becomes a ratio.
constexpr float kPitchClampOctaves = 2.0f;
// A fade that ends below this gain ends its element.
constexpr float kSilentGain = 0.00001f;

uint32_t RandomRange(RandomState* random, uint32_t range)
{
    if (range == 0)
        return 0;
    return static_cast<uint32_t>(RandomInt(random, 0, static_cast<int32_t>(
                                                           std::min<uint32_t>(range, 0x7FFFFFFF))));
}

}  // namespace

void QmslElementCallback::OnStreamEnd()
{
    if (element != nullptr)
        element->playing.store(false, std::memory_order_release);
}

bool CQmslSoundInstance::Sounding() const
{
    for (const CQmslSoundElement* e = elements.head; e != nullptr; e = e->listNext)
        if (e->Sounding())
            return true;
    return false;
}

Result CQmslSoundInstance::StartInstance(RandomState* random, uint32_t elementMask,
                                         const QmslInstanceBank& bank,
                                         const QmslVoiceParams& request, uint8_t row,
                                         bool isPositional, uint8_t outputSelector)
{
    groupGain = bank.rowGain;
    emitterDirty = true;
    key = request.Key();
    positional = isPositional;
    volume = request.volume;
    pitch = request.pitch;
    pitchRatio = std::exp2(pitch);
    pan = request.position[0];
    cutoff = request.cutoff;
    sendLevel = request.gain;
    flags = isPositional ? 0xB0 : 0xF0;
    rowId = row;
    bankIndex = request.bank;
    cueIndex = request.cue;
    note = request.note;
    slotIndex = request.statusIndex;
    const uint8_t* cue = BankCue(bank.header, request.cue);
    if (cue == nullptr)
        return host::audio::kErrorInvalidArg;
    if (isPositional) {
        emitter.minDistance = ReadF32(cue + 8);
        emitter.maxDistance = ReadF32(cue + 12);
        emitter.lowPassFactor = ReadF32(cue + 16);
        settings3D = true;
    }
    groupId = cue[5];
    priority = static_cast<uint16_t>(cue[2] + bank.rowPriority + bank.header[5]);
    uint32_t limit = ReadU32(cue + 20) + RandomRange(random, ReadU32(cue + 24));
    fadeIn = ReadU32(cue + 28) + RandomRange(random, ReadU32(cue + 32));
    fadeOut = ReadU32(cue + 36) + RandomRange(random, ReadU32(cue + 40));
    selector = outputSelector;
    panBy3D = isPositional && (request.playFlags & kPlayNoAutoPan) == 0;
    const float bankVolume = ReadF32(bank.header + 12);
    const float notePitch = (static_cast<float>(request.note) - 60.0f) * 100.0f / 1200.0f;
    Result result = host::audio::kOk;
    CQmslSoundElement* next = elements.head;
    // Elements past the mask's width have no bit, so they are not selected.
    const uint32_t selectable = std::min<uint32_t>(cue[3], kMaxCueElements);
    for (uint32_t i = 0; i < selectable; ++i) {
        if ((elementMask & (1u << i)) == 0)
            continue;
        if (next == nullptr)
            return host::audio::kErrorFail;
        const uint8_t* record = CueElement(cue, i);
        if (InitElement(next, random, bankVolume, notePitch, cue, record,
                        bank.data + ReadU32(record + 16), request.startWord, limit) != 0)
            result = host::audio::kFalse;
        next = next->listNext;
    }
    if (isPositional) {
        if (request.playFlags & kPlayNoAutoPan) {
            autoPan = false;
            panX3D = panY3D = 0.0f;
        } else {
            autoPan = true;
        }
    }
    return result;
}

uint32_t CQmslSoundInstance::InitElement(CQmslSoundElement* e, RandomState* random,
                                         float bankVolume, float notePitch, const uint8_t* cue,
                                         const uint8_t* record, const uint8_t* waveData,
                                         uint32_t startOffsetMs, uint32_t limitMs)
{
    const uint8_t elementFlags = record[28];
    e->playing.store(false, std::memory_order_release);
    e->paused = false;
    e->ignorePan = !positional && (elementFlags & kElementIgnorePan) != 0;
    e->waveData = waveData;
    e->fadeFrom = e->fadeTo = e->fadeGain = 1.0f;
    e->fadeDuration = e->fadeStart = 0;
    e->fadeClockPending = true;
    e->delay = ReadU32(record + 64) + RandomRange(random, ReadU32(record + 68));
    float volumeValue = ReadF32(record + 32);
    float pitchValue = ReadF32(record + 40);
    const float volumeRange = ReadF32(record + 36);
    const float pitchRange = ReadF32(record + 44);
    if (elementFlags & kElementOneDraw) {
        const float u = RandomUnit(random);
        if (volumeRange > 0.0f)
            volumeValue += u * volumeRange;
        if (pitchRange > 0.0f)
            pitchValue += u * pitchRange;
    } else {
        if (volumeRange > 0.0f)
            volumeValue += RandomFloat(random, 0.0f, volumeRange);
        if (pitchRange > 0.0f)
            pitchValue += RandomFloat(random, 0.0f, pitchRange);
    }
    e->volume = volumeValue * bankVolume;
    e->pitchRatio = std::exp2(
        std::clamp(pitchValue + notePitch, -kPitchClampOctaves, kPitchClampOctaves));
    e->panX = ReadF32(record + 48);
    e->panY = ReadF32(record + 52);
    e->sendLevel = static_cast<float>(record[31]) * 0.01f;
    e->cutoff = ReadU32(record + 56) + RandomRange(random, ReadU32(record + 60));
    const bool spread = positional ? (ReadU16(cue) & kCueSpread) != 0
                                   : (elementFlags & kElementSpread) != 0;
    e->spread = spread ? 1.0f : 0.0f;
    uint32_t s = startOffsetMs;
    const uint32_t d = e->delay;
    uint32_t limit = limitMs;
    if (d != 0 && d >= s) {
        e->delay = d - s;
        s = 0;
    } else {
        e->delay = 0;
        s -= d;
        if (limit != 0) {
            if (s >= limit) {
                e->state = kElementEnded;
                e->record = record;
                return 1;
            }
            limit -= s;
        }
    }
    e->limit = limit;
    e->startPosition =
        s == 0 ? 0.0f : static_cast<float>(ElementRate(record)) * static_cast<float>(s) * 0.001f;
    e->record = record;
    e->state = kElementInitialised;
    return 0;
}

void CQmslSoundInstance::PrepareElementForWave(CQmslSoundElement* e, CQmslEngine* engine,
                                               uint32_t operationSet)
{
    const uint8_t* record = e->record;
    host::audio::WaveFormat format;
    const uint32_t codec = ElementCodec(record);
    if (codec == kCodecPcm16)
        BuildPcmFormatEx(record, &format);
    else if (codec == kCodecAdpcm)
        BuildAdpcmFormat(record, &format);
    else {
        e->state = kElementEnded;
        return;
    }
    uint32_t placement = ReadU32(record + 8);
    if (placement == kPlaceSideLeft)
        placement = host::audio::kSpeakerSideLeft;
    else if (placement == kPlaceSideRight)
        placement = host::audio::kSpeakerSideRight;
    if (panBy3D && format.channels == 1 && placement != host::audio::kSpeakerLowFrequency) {
        placement = 0;
        if (format.formatTag == host::audio::kFormatExtensible) {
            format.formatTag = host::audio::kFormatPcm;
            format.channelMask = 0;
            format.extraSize = 0;
        }
    }
    const Result result = e->voice.PrepareElementVoice(
        engine, &format, placement, static_cast<float>(record[30]) * 0.01f, selector,
        kVoiceUseFilter, kMaxFrequencyRatio, &e->callback, operationSet);
    if (host::audio::Failed(result)) {
        e->state = kElementEnded;
        return;
    }
    e->voice.SetSendLevel(std::clamp(sendLevel * e->sendLevel, 0.0f, 1.0f), operationSet);
    e->voice.SetLowPass(e->cutoff, operationSet);
    e->state = kElementVoiceReady;
}

void CQmslSoundInstance::StartElement(CQmslSoundElement* e, uint32_t now, uint32_t operationSet)
{
    const uint8_t* record = e->record;
    const uint32_t total = ReadU32(record + 12);
    const uint32_t loopStart = ReadU32(record + 24);
    // A loop needs at least one frame after its start; otherwise the wave
    // plays once.
    const bool looping = (record[28] & kElementLoop) != 0 && loopStart < total;
    double frame = static_cast<double>(e->startPosition) * e->pitchRatio * pitchRatio;
    if (frame >= total) {
        if (!looping) {
            e->state = kElementEnded;
            return;
        }
        const double span = static_cast<double>(total - loopStart);
        frame = loopStart + std::fmod(frame - loopStart, span);
    }
    host::audio::SourceVoice* voice = e->voice.Current();
    if (voice == nullptr) {
        e->state = kElementEnded;
        return;
    }
    host::audio::SourceBuffer buffer;
    buffer.flags = host::audio::kEndOfStream;
    buffer.bytes = ReadU32(record + 20);
    buffer.data = e->waveData;
    buffer.playBegin = static_cast<uint32_t>(frame);
    if (looping) {
        buffer.loopBegin = loopStart;
        buffer.loopLength = total - loopStart;
        buffer.loopCount = host::audio::kLoopInfinite;
    }
    if (host::audio::Failed(voice->SubmitSourceBuffer(&buffer))) {
        // The wave's frames do not fit its data: nothing to play.
        e->state = kElementEnded;
        return;
    }
    e->voice.MarkOwnStarted();
    e->playing.store(true, std::memory_order_release);
    e->timeMark = now;
    e->fadeClockPending = true;
    if (fadeIn != 0) {
        e->fadeFrom = 0.0f;
        e->fadeTo = 1.0f;
        e->fadeGain = 0.0f;
        e->fadeDuration = fadeIn;
        e->voice.SetVolume(0.0f, operationSet);
    } else {
        e->fadeFrom = e->fadeTo = e->fadeGain = 1.0f;
        e->fadeDuration = 0;
    }
    if (e->delay != 0) {
        e->state = kElementDelayed;
    } else if (!e->paused) {
        e->fadeStart = now;
        e->fadeClockPending = false;
        e->state = kElementPlaying;
        voice->Start(0, operationSet);
    }
}

void CQmslSoundInstance::EndElement(CQmslSoundElement* e, uint32_t operationSet)
{
    host::audio::SourceVoice* voice = e->voice.Current();
    if (voice != nullptr)
        voice->Stop(0, operationSet);
    if (e->paused)
        return;
    e->state = kElementEnded;
    e->playing.store(false, std::memory_order_release);
    if (voice != nullptr && (!e->voice.CurrentIsOwn() || e->voice.OwnStarted()))
        voice->FlushSourceBuffers();
}

void CQmslSoundInstance::StopElement(CQmslSoundElement* e)
{
    e->state = kElementEnded;
    e->voice.ReleaseElementVoice();
    e->playing.store(false, std::memory_order_release);
    e->record = nullptr;
}

void CQmslSoundInstance::StopAllElements()
{
    for (CQmslSoundElement* e = elements.head; e != nullptr; e = e->listNext)
        StopElement(e);
}

float CQmslSoundInstance::ElementVolume(const CQmslSoundElement* e) const
{
    const float factor = positional ? volumeFactor3D : 1.0f;
    return e->volume * e->fadeGain * volume * groupGain * factor;
}

void CQmslSoundInstance::SetGroupGain(float gain, uint32_t operationSet)
{
    if (gain != groupGain) {
        groupGain = gain;
        flags |= kInstanceVolume;
    }
    if ((flags & kInstanceVolume) == 0)
        return;
    flags &= static_cast<uint16_t>(~kInstanceVolume);
    for (CQmslSoundElement* e = elements.head; e != nullptr; e = e->listNext)
        e->voice.SetVolume(ElementVolume(e), operationSet);  // nothing without a voice
}

void CQmslSoundInstance::FreezeFade(CQmslSoundElement* e, uint32_t now)
{
    if (e->fadeDuration != 0 && !e->fadeClockPending) {
        const uint32_t elapsed = ElapsedMs(now, e->fadeStart);
        if (elapsed >= e->fadeDuration) {
            e->fadeGain = e->fadeTo;
            e->fadeDuration = 0;
        } else {
            e->fadeGain = e->fadeFrom + (e->fadeTo - e->fadeFrom) *
                                            static_cast<float>(elapsed) /
                                            static_cast<float>(e->fadeDuration);
            e->fadeDuration -= elapsed;
            e->fadeFrom = e->fadeGain;
        }
    }
    e->fadeClockPending = true;
}

void CQmslSoundInstance::ApplyParameters(CQmslSoundElement* e, uint16_t changes,
                                         uint32_t operationSet)
{
    CQmslElementVoice& voice = e->voice;
    host::audio::SourceVoice* source = voice.Current();
    if (source == nullptr)
        return;
    if (positional) {
        voice.SetVolume(ElementVolume(e), operationSet);
        voice.SetRatio(pitchRatio * pitchFactor3D * e->pitchRatio, operationSet);
        float x, y;
        if (autoPan) {
            x = panX3D;
            y = panY3D;
        } else {
            x = std::clamp((e->ignorePan ? 0.0f : panX3D) + e->panX, -1.0f, 1.0f);
            y = std::clamp((e->ignorePan ? 0.0f : panY3D) + e->panY, -1.0f, 1.0f);
        }
        voice.SetPanSpread(x, y, e->spread, operationSet);
        const uint32_t c1 = (cutoff != 0 && cutoff < cutoff3D) ? cutoff : cutoff3D;
        const uint32_t c2 = (e->cutoff != 0 && e->cutoff < c1) ? e->cutoff : c1;
        voice.SetLowPass(c2, operationSet);
        return;
    }
    if (changes & kInstanceVolume)
        voice.SetVolume(ElementVolume(e), operationSet);
    if (changes & kInstancePitch)
        voice.SetRatio(pitchRatio * e->pitchRatio, operationSet);
    if (changes & kInstancePan) {
        const float x = std::clamp((e->ignorePan ? 0.0f : pan) + e->panX, -1.0f, 1.0f);
        if (e->panY != 0.0f || e->spread != 0.0f)
            voice.SetPanSpread(x, e->panY, e->spread, operationSet);
        else
            voice.SetPan(x, operationSet);
    }
    if (changes & kInstanceFilter)
        voice.SetLowPass((e->cutoff != 0 && e->cutoff < cutoff) ? e->cutoff : cutoff,
                         operationSet);
    if (changes & kInstanceSend)
        voice.SetSendLevel(std::clamp(sendLevel * e->sendLevel, 0.0f, 1.0f), operationSet);
}

void CQmslSoundInstance::UpdateInstance(CQmslEngine* engine, uint32_t now,
                                        const ListenerRecord* listener, uint32_t version,
                                        uint32_t operationSet)
{
    if ((flags & kInstanceStart) && !(flags & kInstanceStop)) {
        for (CQmslSoundElement* e = elements.head; e != nullptr; e = e->listNext)
            if (e->state == kElementInitialised)
                PrepareElementForWave(e, engine, operationSet);
    }
    // The calculation depends only on the emitter and the listener: the
    // sweep's second update of a frame finds both unchanged.
    if (positional && listener != nullptr && (emitterDirty || version != listenerVersion)) {
        emitterDirty = false;
        listenerVersion = version;
        Compute3D(&emitter, *listener);
        volumeFactor3D = emitter.gain;
        pitchFactor3D = emitter.doppler;
        if (autoPan) {
            panX3D = emitter.panX;
            panY3D = emitter.panY;
        }
        cutoff3D = emitter.lowPassCutoff;
    }
    const uint16_t taken = flags;
    flags = 0;
    if (taken & kInstancePitch)
        pitchRatio = std::exp2(pitch);
    for (CQmslSoundElement* e = elements.head; e != nullptr; e = e->listNext) {
        if (!e->Sounding())
            continue;
        bool starting = (taken & kInstanceStart) != 0;
        uint16_t changes = taken;
        // a. resume
        if ((taken & kInstanceResume) && e->paused) {
            if (e->fadeClockPending) {
                e->fadeStart = now;
                e->fadeClockPending = false;
            }
            e->timeMark = now - e->timeMark;  // the mark held the time elapsed before the pause
            if ((e->state == kElementPlaying || e->state == kElementFadingOut) &&
                e->voice.Current() != nullptr)
                e->voice.Current()->Start(0, operationSet);
            e->paused = false;
        }
        // b. play-length limit, c. stop
        bool stopping = (taken & kInstanceStop) != 0;
        if (!e->paused && e->state == kElementPlaying && e->limit != 0 &&
            ElapsedMs(now, e->timeMark) >= e->limit) {
            e->limit = 0;
            stopping = true;
        }
        if (stopping) {
            if (fadeOut != 0 && e->fadeGain != 0.0f) {
                e->fadeFrom = e->fadeGain;
                e->fadeTo = 0.0f;
                e->fadeDuration = fadeOut;
                if (!e->paused) {
                    e->fadeStart = now;
                    e->fadeClockPending = false;
                }
                e->state = kElementFadingOut;
            } else {
                e->paused = false;
                EndElement(e, operationSet);
            }
            starting = false;
        }
        // d. delayed start and fade progress
        if (!starting && !e->paused && e->state != kElementEnded) {
            bool advance = true;
            if (e->state == kElementDelayed) {
                if (ElapsedMs(now, e->timeMark) < e->delay) {
                    advance = false;
                } else {
                    e->timeMark = now;
                    e->fadeStart = now;
                    e->fadeClockPending = false;
                    e->state = kElementPlaying;
                    if (e->voice.Current() != nullptr)
                        e->voice.Current()->Start(0, operationSet);
                }
            }
            if (advance && e->fadeDuration != 0 && !e->fadeClockPending) {
                const float before = e->fadeGain;
                const uint32_t elapsed = ElapsedMs(now, e->fadeStart);
                if (elapsed >= e->fadeDuration) {
                    e->fadeGain = e->fadeTo;
                    e->fadeDuration = 0;
                } else {
                    e->fadeGain = e->fadeFrom + (e->fadeTo - e->fadeFrom) *
                                                    static_cast<float>(elapsed) /
                                                    static_cast<float>(e->fadeDuration);
                }
                if (e->fadeDuration == 0 && e->fadeGain < kSilentGain)
                    EndElement(e, operationSet);
                if (e->fadeGain != before)
                    changes |= kInstanceVolume;
            }
            if (e->state == kElementFadingOut && e->fadeDuration == 0)
                EndElement(e, operationSet);
        }
        // e. parameters
        if (e->state != kElementEnded)
            ApplyParameters(e, changes, operationSet);
        // f. start
        if (starting && e->state == kElementVoiceReady)
            StartElement(e, now, operationSet);
        // g. pause
        if ((taken & kInstancePause) && !e->paused && e->state != kElementEnded) {
            e->paused = true;
            FreezeFade(e, now);
            e->timeMark = now - e->timeMark;
            if (e->state == kElementPlaying || e->state == kElementFadingOut)
                EndElement(e, operationSet);
        }
    }
}

}  // namespace qmsl
