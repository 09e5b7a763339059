// The interface through which a cloth set drives its strand objects (hair
// strands built from NUNO kind-4 entries): stepping, resets, holds and the
// settings the set fans out. The strand kind derives from it; every
// operation does nothing by default. Owned and called like the set: on the
// thread that owns the model object.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CClothColliderList;
class CStrandVolumeGrid;
class IClothDebugWriter;
struct ClothForceCallback;

class IClothStrandObject : public CResource {
public:
    virtual void Step(float /*dt*/, Math::Matrix44* /*jointMatrices*/) {}
    virtual void Reset() {}
    virtual void SetHold(int /*release*/) {}
    virtual void SetExternalForce(const Math::Vector4& /*force*/) {}
    // Flags 0xC00, and 0x1000 as well when the factor is positive.
    virtual void RequestScaledReset(float /*factor*/) {}
    // Flag 0x400.
    virtual void RequestRootHistoryReset() {}
    virtual void SetForceCallback(const ClothForceCallback& /*callback*/) {}
    // Takes a counted reference on the list, dropping any it held.
    virtual void SetColliderList(CClothColliderList* /*list*/) {}
    virtual void WriteJointOutputs(Math::Matrix44* /*jointMatrices*/) {}
    virtual void WriteDebugText(IClothDebugWriter* /*writer*/) {}

    // The set's shared grid: placed by the first object's root matrix,
    // filled by every object, then acting on every object.
    virtual Math::Matrix44 GetRootMatrix() const
    {
        return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    }
    virtual void SplatToSharedGrid(CStrandVolumeGrid* /*grid*/) const {}
    virtual void CollideWithSharedGrid(const CStrandVolumeGrid* /*grid*/, float /*dt*/) {}
};

}  // namespace qmgl
