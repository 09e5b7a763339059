// Sound::SeManager: the sound-effect layer of the sound system. It plays
// sound effects on the sound library's voice pool: it resolves an SE id
// (bank * 128 + cue) to a voice-pool position through its resolver (the
// bank registry), enforces the game's instance rules (at most 10 instances
// of one id, 20 non-positional and 108 positional instances, a per-id
// cool-down), remembers each started voice in one of 128 instance records,
// and changes volume, pitch, position, mute and gains of what plays.
//
// Volumes given to the voice pool are volume * 0.5 * masterGain, 0 while
// muted unless the instance ignores the mute.
//
// Thread rules: update thread. The voice pool and the engine lock below.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "sound/se/se_list.h"

namespace qmgl {
class CSoundDeviceResource;
class CSoundVoicePoolResource;
}  // namespace qmgl
namespace qmsl {
class CQmslVoicePool;
}

namespace Sound {

class SeBankResource;
struct SePlayParam;
struct SePlayParam3D;
struct SePlayParamBase;

// Instance and voice-pool limits of the sound-effect layer.
constexpr int32_t kSeInstanceCount = 128;
constexpr int32_t kSeCooldownCount = 20;
constexpr uint64_t kSeMaxInstancesPerId = 10;
constexpr uint64_t kSeMax2D = 20;
constexpr uint64_t kSeMax3D = 108;
constexpr int32_t kSeRows = 64;
constexpr int32_t kSeBankSlotsPerRow = 10;
// The largest valid SE id: bank 1440, cue 127.
constexpr int32_t kSeMaxId = 184447;
// Fade of the stops the layer makes on its own.
constexpr uint32_t kSeStopFadeMs = 500;

// Instance::flags.
constexpr uint32_t kSeInstancePositional = 0x1;
constexpr uint32_t kSeInstanceForced = 0x2;
constexpr uint32_t kSeInstanceKeepAlive = 0x4;
constexpr uint32_t kSeInstanceIgnoreMute = 0x8;

// Owner pointers whose own banks a request looks in first (may be null).
struct SeOwnerList {
    const void* const* owners = nullptr;
    int32_t count = 0;
};

class SeManager {
public:
    struct Instance {
        SeList<Instance>* listOwner = nullptr;
        Instance* next = nullptr;
        Instance* prev = nullptr;
        int32_t handle = 0;
        int32_t id = -1;
        float fadeTimer = 0.0f;
        float fadeTotal = 0.0f;
        float volume = 1.0f;
        float gain2 = 1.0f;
        float gain3 = 1.0f;
        Math::Vector4 position;
        uint32_t flags = 0;

        void Reset();
    };

    struct Cooldown {
        SeList<Cooldown>* listOwner = nullptr;
        Cooldown* next = nullptr;
        Cooldown* prev = nullptr;
        int32_t id = -1;
        float remaining = 0.0f;
    };

    // What a play started: the voice-pool handle and the record (0/null
    // when refused).
    struct PlayResult {
        int32_t handle = 0;
        Instance* instance = nullptr;
    };

    // The bank registry the layer asks (Sound::SeResourceManager).
    class ResourceManagerBase {
    public:
        virtual bool UnregisterAll() = 0;
        // Row and slot of the id's bank and its cue index; true only for
        // a row in 0..63 and a slot <= 9.
        virtual bool ResolveSeId(int32_t id, int32_t* row, int32_t* slot, int32_t* index) = 0;
        virtual bool FindBank(int32_t bank, int32_t* row, int32_t* slot) = 0;
        virtual bool FindOwnerBank(const void* owner, int32_t* bank, int32_t* row, int32_t* slot) = 0;

    protected:
        ~ResourceManagerBase() = default;
    };

    SeManager();
    ~SeManager();
    SeManager(const SeManager&) = delete;
    SeManager& operator=(const SeManager&) = delete;

    // Only when no device is held: makes the voice pool through the device.
    void Init(qmgl::CSoundDeviceResource* device);
    void SetResolver(ResourceManagerBase* resolver) { m_resolver = resolver; }
    ResourceManagerBase* GetResolver() const { return m_resolver; }
    // Unregisters every bank and drops the pool and the device.
    void Shutdown();
    void Update(float dt);

    bool Play2D(int32_t id, const SePlayParam& param, PlayResult* out, const SeOwnerList* owners);
    bool Play3D(int32_t id, const SePlayParam3D& param, PlayResult* out, const SeOwnerList* owners);

    void Stop(int32_t handle, uint32_t fadeMs);
    bool IsPlaying(int32_t handle);
    bool IsLoopSe(int32_t id);
    bool SetVolume(int32_t handle, Instance* instance, float volume, bool store);
    bool SetGain2(int32_t handle, Instance* instance, float value);
    bool SetGain3(int32_t handle, Instance* instance, float value);
    bool SetPitch(int32_t handle, float octaves);
    bool SetPan(int32_t handle, float pan);
    bool Set3D(int32_t handle, const Math::Vector4& position, const Math::Vector4& velocity);
    bool SetPosition(int32_t handle, const Math::Vector4& position);
    bool SetCategoryGain(int32_t row, float gain);
    bool SetPoolGain(float gain, uint32_t fadeMs);
    void SetMasterGain(float gain);
    void SetSecondGain(float gain);
    void SetTuning(int32_t value) { m_tuning = value; }
    void SetTuningDefault() { m_tuning = 4096; }
    void SetMute(bool on);
    void MuteExceptSystem();
    void UnmuteExceptSystem();
    void FadeOutInstance(Instance* instance, uint32_t ms, bool keepAlive);
    void FadeOutExceptSystem();
    // Loads the resource's header and data at (row, slot); always false.
    bool RegisterBank(int32_t row, int32_t slot, SeBankResource* bank);
    bool UnregisterBank(int32_t row, int32_t slot);
    bool ResolverResolveSeId(int32_t id, int32_t* row, int32_t* slot, int32_t* index);
    bool ResolverFindBank(int32_t bank, int32_t* row, int32_t* slot);
    bool ResolverFindOwnerBank(const void* owner, int32_t* bank, int32_t* row, int32_t* slot);
    void StopAllRows(uint32_t fadeMs);
    void Pause(int32_t handle);
    void Resume(int32_t handle);
    void Release(int32_t handle);
    bool AnyPlaying();
    int32_t CountInstances(int32_t id) const;
    float CooldownOf(int32_t id) const;

    qmgl::CSoundDeviceResource* GetDevice() const { return m_device; }
    qmsl::CQmslVoicePool* GetPool() const;
    // The holder of the pool (the sound layout scene plays through it).
    qmgl::CSoundVoicePoolResource* GetPoolResource() const { return m_pool; }
    uint64_t Count2D() const { return m_list2D.Count(); }
    uint64_t Count3D() const { return m_list3D.Count(); }
    uint64_t FreeInstances() const { return m_freeList.Count(); }
    float GetMasterGain() const { return m_masterGain; }
    float GetPoolGain() const { return m_poolGain; }
    bool IsMuted() const { return m_muted != 0; }
    void SetAreaTest(bool on) { m_areaTest = on ? 1 : 0; }

private:
    bool Resolve(int32_t id, const SeOwnerList* owners, int32_t* row, int32_t* slot, int32_t* index);
    bool CanPlay(int32_t id, uint32_t flags, bool positional);
    void AddCooldown(int32_t id, float seconds);
    float Scaled(float volume) const;
    float StartVolume(const SePlayParamBase& param) const;
    void Track(Instance* instance, uint32_t handle, int32_t id, const SePlayParamBase& param, uint32_t positional,
               SeList<Instance>* list, PlayResult* out);
    bool SendVolume(int32_t handle, float volume);
    void StopVoice(int32_t handle);
    void Free(Instance* instance);
    Instance* FindByHandle(int32_t handle);
    void UpdateList(SeList<Instance>* list, float dt);
    template <class F>
    void ForEachActive(F&& f);

    qmgl::CSoundDeviceResource* m_device = nullptr;
    qmgl::CSoundVoicePoolResource* m_pool = nullptr;
    Instance m_instances[kSeInstanceCount];
    SeList<Instance> m_freeList;
    SeList<Instance> m_list2D;
    SeList<Instance> m_list3D;
    Cooldown m_cooldowns[kSeCooldownCount];
    SeList<Cooldown> m_cooldownFree;
    SeList<Cooldown> m_cooldownUsed;
    float m_poolGain = 1.0f;
    float m_masterGain = 0.8f;
    float m_secondGain = 0.8f;
    int32_t m_tuning = 5;
    uint8_t m_areaTest = 0;
    uint8_t m_muted = 0;
    ResourceManagerBase* m_resolver = nullptr;
};

}  // namespace Sound
