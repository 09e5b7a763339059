#include "game/player/player_aim.h"

#include <numbers>

#include "character/character_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "system/input/input.h"

namespace Game::Player {
namespace {

constexpr float kRollPi = std::numbers::pi_v<float>;
uint8_t g_controlTypeOption = 0;
// The display mode the Finder layout takes whenever the option is set.
constexpr int32_t kOptionDisplayMode = 2;

}  // namespace

uint8_t GetControlTypeOption() { return g_controlTypeOption; }

void SetControlTypeOption(uint8_t option)
{
    g_controlTypeOption = option;
    Layout::SetFinderDisplayMode(kOptionDisplayMode);
}

void ApplyControlSetting(uint8_t setting)
{
    if (setting <= 1)
        SetControlTypeOption(setting == 0 ? 1 : 0);
}

void PlayerAim::AddRoll(float angle)
{
    roll += angle;
    if (roll >= kRollPi)
        roll -= 2.0f * kRollPi;
    else if (roll < -kRollPi)
        roll += 2.0f * kRollPi;
}

void PlayerAim::Reset()
{
    origin = Math::Vector4{};
    pending = false;
    roll = 0.0f;
    if (Character::GetPlayerCharacter() != nullptr) {
        yaw = 0.0f;
        count = 0;
        direction = Math::Vector4{};
    }
    target = direction;
    savedYaw = yaw;
    count = 0;
    if (System::Input::PadEntry* pad = System::Input::GetPad(0))
        pad->aimResetLatch = 1;
}

void PlayerAim::ResetInput()
{
    if (System::Input::PadEntry* pad = System::Input::GetPad(0))
        pad->aimInputLatch = 1;
    savedYaw = 0.0f;
    count = 0;
}

bool PlayerAim::GetInputFlagA() const { return GetControlTypeOption() != 0 && inputFlagA; }
bool PlayerAim::GetInputFlagB() const { return GetControlTypeOption() != 0 && inputFlagB; }

}  // namespace Game::Player
