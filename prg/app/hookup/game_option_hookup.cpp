#include "app/hookup/game_floor_hookup.h"

#include "character/option/camera_option_sink.h"
#include "character/option/option_game_services.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_aim.h"

namespace Game {
namespace {

class CameraManagerOptionSink final : public Menu::CameraOptionSink {
public:
    void SetOptionA(bool invert) override { Camera::CameraManager::SetOptionA(invert); }
    void SetOptionB(bool invert) override { Camera::CameraManager::SetOptionB(invert); }
    void SetInvertFinderY(bool invert) override { Camera::CameraManager::SetInvertFinderY(invert); }
    void SetInvertFinderX(bool invert) override { Camera::CameraManager::SetInvertFinderX(invert); }
    void SetCameraSpeedY(float w) override { Camera::CameraManager::SetCameraSpeedY(w); }
    void SetCameraSpeedX(float w) override { Camera::CameraManager::SetCameraSpeedX(w); }
    void SetFinderSpeedY(float w) override { Camera::CameraManager::SetFinderSpeedY(w); }
    void SetFinderSpeedX(float w) override { Camera::CameraManager::SetFinderSpeedX(w); }
    void SetFinderSpeedFactor(float factor) override { Camera::CameraManager::SetFinderSpeedFactor(factor); }
};

CameraManagerOptionSink g_cameraManagerOptionSink;

}  // namespace

void InstallGameOptionServices()
{
    Menu::OptionGameServices services;
    services.cameras = &g_cameraManagerOptionSink;
    services.setControlType = &Player::SetControlTypeOption;
    Menu::SetOptionGameServices(services);
}

}  // namespace Game
