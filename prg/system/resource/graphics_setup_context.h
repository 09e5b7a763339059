// System::GraphicsSetupContext: what a graphics resource's parse step reads
// of the game renderer (a floor above, which implements it): the graphics
// device its objects are made on, the engine draw contexts shaders register
// with, the draw context that binds loaded models to the registered
// shaders, and whether anything can be drawn at all.
//
// Thread rules: render thread, as the parse steps that read it.
#pragma once
#include <cstdint>

namespace qmgl {
class CDrawContext;
class CGraphicsDevice;
}  // namespace qmgl

namespace System {

class GraphicsSetupContext {
public:
    // Null while there is no device.
    virtual qmgl::CGraphicsDevice* GetDevice() const = 0;
    // The engine draw contexts 0 and 1 (null outside them or without a device).
    virtual qmgl::CDrawContext* GetDrawContext(int32_t i) const = 0;
    // Null until the scene's shaders are set up.
    virtual qmgl::CDrawContext* GetModelDrawContext() const = 0;
    // False while there is no usable device.
    virtual bool CanDraw() const = 0;

protected:
    ~GraphicsSetupContext() = default;
};

}  // namespace System
