// The creators of the part kinds built so far, for the cloth set's table.
// The engine registers them once at start-up, before the first set is built
// (kinds without a creator here still fail the build of a model that has
// entries of that kind).
#pragma once
#include "qmgl/cloth/cloth_set.h"

namespace qmgl {

// The table with every kind this engine builds filled in.
ClothPartCreators GetDefaultClothPartCreators();
// SetClothPartCreators with the default table, keeping creators already
// registered for kinds the default table lacks.
void RegisterClothPartKinds();

}  // namespace qmgl
