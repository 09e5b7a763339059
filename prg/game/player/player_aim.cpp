#include "game/player/player_aim.h"

#include <numbers>

#include "character/character_manager.h"
#include "system/input/input.h"

namespace Game::Player {
namespace {

constexpr float kRollPi = std::numbers::pi_v<float>;
bool g_controlTypeOption = false;

}  // namespace

bool GetControlTypeOption() { return g_controlTypeOption; }
void SetControlTypeOption(bool on) { g_controlTypeOption = on; }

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

bool PlayerAim::GetInputFlagA() const { return GetControlTypeOption() && inputFlagA; }
bool PlayerAim::GetInputFlagB() const { return GetControlTypeOption() && inputFlagB; }

}  // namespace Game::Player
