// The height that stands for "no ground found" and its test. Ground probes
// answer {x, kNoGroundHeight, z, 0} when they hit nothing.
#pragma once

namespace Character {

constexpr float kNoGroundHeight = -10000.0f;
// Heights within this of kNoGroundHeight are the no-ground height.
constexpr float kNoGroundMargin = 0.0011920929f;

// h + 10000 > the margin: ground was found at h.
bool IsValidHeight(float height);
// |h + 10000| <= the margin: the probe's answer for no ground.
bool IsNoGroundHeight(float height);

}  // namespace Character
