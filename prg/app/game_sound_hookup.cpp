#include "app/game_sound_hookup.h"

#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "layout/layout_common_fade.h"
#include "qmgl/model/camera.h"
#include "sound/game_sound_services.h"

namespace Game {
namespace {

bool ActiveViewForSound(Sound::SoundViewFacts* out)
{
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return false;
    if (out != nullptr) {
        out->eye = view->eye;
        out->target = view->target;
        out->up = view->up;
        out->viewProjection = view->viewProjection;
    }
    return true;
}

bool ScreenCoveredForSound()
{
    const Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    return fade != nullptr && fade->IsCovered();
}

Character::CharacterObject* BuddyForSound()
{
    return Buddy::GetBuddyCharacter();
}

}  // namespace

void InstallGameSoundServices()
{
    Sound::GameSoundServices services = Sound::GetGameSoundServices();
    services.activeView = &ActiveViewForSound;
    services.screenCovered = &ScreenCoveredForSound;
    services.buddyCharacter = &BuddyForSound;
    Sound::SetGameSoundServices(services);
}

}  // namespace Game
