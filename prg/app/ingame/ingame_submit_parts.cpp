#include "app/ingame/ingame_submit_parts.h"

#include "character/character_draw.h"
#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "game/direction/monitoring_camera_manager.h"
#include "game/environment/rain_area_manager.h"
#include "game/environment/weather_state.h"
#include "game/environment/wind_area_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/item_manager.h"
#include "item/equipment/projector_textures.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"

namespace Game {
namespace {

using Impl = IngameScene::IngameSceneImpl;

// The play frames' vignetting request: category 8, id 0, priority 8, value 0.
constexpr int32_t kSubmitVignettingCategory = Graphics::PostEffect::kCategoryVignetting;
constexpr int32_t kSubmitVignettingId = 0;
constexpr int32_t kSubmitVignettingPriority = 8;
// HUD screen states, and the layouts' state that leaves the HUD alone.
constexpr int32_t kHudStateHidden = 1;
constexpr int32_t kHudStateFinder = 3;
constexpr int32_t kScreenStateOwnView = 5;

// The steps during which the HUD stays hidden: the intro, loading, the
// restart, game over and the mission result.
const Impl::Step kHudHiddenSteps[] = {
    &Impl::StepPrerenderMovie,    &Impl::StepBeginMissionIntro, &Impl::StepWaitMissionIntro,
    &Impl::StepCloseMissionIntro, &Impl::StepLoadGuideMap,      &Impl::StepWaitGuideMap,
    &Impl::StepStartRun,          &Impl::StepLoadRun,           &Impl::StepFinishLoad,
    &Impl::StepRestart,           &Impl::StepRestartLoad,       &Impl::StepBeginGameOver,
    &Impl::StepWaitGameOverLayout, &Impl::StepOpenGameOverMenu, &Impl::StepGameOverMenu,
    &Impl::StepBeginResult,       &Impl::StepWaitResultLayout,  &Impl::StepShowResult,
    &Impl::StepCheckResult,
};

bool IsMonitoringViewShowing()
{
    return Direction::MonitoringCameraManager::GetInstance()->IsActive();
}

}  // namespace

void SubmitPostEffects(Graphics::RenderFrame* frame, float timeStep, SubmitHdrVariant variant)
{
    if (variant != kHdrCutscene)
        Graphics::PostEffect::Request(kSubmitVignettingCategory, kSubmitVignettingId, kSubmitVignettingPriority,
                                      0.0f);
    Graphics::PostEffect::Update(timeStep);
    const bool monitoring = variant == kHdrNormal && IsMonitoringViewShowing();
    Graphics::HDRObject* hdr = frame->CreateHdrObject(variant == kHdrCutscene, monitoring);
    if (hdr == nullptr)
        return;
    Graphics::PostEffect::WriteParameters(frame, hdr);
    frame->QueueHdrObject(hdr);
}

void DrawStages(Graphics::RenderFrame* frame)
{
    Stage::SubmitDrawAllStages(*frame);
}

void DrawCharacters(Graphics::RenderFrame* frame)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next())
        Character::DrawCharacter(character, frame);
}

void DrawItems(Graphics::RenderFrame* frame)
{
    Item::DrawItems(frame);
}

void SubmitRain(Graphics::RenderFrame* frame, bool copyParameters)
{
    if (RainArea::HasRainAreaManager())
        RainArea::SubmitRainAreas(frame, copyParameters, true);
}

void SubmitSceneParts(Graphics::RenderFrame* frame, float timeStep, SubmitHdrVariant variant)
{
    SubmitPostEffects(frame, timeStep, variant);
    DrawStages(frame);
    SubmitRain(frame, true);
    DrawCharacters(frame);
    DrawItems(frame);
}

bool IsHudHiddenStep(Impl::Step step)
{
    for (Impl::Step hidden : kHudHiddenSteps) {
        if (step == hidden)
            return true;
    }
    return false;
}

void SubmitHudState(Impl::Step step, bool paused)
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr || layouts->GetScreenState() == kScreenStateOwnView)
        return;
    const Layout::LayoutIngameWindow* text = Layout::GetIngameTextWindow();
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const ZoneManager* zones = ZoneManager::GetInstance();
    if (text != nullptr && (text->IsMessageOpen() || text->IsFullTextOpen()))
        layouts->SetScreenState(kHudStateHidden);
    else if (player != nullptr && player->IsFinderRaised())
        layouts->SetScreenState(kHudStateFinder);
    else if ((zones != nullptr && zones->IsBusy()) || IsHudHiddenStep(step))
        layouts->SetScreenState(kHudStateHidden);
    else if (!paused)
        layouts->hudShownFlag = true;
}

void SubmitEffectsAndWeather(Graphics::RenderFrame* frame)
{
    Effect::Manager::GetInstance()->PostQueueDraw(frame);
    if (Environment::WeatherState* weather = Environment::GetWeatherState()) {
        // The rain draws with the common set's textures, as the hand lights do.
        weather->SetRainTextureSet(Item::FindProjectorTextureList());
        weather->BuildRenderPacket(frame);
    }
    if (WindArea::HasWindAreaManager())
        WindArea::SubmitWindArea(frame);
}

}  // namespace Game
