// The option record's appliers: what the stored settings drive elsewhere
// (player, vibration, cameras, sound, textures, the frame's display
// parameters).
#include <algorithm>

#include "character/option/camera_option_sink.h"
#include "character/option/option_game_services.h"
#include "character/option/option_manager.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/device/texture/texture.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_system.h"
#include "system/input/vibrate_manager.h"

namespace Menu {
namespace {

// Speed bytes: (byte - 20) / 20 is the camera's setting w in -1..1.
constexpr float kSpeedNeutral = 20.0f;
constexpr float kSpeedSpan = 20.0f;
// The Finder factor spans a third of the speed settings around 1.
constexpr float kFactorDivisor = 3.0f;
// Volume steps to a gain of 1.
constexpr float kVolumeSteps = 40.0f;
// Sound changes of the options take effect without a fade.
constexpr uint32_t kNoFade = 0;
// A texture whose smaller side is at most this gets this share of the bias.
constexpr uint32_t kSmallTextureSide = 256;
constexpr float kSmallTextureShare = 0.5f;
constexpr uint32_t kMediumTextureSide = 512;
constexpr float kMediumTextureShare = 0.75f;
// The brightness parameter keeps off an exact reciprocal.
constexpr float kBrightnessOffset = 0.001f;
// The second display vector's third element.
constexpr float kSecondDisplayValue = 1.3f;

float SpeedSetting(uint8_t value)
{
    return (static_cast<float>(value) - kSpeedNeutral) / kSpeedSpan;
}

OptionGameServices g_optionGameServices;

}  // namespace

void SetOptionGameServices(const OptionGameServices& services) { g_optionGameServices = services; }

const OptionGameServices& GetOptionGameServices() { return g_optionGameServices; }

CameraOptionSink* OptionManager::CameraSink() const
{
    return m_cameraSink != nullptr ? m_cameraSink : g_optionGameServices.cameras;
}

void OptionManager::ApplyControlType() const
{
    if (g_optionGameServices.setControlType != nullptr)
        g_optionGameServices.setControlType(m_record.controlType == 0 ? 1 : 0);
}

void OptionManager::ApplyVibration() const
{
    System::Vibrate::VibrateManager* vibration = System::Vibrate::VibrateManager::GetInstance();
    if (vibration == nullptr)
        return;
    if (m_record.vibration == 1)
        vibration->Enable();
    else
        vibration->Disable();
}

void OptionManager::ApplyInvertSwitches() const
{
    CameraOptionSink* sink = CameraSink();
    if (sink == nullptr)
        return;
    sink->SetOptionA(m_record.invertCameraY != 0);
    sink->SetOptionB(m_record.invertCameraX != 0);
    sink->SetInvertFinderY(m_record.invertFinderY != 0);
    sink->SetInvertFinderX(m_record.invertFinderX != 0);
}

void OptionManager::ApplyCameraSpeeds() const
{
    CameraOptionSink* sink = CameraSink();
    if (sink == nullptr)
        return;
    sink->SetCameraSpeedY(SpeedSetting(m_record.cameraSpeedY));
    sink->SetCameraSpeedX(SpeedSetting(m_record.cameraSpeedX));
    sink->SetFinderSpeedY(SpeedSetting(m_record.finderSpeedY));
    sink->SetFinderSpeedX(SpeedSetting(m_record.finderSpeedX));
    sink->SetFinderSpeedFactor(SpeedSetting(m_record.finderSpeedFactor) / kFactorDivisor + 1.0f);
}

void OptionManager::ApplyVolume() const
{
    const float gain = static_cast<float>(m_record.volume) / kVolumeSteps;
    if (Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance()) {
        sound->SetStreamMasterGain(gain, kNoFade);
        sound->SetSeMasterGain(gain, kNoFade);
        sound->SetVoiceMasterGain(gain, kNoFade);
    }
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->SetMasterGain(gain, kNoFade);
}

// Each texture starts again from the unreduced bias, so that a small
// texture early in the list does not lower the bias of the large ones.
void OptionManager::ApplyTextureLevelBias(const qmgl::CTextureSet* list, float bias, bool reduce)
{
    if (list == nullptr)
        return;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        qmgl::S_TEXTURE* texture = list->GetTexture(i);
        if (texture == nullptr)
            continue;
        float value = bias;
        if (reduce) {
            const uint32_t side = std::min<uint32_t>(texture->width, texture->height);
            if (side <= kSmallTextureSide)
                value *= kSmallTextureShare;
            else if (side <= kMediumTextureSide)
                value *= kMediumTextureShare;
        }
        texture->mipBias = value;
    }
}

void OptionManager::WriteDisplayParameters(Graphics::RenderFrame* frame)
{
    if (frame == nullptr)
        return;
    m_displayParameters[0][2] = 1.0f / m_record.brightness + kBrightnessOffset;
    m_displayParameters[1][2] = kSecondDisplayValue;
    for (int32_t v = 0; v < 2; ++v)
        std::copy(m_displayParameters[v], m_displayParameters[v] + 4, frame->displayParams[v]);
}

}  // namespace Menu
