// The spring maker of the spring sheet, shared by its count and its build.
// Internal to the cloth module.
#pragma once
#include <cstdint>

#include "qmgl/cloth/part/cloth_nuno1_part.h"

namespace qmgl::nuno1 {

// Where MakeSprings writes; with null arrays it only counts.
struct SpringSink {
    Nuno1BendSpring* bends = nullptr;
    Nuno1ShearSpring* shears = nullptr;
    Nuno1NormalSpring* normals = nullptr;
    Nuno1SpringCounts counts;
};

// The bend, shear and normal springs of an entry the build accepted.
void MakeSprings(const uint8_t* entry, SpringSink& sink);

}  // namespace qmgl::nuno1
