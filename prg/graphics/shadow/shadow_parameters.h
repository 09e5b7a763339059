// The shadow parameter vector of a shadow mapper: the "sbias" row of its
// settings block, (slope bias x 0.5, bias, -, alpha threshold). Each write
// marks the block changed only when the vector differs.
//
// Thread rules: the thread that fills the frame (update side).
#pragma once

namespace qmgl {
class CShadowMapper;
}

namespace Graphics {

// The alpha threshold into the fourth component. False (nothing written)
// for a null mapper or one without a settings block holding "sbias".
bool SetShadowAlphaThreshold(qmgl::CShadowMapper* mapper, float threshold);
// Stores both biases in the mapper with its world bias off (-1), and
// (slope bias x 0.5, bias) into the first two components, both negated for
// a mapper that renders with reversed depth. False as above.
bool SetShadowDepthBias(qmgl::CShadowMapper* mapper, float slopeBias, float bias, bool reversedDepth);
// The same with the mapper's own reversed-depth flag (its view camera's).
bool SetShadowDepthBias(qmgl::CShadowMapper* mapper, float slopeBias, float bias);

}  // namespace Graphics
