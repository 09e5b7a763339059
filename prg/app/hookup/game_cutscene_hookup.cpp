#include "app/hookup/game_floor_hookup.h"

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "game/cutscene/cutscene_services.h"
#include "game/event2d/system_layout.h"
#include "rtm/rtm_effect_targets.h"
#include "system/singleton_ptr.h"

namespace Game {
namespace {

// Each call goes to the manager's instance, made on first use as before;
// while the singletons are being torn down there is none, and the answer is
// that of a manager holding nothing.
class PrerenderManagerMovies final : public IngameMovieService {
public:
    void Request(int32_t id, bool keepWorld) override
    {
        if (IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance())
            movies->Request(id, keepWorld);
    }
    void PushRequest(int32_t id) override
    {
        if (IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance())
            movies->PushRequest(id);
    }
    void RequestSkip() override
    {
        if (IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance())
            movies->RequestSkip();
    }
    bool IsReady() override { return Ask(&IngamePrerenderManager::IsReady); }
    bool IsPrepared() override { return Ask(&IngamePrerenderManager::IsPrepared); }
    bool IsPreparedFor(int32_t id) override
    {
        IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
        return movies != nullptr && movies->IsPreparedFor(id);
    }
    bool IsActive() override { return Ask(&IngamePrerenderManager::IsActive); }
    bool IsRequested() override { return Ask(&IngamePrerenderManager::IsRequested); }
    bool IsIdle() override
    {
        const IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
        const int32_t state = movies != nullptr ? movies->GetState() : IngamePrerenderManager::kIdle;
        return state == IngamePrerenderManager::kIdle || state == IngamePrerenderManager::kNext;
    }
    bool IsKeepingWorld() override
    {
        const IngamePrerenderManager* movies = System::SingletonPtr<IngamePrerenderManager>::Holder().Peek();
        return movies != nullptr && movies->IsKeepingWorld();
    }

private:
    static bool Ask(bool (IngamePrerenderManager::*question)() const)
    {
        const IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
        return movies != nullptr && (movies->*question)();
    }
};

class RtmManagerCutscenes final : public IngameCutsceneService {
public:
    void ReserveStageSlots(int32_t count) override
    {
        if (IngameRtmManager* events = IngameRtmManager::GetInstance())
            events->SetStageSlotCount(count);
    }
    void Preload(int32_t eventId) override
    {
        if (IngameRtmManager* events = IngameRtmManager::GetInstance())
            events->PreloadEvent(eventId);
    }
    void Cancel() override
    {
        if (IngameRtmManager* events = IngameRtmManager::GetInstance())
            events->CancelEvent();
    }
    void Start(int32_t eventId) override
    {
        if (IngameRtmManager* events = IngameRtmManager::GetInstance())
            events->RequestEvent(eventId);
    }
    bool IsEventReady(int32_t eventId) override
    {
        IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr && events->IsEventReady(eventId);
    }
    bool IsLoading() override
    {
        const IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr && events->IsLoading();
    }
    bool IsEventActive() override
    {
        const IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr && events->IsEventActive();
    }
    int32_t GetCharacterBankEntryCount() override
    {
        const IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr ? events->GetCharacterBankEntryCount() : 0;
    }
    uint32_t LoadToCharacterBank(const System::LoadsetList& list, int32_t entry) override
    {
        IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr ? events->LoadToCharacterBank(list, entry) : 0;
    }
    uint32_t LoadToStageBank(const System::LoadsetList& list, int32_t entry) override
    {
        IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr ? events->LoadToStageBank(list, entry) : 0;
    }
    void GetStageBankLoadsets(int32_t entry, System::LoadsetList& out) override
    {
        if (const IngameRtmManager* events = IngameRtmManager::GetInstance())
            events->GetStageBankLoadsets(entry, out);
    }
    void GetCharacterBankLoadsets(int32_t entry, System::LoadsetList& out) override
    {
        if (const IngameRtmManager* events = IngameRtmManager::GetInstance())
            events->GetCharacterBankLoadsets(entry, out);
    }
    uint32_t ReleaseStageBank(int32_t entry) override
    {
        IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr ? events->ReleaseStageBank(entry) : 0;
    }
    uint32_t ReleaseCharacterBank(int32_t entry) override
    {
        IngameRtmManager* events = IngameRtmManager::GetInstance();
        return events != nullptr ? events->ReleaseCharacterBank(entry) : 0;
    }
};

// The event layouts stay off the screen while a cutscene timeline runs. A
// draw makes no manager: one that was never made runs nothing.
bool CutsceneTimelineRuns()
{
    const IngameRtmManager* events = System::SingletonPtr<IngameRtmManager>::Holder().Peek();
    return events != nullptr && events->IsPlaying();
}

PrerenderManagerMovies g_prerenderManagerMovies;
RtmManagerCutscenes g_rtmManagerCutscenes;

}  // namespace

void InstallGameCutsceneServices()
{
    SetIngameMovieService(&g_prerenderManagerMovies);
    SetIngameCutsceneService(&g_rtmManagerCutscenes);
    // Effects on the running event's objects find them in its player.
    Effect::SetCutsceneJointFinder(&Rtm::FindEventObjectJoint);
    Effect::SetCutsceneOpacityFinder(&Rtm::FindEventObjectOpacity);
    Event2D::SetCutsceneRunningQuery(&CutsceneTimelineRuns);
}

}  // namespace Game
