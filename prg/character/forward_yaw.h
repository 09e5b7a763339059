// Character::ForwardYaw: the yaw the save records keep for a character's
// facing, from the x and z of its forward (third) matrix row: 0 along +z,
// +pi/2 along +x, -pi/2 along -x. A row shorter than sqrt(1.1920929e-05)
// is used unnormalised. Math::MatrixRotationY of the yaw gives the row back.
#pragma once

namespace Character {

float ForwardYaw(float x, float z);

}  // namespace Character
