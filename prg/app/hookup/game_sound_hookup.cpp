#include "app/hookup/game_sound_hookup.h"

#include <cstdint>

#include "app/hookup/character_sound_hookup.h"
#include "system/pause_manager.h"
#include "game/camera/camera_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/environment/weather_state.h"
#include "layout/common/layout_common_fade.h"
#include "character/option/option_manager.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/model/camera.h"
#include "qmsl/stream/platform_aac_decoder.h"
#include "sound/game_sound_services.h"
#include "sound/se/se_resource_manager.h"
#include "sound/sound_layout_manager.h"
#include "system/singleton_ptr.h"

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

// The sound effects hand their fades as float milliseconds; a negative or
// non-number fade is no fade, and a huge or infinite one is held at the
// longest fade instead of an undefined conversion.
uint32_t FadeMilliseconds(float fade)
{
    return Math::SaturateToUint32(fade);
}

void SetLayoutSourceFactorForSound(float gain, float fade, int32_t index)
{
    Sound::SoundLayoutManager::GetInstance()->SetSourceFactor(gain, FadeMilliseconds(fade), index);
}

void SetLayoutPitchOffsetForSound(float octaves, float fade)
{
    Sound::SoundLayoutManager::GetInstance()->SetPitchOffset(octaves, FadeMilliseconds(fade));
}

void SetLayoutStreamFactorForSound(float value, uint32_t fadeMs, int32_t index)
{
    Sound::SoundLayoutManager::GetInstance()->SetStreamFactor(value, fadeMs, index);
}

int32_t PauseLevelForSound()
{
    return PauseManager::GetInstance()->GetPauseLevel();
}

int32_t VoiceLanguageForSound()
{
    return Menu::OptionManager::GetInstance()->GetVoiceLanguage();
}

bool RainFallingForSound()
{
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    return weather != nullptr && weather->IsRainEnabled() && weather->GetRainCount() != 0;
}

// The zone the sound-effect banks follow: the zone in place and whether a
// change is under way. Before the zone manager exists there is no zone;
// asking must not make one.
Sound::SeZonePair CurrentZoneForSound()
{
    const ZoneManager* zones = System::SingletonPtr<ZoneManager>::Holder().Peek();
    if (zones == nullptr)
        return Sound::SeZonePair{};
    return Sound::SeZonePair{zones->GetCurrentZone(), static_cast<int32_t>(zones->GetCurrentSubZone()),
                             zones->IsBusy()};
}

}  // namespace

void FillGameStateSoundServices(Sound::GameSoundServices* services)
{
    services->pauseLevel = &PauseLevelForSound;
    services->voiceLanguage = &VoiceLanguageForSound;
    services->rainFalling = &RainFallingForSound;
}

void InstallGameSoundServices()
{
    Sound::GameSoundServices services = Sound::GetGameSoundServices();
    services.activeView = &ActiveViewForSound;
    services.screenCovered = &ScreenCoveredForSound;
    services.setLayoutSourceFactor = &SetLayoutSourceFactorForSound;
    services.setLayoutPitchOffset = &SetLayoutPitchOffsetForSound;
    services.setLayoutStreamFactor = &SetLayoutStreamFactorForSound;
    FillGameStateSoundServices(&services);
    FillCharacterSoundServices(&services);
    Sound::SetGameSoundServices(services);
    Sound::SetSeZoneSource(&CurrentZoneForSound);
    LinkCharacterSoundEvents();
    // QMAC streams decode on the platform's AAC decoder.
    qmsl::SetAacDecoderFactory(qmsl::PlatformAacDecoderFactory());
}

void RemoveGameSoundServices()
{
    UnlinkCharacterSoundEvents();
    Sound::SetSeZoneSource(nullptr);
    Sound::SetGameSoundServices(Sound::GameSoundServices{});
    qmsl::SetAacDecoderFactory({});
}

}  // namespace Game
