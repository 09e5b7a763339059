#include "game/zone_game_surroundings.h"

#include "app/pause_manager.h"
#include "layout/layout_common_loading.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_manager.h"

namespace Game {

void ZoneGameSurroundings::ShowLoadingScreen()
{
    if (Layout::LayoutCommonLoading* screen = Layout::GetCommonLoading())
        screen->Show();
}

void ZoneGameSurroundings::HideLoadingScreen()
{
    if (Layout::LayoutCommonLoading* screen = Layout::GetCommonLoading())
        screen->Hide(false);
}

bool ZoneGameSurroundings::IsLoadingScreenHiding()
{
    const Layout::LayoutCommonLoading* screen = Layout::GetCommonLoading();
    return screen != nullptr && !screen->IsHidden();
}

void ZoneGameSurroundings::PauseUp() { PauseManager::GetInstance()->ChangePauseCount(kLoadingPauseKind, true); }

void ZoneGameSurroundings::PauseDown() { PauseManager::GetInstance()->ChangePauseCount(kLoadingPauseKind, false); }

void ZoneGameSurroundings::SetStageAreasEnabled(bool enabled) { StageAreaManager::GetInstance()->SetEnabled(enabled); }

void ZoneGameSurroundings::PlaceStageProbe(const Math::Vector4& position)
{
    // The probe moves at once and the areas it touches are looked at again,
    // so that the next state knows whether a stage area now governs.
    StageAreaManager* areas = StageAreaManager::GetInstance();
    areas->SetProbePosition(position);
    areas->Update();
}

bool ZoneGameSurroundings::HasCurrentStageArea() { return StageAreaManager::GetInstance()->GetCurrentArea() != nullptr; }

bool ZoneGameSurroundings::AreStageAreaLoadsReady() { return StageAreaManager::GetInstance()->AreAreaLoadsReady(); }

void ZoneGameSurroundings::RefreshStageEnvironmentAreas() { GameStage::GameStageManager::GetInstance()->ApplyAreaData(); }

}  // namespace Game
