// The light-area system's part in a cutscene event's light-area state: the
// event's areas light the cutscene's frame as the player's blend lights a
// play frame.
#include "character/environment/area_states.h"

#include <algorithm>

#include "character/environment/light_area_blend.h"
#include "game/environment/environment_scene.h"
#include "game/environment/light/light_area_submit.h"

namespace Game::LightArea {

void LightAreaState::Apply(Graphics::RenderFrame* frame) const
{
    if (frame == nullptr || slots[0] == nullptr)
        return;
    LightAreaBlend fade;
    fade.ambient = colour;
    fade.from = slots[0];
    // Without a cut's area the first area stands alone.
    fade.target = slots[1] != nullptr ? slots[1] : slots[0];
    fade.weight = std::clamp(blend, 0.0f, 1.0f);
    // An event is never wet: no desaturation; the shadows change hands
    // where the player's do.
    ApplyLightAreaBlend(fade, frame, false, Environment::kPlayerShadowSwitch);
    AfterApply(frame);
}

}  // namespace Game::LightArea
