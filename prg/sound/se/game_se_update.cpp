// The time-driven half of Sound::GameSeManager: the per-step update and the
// game-state sounds it runs.
#include <algorithm>
#include <cmath>

#include "system/milestone_report.h"
#include "system/singleton_ptr.h"
#include "qmgl/core/math/vector_ops.h"
#include "sound/se/game_se_manager.h"
#include "sound/game_sound_manager.h"
#include "sound/game_sound_services.h"
#include "sound/sound_system.h"

namespace Sound {
namespace {

// Caller keys of the game-state sounds.
constexpr int32_t kKeyLoop128 = 0x800001;
constexpr int32_t kKeyGauge = 0x800002;
constexpr int32_t kKeyGaugeLoop = 0x800003;
constexpr int32_t kKeyDanger = 0x800004;
constexpr int32_t kKeyMode = 0x800005;
constexpr int32_t kKeyLoop25641 = 0x800008;
constexpr int32_t kKeyLoops25645 = 0x800009;

// Game-state SE ids.
constexpr int32_t kRapidId = 25635;
constexpr int32_t kDangerLoopId = 25616;
constexpr int32_t kModeOnId = 25611;
constexpr int32_t kModeOnLoopId = 25612;
constexpr int32_t kModeOnAccentId = 25608;
constexpr int32_t kModeOffId = 25613;
constexpr int32_t kGaugeLoopId = 25603;
constexpr int32_t kLevelId = 25610;
// The Finder's charge-full and refusal sounds.
constexpr int32_t kChargeFullId = 25642;
constexpr int32_t kRefusalId = 25630;

// Time between two repeats of the rapid SE, seconds.
constexpr float kRapidInterval = 0.035f;
constexpr int32_t kRapidMaxQueued = 3;
// Danger loop: the shortest gap between two starts, and the shortest run.
constexpr float kDangerRestart = 2.0f / 3.0f;
constexpr float kDangerMinimumRun = 1.0f / 3.0f;
constexpr float kDangerTimerCap = 999999.0f;
constexpr float kModeTransition = 0.15f;
constexpr float kModePitchDrop = 0.2f;
constexpr float kLevelCooldown = 1.0f / 6.0f;
// Ambient loops: full volume within 200 units, silent from 1300 on; the
// nearest three are kept, the priority gain moves 3 per second.
constexpr float kAmbientFar = 1300.0f;
constexpr float kAmbientSpan = 1100.0f;
constexpr int32_t kAmbientKept = 3;
constexpr float kPriorityRate = 3.0f;
constexpr uint32_t kRampMs = 500;
// Distance fade of positional sounds while the Finder is down.
constexpr float kThirdLevelNear = 300.0f;
constexpr float kThirdLevelSpan = 200.0f;
constexpr float kMaxSpeed = 1000.0f;
constexpr float kDuckGain = 0.5f;
constexpr int32_t kLayoutDuckIndex = 2;
// Rows 0 and 3 hold the system banks, which the global fade leaves alone.
constexpr int32_t kSystemRow0 = 0;
constexpr int32_t kSystemRow3 = 3;
constexpr int32_t kDoorCount = 42;

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

void RampTo(SeRamp* ramp, float v)
{
    ramp->target = v;
    ramp->remaining = kRampMs;
    ramp->step = (v - ramp->current) / static_cast<float>(kRampMs);
}

// The bone's matrix; the character's world matrix without that bone.
Math::Matrix44 FrameOf(const SoundCharacter* character, const CharacterSoundFacts& facts, int32_t bone)
{
    Math::Matrix44 frame = facts.record.world;
    QueryCharacterBone(character, bone, &frame);
    return frame;
}

}  // namespace

SeSlot* GameSeManager::FindKeys(int32_t key1, int32_t key2)
{
    for (SeSlot& slot : m_slots) {
        if (slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2)
            return &slot;
    }
    return nullptr;
}

SeSlot* GameSeManager::PlayDefault(int32_t id, int32_t key1, int32_t key2)
{
    SePlayParam param;
    return PlaySe(id, param, key1, key2);
}

void GameSeManager::Update(float dt)
{
    SeManager* effects = Effects();
    // Ended sounds free their slots even while suspended.
    for (SeSlot& slot : m_slots) {
        if (!slot.IsBusy())
            continue;
        slot.age += dt;
        if (effects == nullptr || !effects->IsPlaying(slot.handle))
            slot.Reset();
    }
    if (m_suspended != 0)
        return;
    UpdatePositions(dt);
    UpdateCharacterPriority(dt);

    if (m_repeatTimer >= 0.0f)
        m_repeatTimer -= dt;
    if (m_repeatCount > 0 && m_repeatTimer < 0.0f) {
        SePlayParam param;
        param.flags |= kSeNoCooldown;
        PlaySe(kRapidId, param, 0, 0);
        --m_repeatCount;
        m_repeatTimer = kRapidInterval;
    }

    for (SoundCharacter* speaker : {QueryPlayerCharacter(), QueryBuddyCharacter()}) {
        if (speaker == nullptr)
            continue;
        const CharacterSoundFacts facts = QueryCharacterFacts(speaker);
        if (facts.voiceByte == 0 && FindKeys(kKeyCharacterVoice, facts.record.type) != nullptr)
            StopSeByKeyPair(kKeyCharacterVoice, facts.record.type, kSeSlotStopFadeMs);
    }

    m_dangerTimer = std::min(m_dangerTimer + dt, kDangerTimerCap);
    if (m_dangerState == 0 && m_dangerFlag == 1 && m_dangerTimer >= kDangerRestart) {
        SePlayParam param;
        param.gain2 = 0.8f;
        param.gain3 = 1.0f;
        PlaySe(kDangerLoopId, param, kKeyDanger, 0);
        m_dangerTimer = 0.0f;
        m_dangerState = 1;
    } else if (m_dangerState == 1 && m_dangerFlag == 0 && m_dangerTimer >= kDangerMinimumRun) {
        StopSeByKeyPair(kKeyDanger, 0, kSeSlotStopFadeMs);
        m_dangerState = 0;
    }

    UpdateFollowed();
    UpdateThirdLevel();
    for (float& timer : m_levelTimers)
        timer = std::max(timer - dt, 0.0f);
    UpdateModeSounds(dt);

    const float duck = (m_duckFlags[0] | m_duckFlags[1] | m_duckFlags[2]) != 0 ? kDuckGain : 1.0f;
    if (duck != m_layoutDuckGain) {
        m_layoutDuckGain = duck;
        m_layoutDirty |= 1;
    }
    const float pitch = Clamp(m_owner->GetCharacterPitch() + m_modePitch, -2.0f, 1.0f);
    if (pitch != m_layoutPitchOffset) {
        m_layoutPitchOffset = pitch;
        m_layoutDirty |= 2;
    }
    ApplyRamps(dt);

    if (m_globalRamp.remaining > 0) {
        m_globalRamp.Advance(dt);
        if (effects != nullptr) {
            for (int32_t row = 1; row < kSeRows; ++row) {
                if (row != kSystemRow0 && row != kSystemRow3)
                    effects->SetCategoryGain(row, m_globalRamp.current);
            }
        }
    }
}

void GameSeManager::UpdatePositions(float dt)
{
    SeManager* effects = Effects();
    const Math::Vector4 listener = SoundSystem::GetInstance()->GetListener().position;
    for (SeSlot& slot : m_slots) {
        if (!slot.IsBusy() || (slot.flags & kSlotPositional) == 0)
            continue;
        const SoundCharacter* character = slot.character.Get();
        if ((slot.flags & kSlotFollows) != 0 && character != nullptr && effects != nullptr) {
            const Math::Vector4 old = slot.position;
            const CharacterSoundFacts facts = QueryCharacterFacts(character);
            slot.position = Math::Vector4Transform(slot.offset, FrameOf(character, facts, slot.bone));
            if (dt > 0.0f) {
                Math::Vector4 v{(slot.position.x - old.x) / dt, (slot.position.y - old.y) / dt,
                                (slot.position.z - old.z) / dt, (slot.position.w - old.w) / dt};
                const float speedSquared = v.x * v.x + v.y * v.y + v.z * v.z;
                if (speedSquared >= kMaxSpeed * kMaxSpeed) {
                    const float scale = kMaxSpeed / std::sqrt(speedSquared);
                    v = Math::Vector4{v.x * scale, v.y * scale, v.z * scale, v.w * kMaxSpeed};
                }
                effects->Set3D(slot.handle, slot.position, v);
            } else {
                effects->SetPosition(slot.handle, slot.position);
            }
        }
        const float dx = slot.position.x - listener.x;
        const float dy = slot.position.y - listener.y;
        const float dz = slot.position.z - listener.z;
        slot.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
}

void GameSeManager::UpdateCharacterPriority(float dt)
{
    SeSlot* ambient[kSeSlotCount];
    int32_t count = 0;
    for (SeSlot& slot : m_slots) {
        if (slot.IsBusy() && slot.key1 == kKeyAmbient && (slot.flags & kSlotFollows) != 0 &&
            slot.character.Get() != nullptr)
            ambient[count++] = &slot;
    }
    std::stable_sort(ambient, ambient + count, [](const SeSlot* a, const SeSlot* b) { return a->distance < b->distance; });
    const float limit = kPriorityRate * dt;
    for (int32_t i = 0; i < count; ++i) {
        const float goal = i < kAmbientKept ? 1.0f : 0.0f;
        ambient[i]->priorityGain += Clamp(goal - ambient[i]->priorityGain, -limit, limit);
    }
}

void GameSeManager::UpdateFollowed()
{
    for (SeSlot& slot : m_slots) {
        if (!slot.IsBusy() || (slot.flags & kSlotFollows) == 0)
            continue;
        const SoundCharacter* character = slot.character.Get();
        if (character == nullptr) {
            // A loop of a character that went stops; a one-shot stays where it is.
            if ((slot.flags & kSlotLoop) != 0) {
                StopSlot(&slot, kSeSlotStopFadeMs);
                System::ReportMilestone("sound: a loop that followed its character stops, the character gone");
            } else {
                slot.flags &= ~kSlotFollows;
            }
            continue;
        }
        if (slot.key1 != kKeyAmbient)
            continue;
        const CharacterSoundFacts facts = QueryCharacterFacts(character);
        const bool qualifies = HasAmbientKind(facts) || facts.record.type == kCameraType;
        const float f = Clamp((kAmbientFar - slot.distance) / kAmbientSpan, 0.0f, 1.0f);
        RampTo(&slot.volumeRamp, f * (qualifies ? slot.baseVolume : 0.0f) * slot.priorityGain);
        slot.pitchRamp.Set(Clamp(m_owner->GetCharacterPitch(), -2.0f, 1.0f), 0.5f);
    }
}

void GameSeManager::UpdateThirdLevel()
{
    SoundViewFacts view;
    PlayerSoundFacts player;
    if (!QueryActiveView(&view) || !QueryPlayerObject(&player))
        return;
    for (SeSlot& slot : m_slots) {
        if (!slot.IsBusy() || (slot.flags & kSlotPositional) == 0)
            continue;
        if (player.finderRaised) {
            if ((slot.flags & kSlotCharacterPositional) == 0)
                continue;
            const Math::Vector4 p = Math::Vector4Transform(slot.position, view.viewProjection);
            const bool onScreen = p.w > 0.0f && p.x / p.w > -1.0f && p.x / p.w < 1.0f && p.y / p.w > -1.0f &&
                                  p.y / p.w < 1.0f;
            slot.gain3Ramp.Set(onScreen ? 1.0f : 0.0f, 0.5f);
        } else {
            RampTo(&slot.gain3Ramp, 1.0f - Clamp((slot.distance - kThirdLevelNear) / kThirdLevelSpan, 0.0f, 1.0f));
        }
    }
}

void GameSeManager::UpdateModeSounds(float dt)
{
    PlayerSoundFacts player;
    const bool on = QueryPlayerObject(&player) && m_modeFlag != 0;
    if (on && (m_modeState == 0 || m_modeState == 3)) {
        StopSeByKeyPair(kKeyMode, 3, kSeSlotStopFadeMs);
        SePlayParam param;
        param.gain3 = 0.0f;
        PlaySe(kModeOnId, param, kKeyMode, 1);
        m_modeState = 1;
        m_modeTimer = kModeTransition;
    } else if (on && m_modeState == 1) {
        if (m_modeTimer > dt) {
            m_modeTimer -= dt;
            const float t = m_modeTimer / kModeTransition;
            if (SeSlot* slot = FindKeys(kKeyMode, 1)) {
                slot->gain2Ramp.Set(t, 0.5f);
                slot->gain3Ramp.Set(1.0f - t, 0.5f);
            }
            m_modePitch = t * kModePitchDrop - kModePitchDrop;
        } else {
            m_modeTimer = 0.0f;
            SePlayParam loop;
            loop.flags |= kSeDetectorOutput;
            loop.gain2 = 0.0f;
            PlaySe(kModeOnLoopId, loop, kKeyMode, 2);
            PlayDefault(kModeOnAccentId, 0, 0);
            m_modePitch = -kModePitchDrop;
            m_modeState = 2;
        }
    } else if (!on && (m_modeState == 1 || m_modeState == 2)) {
        StopSeByKeyPair(kKeyMode, 2, kSeSlotStopFadeMs);
        StopSeByKeyPair(kKeyMode, 1, kSeSlotStopFadeMs);
        SePlayParam param;
        param.gain2 = 0.0f;
        PlaySe(kModeOffId, param, kKeyMode, 3);
        m_modeState = 3;
        m_modeTimer = kModeTransition;
    } else if (!on && m_modeState == 3) {
        if (m_modeTimer > dt) {
            m_modeTimer -= dt;
            const float t = m_modeTimer / kModeTransition;
            if (SeSlot* slot = FindKeys(kKeyMode, 3)) {
                slot->gain2Ramp.Set(1.0f - t, 0.5f);
                slot->gain3Ramp.Set(t, 0.5f);
            }
            m_modePitch = -t * kModePitchDrop;
        } else {
            m_modePitch = 0.0f;
            m_modeState = 0;
        }
    }
}

void GameSeManager::ApplyRamps(float dt)
{
    SeManager* effects = Effects();
    if (effects != nullptr) {
        for (SeSlot& slot : m_slots) {
            if (!slot.IsBusy())
                continue;
            // The record only while it still tracks this slot's voice.
            SeManager::Instance* instance =
                slot.instance != nullptr && slot.instance->handle == slot.handle && slot.handle != 0 ? slot.instance
                                                                                                     : nullptr;
            if (slot.volumeRamp.remaining != 0) {
                slot.volumeRamp.Advance(dt);
                effects->SetVolume(slot.handle, instance, slot.volumeRamp.current, true);
            }
            if (slot.gain2Ramp.remaining != 0) {
                slot.gain2Ramp.Advance(dt);
                effects->SetGain2(slot.handle, instance, slot.gain2Ramp.current);
            }
            if (slot.gain3Ramp.remaining != 0) {
                slot.gain3Ramp.Advance(dt);
                effects->SetGain3(slot.handle, instance, slot.gain3Ramp.current);
            }
            if (slot.pitchRamp.remaining != 0) {
                slot.pitchRamp.Advance(dt);
                effects->SetPitch(slot.handle, slot.pitchRamp.current);
            }
        }
    }
    const GameSoundServices& services = GetGameSoundServices();
    if ((m_layoutDirty & 1) != 0 && services.setLayoutSourceFactor != nullptr)
        services.setLayoutSourceFactor(m_layoutDuckGain, 0.0f, kLayoutDuckIndex);
    if ((m_layoutDirty & 2) != 0 && services.setLayoutPitchOffset != nullptr)
        services.setLayoutPitchOffset(m_layoutPitchOffset, 0.0f);
    m_layoutDirty = 0;
}

void GameSeManager::UpdateGauges(float a, float b)
{
    const bool wasRising = m_gaugeRising != 0.0f;
    PlayerSoundFacts player;
    if (QueryPlayerObject(&player) && player.finderRaised) {
        if (a >= 1.0f && m_gaugeA < 1.0f)
            PlayDefault(25614, kKeyGauge, 1);
        else if (a > 0.0f && m_gaugeA <= 0.0f)
            PlayDefault(25602, kKeyGauge, 0);
        m_gaugeRising = a > m_gaugeA ? 1.0f : 0.0f;
    } else {
        m_gaugeRising = 0.0f;
    }
    m_gaugeA = a;
    const bool rising = m_gaugeRising != 0.0f;
    if (rising != wasRising) {
        if (!rising) {
            StopSeByKeyPair(kKeyGauge, 0, kSeSlotStopFadeMs);
            StopSeByKeyPair(kKeyGauge, 2, kSeSlotStopFadeMs);
        } else {
            PlayDefault(25615, kKeyGauge, 2);
        }
    }

    const float volume = m_dangerState != 0 ? 0.0f : 1.0f;
    if (b <= 0.0f) {
        if (m_gaugeB > 0.0f)
            StopSeByKey(kKeyGaugeLoop, kSeSlotStopFadeMs);
    } else if (b >= 1.0f) {
        if (SeSlot* slot = FindKeys(kKeyGaugeLoop, 0)) {
            slot->pitchRamp.Set(1.0f, 0.5f);
            RampTo(&slot->volumeRamp, volume);
        }
    } else if (m_gaugeB <= 0.0f) {
        SePlayParam param;
        param.volume = volume;
        param.gain2 = 0.8f;
        param.gain3 = 1.0f;
        param.pitch = 3.0f * b - 2.0f;
        PlaySe(kGaugeLoopId, param, kKeyGaugeLoop, 0);
    } else if (SeSlot* slot = FindKeys(kKeyGaugeLoop, 0)) {
        slot->pitchRamp.Set(3.0f * b - 2.0f, 0.5f);
        slot->volumeRamp.Set(volume, 0.5f);
    }
    m_gaugeB = b;
}

void GameSeManager::PlayLevelSe(int32_t n)
{
    if (n == m_lastLevel)
        return;
    m_lastLevel = n;
    if (n < 1 || n > 15 || m_levelTimers[n] > 0.0f)
        return;
    SePlayParam param;
    param.pitch = static_cast<float>(n - 1) * 0.05f + 0.6f;
    PlaySe(kLevelId, param, 0, 0);
    // As the game does it: the level's own timer is not the one it tests,
    // so the highest level is never held back.
    for (int32_t i = n - 1; i >= 0; --i)
        m_levelTimers[i] = kLevelCooldown;
}

void GameSeManager::SetDangerEvent(int32_t type, int32_t phase)
{
    System::ReportMilestone("sound: danger event, type %d, phase %d", type, phase);
    if (phase == 3 || phase == 4)
        StopSeByKeyPair(kKeyDanger, 1, kSeSlotStopFadeMs);
    else if (phase == 2)
        m_dangerFlag = 0;
    if (type == 1 && phase == 0) {
        PlayDefault(25606, 0, 0);
    } else if (type == 2) {
        m_dangerFlag = 1;
    } else if (type == 3 || type == 4) {
        SePlayParam param;
        param.pitch = 0.66f;
        PlaySe(25605, param, kKeyDanger, 1);
    }
}

void GameSeManager::PlayRapidSe()
{
    if (m_repeatTimer < 0.0f && m_repeatCount == 0)
        PlayRapidSeNow();
    else if (m_repeatCount < kRapidMaxQueued)
        ++m_repeatCount;
}

void GameSeManager::PlayRapidSeNow()
{
    SePlayParam param;
    param.flags |= kSeNoCooldown;
    PlaySe(kRapidId, param, 0, 0);
    m_repeatTimer = kRapidInterval;
}

void GameSeManager::PlayFinderSe(bool a, bool b)
{
    PlayDefault(b ? 25632 : a ? 25621 : 25620, 0, 0);
}

void GameSeManager::PlayShutterSe(bool a, bool b, bool c)
{
    if (c)
        PlayDefault(b ? 25623 : a ? 25622 : 25600, 0, 0);
    else
        PlayDefault(b ? 25644 : 25643, 0, 0);
}

void GameSeManager::PlayFixedSe(int32_t id)
{
    PlayDefault(id, 0, 0);
}

void GameSeManager::PlaySe25642()
{
    PlayDefault(kChargeFullId, 0, 0);
}

void GameSeManager::PlaySe25630()
{
    PlayDefault(kRefusalId, 0, 0);
}

void GameSeManager::PlaySe25601()
{
    SePlayParam param;
    param.pitch = 0.1f;
    PlaySe(25601, param, 0, 0);
}

void GameSeManager::StartTouchSound()
{
    PlayDefault(128, kKeyLoop128, 0);
    m_duckFlags[1] = 1;
}

void GameSeManager::StopTouchSound()
{
    StopSeByKeyPair(kKeyLoop128, 0, kSeSlotStopFadeMs);
    m_duckFlags[1] = 0;
}

void GameSeManager::SwitchToLoops25645()
{
    PlayDefault(25645, kKeyLoops25645, 0);
    PlayDefault(25646, kKeyLoops25645, 0);
    StopSeByKeyPair(kKeyLoop128, 0, kSeSlotStopFadeMs);
    m_duckFlags[2] = 1;
}

void GameSeManager::StopLoops25645()
{
    if (m_duckFlags[2] == 0)
        return;
    StopSeByKey(kKeyLoops25645, kSeSlotStopFadeMs);
    PlayDefault(25647, 0, 0);
    m_duckFlags[2] = 0;
}

void GameSeManager::UpdateLoop25641(float a, float b)
{
    if (b == 0.0f && a > 0.0f)
        PlayDefault(25641, kKeyLoop25641, 0);
    else if (b > 0.0f && a == 0.0f)
        StopSeByKey(kKeyLoop25641, kSeSlotStopFadeMs);
}

int32_t GameSeManager::DoorFirstSe(int32_t door)
{
    if (door < 0 || door >= kDoorCount)
        return -1;
    return door < 15 ? 163 + 2 * door : 194 + 2 * (door - 15);
}

int32_t GameSeManager::DoorSecondSe(int32_t door)
{
    const int32_t first = DoorFirstSe(door);
    return first < 0 ? -1 : first + 1;
}

float GameSeManager::DoorFirstDelay(int32_t /*door*/)
{
    return 0.0f;
}

float GameSeManager::DoorSecondDelay(int32_t /*door*/)
{
    return 0.0f;
}

}  // namespace Sound
