// The parameters of pass i of a multi-pass shader, from one source record:
// points and colours eased from start to end, a displacement that grows
// quadratically along a direction and two ramps; and the same record
// expanded into a vertex buffer of one 48-byte vertex per pass.
//
// Pure functions (the buffer is made on the render thread).
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsDevice;
class CVertexBuffer;

struct S_PASS_PARAMETER_SOURCE {
    float startA[4];
    float startB[4];
    float endA[4];
    float endB[4];
    float direction[2];
    float quadratic;  // k2
    float linear;     // k1
    uint32_t passCount;
    float scale;
    float biasA;  // easing of A's fourth component
    float biasB;  // easing of B's fourth component (B.w is the eased fraction itself)
};

// One pass's record, also the vertex layout of the pass buffer.
struct S_PASS_PARAMETERS {
    float a[4];
    float b[4];
    float displacement[2];
    float ramp;
    float position;
};
static_assert(sizeof(S_PASS_PARAMETERS) == 48, "one 48-byte vertex per pass");

// Writes pass `pass` (0 .. n - 1) with t = (pass + 1) / n. False (nothing
// written) for a source of no passes.
bool InterpolatePassParameters(S_PASS_PARAMETERS* out, uint32_t pass, const S_PASS_PARAMETER_SOURCE& source);
// A vertex buffer of every pass's record, with the caller's reference; null
// for no passes, a size above the device's largest buffer, or when the
// buffer cannot be made or filled.
CVertexBuffer* CreatePassVertexBuffer(CGraphicsDevice* device, const S_PASS_PARAMETER_SOURCE& source);

}  // namespace qmgl
