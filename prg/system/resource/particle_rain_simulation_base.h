// System::ParticleRainSimulationBase: the particle-rain simulation as its render
// resource (particle_rain_render_resource.h) owns it. The rain code's
// simulation derives from it; the resource destroys it through this base
// and frees its memory into the graphics arena.
#pragma once

namespace System {

class ParticleRainSimulationBase {
public:
    virtual ~ParticleRainSimulationBase() = default;
};

}  // namespace System
