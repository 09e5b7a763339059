// The screen distortions of the ghost phenomenon's four styles, as
// post-effect requests at the photo priority: each style's requests when a
// phenomenon starts, those it renews every frame while one shows, and
// those it cancels when it ends. A style outside 0-3 (-1 while stopped)
// has none, and these do nothing for it.
//
// Style 0 noise and a colour correction, 1 a surveillance look (CCTV
// noise, noise and a colour correction), 2 a damage look, 3 a feedback
// blur with noise.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

constexpr int32_t kPhenomenonStyleCount = 4;

void StartPhenomenonStyle(int32_t style);
void RenewPhenomenonStyle(int32_t style);
// A style that used noise hands that category back to the ghost-vision
// mode at once (priority 8, value 0).
void EndPhenomenonStyle(int32_t style);

}  // namespace Game::PhotoMode
