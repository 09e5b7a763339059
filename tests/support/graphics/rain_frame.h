// One frame of the particle rain as the frame pipeline drives it: the
// frame's packet, the water's ripple pass, the "Rain" step's wait and seven
// passes, and the dispatch of the next frame's simulation (a camera at the
// origin looking down -z).
//
// Header-only, for the game's test program.
#pragma once
#include "game/environment/particle_rain_context.h"
#include "game/environment/weather_state.h"

namespace testsupport {

inline void DriveRainFrame(Game::Environment::ParticleRainContext& rain, const Game::Environment::WeatherPacket* packet)
{
    rain.ApplyPacket(packet);
    rain.DrawRipples();
    rain.WaitSimulation();
    rain.ResetRipples();
    rain.WriteSplashState();
    rain.SpreadSplashState();
    rain.ResolveSplashState();
    rain.AgeRipples();
    rain.SpawnRipples();
    rain.DrawDrops();
    rain.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1});
}

}  // namespace testsupport
