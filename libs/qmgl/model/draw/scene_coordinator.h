// A scene coordinator draws a custom part of a scene into a draw context.
// The game's coordinators implement Draw and delegate the drawing state to
// the draw context rather than copying it.
#pragma once

namespace qmgl {

class CDrawContext;

class ISceneCoordinator {
public:
    virtual ~ISceneCoordinator() = default;
    virtual void Draw(CDrawContext* context) = 0;
};

}  // namespace qmgl
