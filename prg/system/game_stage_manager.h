// Game::GameStage::GameStageManager: turns loaded stage load sets into live
// stages. It keeps the stages the game asked for (bank, enabled wish, the
// bank command that loads the set), requests their load sets from the
// background or stage bank, creates a stage once its set is ready, activates
// and deactivates stages, switches the stages' light, wind and rain area
// data with them and owns the stage collision world with its push-normal
// handler (category 7).
//
// The categories 0, 1 and 7 are kept in the handler's party group: around
// every change of a stage's collision objects they are taken out and put
// back, so that new objects join the group.
//
// The live stages themselves are the stage registry's, a floor above: the
// manager reaches them by stage id through the services the stage code
// installs at start-up (SetStageRegistryServices).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "singleton_ptr.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

class LoadSet;
namespace qmgl {
class CCollisionWorld;
}
namespace Collision {
struct PushNormal;
template <typename H>
struct PartyEvent;
template <typename E, template <typename> class M>
class ScopedEventHandler;
}  // namespace Collision

namespace Game {
class BankManager;

namespace GameStage {

// A stage as the save data keeps it; four are exchanged.
struct StageSaveRecord {
    int32_t loadSetIndex = 0xFFFF;  // 0xFFFF: none
    int32_t bank = -1;              // -1: none
    int32_t enabled = 0;
};
constexpr int32_t kStageSaveRecordCount = 4;

constexpr int32_t kBackgroundBank = 0;
constexpr int32_t kStageBank = 1;

// Switches the light, wind and rain area data of a stage's load set on
// (added to their managers; the wind areas bound to the stage's models) and
// off. Installed by the environment code; without one nothing is switched.
class StageAreaSwitch {
public:
    virtual ~StageAreaSwitch() = default;
    // `stageId`: the live stage the set made.
    virtual void SwitchOn(LoadSet& set, uint32_t stageId) = 0;
    virtual void SwitchOff(LoadSet& set) = 0;
};

// What the manager needs of the live stages, by stage id, and of the zones.
// Installed by the stage code at start-up; without them no stage ever
// exists (none is created, activated or destroyed) and no zone group is in
// place.
struct StageRegistryServices {
    bool (*exists)(uint32_t stageId) = nullptr;
    bool (*isActive)(uint32_t stageId) = nullptr;
    void (*activate)(uint32_t stageId) = nullptr;
    void (*deactivate)(uint32_t stageId) = nullptr;
    // Makes the stage from its ready load set, its objects in `world` (not
    // activated); false when it cannot be made.
    bool (*create)(uint32_t stageId, LoadSet& set, qmgl::CCollisionWorld* world) = nullptr;
    void (*destroy)(uint32_t stageId) = nullptr;
    // The zone group in place, or being moved to, is `group`.
    bool (*isZoneGroup)(int32_t group) = nullptr;
};

void SetStageRegistryServices(const StageRegistryServices& services);
const StageRegistryServices& GetStageRegistryServices();

class GameStageManager : public stxx::singleton<GameStageManager, System::SingletonPolicy>,
                         public System::SingletonPolicy::context<GameStageManager> {
public:
    using PushNormalHandler = Collision::ScopedEventHandler<Collision::PushNormal, Collision::PartyEvent>;

    struct RegisteredStage {
        int32_t bank = 0;
        uint8_t enabled = 0;
        uint32_t commandNumber = 0;  // 0 once the stage has been created
    };
    using StageMap = std::map<int32_t, RegisteredStage, std::less<int32_t>,
                              System::arena_allocator<std::pair<const int32_t, RegisteredStage>,
                                                      System::get_game_allocator>>;
    using StageIdList = std::vector<uint32_t>;

    static GameStageManager* GetInstance();

    GameStageManager() = default;
    ~GameStageManager();
    GameStageManager(const GameStageManager&) = delete;
    GameStageManager& operator=(const GameStageManager&) = delete;

    // Holds the world (one reference) and installs a new push-normal
    // handler in it; null only drops the world.
    void SetCollisionWorld(qmgl::CCollisionWorld* world);
    qmgl::CCollisionWorld* const* GetCollisionWorld() const { return &m_world; }
    // The holder of the world that ray and ground probes run against (the
    // same holder).
    qmgl::CCollisionWorld* const* GetStageCollisionData() const { return &m_world; }
    PushNormalHandler* GetPushNormalHandler() const { return m_handler; }

    RegisteredStage* RegisterStage(int32_t index, int32_t bank);
    bool IsRegistered(int32_t index) const { return m_stages.count(index) != 0; }
    const RegisteredStage* FindRegistered(int32_t index) const;
    const StageMap& GetStages() const { return m_stages; }

    void RestoreStages(const StageSaveRecord records[kStageSaveRecordCount]);
    void SaveStages(StageSaveRecord records[kStageSaveRecordCount]) const;

    void DisableStage(int32_t index);
    void DisableAllStages();
    void SetStageEnabled(int32_t index, bool enable);
    // Once per step: creates the enabled stages whose load is done.
    void UpdatePendingStages();
    // Loads the listed stages into bank 0 (background) or 1 (stage); mode 1
    // first releases every registered stage of the bank that is not listed,
    // mode 0 only as many as the free slots do not cover.
    void RequestBankLoads(const StageIdList& stageIds, int32_t bank, int32_t mode);
    void GetRegisteredStages(int32_t bank, StageIdList& out) const;
    void GetFlaggedStagesOfZone(int32_t zone, StageIdList& out) const;
    int32_t GetStageZoneOf(uint32_t stageId) const;
    // Once per step: area data on for enabled stages, off for the others.
    void ApplyAreaData();
    void RefreshPushCategories();
    // A collision set of the stage changed (an event collision came or
    // went): the push categories are refreshed.
    void NotifyCollisionChanged() { RefreshPushCategories(); }
    void RemoveStage(int32_t index);
    void RemoveAllStages();
    void Finalize();

    void SetAreaSwitch(StageAreaSwitch* areaSwitch) { m_areaSwitch = areaSwitch; }
    StageAreaSwitch* GetAreaSwitch() const { return m_areaSwitch; }

    // The bank of a registered stage's bank number; null for others.
    static BankManager* BankOf(int32_t bank);

private:
    // False, doing nothing, for a stage that does not exist or is already
    // in that state.
    bool ActivateStage(uint32_t stageId);
    bool DeactivateStage(uint32_t stageId);
    bool CreateStage(int32_t index);
    // Creates the stage once its command is done; false while it is not.
    bool TryCreatePending(int32_t index, RegisteredStage& entry);
    void RemovePushCategories();
    void AddPushCategories();
    void StepWorld();
    void DestroyHandler();
    void SwitchAreas(int32_t index, bool on);

    StageMap m_stages;
    qmgl::CCollisionWorld* m_world = nullptr;
    PushNormalHandler* m_handler = nullptr;
    StageAreaSwitch* m_areaSwitch = nullptr;
};

// SetStageEnabled(index, true) of the singleton.
void EnableStage(int32_t index);

}  // namespace GameStage
}  // namespace Game
