// Game::LightArea::LightAreaBlend: the light-area blend of one character.
// Activation reports an area as pending during a frame; the light-area
// update makes it the target and moves the weight from the from area (0) to
// the target (1) over one second, writing the blended ambient colour that
// the character update reads.
//
// The three areas are counted references.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CLightSet;
}

namespace Game::LightArea {

class LightAreaObject;

struct LightAreaBlend {
    Math::Vector4 ambient{0.0f, 0.0f, 0.0f, 1.0f};
    LightAreaObject* from = nullptr;
    LightAreaObject* target = nullptr;
    LightAreaObject* pending = nullptr;
    float weight = 0.0f;

    // Ambient (0, 0, 0, 1), no areas, weight 0 (references are not released).
    void Init();
    // Releases the pending, target and from areas, in that order.
    void Release();
    // The ambient colour of this blend (the target's, or from's and the
    // target's mixed by the weight with from's alpha) as the set's ambient
    // record; false (nothing stored) until both areas are set.
    bool ApplyAmbient(qmgl::CLightSet* set) const;
};

}  // namespace Game::LightArea
