// A character with a player object, over fresh arenas and a fresh character
// manager; the camera, search object, difficulty and touch values the player
// reads are put back to their defaults around each test.
#pragma once
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "game/battle/hit_particle_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "game/story/story_player_values.h"
#include "game/touch/touchmode_manager.h"
#include "support/arena_scope.h"
#include "support/game/recording_camera.h"

namespace testsupport {

// One normal update step of 1/60 s.
inline Character::CharacterUpdateContext PlayerStep()
{
    Character::CharacterUpdateContext context;
    context.dt = 1.0f / 60.0f;
    context.realDt = context.dt;
    return context;
}

inline void ResetPlayerSurroundings()
{
    Game::Camera::CameraManager::Reset();
    Game::Story::SetDifficulty(0);
    Game::SearchObject::Destroy();
    Game::SearchObject::SetHidden(false);
    System::SingletonPtr<Game::Player::FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<Game::Touchmode::TouchmodeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    // Its pending gains live in the game arena of the rig.
    System::SingletonPtr<Game::Battle::HitParticleManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    // Queued directions live in the rig's game arena.
    System::SingletonPtr<Game::Direction::PhotoPhaseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class PlayerRig {
public:
    explicit PlayerRig(const System::ArenaSizing& sizing = System::ArenaSizing{}) : m_arenas(sizing)
    {
        ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
    }
    ~PlayerRig()
    {
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        ResetPlayerSurroundings();
    }
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    // A character of the kind's type with a new player object.
    Game::Player::PlayerObject* Make(int32_t kind, uint16_t id = 1)
    {
        character = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(kind), id, 0);
        if (character == nullptr)
            return nullptr;
        return Game::Player::CreatePlayerObject(kind, character);
    }

    // Runs the first-person camera (mode 4), as the manager does at the
    // next frame after the player's raise request.
    void RunFpsCamera()
    {
        Game::Camera::CameraRequest request;
        request.InitFps();
        EnterCamera(request);
    }

    qmgl::CEngineContext* Context() const { return m_arenas.Context(); }

    Character::CharacterObject* character = nullptr;
    // The first-person modes' cameras, and the default camera they end to.
    RecordingCamera fpsCameras[3] = {RecordingCamera(Game::Camera::kCameraModeFps),
                                     RecordingCamera(Game::Camera::kCameraModeGraspFps),
                                     RecordingCamera(Game::Camera::kCameraModeDownFps)};

private:
    ArenaScope m_arenas;
    ModeCameraScope m_fpsScope{Game::Camera::kCameraModeFps, &fpsCameras[0]};
    ModeCameraScope m_graspScope{Game::Camera::kCameraModeGraspFps, &fpsCameras[1]};
    ModeCameraScope m_downScope{Game::Camera::kCameraModeDownFps, &fpsCameras[2]};
};

}  // namespace testsupport
