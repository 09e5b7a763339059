// The camera-facing state of the player object.
#include "game/player/player_object.h"

namespace Game::Player {
namespace {

constexpr float kLookYawPi = 3.1415927f;
constexpr float kLookYawTurn = 6.2831855f;

}  // namespace

void PlayerObject::AddLookYaw(float angle)
{
    float yaw = m_lookYaw + angle;
    if (yaw >= kLookYawPi)
        yaw -= kLookYawTurn;
    else if (yaw < -kLookYawPi)
        yaw += kLookYawTurn;
    m_lookYaw = yaw;
}

void PlayerObject::GetSensorAngles(float out[4]) const
{
    for (int32_t i = 0; i < 4; ++i)
        out[i] = m_sensorAngles[i];
}

void PlayerObject::SetSensorAngles(const float angles[4])
{
    for (int32_t i = 0; i < 4; ++i)
        m_sensorAngles[i] = angles[i];
}

}  // namespace Game::Player
