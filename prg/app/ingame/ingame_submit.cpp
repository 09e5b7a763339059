// The in-game scene's frame submission: after each step the current hook
// fills the update-side frame record with the view, the HDR object, the
// stages, characters, items, rain, effects and weather, and decides the
// HUD's screen state. One hook per family of steps.
#include "app/ingame/ingame_scene_impl.h"

#include "app/ingame/ingame_submit_parts.h"
#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/environment/environment_scene.h"
#include "game/environment/light/light_area_submit.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "movie/movie_manager.h"
#include "system/time_control_manager.h"

namespace Game {
namespace {

using Impl = IngameScene::IngameSceneImpl;

bool IsScenePaused()
{
    return PauseManager::GetInstance()->GetPauseLevel() != 0;
}

float TimeScale()
{
    return TimeControlManager::GetInstance()->GetTimeScale();
}

}  // namespace

void Impl::SubmitPlayFrame(Graphics::RenderFrame* frame)
{
    const float dt = IsScenePaused() ? 0.0f : frame->GetTimeStep();
    const float scaled = dt * TimeScale();
    if (const qmgl::CCamera* view = Camera::CameraManager::GetActiveView())
        frame->SetView(*view);
    frame->SetPipelineShaders();
    if (const Player::PlayerObject* player = Player::GetPlayerObject())
        Environment::SubmitPlayerLightArea(frame, player->GetWetLevel() != 0);
    SubmitSceneParts(frame, scaled, kHdrNormal);
    SubmitHudState(m_step, IsScenePaused());
    SubmitEffectsAndWeather(frame);
    frame->SetTimeStep(scaled);
}

void Impl::SubmitPhotoPhaseFrame(Graphics::RenderFrame* frame)
{
    const float dt = IsScenePaused() ? 0.0f : frame->GetTimeStep();
    if (const qmgl::CCamera* view = Camera::CameraManager::GetActiveView())
        frame->SetView(*view);
    frame->SetPipelineShaders();
    Player::PlayerObject* player = Player::GetPlayerObject();
    if (player != nullptr)
        Environment::SubmitPlayerLightArea(frame, player->GetWetLevel() != 0);
    SubmitPostEffects(frame, dt, kHdrAlwaysNormal);
    DrawStages(frame);
    if (player != nullptr)
        player->SetPhotoPhaseDraw(true);
    DrawCharacters(frame);
    DrawItems(frame);
    SubmitRain(frame, true);
    SubmitEffectsAndWeather(frame);
    frame->SetTimeStep(0.0f);
}

void Impl::SubmitPhotoModeFrame(Graphics::RenderFrame* frame)
{
    // Photo mode's time runs while the game is paused.
    const float scaled = frame->GetTimeStep() * TimeScale();
    if (const qmgl::CCamera* view = Camera::CameraManager::GetPhotoModeView())
        frame->SetView(*view);
    frame->SetPipelineShaders();
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const Character::CharacterObject* playerCharacter = Player::GetPlayerCharacter();
    if (player != nullptr && playerCharacter != nullptr) {
        const bool wet = player->GetWetLevel() != 0;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        while (Character::CharacterObject* character = walk.Next()) {
            if (character->GetType() == playerCharacter->GetType())
                LightArea::ApplyLightAreaBlend(character->lightAreaBlend, frame, wet, Environment::kPlayerShadowSwitch);
        }
    }
    SubmitSceneParts(frame, scaled, kHdrNormal);
    SubmitHudState(m_step, IsScenePaused());
    SubmitEffectsAndWeather(frame);
    frame->SetTimeStep(scaled);
}

void Impl::SubmitMovieFrame(Graphics::RenderFrame* frame)
{
    const IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
    if (movies == nullptr || !movies->IsActive()) {
        SubmitPlayFrame(frame);
        return;
    }
    frame->SetPipelineShaders();
    if (IsScenePaused())
        frame->SetTimeStep(0.0f);
}

void Impl::SubmitCutsceneFrame(Graphics::RenderFrame* frame)
{
    IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
    if (cutscenes == nullptr || !cutscenes->IsPlaying()) {
        SubmitPlayFrame(frame);
        return;
    }
    const float dt = IsScenePaused() ? 0.0f : frame->GetTimeStep();
    frame->SetPipelineShaders();
    const MovieManager* movie = MovieManager::GetInstance();
    if (movie == nullptr || !movie->IsFinished()) {
        if (const qmgl::CCamera* view = Camera::CameraManager::GetActiveView())
            frame->SetView(*view);
        cutscenes->EventHook();
        cutscenes->Draw(frame);
        cutscenes->ApplyLightArea(frame);
        SubmitPostEffects(frame, dt, kHdrCutscene);
        SubmitRain(frame, false);
        DrawStages(frame);
        SubmitEffectsAndWeather(frame);
    }
    frame->SetTimeStep(dt);
}

}  // namespace Game
