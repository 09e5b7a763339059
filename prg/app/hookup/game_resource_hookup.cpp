// The resource kinds' graphics-level services: the terrain's shadow mapper
// (the game's plain mapper), the post-effect parameter container the
// parameter file goes to, and the particle rain's simulation with the
// renderer's rain slot it is published in.
#include "app/hookup/game_system_hookup.h"

#include <new>

#include "game/environment/particle_rain_context.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/renderer.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "system/resource/particle_rain_render_resource.h"
#include "system/resource/post_effect_resources.h"
#include "system/resource/terrain_data_resource.h"

namespace Game {
namespace {

using Environment::ParticleRainContext;

qmgl::CShadowMapper* MakeTerrainMapper(qmgl::IMemoryAllocator* allocator)
{
    return Graphics::Tarq5ShadowMapper::Create(allocator);
}

void LoadPostEffectParameters(uint8_t* image, uint64_t size)
{
    Graphics::PostEffectParamContainer::GetInstance()->Load(image, size);
}

// The game's resources are set up in the game renderer; another context
// (a test's) has no rain slot and gives the simulation no renderer.
Graphics::Renderer* GameRenderer(System::GraphicsSetupContext* context)
{
    return dynamic_cast<Graphics::Renderer*>(context);
}

System::ParticleRainSimulationBase* CreateRain(void* memory, System::GraphicsSetupContext* context)
{
    auto* rain = ::new (memory) ParticleRainContext();
    Graphics::Renderer* renderer = GameRenderer(context);
    rain->Initialize(renderer, renderer != nullptr ? renderer->GetEngineContext() : nullptr);
    return rain;
}

void PublishRain(System::GraphicsSetupContext* context, System::ParticleRainSimulationBase* simulation)
{
    if (Graphics::Renderer* renderer = GameRenderer(context))
        renderer->SetRainRenderer(static_cast<ParticleRainContext*>(simulation));
}

void WithdrawRain(System::GraphicsSetupContext* context, System::ParticleRainSimulationBase* simulation)
{
    Graphics::Renderer* renderer = GameRenderer(context);
    if (renderer != nullptr && renderer->GetRainRenderer() == static_cast<ParticleRainContext*>(simulation))
        renderer->SetRainRenderer(nullptr);
}

}  // namespace

void InstallGameResourceServices()
{
    System::SetTerrainShadowMapperMaker(&MakeTerrainMapper);
    System::SetPostEffectParamLoader(&LoadPostEffectParameters);
    System::ParticleRainHooks rain;
    rain.size = sizeof(ParticleRainContext);
    rain.alignment = alignof(ParticleRainContext);
    rain.create = &CreateRain;
    rain.publish = &PublishRain;
    rain.withdraw = &WithdrawRain;
    System::SetParticleRainHooks(rain);
}

}  // namespace Game
