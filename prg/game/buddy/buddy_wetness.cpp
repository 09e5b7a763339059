// The companion's wetness step: rain, hits and joint acts wet her, dry
// weather dries her; the result drives the wetness blocks of her models,
// the drip effect, the dry/wet costume parts and the cloth blend.
#include "character/character_manager.h"
#include "character/model/character_wet_look.h"
#include "game/buddy/buddy_work.h"
#include "game/environment/weather_state.h"
#include "graphics/model/wet_costume.h"

namespace Game::Buddy {
namespace {

// Rain adds this much per update, whatever the step's length.
constexpr float kRainWetting = 0.0025f;
// The drip effect runs while the wetness is at least this.
constexpr float kDripThreshold = 0.5f;
// The drip effect's number, and its end mode (runs until stopped).
constexpr uint32_t kWetnessDripEffect = 11;
constexpr int32_t kDripEndMode = 4;

}  // namespace

void BuddyWork::UpdateWetness(float dt, Character::CharacterObject* c)
{
    if (c == nullptr)
        return;
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    float w = wetness + pendingWetness;
    wetness = w;
    if (w > 1.0f)
        soaked = 1;
    float rate = dryingRate;
    pendingWetness = 0.0f;
    if (weather != nullptr && weather->IsRainEnabled() && inRain != 0) {
        w += kRainWetting;
        rate = 0.0f;
    }
    // Written so that a NaN becomes 0.
    if (!(w - 0.0f >= 0.0f))
        w = 0.0f;
    if (w - 1.0f >= 0.0f)
        w = 1.0f;
    wetness = w;
    const Character::ActLink& link = c->GetActLink();
    if (link.holding != 0 && link.attackerSide == 0 && w >= 1.0f)
        soaked = 1;
    w -= rate * dt;
    if (w < 0.0f)
        w = 0.0f;
    wetness = w;
    if (soaked != 0)
        wetness = w = 1.0f;
    if (previousWetness < kDripThreshold && w >= kDripThreshold)
        c->effects.Start(0, kWetnessDripEffect, kDripEndMode);
    else if (previousWetness >= kDripThreshold && w < kDripThreshold)
        c->effects.Stop(kWetnessDripEffect);
    previousWetness = w;
    // She has no drenched state: the block shows her wetness alone.
    Character::WriteCharacterWetLook(*c, Graphics::WetLook{w, false});
    Character::UpdateWetCostumeParts(*c, soaked != 0, Graphics::WetClothSource{clothParameters, clothParameterSize},
                                    w);
}

}  // namespace Game::Buddy
