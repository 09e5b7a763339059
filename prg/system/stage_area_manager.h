// Game::StageAreaManager: decides, each step, which stage area the player
// (or the camera) is in, and asks the game stage manager to load and show
// that area's stages. Every area box of the registered area data sits in a
// collision world of the manager's own, together with a probe cylinder
// (half length 70) that follows the player; a pair-event group marks the
// areas the probe touches. While the visible loads of the governing area are
// missing, the game is paused (pause counter 1, through the hook the game
// installs: SetStageAreaPauseHook) and the loading indicator shows. Story
// events can switch to an event area whose loads they write.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <set>

#include "singleton_ptr.h"
#include "qmgl/core/math/math_types.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace qmgl {
class CCollisionObject;
class CCollisionWorld;
}  // namespace qmgl
namespace Collision {
template <typename H>
struct PairEvent;
template <typename E, template <typename> class M>
class ScopedEventHandler;
}  // namespace Collision

namespace Game {
class StageAreaDataResource;
struct StageArea;

// What the manager needs of the camera, the player and the loading
// indicator. Installed by the in-game scene; without it the probe stays
// where SetProbePosition put it and no indicator shows.
class StageAreaSurroundings {
public:
    virtual ~StageAreaSurroundings() = default;
    // The position of the active camera view; false without one.
    virtual bool GetCameraPosition(Math::Vector4* out) = 0;
    // The player's world matrix and the y range of its bounding box; false
    // without a player.
    virtual bool GetPlayerPose(Math::Matrix44* matrix, float* minY, float* maxY) = 0;
    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;
};

// Raises (or lowers) the game's pause counter of `kind`. Installed by the
// game at start-up; without it the manager keeps its own paused flag and
// nothing else is paused.
using StageAreaPauseHook = void (*)(int32_t kind, bool raise);
void SetStageAreaPauseHook(StageAreaPauseHook hook);

class StageAreaManager : public stxx::singleton<StageAreaManager, System::SingletonPolicy>,
                         public System::SingletonPolicy::context<StageAreaManager> {
public:
    // The area event: marks the touched area.
    struct ActivateStageArea {
        template <typename Part>
        static void Respond(Part&, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void*)
        {
            MarkTouched(a, b);
        }
        static void MarkTouched(qmgl::CCollisionObject* a, qmgl::CCollisionObject* b);
    };
    using AreaEventHandler = Collision::ScopedEventHandler<ActivateStageArea, Collision::PairEvent>;

    enum Mode : int32_t { kFollowPlayer = 0, kFollowCamera = 1, kEventMode = 2 };
    // Half the probe's length; the probe stands this far above its point.
    static constexpr float kProbeHalfLength = 70.0f;
    static constexpr int32_t kMaxReservedStageSlots = 3;

    static StageAreaManager* GetInstance();

    StageAreaManager() = default;
    ~StageAreaManager();
    StageAreaManager(const StageAreaManager&) = delete;
    StageAreaManager& operator=(const StageAreaManager&) = delete;

    void Initialize();
    void Reset();
    void AddAreaData(StageAreaDataResource* data);
    void RemoveAreaData(StageAreaDataResource* data);
    void Update();
    void UpdateProbe();
    void UpdateLoadingPause();
    bool AreAreaLoadsReady() const;
    void RequestActiveAreaLoads();
    void SetReservedStageSlots(int32_t n);
    int32_t GetReservedStageSlots() const { return m_reservedStageSlots; }
    void SelectArea(int32_t i);
    int32_t GetActiveAreaIndex() const;
    StageArea* GetGoverningArea() const;
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    void SetEnabled(bool flag);
    bool IsEnabled() const { return m_enabled != 0; }
    void SetAreaEnabledByName(const char* name, bool flag);
    void SetProbePosition(const Math::Vector4& p);
    void ClearEventLoads();
    void AddEventLoad(uint32_t stageId, bool isView, bool isBackground);
    void RequestEventAreaLoads();
    // Loads the area's stages: background loads into the background bank
    // (mode 0), the first 3 - reserved stage loads into the stage bank
    // (`stageMode`), shows the visible ones and hides the rest.
    void RequestAreaLoads(StageArea* area, int32_t stageMode);

    StageArea* GetCurrentArea() const { return m_currentArea; }
    StageArea* GetActiveArea() const { return m_activeArea; }
    StageArea* GetEventArea() const { return m_eventArea; }
    qmgl::CCollisionObject* GetProbe() const { return m_probe; }
    qmgl::CCollisionWorld* GetWorld() const { return m_world; }
    bool IsPaused() const { return m_paused != 0; }
    void SetSurroundings(StageAreaSurroundings* surroundings) { m_surroundings = surroundings; }

private:
    using DataSet = std::set<StageAreaDataResource*, std::less<StageAreaDataResource*>,
                             System::arena_allocator<StageAreaDataResource*, System::get_game_allocator>>;

    template <typename F>
    void ForEachArea(F&& f) const;
    void Resume();
    // RequestAreaLoads(area, 0) for an area the probe has entered, told in
    // the log.
    void RequestEnteredAreaLoads(StageArea* area);
    void DestroyHandler();
    void FreeEventArea();
    void MakeEventArea();
    void JoinGroup(qmgl::CCollisionObject* object, uint32_t side);

    qmgl::CCollisionWorld* m_world = nullptr;
    AreaEventHandler* m_handler = nullptr;
    qmgl::CCollisionObject* m_probe = nullptr;
    DataSet m_data;
    StageArea* m_currentArea = nullptr;
    StageArea* m_activeArea = nullptr;
    StageArea* m_eventArea = nullptr;
    float m_unusedScale = 1.0f;
    int32_t m_reservedStageSlots = 0;
    uint8_t m_paused = 0;
    int32_t m_mode = kFollowPlayer;
    uint8_t m_enabled = 1;
    StageAreaSurroundings* m_surroundings = nullptr;
};

}  // namespace Game
