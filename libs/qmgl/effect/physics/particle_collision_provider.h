// The effect system's particle collision provider: the engine object that
// turns collider shape data (laid out as the collision shapes are) into
// collision objects for particles, and releases them when particles die.
// The effect system holds one counted reference to the installed provider.
//
// Thread rules: called from the effect update thread.
#pragma once
#include "qmgl/core/resource.h"

namespace qmgl {

class IParticleCollisionProvider : public CResource {
public:
    // In the provider's interface order; each gets the shape data and
    // returns a collision object or null.
    virtual void* CreateBox(const void* box) = 0;
    virtual void* CreateSphere(const void* sphere) = 0;
    virtual void* CreateCylinder(const void* cylinder) = 0;
    virtual void* CreateCapsule(const void* capsule) = 0;
    virtual void ReleaseObject(void* object) = 0;
};

}  // namespace qmgl
