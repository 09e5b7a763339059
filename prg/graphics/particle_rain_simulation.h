// The renderer's name for the particle rain: the context of the
// environment's rain (game/environment/particle_rain_context.h).
#pragma once
#include "game/environment/particle_rain_context.h"

namespace Graphics {

using ParticleRainSimulation = Game::Environment::ParticleRainContext;

}  // namespace Graphics
