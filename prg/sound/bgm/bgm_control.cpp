#include "sound/bgm/bgm_control.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/vector_ops.h"
#include "qmsl/stream/stream_command.h"
#include "sound/bgm/bgm_channel.h"
#include "sound/bgm/bgm_ghost_table.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/game_sound_manager.h"
#include "sound/game_sound_services.h"
#include "sound/sound_system.h"

namespace Sound {
namespace {

// Character flags the choice tests.
constexpr uint32_t kFlagEnemy = 1u << 4;
constexpr uint32_t kFlagAlternateState = 0x1000;
// The act mode of the alternate state when the player is of kind 3.
constexpr int32_t kActModeAlternate = 2;
constexpr int32_t kPlayerKindAlternateByMode = 3;
// Part volumes open or close completely in 0.5 s.
constexpr float kLayerOpenRate = 2.0f;
// Smoothing of the on-screen presence (the float 0x3ECCCCCC).
constexpr float kAuxNew = 0.6f;
constexpr float kAuxKept = 0.39999998f;

}  // namespace

BgmControl::BgmControl(GameSoundManager* owner) : m_owner(owner) {}

BgmChannel* BgmControl::GetChannel() const
{
    BgmStreamControl* control = SoundSystem::GetInstance()->GetBgmStreamControl();
    return control != nullptr ? control->GetChannel(0) : nullptr;
}

uint32_t BgmControl::Play(int32_t id, const BgmPlayParam& param)
{
    if (BgmChannel* channel = GetChannel())
        channel->Play(id, param);
    m_currentId = id;
    m_startMs = param.startMs;
    return m_startMs;
}

void BgmControl::Stop(float fadeMs)
{
    m_currentId = -1;
    if (BgmChannel* channel = GetChannel())
        channel->Stop(fadeMs > 0.0f ? static_cast<uint32_t>(fadeMs) : 0);
}

void BgmControl::StopDefault()
{
    Stop(200.0f);
}

void BgmControl::StopAndHold()
{
    Stop(200.0f);
    m_hold = 1;
}

bool BgmControl::IsBusy() const
{
    BgmChannel* channel = GetChannel();
    return channel != nullptr && channel->IsBusy();
}

bool BgmControl::IsStreamActive() const
{
    BgmChannel* channel = GetChannel();
    return channel != nullptr && channel->IsActive();
}

float BgmControl::GetPlayPositionMs() const
{
    BgmChannel* channel = GetChannel();
    qmsl::StreamCoreStatus status;
    if (channel == nullptr || channel->GetPlayer()->GetStatus(&status) != 0 ||
        status.info.sampleRate == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(status.samplesPlayed) * 1000.0 /
                              status.info.sampleRate);
}

void BgmControl::SetPitch(float octaves)
{
    m_ownPitch = octaves;
    if (BgmChannel* channel = GetChannel())
        channel->SetPitch(octaves, 0);
}

void BgmControl::SetSpeedCorrection(float correction)
{
    const float c = std::clamp(correction, -kBgmMaxSpeedCorrection, kBgmMaxSpeedCorrection);
    if (BgmChannel* channel = GetChannel())
        channel->SetPitch(m_ownPitch + std::log2(1.0f + c), 0);
}

void BgmControl::Pause()
{
    if (m_paused)
        return;
    if (BgmChannel* channel = GetChannel())
        channel->Pause(0);
    m_pausedGainFactor = m_gainFactor;
    m_gainFactor = 0.0f;
    m_paused = 1;
}

void BgmControl::Resume()
{
    if (!m_paused)
        return;
    if (BgmChannel* channel = GetChannel())
        channel->Resume(0);
    m_gainFactor = m_pausedGainFactor;
    m_paused = 0;
}

void BgmControl::SaveState()
{
    BgmChannel* channel = GetChannel();
    if (channel == nullptr)
        return;
    m_savedId = channel->GetPendingId() != -1 ? channel->GetPendingId() : channel->GetLoadedId();
    m_savedCurrentId = m_currentId;
    m_savedTarget.CopyFrom(m_target);

    qmsl::StreamCoreStatus status;
    uint64_t pos = 0;
    if (channel->GetPlayer()->GetStatus(&status) == 0 && status.info.sampleRate != 0)
        pos = status.samplesPlayed * 1000 / status.info.sampleRate;
    pos += m_startMs;
    if (pos != 0) {
        if (channel->GetLoadedId() == -1) {
            pos = m_startMs;
        } else if (channel->GetPlayer()->GetStatus(&status) != 0 || status.info.sampleRate == 0) {
            pos = 0;
        } else {
            const uint64_t rate = status.info.sampleRate;
            const uint64_t total = status.info.totalFrames;
            const uint64_t loopEnd = total > 0 ? (total - 1) * 1000 / rate : 0;
            const uint64_t loopStart = uint64_t{status.info.loopStart} * 1000 / rate;
            // Beyond the loop's end the play position wraps into the loop.
            if (pos > loopEnd) {
                pos = loopEnd > loopStart ? loopStart + (pos - loopStart) % (loopEnd - loopStart)
                                          : 0;
            }
        }
    }
    m_resumeMs = static_cast<float>(pos);
    for (int32_t part = 0; part < kBgmParts; ++part)
        m_savedPartVolumes[part] = channel->GetRamp(kBgmRampPart0 + part).current;
    m_savedGain = channel->GetRamp(kBgmRampGain).current;
    m_savedTrimGain = channel->GetRamp(kBgmRampTrimGain).current;
    m_savedAuxValue = channel->GetRamp(kBgmRampAux).current;
    m_savedHold = m_hold;
    m_savedLoop = channel->GetLoop();
}

void BgmControl::RestoreState()
{
    m_currentId = m_savedCurrentId;
    m_hold = m_savedHold;
    m_startMs = static_cast<uint32_t>(m_resumeMs);
    m_target.CopyFrom(m_savedTarget);
    BgmPlayParam param;
    for (int32_t part = 0; part < kBgmParts; ++part)
        param.partVolume[part] = m_savedPartVolumes[part];
    param.startMs = static_cast<uint32_t>(m_resumeMs);
    param.gain = m_savedGain;
    param.trimGain = m_savedTrimGain;
    param.auxValue = m_savedAuxValue;
    param.loop = m_savedLoop;
    BgmChannel* channel = GetChannel();
    if (m_savedId != -1 && channel != nullptr)
        channel->Play(m_savedId, param);
}

void BgmControl::Update(float dtSeconds)
{
    BgmChannel* channel = GetChannel();
    if (channel == nullptr || m_currentId != -1 || m_hold)
        return;
    SelectBgm(m_photoMode != 0, m_photoMusic != 0);

    SoundCharacter* ghost = m_target.character.Get();
    m_layer = 1;
    if (!m_target.useGain) {
        m_layer = 0;
    } else if (ghost != nullptr && m_target.mode == kBgmModeGhostNearby) {
        const CharacterSoundFacts facts = QueryCharacterFacts(ghost);
        PlayerSoundFacts player;
        const bool alternate = QueryPlayerObject(&player) && player.characterKind == kPlayerKindAlternateByMode
                                   ? facts.actMode == kActModeAlternate
                                   : (facts.record.flags & kFlagAlternateState) != 0;
        if (alternate)
            m_layer = 0;
    }
    const float step = kLayerOpenRate * dtSeconds;
    for (int32_t part = 0; part < kBgmParts; ++part) {
        const float v = channel->GetRamp(kBgmRampPart0 + part).current;
        const float next = part == m_layer ? std::min(v + step, 1.0f) : std::max(v - step, 0.0f);
        channel->SetPartVolume(part, next, 0);
    }
    UpdateAux(dtSeconds);
    m_pan.Update(m_owner, channel, m_target, dtSeconds);
    ApplyModeGain(channel);
}

void BgmControl::ApplyModeGain(BgmChannel* channel)
{
    if (m_target.mode == kBgmModeWetness) {
        PlayerSoundFacts player;
        if (m_target.changed) {
            channel->SetGain(0.0f, 0);
        } else if (QueryPlayerObject(&player)) {
            channel->SetGain(player.wetness * m_gainFactor, 1000);
            SetLayoutStreamFactor(1.0f - player.wetness, kBgmLayoutFadeMs, kBgmLayoutFactorIndex);
        }
    } else if (m_target.changed) {
        const bool ducked = m_target.mode == kBgmModeGhostNearby || m_target.mode == kBgmModeWetLevel;
        SetLayoutStreamFactor(ducked ? 0.0f : 1.0f, kBgmLayoutFadeMs, kBgmLayoutFactorIndex);
    }
}

void BgmControl::UpdateAux(float dtSeconds)
{
    float b = 0.0f;
    SoundViewFacts view;
    PlayerSoundFacts player;
    const SoundCharacter* ghost = m_target.character.Get();
    if (ghost != nullptr && m_target.mode == kBgmModeGhostNearby && QueryActiveView(&view) &&
        QueryPlayerObject(&player) && player.finderRaised) {
        const CharacterSoundFacts facts = QueryCharacterFacts(ghost);
        Math::Matrix44 frame = facts.record.world;
        QueryCharacterBone(ghost, kBgmGhostBone, &frame);
        const Math::Vector4 p = frame.r[3];
        const Math::Vector4 clip =
            Math::Vector4Transform(Math::Vector4{p.x, p.y, p.z, 1.0f}, view.viewProjection);
        const float x = clip.x, y = clip.y, w = clip.w;
        const bool onScreen = w > 0.0f && x / w > -1.0f && x / w < 1.0f && y / w > -1.0f && y / w < 1.0f;
        b = (onScreen ? dtSeconds : -dtSeconds) + m_auxValue;
    }
    b = std::clamp(b, 0.0f, 1.0f);
    m_auxValue = b * kAuxNew + m_auxValue * kAuxKept;
    if (BgmChannel* channel = GetChannel()) {
        channel->SetTrimGain(1.0f, 0);
        channel->SetAuxValue(m_auxValue, 0);
    }
}

void BgmControl::SelectBgm(bool photoMode, bool photoMusic)
{
    PlayerSoundFacts player;
    SoundViewFacts view;
    BgmChannel* channel = GetChannel();
    if (channel == nullptr || !QueryPlayerObject(&player) || !QueryActiveView(&view))
        return;
    int32_t id = -1;
    if (photoMode && photoMusic) {
        m_target.Clear();
        id = kBgmPhotoId;
    } else {
        SoundCharacter* held = m_target.character.Get();
        if (held != nullptr &&
            (!m_target.IsValid() || (m_target.mode == kBgmModeGhostSpecial && !channel->IsBusy() &&
                                     !channel->IsPlaying()))) {
            if (QueryCharacterFacts(held).specialTimer != 0.0f)
                EndCharacterSpecialState(held);
            m_target.Clear();
        }
        // The ghost in its special state comes first; else, with no target,
        // the strongest active enemy (the earlier one of a tie).
        const bool hadTarget = m_target.character.Get() != nullptr;
        SoundCharacter* best = nullptr;
        int32_t bestHitPoints = 0;
        ForEachCharacter([&](SoundCharacter* c) {
            const CharacterSoundFacts facts = QueryCharacterFacts(c);
            const CharacterSoundRecord& r = facts.record;
            if ((r.flags & kBgmFlagsNotCounted) != 0 || r.hitPoints <= 0 ||
                (facts.specialTimer == 0.0f && IsInactiveActMode(facts.actMode)))
                return true;
            if (facts.specialTimer != 0.0f) {
                best = c;
                return false;
            }
            if (!hadTarget && (r.flags & kFlagEnemy) != 0 && !facts.photoEventSubject &&
                (best == nullptr || r.hitPoints > bestHitPoints)) {
                best = c;
                bestHitPoints = r.hitPoints;
            }
            return true;
        });
        if (best != nullptr)
            m_target.SetCharacter(best);

        SoundCharacter* ghost = m_target.character.Get();
        if (ghost != nullptr) {
            const CharacterSoundFacts facts = QueryCharacterFacts(ghost);
            GhostMusicRow* row = FindGhostMusicRow(facts.record.type);
            if (facts.specialTimer != 0.0f) {
                if (row != nullptr) {
                    id = row->specialIds[row->rotation];
                    m_target.mode = kBgmModeGhostSpecial;
                    m_target.useGain = 0;
                }
            } else if (player.wetLevel) {
                id = kBgmGhostWetLevelId;
                m_target.mode = kBgmModeGhostNearby;
                m_target.useGain = 0;
            } else if (row != nullptr) {
                id = row->nearbyId;
                m_target.useGain = row->useGain;
                m_target.mode = kBgmModeGhostNearby;
            }
            if (const SoundCharacter* self = QueryPlayerCharacter()) {
                const Math::Vector4 a = WorldPositionOf(self);
                const Math::Vector4 b = facts.record.world.r[3];
                const Math::Vector4 d{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
                if (Math::Vector3Dot(d, d) > kBgmGhostRange * kBgmGhostRange)
                    id = -1;
            }
        }
        if (id == -1) {
            if (player.wetLevel) {
                id = kBgmWetLevelId;
                m_target.mode = kBgmModeWetLevel;
                m_target.useGain = 0;
            } else if (player.wetness > 0.0f) {
                id = kBgmWetnessId;
                m_target.mode = kBgmModeWetness;
                m_target.useGain = 1;
            }
        }
    }

    const bool playing = channel->IsPlaying();
    if (id == -1) {
        if (playing || m_target.mode != kBgmModeNone) {
            channel->Stop(1000);
            m_target.mode = kBgmModeNone;
            m_target.useGain = 0;
            m_target.changed = 1;
        } else {
            m_target.changed = 0;
        }
        return;
    }
    const int32_t current =
        channel->GetPendingId() != -1 ? channel->GetPendingId() : channel->GetLoadedId();
    if ((playing || channel->IsBusy()) && current == id) {
        m_target.changed = 0;
        return;
    }
    BgmPlayParam param;
    param.Init();
    if (m_target.mode == kBgmModeGhostSpecial)
        param.loop = 0;
    if (m_target.mode == kBgmModeWetness) {
        if (id == kBgmPhotoId) {
            m_target.mode = kBgmModeNone;
            m_target.useGain = 0;
        } else {
            param.fadeInMs = 2000;
            param.gain = 0.0f;
        }
    }
    m_startMs = param.startMs;
    channel->Play(id, param);
    m_target.changed = 1;
}

}  // namespace Sound
