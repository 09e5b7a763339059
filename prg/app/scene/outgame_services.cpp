#include "app/scene/outgame_services.h"

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/map/map_state.h"
#include "layout/title/layout_company_logo.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "system/bank/bank_kinds.h"
#include "system/save/save_data_manager.h"

namespace Game {
namespace {

OutgameServices g_gameOutgameServices;
OutgameServices* g_installedOutgameServices = nullptr;

Layout::LayoutManager* OutgameLayouts()
{
    return Layout::LayoutManager::GetInstance();
}

SecretRelease::SecretReleaseManager* Releases()
{
    return SecretRelease::SecretReleaseManager::GetInstance();
}

}  // namespace

OutgameServices* GetOutgameServices()
{
    return g_installedOutgameServices != nullptr ? g_installedOutgameServices : &g_gameOutgameServices;
}

void SetOutgameServices(OutgameServices* services)
{
    g_installedOutgameServices = services;
}

void OutgameServices::RequestLayout(int32_t kind)
{
    if (OutgameLayouts() != nullptr)
        OutgameLayouts()->RequestLoad(kind, false);
}

void OutgameServices::UnloadLayout(int32_t kind)
{
    if (OutgameLayouts() != nullptr)
        OutgameLayouts()->RequestUnload(kind);
}

bool OutgameServices::IsLayoutLoaded(int32_t kind)
{
    return OutgameLayouts() != nullptr && OutgameLayouts()->IsLayoutLoaded(kind);
}

void OutgameServices::RequestLayoutSet(int32_t set)
{
    if (OutgameLayouts() != nullptr)
        OutgameLayouts()->RequestLoadSet(set);
}

void OutgameServices::UnloadLayoutSet(int32_t set)
{
    if (OutgameLayouts() != nullptr)
        OutgameLayouts()->RequestUnloadSet(set);
}

bool OutgameServices::IsLayoutSetLoaded(int32_t set)
{
    return OutgameLayouts() != nullptr && OutgameLayouts()->IsSetLoaded(set);
}

void OutgameServices::EnsureCommonLayouts()
{
    if (OutgameLayouts() != nullptr)
        OutgameLayouts()->CreateCommonLayouts();
}

Layout::LayoutCompanyLogo* OutgameServices::FindLogo(int32_t kind)
{
    Layout::LayoutManager* manager = OutgameLayouts();
    Layout::LayoutCompanyLogo* logo =
        manager != nullptr ? manager->GetLayout<Layout::LayoutCompanyLogo>(kind) : nullptr;
    const Layout::LayoutInstance* instance = logo != nullptr ? logo->GetLayoutInstance() : nullptr;
    return instance != nullptr && instance->GetLayout() != nullptr ? logo : nullptr;
}

bool OutgameServices::AreCommonBanksLoaded()
{
    return Game::AreCommonBanksLoaded();
}

void OutgameServices::PlayMusic(int32_t id)
{
    Sound::BgmPlayParam param;
    param.Init();
    Sound::GameSoundManager::GetBgmControl().Play(id, param);
}

void OutgameServices::StopMusic(float fadeMs)
{
    Sound::GameSoundManager::GetBgmControl().Stop(fadeMs);
}

void OutgameServices::ClearMovie()
{
    IngamePrerenderManager::GetInstance()->Clear();
}

void OutgameServices::StopMovie()
{
    IngamePrerenderManager::GetInstance()->Stop();
}

void OutgameServices::PushMovie(int32_t id)
{
    IngamePrerenderManager::GetInstance()->PushRequest(id);
}

void OutgameServices::UpdateMovie(float dt)
{
    IngamePrerenderManager::GetInstance()->Update(dt, false);
}

void OutgameServices::SetGameMode(int32_t mode)
{
    if (Story::StoryManager* story = Story::StoryManager::GetInstance())
        story->SetGameMode(mode);
}

// The story's value slots are the saved extras it keeps with its state.
void OutgameServices::SetStoryValueSlot(int32_t slot, int32_t value)
{
    if (Story::StoryManager* story = Story::StoryManager::GetInstance())
        story->SetSavedExtra(slot, value);
}

void OutgameServices::ResetInventoryMap()
{
    Map::ResetMapState();
}

void OutgameServices::StartNewGameSave()
{
    if (System::SaveDataManager* save = System::SaveDataManager::GetInstance())
        save->StartNewGame();
}

void OutgameServices::RequestSaveWithUnlocks()
{
    if (System::SaveDataManager* save = System::SaveDataManager::GetInstance())
        save->RequestSaveWithUnlocks();
}

int32_t OutgameServices::CountNewReleases()
{
    return Releases() != nullptr ? Releases()->CountNewSecrets() : 0;
}

int32_t OutgameServices::GetReleaseMessageId(int32_t n)
{
    return Releases() != nullptr ? Releases()->GetNewSecretCategory(n) : -1;
}

int32_t OutgameServices::GetReleaseTextId(int32_t n)
{
    return Releases() != nullptr ? Releases()->GetNewSecretName(n) : -1;
}

void OutgameServices::MarkReleasesSeen()
{
    if (Releases() != nullptr)
        Releases()->ReleaseSecrets();
}

}  // namespace Game
