#include "sound/se/game_se_manager.h"

#include <cmath>

#include "system/singleton_ptr.h"
#include "qmgl/core/math/vector_ops.h"
#include "sound/game_sound_manager.h"
#include "sound/game_sound_services.h"
#include "sound/sound_system.h"
#include "system/milestone_report.h"

namespace Sound {
namespace {

// The voice-like SEs of the characters: bank 1280, remapped by type.
constexpr int32_t kCharacterVoiceBaseId = 163849;
constexpr int32_t kVoiceBone = 12;
// Ids the player's footsteps and surface sounds start from.
constexpr int32_t kFootstepId = 256;
constexpr int32_t kSurfaceId = 275;
constexpr int32_t kSurfaceBit7Id = 276;
constexpr int32_t kLandingId = 326;
// Wetness above which the wet column is used.
constexpr float kWetThreshold = 0.1f;
constexpr int32_t kCameraAmbientId = 200 * 128 + 12;

struct SurfaceRow {
    int32_t bit;
    int32_t normal;
    int32_t surface;  // the substitute of id 275
    int32_t wet;
    int32_t zone;
};

// In search order: the first row whose ground bit is set decides.
constexpr SurfaceRow kSurfaceRows[] = {
    {14, 261, 275, 297, 281}, {0, -1, -1, -1, -1},     {16, 274, 275, 274, 281}, {17, 274, 275, 274, 281},
    {5, 260, 278, 260, 281},  {37, 262, 277, 296, 281}, {29, 256, 275, 297, 281}, {27, 268, 275, 297, 281},
    {13, 273, 275, 273, 281}, {28, 257, 275, 297, 281}, {18, 259, 275, 297, 281}, {21, 266, 275, 266, 281},
    {15, 266, 275, 266, 281}, {25, 268, 275, 268, 281}, {19, 262, 277, 296, 284}, {23, 263, 277, 296, 284},
    {1, 264, 278, 264, 281},  {31, 265, 275, 297, 282}, {22, 265, 275, 297, 282}, {10, 262, 277, 296, 281},
    {6, 271, 275, 297, 281},  {24, 273, 278, 273, 281}, {20, 272, 275, 272, 283}, {4, 267, 275, 267, 283},
    {3, 262, 275, 296, 281},  {12, 258, 275, 297, 281}, {11, 259, 275, 297, 281},
};
constexpr int32_t kZoneId = 281;
constexpr int32_t kZoneLevelId = 284;

const SurfaceRow* FindSurface(uint64_t flags)
{
    for (const SurfaceRow& row : kSurfaceRows) {
        if ((flags >> row.bit) & 1)
            return &row;
    }
    return nullptr;
}

struct BankRemap {
    int32_t bank;
    int32_t type;
    int32_t newBank;
};

constexpr BankRemap kBankRemaps[] = {
    {1090, 31, 1060}, {1090, 32, 1100}, {1090, 33, 1070}, {1090, 34, 1080}, {830, 59, 850},
    {930, 46, 950},   {930, 47, 970},   {1110, 66, 1120}, {1280, 2, 1220},  {1280, 3, 1260},
    {1280, 4, 1270},  {1280, 5, 1210},  {1280, 6, 1250},  {1280, 7, 1200},  {1280, 8, 1200},
    {1280, 9, 1230},  {1280, 10, 1240}, {1280, 18, 1260},
};

struct AmbientRow {
    int32_t firstType;
    int32_t lastType;
    int32_t bank;
};

// Character type -> ambient loop bank, in search order.
constexpr AmbientRow kAmbientRows[] = {
    {28, 29, 640},   {30, 35, 1055},  {36, 36, 780},   {37, 37, 520},   {38, 38, 500},   {39, 39, 620},
    {40, 41, 560},   {42, 44, 900},   {45, 45, 920},   {46, 46, 940},   {47, 47, 960},   {48, 48, 880},
    {49, 49, 860},   {50, 50, 540},   {51, 51, 800},   {52, 52, 700},   {53, 53, 680},   {54, 54, 1040},
    {55, 55, 1020},  {56, 56, 600},   {57, 57, 580},   {58, 58, 820},   {59, 59, 840},   {60, 60, 980},
    {62, 62, 720},   {63, 63, 740},   {64, 64, 760},   {65, 65, 1115},  {66, 66, 1125},  {67, 67, 660},
    {68, 68, 1000},  {69, 69, 480},   {70, 70, 460},   {73, 73, -1},    {72, 72, -1},    {74, 74, -1},
};

int32_t AmbientBank(int32_t type)
{
    for (const AmbientRow& row : kAmbientRows) {
        if (type >= row.firstType && type <= row.lastType)
            return row.bank;
    }
    return -1;
}

}  // namespace

int32_t SeIdBank(int32_t id)
{
    return static_cast<uint32_t>(id) > static_cast<uint32_t>(kSeMaxId) ? -1 : id >> 7;
}

int32_t SeIdIndex(int32_t id)
{
    return static_cast<uint32_t>(id) > static_cast<uint32_t>(kSeMaxId) ? -1 : id & 0x7F;
}

void SeRamp::Set(float v, float seconds)
{
    target = v;
    const uint32_t ms = static_cast<uint32_t>(seconds * 1000.0f);
    if (ms == 0) {
        current = v;
        step = 0.0f;
        remaining = 0;
    } else {
        remaining = ms;
        step = (v - current) / static_cast<float>(ms);
    }
}

void SeRamp::Advance(float dt)
{
    const uint32_t d = static_cast<uint32_t>(dt * 1000.0f);
    if (d < remaining) {
        remaining -= d;
        current += static_cast<float>(d) * step;
    } else {
        current = target;
        remaining = 0;
    }
}

void SeSlot::Reset()
{
    handle = 0;
    instance = nullptr;
    key1 = -1;
    key2 = -1;
    age = 0.0f;
    baseVolume = 1.0f;
    character.Set(nullptr);
    offset = Math::Vector4{};
    bone = -1;
    position = Math::Vector4{};
    priorityGain = 1.0f;
    volumeRamp = SeRamp{1.0f, 1.0f, 0.0f, 0};
    gain2Ramp = SeRamp{1.0f, 1.0f, 0.0f, 0};
    gain3Ramp = SeRamp{1.0f, 1.0f, 0.0f, 0};
    pitchRamp = SeRamp{};
    flags &= ~(kSlotFollows | kSlotLoop | kSlotCharacterPositional);
}

void DelayedSe::Empty()
{
    id = -1;
    param.Init();
    delay = -1.0f;
    key1 = 0;
    key2 = 0;
}

GameSeManager::GameSeManager(GameSoundManager* owner) : m_owner(owner)
{
    for (SeSlot& slot : m_slots)
        slot.Reset();
    for (DelayedSe& entry : m_delayed)
        entry.Empty();
}

SeManager* GameSeManager::Effects() const
{
    SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek();
    return system != nullptr ? system->GetSeManager() : nullptr;
}

SeSlot* GameSeManager::FreeSlot()
{
    for (SeSlot& slot : m_slots) {
        if (!slot.IsBusy())
            return &slot;
    }
    return nullptr;
}

int32_t GameSeManager::CountBusySlots() const
{
    int32_t count = 0;
    for (const SeSlot& slot : m_slots)
        count += slot.IsBusy() ? 1 : 0;
    return count;
}

SeSlot* GameSeManager::PlaySe(int32_t id, const SePlayParam& param, int32_t key1, int32_t key2)
{
    return PlaySeAt(id, nullptr, param, key1, key2);
}

SeSlot* GameSeManager::PlaySe3D(int32_t id, const SePlayParam3D& param, int32_t key1, int32_t key2)
{
    return PlaySe3DAt(id, nullptr, param, key1, key2);
}

// The engine's answer and the four ramps at the request's values.
void GameSeManager::FinishStart(SeSlot* slot, const SeManager::PlayResult& played, const SePlayParamBase& param)
{
    slot->handle = played.handle;
    slot->instance = played.instance;
    slot->volumeRamp = SeRamp{param.volume, param.volume, 0.0f, 0};
    slot->gain2Ramp = SeRamp{param.gain2, param.gain2, 0.0f, 0};
    slot->gain3Ramp = SeRamp{param.gain3, param.gain3, 0.0f, 0};
    slot->pitchRamp = SeRamp{param.pitch, param.pitch, 0.0f, 0};
}

SeSlot* GameSeManager::PlaySeAt(int32_t id, const SeOwnerList* owners, const SePlayParam& param, int32_t key1,
                                int32_t key2)
{
    SeSlot* slot = FreeSlot();
    SeManager* effects = Effects();
    if (slot == nullptr || effects == nullptr)
        return nullptr;
    slot->key1 = key1;
    slot->key2 = key2;
    slot->baseVolume = param.volume;
    slot->position = Math::Vector4{};
    slot->flags = (slot->flags & ~(kSlotLoop | kSlotPositional)) | (effects->IsLoopSe(id) ? kSlotLoop : 0);
    // A refused start leaves the slot busy until the next update frees it.
    SeManager::PlayResult played;
    effects->Play2D(id, param, &played, owners);
    FinishStart(slot, played, param);
    return slot;
}

SeSlot* GameSeManager::PlaySe3DAt(int32_t id, const SeOwnerList* owners, const SePlayParam3D& param,
                                  int32_t key1, int32_t key2)
{
    if (!qmgl::IsFiniteVector(param.position) || !qmgl::IsFiniteVector(param.velocity))
        return nullptr;
    SeSlot* slot = FreeSlot();
    SeManager* effects = Effects();
    if (slot == nullptr || effects == nullptr)
        return nullptr;
    slot->key1 = key1;
    slot->key2 = key2;
    slot->baseVolume = param.volume;
    slot->position = param.position;
    slot->flags = (slot->flags & ~kSlotLoop) | kSlotPositional | (effects->IsLoopSe(id) ? kSlotLoop : 0);
    SeManager::PlayResult played;
    effects->Play3D(id, param, &played, owners);
    FinishStart(slot, played, param);
    return slot;
}

int32_t GameSeManager::RemapSeId(int32_t id, const SoundCharacter* character)
{
    const int32_t bank = SeIdBank(id);
    const int32_t index = SeIdIndex(id);
    if (bank < 0 || character == nullptr)
        return id;
    CharacterSoundRecord record;
    QueryCharacterRecord(character, &record);
    int32_t newBank = bank;
    for (const BankRemap& remap : kBankRemaps) {
        if (remap.bank == bank && remap.type == record.type) {
            newBank = remap.newBank;
            break;
        }
    }
    return newBank * 128 + index;
}

int32_t GameSeManager::FootstepSe(int32_t id, const SoundCharacter* character, bool wet)
{
    const CharacterSoundFacts facts = QueryCharacterFacts(character);
    if (facts.kindWord != 1)
        return id;
    if (IsScreenCovered() || !facts.hasGround)
        return -1;
    if (wet) {
        PlayerSoundFacts player;
        wet = QueryPlayerObject(&player) && player.wetness > kWetThreshold;
    }
    if (facts.groundFlags & kGroundBit7)
        return 270;
    if (facts.groundFlags & kGroundBit26)
        return 269;
    const SurfaceRow* row = FindSurface(facts.groundFlags);
    if (row == nullptr)
        return -1;
    if (wet)
        return row->wet;
    if (facts.zoneGround)
        return row->zone == kZoneId && facts.levelTest ? kZoneLevelId : row->zone;
    return row->normal;
}

SeSlot* GameSeManager::PlayCharacterSe(const CharacterSeRequest& request, SoundCharacter* character,
                                       bool wet, int32_t key1, int32_t key2)
{
    int32_t id = request.bank * 128 + request.index;
    const CharacterSoundFacts facts = QueryCharacterFacts(character);
    if (facts.kindWord == 1) {
        if (id == kFootstepId) {
            id = FootstepSe(kFootstepId, character, wet);
            const bool silent = static_cast<uint32_t>(id) > static_cast<uint32_t>(kSeMaxId);
            // Told as the ground under her gives her steps another sound.
            if (!silent && id != m_toldFootstep)
                System::ReportMilestone("sound: the player's footsteps sound %d on ground 0x%llx", static_cast<int>(id),
                                        static_cast<unsigned long long>(facts.groundFlags));
            m_toldFootstep = silent ? -1 : id;
            if (silent)
                return nullptr;
        } else if (id == kSurfaceId) {
            if (!facts.hasGround)
                return nullptr;
            if ((facts.groundFlags & (kGroundBit7 | kGroundBit26)) != 0) {
                id = kSurfaceBit7Id;
            } else {
                const SurfaceRow* row = FindSurface(facts.groundFlags);
                if (row == nullptr || row->surface == -1)
                    return nullptr;
                id = row->surface;
            }
        } else if (id == kLandingId) {
            id = (facts.groundFlags & kGroundBit7) ? 328 : (facts.groundFlags & kGroundBit26) ? 327 : kLandingId;
        }
    }
    id = RemapSeId(id, character);
    const SeOwnerList owners{facts.resourceSets, 2};
    SeSlot* slot = nullptr;
    if (request.mode == 0) {
        SePlayParam param;
        param.volume = request.volume;
        param.gain3 = 0.0f;
        return PlaySeAt(id, &owners, param, key1, key2);
    }
    if (character == nullptr)
        return nullptr;
    Math::Matrix44 frame = facts.record.world;
    if (request.bone > 0)
        QueryCharacterBone(character, request.bone, &frame);
    const Math::Vector4 point = Math::Vector4Transform(request.offset, frame);
    if (!qmgl::IsFiniteVector(point))
        return nullptr;
    SePlayParam3D param;
    param.volume = request.volume;
    param.gain3 = 0.0f;
    param.position = point;
    if (facts.hidden)
        return nullptr;
    slot = PlaySe3DAt(id, &owners, param, key1, key2);
    if (slot == nullptr)
        return nullptr;
    if (request.mode == 3 || request.mode == 4) {
        slot->character.Set(character);
        slot->offset = request.offset;
        slot->bone = request.bone;
        slot->flags |= kSlotFollows;
    }
    slot->flags |= kSlotCharacterPositional;
    return slot;
}

bool GameSeManager::PlayCharacterSeMode(int32_t id, int32_t mode, int32_t bone, SoundCharacter* character,
                                        int32_t key1, int32_t key2)
{
    const int32_t bank = SeIdBank(id);
    if (bank == -1)
        return false;
    CharacterSeRequest request;
    request.bank = bank;
    request.index = SeIdIndex(id);
    request.mode = mode;
    request.bone = bone;
    return PlayCharacterSe(request, character, false, key1, key2) != nullptr;
}

bool GameSeManager::PlayCharacterSeById(int32_t id, SoundCharacter* character, int32_t key1,
                                        int32_t key2)
{
    return PlayCharacterSeMode(id, 0, -1, character, key1, key2);
}

bool GameSeManager::PlayCharacterSeOnBone(int32_t id, int32_t bone, SoundCharacter* character,
                                          int32_t key1, int32_t key2)
{
    return PlayCharacterSeMode(id, 3, bone, character, key1, key2);
}

bool GameSeManager::PlayCharacterSeAtPoint(int32_t id, const Math::Vector4& position,
                                           SoundCharacter* character, int32_t key1, int32_t key2)
{
    const CharacterSoundFacts facts = QueryCharacterFacts(character);
    if (facts.hidden)
        return false;
    const SeOwnerList owners{facts.resourceSets, 2};
    SePlayParam3D param;
    param.position = position;
    return PlaySe3DAt(RemapSeId(id, character), &owners, param, key1, key2) != nullptr;
}

void GameSeManager::PlayCharacterVoiceSe(SoundCharacter* character, uint8_t index, bool nonPositional)
{
    if (character == nullptr)
        return;
    CharacterSoundRecord record;
    QueryCharacterRecord(character, &record);
    for (const SeSlot& slot : m_slots) {
        if (slot.IsBusy() && slot.key1 == kKeyCharacterVoice && slot.key2 == record.type)
            return;
    }
    const int32_t id = kCharacterVoiceBaseId + index;
    CharacterSeRequest request;
    request.bank = SeIdBank(id);
    request.index = SeIdIndex(id);
    request.mode = nonPositional ? 0 : 3;
    request.bone = nonPositional ? -1 : kVoiceBone;
    PlayCharacterSe(request, character, false, kKeyCharacterVoice, record.type);
}

void GameSeManager::StopCharacterVoiceSe(SoundCharacter* character)
{
    CharacterSoundRecord record;
    if (character != nullptr) {
        QueryCharacterRecord(character, &record);
        StopSeByKeyPair(kKeyCharacterVoice, record.type, kSeSlotStopFadeMs);
    }
}

void GameSeManager::StopSlot(SeSlot* slot, uint32_t fadeMs)
{
    if (slot == nullptr)
        return;
    if (slot->handle != 0) {
        if (SeManager* effects = Effects())
            effects->Stop(slot->handle, fadeMs);
    }
    slot->Reset();
}

void GameSeManager::StopSeByKey(int32_t key1, uint32_t fadeMs)
{
    for (SeSlot& slot : m_slots) {
        if (slot.IsBusy() && slot.key1 == key1)
            StopSlot(&slot, fadeMs);
    }
    for (DelayedSe& entry : m_delayed) {
        if (entry.delay >= 0.0f && entry.key1 == key1)
            entry.Empty();
    }
}

void GameSeManager::StopSeByKeyPair(int32_t key1, int32_t key2, uint32_t fadeMs)
{
    for (SeSlot& slot : m_slots) {
        if (slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2)
            StopSlot(&slot, fadeMs);
    }
    for (DelayedSe& entry : m_delayed) {
        if (entry.delay >= 0.0f && entry.key1 == key1 && entry.key2 == key2)
            entry.Empty();
    }
}

void GameSeManager::StopAllSe(uint32_t fadeMs)
{
    for (SeSlot& slot : m_slots)
        StopSlot(&slot, fadeMs);
    for (DelayedSe& entry : m_delayed)
        entry.Empty();
}

void GameSeManager::QueueDelayedSe3D(DelayedSe* entries, int32_t id, const SePlayParam3D& param, float delay,
                                     int32_t key1, int32_t key2)
{
    DelayedSe* target = nullptr;
    for (int32_t i = 0; i < kDelayedSeCount && target == nullptr; ++i) {
        if (entries[i].delay < 0.0f)
            target = &entries[i];
    }
    if (target == nullptr) {
        target = &entries[0];
        for (int32_t i = 1; i < kDelayedSeCount; ++i) {
            if (entries[i].delay > target->delay)
                target = &entries[i];
        }
    }
    target->id = id;
    target->param = param;
    target->delay = delay;
    target->key1 = key1;
    target->key2 = key2;
}

void GameSeManager::UpdateDelayedSe(DelayedSe* entries, float dt, GameSeManager* manager)
{
    for (int32_t i = 0; i < kDelayedSeCount; ++i) {
        DelayedSe& entry = entries[i];
        if (entry.delay < 0.0f)
            continue;
        entry.delay -= dt;
        if (entry.delay < 0.0f) {
            const SeSlot* slot =
                manager != nullptr ? manager->PlaySe3DAt(entry.id, nullptr, entry.param, entry.key1, entry.key2)
                                   : nullptr;
            if (slot != nullptr && slot->instance != nullptr)
                System::ReportMilestone("sound: delayed sound %d starts", entry.id);
            entry.Empty();
        }
    }
}

void GameSeManager::SetSuspended(bool on)
{
    if (on == (m_suspended != 0))
        return;
    if (SeManager* effects = Effects()) {
        if (on)
            effects->MuteExceptSystem();
        else
            effects->UnmuteExceptSystem();
    }
    m_suspended = on ? 1 : 0;
}

void GameSeManager::SetMute(bool on)
{
    if (SeManager* effects = Effects())
        effects->SetMute(on);
}

bool HasAmbientKind(const CharacterSoundFacts& facts)
{
    return (facts.kindFlags & kAmbientKind) != 0 && !facts.photoEventSubject;
}

void GameSeManager::OnCharacterCreated(SoundCharacter* character)
{
    if (character == nullptr)
        return;
    const CharacterSoundFacts facts = QueryCharacterFacts(character);
    int32_t bank = -1;
    int32_t index = 0;
    if (facts.record.type == kCameraType) {
        bank = SeIdBank(kCameraAmbientId);
        index = SeIdIndex(kCameraAmbientId);
    } else if (HasAmbientKind(facts)) {
        bank = AmbientBank(facts.record.type);
    }
    if (bank == -1)
        return;
    CharacterSeRequest request;
    request.bank = bank;
    request.index = index;
    request.volume = 0.0f;
    request.mode = 3;
    request.bone = kVoiceBone;
    if (SeSlot* slot = PlayCharacterSe(request, character, false, kKeyAmbient, 0)) {
        slot->baseVolume = 1.0f;
        slot->priorityGain = 0.0f;
        if (slot->instance != nullptr)
            System::ReportMilestone("sound: ambient loop of character type %d starts", facts.record.type);
    }
}

}  // namespace Sound
