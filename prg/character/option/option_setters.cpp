// The option record's range-checked setters: a value out of range leaves
// the field as it is; a stored value that drives another part of the game
// is handed on at once.
#include "character/option/option_manager.h"

#include <cmath>

namespace Menu {
namespace {

// The switches' largest value.
constexpr uint8_t kSwitchMax = 1;

bool StoreSwitch(uint8_t* field, uint8_t value)
{
    if (value > kSwitchMax)
        return false;
    *field = value;
    return true;
}

bool StoreSpeed(uint8_t* field, uint8_t value)
{
    if (value > kOptionMaxSpeed)
        return false;
    *field = value;
    return true;
}

}  // namespace

void OptionManager::SetControlType(uint8_t type)
{
    if (StoreSwitch(&m_record.controlType, type))
        ApplyControlType();
}

void OptionManager::SetVibration(uint8_t on)
{
    if (StoreSwitch(&m_record.vibration, on))
        ApplyVibration();
}

void OptionManager::SetReticleSizeOption(uint8_t size) { StoreSwitch(&m_record.reticleSize, size); }
void OptionManager::SetSubtitles(uint8_t on) { StoreSwitch(&m_record.subtitles, on); }
void OptionManager::SetButtonLayout(uint8_t layout) { StoreSwitch(&m_record.buttonLayout, layout); }

void OptionManager::SetInvertCameraY(uint8_t on)
{
    if (StoreSwitch(&m_record.invertCameraY, on))
        ApplyInvertSwitches();
}

void OptionManager::SetInvertCameraX(uint8_t on)
{
    if (StoreSwitch(&m_record.invertCameraX, on))
        ApplyInvertSwitches();
}

void OptionManager::SetInvertFinderY(uint8_t on)
{
    if (StoreSwitch(&m_record.invertFinderY, on))
        ApplyInvertSwitches();
}

void OptionManager::SetInvertFinderX(uint8_t on)
{
    if (StoreSwitch(&m_record.invertFinderX, on))
        ApplyInvertSwitches();
}

void OptionManager::SetCameraSpeedY(uint8_t speed)
{
    if (StoreSpeed(&m_record.cameraSpeedY, speed))
        ApplyCameraSpeeds();
}

void OptionManager::SetCameraSpeedX(uint8_t speed)
{
    if (StoreSpeed(&m_record.cameraSpeedX, speed))
        ApplyCameraSpeeds();
}

void OptionManager::SetFinderSpeedY(uint8_t speed)
{
    if (StoreSpeed(&m_record.finderSpeedY, speed))
        ApplyCameraSpeeds();
}

void OptionManager::SetFinderSpeedX(uint8_t speed)
{
    if (StoreSpeed(&m_record.finderSpeedX, speed))
        ApplyCameraSpeeds();
}

void OptionManager::SetFinderSpeedFactor(uint8_t speed)
{
    if (StoreSpeed(&m_record.finderSpeedFactor, speed))
        ApplyCameraSpeeds();
}

void OptionManager::SetBrightnessStep(uint8_t step)
{
    if (step <= kOptionMaxBrightnessStep)
        m_record.brightnessStep = step;
}

void OptionManager::SetBrightness(float brightness)
{
    if (brightness < kOptionMinBrightness)
        m_record.brightness = kOptionMinBrightness;
    else if (brightness > kOptionMaxBrightness)
        m_record.brightness = kOptionMaxBrightness;
    else if (!std::isnan(brightness))
        m_record.brightness = brightness;
}

void OptionManager::SetVolume(uint8_t volume)
{
    m_record.volume = volume > kOptionMaxVolume ? kOptionMaxVolume : volume;
    ApplyVolume();
}

}  // namespace Menu
