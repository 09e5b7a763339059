// An object the owner of a model attaches to it (CG1MModel::SetExtension):
// the model destroys it with itself and asks it for the object its clones
// carry.
#pragma once

namespace qmgl {

class CG1MModel;

class IG1MModelExtension {
public:
    virtual ~IG1MModelExtension() = default;
    // The extension `clone` carries (this one with a reference of its own, a
    // new object, or null); called while `clone` is being made.
    virtual IG1MModelExtension* HandOn(CG1MModel* clone) = 0;
    // Called once by the model that holds this extension when it goes away.
    virtual void Destroy() = 0;
};

}  // namespace qmgl
