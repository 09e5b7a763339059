// Game::Environment::WeatherState: the one global weather record. What
// exists so far is its creation and destruction around the application's
// life; its rain parameters and per-frame packet come with the environment.
//
// Thread rules: created and destroyed on the render thread while the
// application is built and torn down; read on the update thread.
#pragma once

namespace Game::Environment {

class WeatherState {
};

// Creates the record; a live one stays.
void CreateWeatherState();
void DestroyWeatherState();
// The record, or null outside Create .. Destroy.
WeatherState* GetWeatherState();

}  // namespace Game::Environment
