#include "game/weather_state.h"

#include <atomic>

namespace Game::Environment {
namespace {

WeatherState g_state;
std::atomic<WeatherState*> g_instance{nullptr};

}  // namespace

void CreateWeatherState()
{
    g_instance.store(&g_state, std::memory_order_release);
}

void DestroyWeatherState()
{
    g_instance.store(nullptr, std::memory_order_release);
}

WeatherState* GetWeatherState()
{
    return g_instance.load(std::memory_order_acquire);
}

}  // namespace Game::Environment
