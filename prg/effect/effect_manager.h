// Effect::Manager: the single owner of every running game effect. Game code
// creates an effect of a kind from a numbered data slot and gets a handle
// (-1: none); it stops, queries and destroys the effect by that handle. The
// manager keeps the effect packages in data slots, one creator per kind, the
// live control objects in creation order, and advances and queues them once
// per update step from two jobs.
//
// Data slots 0-140: slots 98-140 are per set (0-2), every other slot is
// shared and lives in set 0, but its use count is always the caller's set
// (a set outside 0-2 still reaches the shared data, but registers nothing).
//
// Thread rules: start-up and shutdown on the render thread; every game call
// on the update thread; the two jobs on the manager's scheduler thread (or
// at once on the posting thread without one). The live list is guarded by
// the manager's lock: the public operations and the walks take it, except
// calls made from inside a walk (by the control objects themselves), which
// already hold it; an object destroyed during a walk is freed after it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "effect/control_object.h"
#include "effect/character/effect_character_manager.h"

namespace Character {
class CharacterObject;
}
namespace Stage {
class StageObject;
}
namespace Graphics {
class RenderFrame;
}
namespace Math {
struct Matrix44;
}
namespace qmx::file {
class CAsyncScheduler;
}

namespace Effect {

class EffectDataResource;
class StageEffectDataResource;
struct ItemReference;
struct StageEffectRecord;

// A stage effect the manager started: {slot key, handle, event id}.
struct StageEffectEntry {
    int32_t key = -1;
    int32_t handle = -1;
    int32_t eventId = -1;
};

// The creation record of kind 10: a stage-object key and a joint. The key
// is the stage records' own (3 to 8 words, static data that lives as long
// as the program), held by its address: a copy of its first words would be
// read past its end.
struct StageAttachParam {
    const uint32_t* key = nullptr;
    int32_t joint = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(StageAttachParam) == 16, "the 16-byte record {key, joint}");

// The equipment object that event 0x20000 puts the forbidden-item effect on.
struct EquipmentEffectObject {
    uint64_t key = 0;
    int32_t effectHandle = -1;
};

class Manager {
public:
    static constexpr int32_t kSlotCount = 141;
    static constexpr int32_t kFirstSetSlot = 98;
    static constexpr int32_t kSetCount = 3;
    static constexpr int32_t kCreatorCount = 87;
    // Paths longer than this are cut before their file name is taken.
    static constexpr int32_t kMaxPathLength = 1024;

    // Creates the manager on first use.
    static Manager* GetInstance();

    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // --- data slots ---
    // False for a null data (or a slot or set out of range).
    bool RegisterEffectData(int32_t slot, EffectDataResource* data, int32_t set);
    // Stores the data only while the slot's count is 0; true either way
    // (false for a null data).
    bool RegisterEffectDataOnce(int32_t slot, EffectDataResource* data, int32_t set);
    // One user less; at 0 or below the slot is emptied.
    bool ReleaseEffectData(int32_t slot, int32_t set);
    EffectDataResource* GetEffectData(int32_t slot, int32_t set = 0) const;
    int32_t GetEffectDataUseCount(int32_t slot, int32_t set = 0) const;

    // --- creation: the new handle or -1 ---
    int32_t CreateEffect(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex);
    // The slot whose package file name occurs in `name` (99 becomes 140
    // with the flag and id 591), the effect by the slot's name index, else
    // by a search over every slot.
    int32_t CreateEffectByFileName(const void* attach, const char* name, int32_t kind, int32_t set, uint8_t flag,
                                   int32_t id);
    int32_t CreateToolEffectByName(const void* attach, const char* name, int32_t set);
    int32_t CreateToolHeightmapEffectByName(const void* attach, const char* name, int32_t set);
    int32_t CreateToolAttachEffectByName(const void* attach, const char* name, int32_t set, uint8_t flag, int32_t id);
    int32_t CreateToolAttachGhostEffectByName(const void* attach, const char* name, int32_t set, uint8_t flag,
                                              int32_t id);
    int32_t CreateToolAttachHeightmapEffectByName(const void* attach, const char* name, int32_t set, uint8_t flag,
                                                  int32_t id);
    int32_t CreateToolAttachCameraEffectByName(const void* attach, const char* name, int32_t set, uint8_t flag,
                                               int32_t id);

    // --- lookup ---
    int32_t FindDataSlotByFileName(const char* name, int32_t set) const;
    // Writes slot and index of the first slot whose name index has the
    // name; leaves them untouched and answers false when none has.
    bool FindEffectByName(const char* name, int32_t set, int32_t* slot, int32_t* index) const;

    // --- running effects (nothing for -1) ---
    void DestroyEffect(int32_t handle);
    void StopEffect(int32_t handle, float time);
    void StopEffectsOfKind(int32_t kind);
    // True for -1 and with no live effect; false for a handle not in the
    // list while any effect lives; else whether its object is finished.
    bool IsEffectFinished(int32_t handle);
    bool FindEffect(int32_t handle);
    void SetEffectParam(int32_t handle, const void* param);
    void SetEffectVisible(int32_t handle, bool visible);
    int32_t GetLiveCount();

    // --- frame ---
    // Post the update and the draw-queue job (in this order); without a
    // scheduler they run at once on the calling thread.
    void PostUpdate(float dt);
    void PostQueueDraw(Graphics::RenderFrame* frame);
    // Returns once both posted jobs have run.
    void EndFrame();
    // The jobs themselves.
    void UpdateJob();
    void QueueDrawJob();

    // --- stage and event effects ---
    static constexpr int32_t kStageObjectKeyCount = 150;
    static constexpr int32_t kLastEventEffectId = 274;
    static constexpr int32_t kEventCharacterMist = 0x10000;
    static constexpr int32_t kEventCharacterForbidden = 0x10001;
    static constexpr int32_t kEventEquipmentForbidden = 0x20000;
    // Object categories of the event commands.
    static constexpr int32_t kCategoryCharacter = 1;
    static constexpr int32_t kCategoryEquipment = 4;

    // The stage object definitions publish their keys here at start-up; the
    // table keeps the key's address (the definitions' static data).
    static void RegisterStageObjectKey(int32_t index, const uint32_t* key);
    static void ClearStageObjectKeys();

    // A stage activates (after registering its package at `key`): every
    // record of its package that starts with it.
    void StartStageEffects(int32_t key);
    // Destroys and forgets every recorded effect of the key.
    void StopStageEffects(int32_t key);
    // Ids 0-274 start event effects; the three commands act on a character
    // (category 1) or an equipment object (category 4) only.
    void StartEventEffect(int32_t id, int32_t category, void* object);
    void StartEventEffectById(int32_t id);
    void StopEventEffectById(int32_t id);
    bool IsEventEffectRunning(int32_t id) const;
    // The story scripts' event effects: while the script switch is set
    // they start none; otherwise StartEventEffectById.
    void StartScriptEffect(int32_t id)
    {
        if (m_scriptSwitch == 0)
            StartEventEffectById(id);
    }
    void StopScriptEffect(int32_t id) { StopEventEffectById(id); }
    // The cutscene scripts' names for the same event effects (by id); not
    // related to StartStageEffects(key)/StopStageEffects, which run the
    // records of a stage package.
    bool IsStageEffectActive(int32_t id) const { return IsEventEffectRunning(id); }
    void StartStageEffect(int32_t id) { StartEventEffectById(id); }
    void StopStageEffect(int32_t id) { StopEventEffectById(id); }
    void SetScriptSwitch(uint8_t flag) { m_scriptSwitch = flag; }
    uint8_t GetScriptSwitch() const { return m_scriptSwitch; }
    int32_t CreateStageEffect(const Stage::StageObject* object, const StageEffectRecord& record);
    // The same for an object found elsewhere: its joint's world matrix and key.
    int32_t CreateStageEffectAt(const Math::Matrix44& matrix, const uint32_t* key, const StageEffectRecord& record);
    const std::vector<StageEffectEntry>& GetStageEffects() const { return m_stageEffects; }
    // Test seam: stage records from an image of the caller's (null: the
    // loaded file's).
    void SetStageEffectImage(const uint8_t* image, uint64_t size);
    // Finds the stage object of a key in any registered stage and gives the
    // world matrix of its joint (its own matrix without the joint); false
    // when no stage has it. Tests install their own (null: the registry's).
    using StageObjectFinder = bool (*)(const uint32_t* key, int32_t joint, Math::Matrix44* out);
    static void SetStageObjectFinder(StageObjectFinder finder);

    // --- life ---
    // Start-up: creates the scheduler (the stage effect data comes later).
    void LoadStageEffectData();
    // Creates the scheduler thread now (false when it cannot be made).
    bool CreateScheduler();
    bool HasScheduler() const { return m_scheduler != nullptr; }
    // Blocks until the jobs posted so far have run (at once without a
    // scheduler): the effects they walk and the frame they queue into are
    // the caller's again.
    void WaitForJobs();
    bool IsStageEffectDataLoaded() const { return m_stageData != nullptr; }
    StageEffectDataResource* GetStageEffectData() const { return m_stageData; }
    // Destroys every control object and forgets the stage effect records.
    void Clear();
    // Clear, then releases the stage effect data and the scheduler.
    void Shutdown();

    // The receiver of the character created and released events, linked
    // while the manager exists.
    EffectCharacterManager& GetCharacterManager() { return m_characterManager; }

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    // While set, the item point markers (and, for the body flag, the
    // player's wet and rain effects, the captive-ghost effect, the ghost
    // blur and the ailment effects) queue nothing for drawing.
    void SetItemPointsHidden(bool hide) { m_hideItemPoints = hide; }
    bool AreItemPointsHidden() const { return m_hideItemPoints; }
    void SetBodyEffectsHidden(bool hide) { m_hideBodyEffects = hide; }
    bool AreBodyEffectsHidden() const { return m_hideBodyEffects; }
    // Enabled, nothing hidden.
    void ResetFlags()
    {
        m_enabled = true;
        m_hideItemPoints = false;
        m_hideBodyEffects = false;
    }

    // --- creators ---
    Creator GetCreator(int32_t kind) const;
    // Replaces a kind's creator and answers the old one (tests and the
    // effect classes that plug into their kind).
    Creator SetCreator(int32_t kind, Creator creator);

    // The handle counter (the next handle); tests set it.
    static uint32_t GetNextHandle();
    static void SetNextHandle(uint32_t next);

    // Test seam: told of every slot operation and stage start or stop
    // ("register", "register null", "release", "start", "stop").
    using SlotObserver = void (*)(void* context, const char* what, int32_t slot);
    void SetSlotObserver(SlotObserver observer, void* context);

private:
    class WalkGuard;
    bool IsJobThread() const;
    EffectDataResource** DataCell(int32_t slot, int32_t set);
    EffectDataResource* const* DataCell(int32_t slot, int32_t set) const;
    int32_t* CountCell(int32_t slot, int32_t set);
    void Notify(const char* what, int32_t slot) const;
    int32_t CreateLocked(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex);
    ControlObject* FindLive(int32_t handle) const;
    void Append(ControlObject* object);
    void Unlink(ControlObject* object);
    // Kill, unlink and free (deferred while a walk runs).
    void Remove(ControlObject* object);
    void RemoveAll();
    void FreeDeferred();
    void RunUpdate(float dt);
    void RunQueueDraw(Graphics::RenderFrame* frame);
    void StageImage(const uint8_t** image, uint64_t* size) const;
    // Creates the record's effect on its stage object; -1 when it has none.
    int32_t CreateRecordEffect(const StageEffectRecord& record);

    mutable std::mutex m_lock;
    std::atomic<std::thread::id> m_walkThread{};
    bool m_walking = false;
    std::vector<ControlObject*> m_deferred;

    float m_dt = 0.0f;
    Graphics::RenderFrame* m_frame = nullptr;
    qmx::file::CAsyncScheduler* m_scheduler = nullptr;
    EffectDataResource* m_data[kSetCount][kSlotCount] = {};
    int32_t m_useCount[kSetCount][kSlotCount] = {};
    Creator m_creators[kCreatorCount] = {};
    ControlObject* m_first = nullptr;
    ControlObject* m_last = nullptr;
    bool m_enabled = true;
    // Set by the scripts together with the accentuate lights' off mark.
    uint8_t m_scriptSwitch = 0;
    bool m_hideItemPoints = false;
    bool m_hideBodyEffects = false;
    StageEffectDataResource* m_stageData = nullptr;
    const uint8_t* m_stageImage = nullptr;
    uint64_t m_stageImageSize = 0;
    std::vector<StageEffectEntry> m_stageEffects;
    SlotObserver m_slotObserver = nullptr;
    void* m_slotObserverContext = nullptr;
    EffectCharacterManager m_characterManager;
};

// The standard creator of every kind; null for a number that is no kind.
Creator GetDefaultCreator(int32_t kind);

// The effects a character starts as it lands and on each footstep, on its
// effect list: water splashes on water ground, nothing in a zone that says
// so, else dust.
void StartFallEffect(Character::CharacterObject* character);
void StartFootstepEffect(Character::CharacterObject* character, bool left);

// The flying projectiles of the script bindings: one of five names gives
// its slot and kind, created bound to the item (its key and owner) that
// the projectile follows.
int32_t CreateScriptEffect(const char* name, const ItemReference& item);
// The slot and kind of a script effect name; false for any other name.
bool FindScriptEffect(const char* name, int32_t* slot, int32_t* kind);

}  // namespace Effect
