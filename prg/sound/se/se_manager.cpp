#include "sound/se/se_manager.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/vector_ops.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/voice_pool.h"
#include "sound/se/se_bank_resource.h"
#include "sound/se/se_play_param.h"
#include "sound/sound_system.h"
#include "system/memory/arenas.h"

namespace Sound {
namespace {

// The voice pool of the layer: 64 rows of 10 bank slots, 128 core voices,
// 20 voice slots without position and 108 with.
qmsl::QmslVoicePoolConfig LayerPoolConfig()
{
    qmsl::QmslVoicePoolConfig config;
    config.flags = 0;
    config.rows = kSeRows;
    config.bankSlotsPerRow = kSeBankSlotsPerRow;
    config.instances = kSeInstanceCount;
    config.slots2D = static_cast<uint32_t>(kSeMax2D);
    config.slots3D = static_cast<uint32_t>(kSeMax3D);
    return config;
}

constexpr float kVolumeScale = 0.5f;
constexpr float kDefaultMasterGain = 0.8f;
// Fade of FadeOutExceptSystem, seconds.
constexpr float kSystemFadeSeconds = 0.5f;
// Output selectors of the play record.
constexpr uint8_t kOutputMain = 1;
constexpr uint8_t kOutputDetector = 2;

// Ids of banks 0 and 3, which stay audible while game sounds are suspended.
bool IsSystemId(int32_t id)
{
    return (id >= 0 && id <= 127) || (id >= 384 && id <= 511);
}

bool ValidPosition(int32_t row, int32_t slot)
{
    return row >= 0 && row < kSeRows && slot >= 0 && slot < kSeBankSlotsPerRow;
}

}  // namespace

void SeManager::Instance::Reset()
{
    handle = 0;
    id = -1;
    fadeTimer = 0.0f;
    fadeTotal = 0.0f;
    volume = 1.0f;
    gain2 = 1.0f;
    gain3 = 1.0f;
    position = Math::Vector4{};
    flags &= ~(kSeInstancePositional | kSeInstanceForced | kSeInstanceKeepAlive);
}

SeManager::SeManager()
{
    for (Instance& instance : m_instances)
        instance = Instance{};
}

SeManager::~SeManager()
{
    if (m_pool != nullptr)
        m_pool->ReleaseReference();
    m_pool = nullptr;
    if (m_device != nullptr)
        qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
    m_freeList.Clear();
    m_list2D.Clear();
    m_list3D.Clear();
    m_cooldownFree.Clear();
    m_cooldownUsed.Clear();
}

qmsl::CQmslVoicePool* SeManager::GetPool() const
{
    return m_pool != nullptr ? m_pool->Pool() : nullptr;
}

void SeManager::Init(qmgl::CSoundDeviceResource* device)
{
    if (m_device != nullptr || device == nullptr)
        return;
    qmgl::CSafeResource::AddRef(device);
    m_device = device;
    m_pool = device->CreateVoicePool(LayerPoolConfig(), System::get_sound_safe_allocator());
    m_poolGain = 1.0f;
    if (qmsl::CQmslVoicePool* pool = GetPool())
        pool->SetMasterGain(m_poolGain, 0);
    m_masterGain = kDefaultMasterGain;
    m_secondGain = kDefaultMasterGain;
    m_tuning = -1;
    m_muted = 0;
    m_freeList.Clear();
    m_list2D.Clear();
    m_list3D.Clear();
    for (Instance& instance : m_instances) {
        instance = Instance{};
        m_freeList.PushBack(&instance);
    }
    m_cooldownFree.Clear();
    m_cooldownUsed.Clear();
    for (Cooldown& cooldown : m_cooldowns) {
        cooldown = Cooldown{};
        m_cooldownFree.PushBack(&cooldown);
    }
}

void SeManager::Shutdown()
{
    if (m_device == nullptr)
        return;
    if (m_resolver != nullptr)
        m_resolver->UnregisterAll();
    // What still plays goes with the pool; the records forget it.
    for (Instance* i = m_list2D.PopFront(); i != nullptr; i = m_list2D.PopFront())
        i->Reset(), m_freeList.PushBack(i);
    for (Instance* i = m_list3D.PopFront(); i != nullptr; i = m_list3D.PopFront())
        i->Reset(), m_freeList.PushBack(i);
    if (m_pool != nullptr)
        m_pool->ReleaseReference();
    m_pool = nullptr;
    qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
}

float SeManager::Scaled(float volume) const
{
    return volume * kVolumeScale * m_masterGain;
}

bool SeManager::SendVolume(int32_t handle, float volume)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    return pool != nullptr && pool->SetVolume(static_cast<uint32_t>(handle), volume) == 0;
}

void SeManager::StopVoice(int32_t handle)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    if (pool != nullptr && pool->Stop(static_cast<uint32_t>(handle), 0, kSeStopFadeMs) == 0)
        pool->Release(static_cast<uint32_t>(handle));
}

void SeManager::Free(Instance* instance)
{
    if (instance->listOwner != nullptr)
        instance->listOwner->Remove(instance);
    instance->Reset();
    m_freeList.PushBack(instance);
}

template <class F>
void SeManager::ForEachActive(F&& f)
{
    for (SeList<Instance>* list : {&m_list2D, &m_list3D}) {
        for (Instance* i = list->Head(); i != nullptr;) {
            Instance* next = list->Next(i);
            f(i);
            i = next;
        }
    }
}

SeManager::Instance* SeManager::FindByHandle(int32_t handle)
{
    if (handle == 0)
        return nullptr;
    Instance* found = nullptr;
    ForEachActive([&](Instance* i) {
        if (found == nullptr && i->handle == handle)
            found = i;
    });
    return found;
}

int32_t SeManager::CountInstances(int32_t id) const
{
    int32_t count = 0;
    for (const SeList<Instance>* list : {&m_list2D, &m_list3D}) {
        for (const Instance* i = list->Head(); i != nullptr; i = list->Next(i))
            count += i->id == id ? 1 : 0;
    }
    return count;
}

float SeManager::CooldownOf(int32_t id) const
{
    for (const Cooldown* c = m_cooldownUsed.Head(); c != nullptr; c = m_cooldownUsed.Next(c)) {
        if (c->id == id)
            return c->remaining;
    }
    return 0.0f;
}

bool SeManager::Resolve(int32_t id, const SeOwnerList* owners, int32_t* row, int32_t* slot,
                        int32_t* index)
{
    *index = -1;
    if (m_resolver == nullptr)
        return false;
    if (owners != nullptr && owners->owners != nullptr) {
        const int32_t wanted = static_cast<uint32_t>(id) > static_cast<uint32_t>(kSeMaxId) ? -1 : id >> 7;
        for (int32_t n = 0; n < owners->count; ++n) {
            const void* owner = owners->owners[n];
            int32_t bank = -1;
            if (owner != nullptr && m_resolver->FindOwnerBank(owner, &bank, row, slot) &&
                bank == wanted) {
                *index = id & 0x7F;
                // Positions outside the pool would wrap in the play record.
                return ValidPosition(*row, *slot);
            }
        }
    }
    return m_resolver->ResolveSeId(id, row, slot, index) && ValidPosition(*row, *slot);
}

bool SeManager::IsLoopSe(int32_t id)
{
    int32_t row = -1, slot = -1, index = -1;
    qmsl::CQmslVoicePool* pool = GetPool();
    if (pool == nullptr || m_resolver == nullptr || !m_resolver->ResolveSeId(id, &row, &slot, &index) ||
        !ValidPosition(row, slot))
        return false;
    uint8_t pair[2] = {static_cast<uint8_t>(index), 0};
    if (pool->QueryCues(static_cast<uint32_t>(row), static_cast<uint32_t>(slot), pair, 1) != 0)
        return false;
    return static_cast<int8_t>(pair[1]) > 0;
}

bool SeManager::CanPlay(int32_t id, uint32_t flags, bool positional)
{
    if ((flags & kSeForce) == 0 && CountInstances(id) >= static_cast<int32_t>(kSeMaxInstancesPerId))
        return false;
    if (positional && IsLoopSe(id))
        return true;
    if ((flags & (kSeForce | kSeNoCooldown)) != 0)
        return true;
    return CooldownOf(id) <= 0.0f;
}

void SeManager::AddCooldown(int32_t id, float seconds)
{
    for (Cooldown* c = m_cooldownUsed.Head(); c != nullptr; c = m_cooldownUsed.Next(c)) {
        if (c->id == id) {
            c->remaining = std::max(c->remaining, seconds);
            return;
        }
    }
    if (m_cooldownFree.Empty()) {
        Cooldown* nearest = nullptr;
        for (Cooldown* c = m_cooldownUsed.Head(); c != nullptr; c = m_cooldownUsed.Next(c)) {
            if (nearest == nullptr || c->remaining < nearest->remaining)
                nearest = c;
        }
        if (nearest == nullptr)
            return;
        m_cooldownUsed.Remove(nearest);
        m_cooldownFree.PushBack(nearest);
    }
    Cooldown* entry = m_cooldownFree.PopFront();
    entry->id = id;
    entry->remaining = seconds;
    m_cooldownUsed.PushBack(entry);
}

namespace {

// The fields the two play records share.
template <class Play>
void FillPlay(Play* play, int32_t row, int32_t slot, int32_t index, const SePlayParamBase& param, float volume)
{
    play->row = static_cast<uint8_t>(row);
    play->bank = static_cast<uint8_t>(slot);
    play->cue = static_cast<uint8_t>(index);
    play->note = static_cast<uint8_t>(param.note & 0xFF);
    play->volume = volume;
    play->pitch = param.pitch;
    play->gain = 0.0f;
    play->cutoff = 0;
    play->groupMask = 0;
    play->selector = (param.flags & kSeDetectorOutput) != 0 ? kOutputDetector : kOutputMain;
    play->variation = 0;
    play->startWord = 0;
}

}  // namespace

float SeManager::StartVolume(const SePlayParamBase& param) const
{
    return m_muted != 0 && (param.flags & kSeIgnoreMute) == 0 ? 0.0f : Scaled(param.volume);
}

void SeManager::Track(Instance* instance, uint32_t handle, int32_t id, const SePlayParamBase& param,
                      uint32_t positional, SeList<Instance>* list, PlayResult* out)
{
    instance->handle = static_cast<int32_t>(handle);
    instance->id = id;
    instance->volume = param.volume;
    instance->gain2 = param.gain2;
    instance->gain3 = param.gain3;
    instance->flags &= ~(kSeInstancePositional | kSeInstanceForced | kSeInstanceIgnoreMute);
    instance->flags |= positional | ((param.flags & kSeForce) != 0 ? kSeInstanceForced : 0) |
                       ((param.flags & kSeIgnoreMute) != 0 ? kSeInstanceIgnoreMute : 0);
    AddCooldown(id, param.cooldown);
    list->PushBack(instance);
    *out = PlayResult{instance->handle, instance};
}

bool SeManager::Play2D(int32_t id, const SePlayParam& param, PlayResult* out, const SeOwnerList* owners)
{
    *out = PlayResult{};
    qmsl::CQmslVoicePool* pool = GetPool();
    int32_t row = -1, slot = -1, index = -1;
    if (pool == nullptr || !Resolve(id, owners, &row, &slot, &index) || !CanPlay(id, param.flags, false))
        return false;
    const int64_t excess = static_cast<int64_t>(m_list2D.Count()) - static_cast<int64_t>(kSeMax2D - 1);
    if (excess > 0) {
        if ((param.flags & kSeForce) == 0 && !IsLoopSe(id))
            return false;
        int64_t left = excess;
        for (Instance* i = m_list2D.Head(); i != nullptr && left > 0;) {
            Instance* next = m_list2D.Next(i);
            if ((i->flags & (kSeInstancePositional | kSeInstanceForced)) == 0 && !IsLoopSe(i->id)) {
                StopVoice(i->handle);
                Free(i);
                --left;
            }
            i = next;
        }
        if (m_list2D.Count() >= kSeMax2D)
            return false;
    }
    // The record is taken before the voice starts and given back when the
    // play fails, so no voice ever plays on untracked.
    Instance* instance = m_freeList.PopFront();
    if (instance == nullptr)
        return false;
    qmsl::QmslVoicePlayParams play;
    FillPlay(&play, row, slot, index, param, StartVolume(param));
    play.pan = param.pan;
    uint32_t handle = 0;
    if (pool->Play(0, play, &handle) != 0) {
        m_freeList.PushBack(instance);
        return false;
    }
    Track(instance, handle, id, param, 0, &m_list2D, out);
    return true;
}

bool SeManager::Play3D(int32_t id, const SePlayParam3D& param, PlayResult* out, const SeOwnerList* owners)
{
    *out = PlayResult{};
    qmsl::CQmslVoicePool* pool = GetPool();
    int32_t row = -1, slot = -1, index = -1;
    if (pool == nullptr || !Resolve(id, owners, &row, &slot, &index) || !CanPlay(id, param.flags, true))
        return false;
    if (!qmgl::IsFiniteVector(param.position) || !qmgl::IsFiniteVector(param.velocity))
        return false;
    if (m_areaTest != 0 && !SoundSystem::GetInstance()->TestListenerDepth(param.position))
        return false;
    // At the cap nothing is displaced, forced and looping requests included.
    if (m_list3D.Count() >= kSeMax3D)
        return false;
    Instance* instance = m_freeList.PopFront();
    if (instance == nullptr)
        return false;
    qmsl::QmslVoicePlayParams3D play;
    FillPlay(&play, row, slot, index, param, StartVolume(param));
    const float* p = &param.position.x;
    const float* v = &param.velocity.x;
    for (int n = 0; n < 4; ++n)
        play.position[n] = p[n], play.velocity[n] = v[n];
    play.minDistance = param.useDistances != 0 ? param.minDistance : kSeNoMinDistance;
    play.maxDistance = param.useDistances != 0 ? param.maxDistance : kSeNoMaxDistance;
    play.distanceExtra[0] = play.distanceExtra[1] = 0;
    uint32_t handle = 0;
    if (pool->Play3D(0, play, &handle) != 0) {
        m_freeList.PushBack(instance);
        return false;
    }
    instance->position = param.position;
    Track(instance, handle, id, param, kSeInstancePositional, &m_list3D, out);
    return true;
}

void SeManager::UpdateList(SeList<Instance>* list, float dt)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    for (Instance* i = list->Head(); i != nullptr;) {
        Instance* next = list->Next(i);
        if (i->fadeTimer > 0.0f) {
            SendVolume(i->handle, Scaled(i->fadeTimer / i->fadeTotal * i->volume));
            i->fadeTimer = std::max(i->fadeTimer - dt, 0.0f);
            if (i->fadeTimer == 0.0f && (i->flags & kSeInstanceKeepAlive) == 0)
                StopVoice(i->handle);
        }
        uint32_t state = 0;
        const bool active = pool != nullptr && pool->GetState(static_cast<uint32_t>(i->handle), &state) == 0 &&
                            (state & qmsl::kVoiceSounding) != 0;
        if (!active) {
            if (pool != nullptr)
                pool->Release(static_cast<uint32_t>(i->handle));
            Free(i);
        }
        i = next;
    }
}

void SeManager::Update(float dt)
{
    UpdateList(&m_list2D, dt);
    UpdateList(&m_list3D, dt);
    for (Cooldown* c = m_cooldownUsed.Head(); c != nullptr;) {
        Cooldown* next = m_cooldownUsed.Next(c);
        c->remaining = std::max(c->remaining - dt, 0.0f);
        if (c->remaining <= 0.0f) {
            m_cooldownUsed.Remove(c);
            m_cooldownFree.PushBack(c);
        }
        c = next;
    }
}

void SeManager::Stop(int32_t handle, uint32_t fadeMs)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    if (pool != nullptr && pool->Stop(static_cast<uint32_t>(handle), 0, fadeMs) == 0)
        pool->Release(static_cast<uint32_t>(handle));
}

bool SeManager::IsPlaying(int32_t handle)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    uint32_t state = 0;
    return pool != nullptr && pool->GetState(static_cast<uint32_t>(handle), &state) == 0 &&
           (state & qmsl::kVoiceSounding) != 0;
}

bool SeManager::SetVolume(int32_t handle, Instance* instance, float volume, bool store)
{
    if (instance == nullptr)
        return false;
    if (store)
        instance->volume = volume;
    return SendVolume(handle, Scaled(volume));
}

bool SeManager::SetGain2(int32_t /*handle*/, Instance* instance, float value)
{
    if (instance == nullptr)
        return false;
    instance->gain2 = value;
    return true;
}

bool SeManager::SetGain3(int32_t /*handle*/, Instance* instance, float value)
{
    if (instance == nullptr)
        return false;
    instance->gain3 = value;
    return true;
}

bool SeManager::SetPitch(int32_t handle, float octaves)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    return pool != nullptr && pool->SetPitch(static_cast<uint32_t>(handle), octaves) == 0;
}

bool SeManager::SetPan(int32_t handle, float pan)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    return pool != nullptr && pool->SetPan(static_cast<uint32_t>(handle), pan) == 0;
}

bool SeManager::Set3D(int32_t handle, const Math::Vector4& position, const Math::Vector4& velocity)
{
    Instance* instance = FindByHandle(handle);
    qmsl::CQmslVoicePool* pool = GetPool();
    if (instance == nullptr || pool == nullptr)
        return false;
    instance->position = position;
    qmsl::QmslVoice3DParams params;
    const float* p = &position.x;
    const float* v = &velocity.x;
    for (int n = 0; n < 4; ++n)
        params.position[n] = p[n], params.velocity[n] = v[n];
    return pool->Update3D(static_cast<uint32_t>(handle), params, qmsl::k3DPosition | qmsl::k3DVelocity) == 0;
}

bool SeManager::SetPosition(int32_t handle, const Math::Vector4& position)
{
    Instance* instance = FindByHandle(handle);
    qmsl::CQmslVoicePool* pool = GetPool();
    if (instance == nullptr || pool == nullptr)
        return false;
    instance->position = position;
    return pool->SetPosition(static_cast<uint32_t>(handle), position.x, position.y, position.z) == 0;
}

bool SeManager::SetCategoryGain(int32_t row, float gain)
{
    qmsl::CQmslVoicePool* pool = GetPool();
    if (pool == nullptr || row < 0)
        return false;
    qmsl::QmslRowParams params;
    params.volume = gain;
    if (pool->SetRowParams(static_cast<uint32_t>(row), params, qmsl::kRowVolume) != 0)
        return false;
    m_device->Engine()->Update(0);
    return true;
}

bool SeManager::SetPoolGain(float gain, uint32_t fadeMs)
{
    m_poolGain = gain;
    qmsl::CQmslVoicePool* pool = GetPool();
    return pool != nullptr && pool->SetMasterGain(gain, fadeMs) == 0;
}

void SeManager::SetMasterGain(float gain)
{
    if (gain == m_masterGain)
        return;
    m_masterGain = gain;
    ForEachActive([&](Instance* i) { SendVolume(i->handle, Scaled(i->volume)); });
    if (m_device != nullptr)
        m_device->Engine()->Update(0);
}

void SeManager::SetSecondGain(float gain)
{
    if (gain == m_secondGain)
        return;
    m_secondGain = gain;
    if (m_device != nullptr)
        m_device->Engine()->Update(0);
}

void SeManager::SetMute(bool on)
{
    if (on == (m_muted != 0))
        return;
    ForEachActive([&](Instance* i) {
        if ((i->flags & kSeInstanceIgnoreMute) == 0)
            SendVolume(i->handle, on ? 0.0f * m_masterGain : Scaled(i->volume));
    });
    m_muted = on ? 1 : 0;
}

void SeManager::MuteExceptSystem()
{
    ForEachActive([&](Instance* i) {
        if (!IsSystemId(i->id) && FindByHandle(i->handle) != nullptr)
            SendVolume(i->handle, 0.0f);
    });
}

void SeManager::UnmuteExceptSystem()
{
    ForEachActive([&](Instance* i) {
        if (IsSystemId(i->id))
            return;
        i->flags &= ~kSeInstanceKeepAlive;
        i->fadeTimer = 0.0f;
        if (FindByHandle(i->handle) != nullptr)
            SendVolume(i->handle, Scaled(i->volume));
    });
}

void SeManager::FadeOutInstance(Instance* instance, uint32_t ms, bool keepAlive)
{
    if (instance == nullptr || instance->handle == 0)
        return;
    if (ms == 0 || instance->fadeTotal <= 0.0f) {
        instance->fadeTimer = instance->fadeTotal = static_cast<float>(ms) / 1000.0f;
    } else if ((instance->flags & kSeInstanceKeepAlive) != 0 && instance->fadeTimer <= 0.0f && !keepAlive) {
        StopVoice(instance->handle);
    }
    instance->flags = keepAlive ? (instance->flags | kSeInstanceKeepAlive)
                                : (instance->flags & ~kSeInstanceKeepAlive);
}

void SeManager::FadeOutExceptSystem()
{
    ForEachActive([&](Instance* i) {
        if (IsSystemId(i->id) || i->handle == 0)
            return;
        if (i->fadeTotal <= 0.0f)
            i->fadeTimer = i->fadeTotal = kSystemFadeSeconds;
        else if ((i->flags & kSeInstanceKeepAlive) != 0 && i->fadeTimer <= 0.0f)
            StopVoice(i->handle);
        i->flags &= ~kSeInstanceKeepAlive;
    });
}

bool SeManager::RegisterBank(int32_t row, int32_t slot, SeBankResource* bank)
{
    if (m_pool != nullptr && bank != nullptr && bank->header != nullptr && bank->data != nullptr &&
        ValidPosition(row, slot))
        m_pool->SetBank(static_cast<uint32_t>(row), static_cast<uint32_t>(slot), bank->header, bank->data);
    return false;
}

bool SeManager::UnregisterBank(int32_t row, int32_t slot)
{
    if (m_pool == nullptr || !ValidPosition(row, slot))
        return false;
    return m_pool->UnloadBank(static_cast<uint32_t>(row), static_cast<uint32_t>(slot));
}

bool SeManager::ResolverResolveSeId(int32_t id, int32_t* row, int32_t* slot, int32_t* index)
{
    return m_resolver != nullptr && m_resolver->ResolveSeId(id, row, slot, index);
}

bool SeManager::ResolverFindBank(int32_t bank, int32_t* row, int32_t* slot)
{
    return m_resolver != nullptr && m_resolver->FindBank(bank, row, slot);
}

bool SeManager::ResolverFindOwnerBank(const void* owner, int32_t* bank, int32_t* row, int32_t* slot)
{
    return m_resolver != nullptr && m_resolver->FindOwnerBank(owner, bank, row, slot);
}

void SeManager::StopAllRows(uint32_t fadeMs)
{
    if (qmsl::CQmslVoicePool* pool = GetPool()) {
        for (uint32_t row = 0; row < static_cast<uint32_t>(kSeRows); ++row)
            pool->StopRow(row, 0, fadeMs);
    }
}

void SeManager::Pause(int32_t handle)
{
    if (qmsl::CQmslVoicePool* pool = GetPool())
        pool->Pause(static_cast<uint32_t>(handle));
}

void SeManager::Resume(int32_t handle)
{
    if (qmsl::CQmslVoicePool* pool = GetPool())
        pool->Resume(static_cast<uint32_t>(handle));
}

void SeManager::Release(int32_t handle)
{
    if (qmsl::CQmslVoicePool* pool = GetPool())
        pool->Release(static_cast<uint32_t>(handle));
}

bool SeManager::AnyPlaying()
{
    bool any = false;
    ForEachActive([&](Instance* i) { any = any || IsPlaying(i->handle); });
    return any;
}

}  // namespace Sound
