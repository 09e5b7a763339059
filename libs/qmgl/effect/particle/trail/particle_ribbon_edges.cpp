#include "qmgl/effect/particle/trail/particle_ribbon_edges.h"

#include <cmath>

#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

// Below this squared length a cross product gives no direction.
constexpr float kRibbonNormalEpsilon = 0.000011920929f;

struct RibbonVector {
    float x, y, z;
};

RibbonVector RibbonLoad(const void* base, uint32_t at)
{
    return {LoadField<float>(base, at), LoadField<float>(base, at + 4), LoadField<float>(base, at + 8)};
}

void RibbonStore(void* base, uint32_t at, const float* v)
{
    for (uint32_t c = 0; c < 3; ++c)
        StoreField(base, at + 4 * c, v[c]);
}

RibbonVector Cross(const RibbonVector& a, const RibbonVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// (eye - from) x (to - from) as the state's normal when it has a direction.
void FacingNormal(S_RIBBON_EDGE_STATE* state, const void* from, const void* to)
{
    const RibbonVector p = RibbonLoad(from, kRibbonPositionAt);
    const RibbonVector q = RibbonLoad(to, kRibbonPositionAt);
    const RibbonVector toEye = {state->eye[0] - p.x, state->eye[1] - p.y, state->eye[2] - p.z};
    const RibbonVector n = Cross(toEye, {q.x - p.x, q.y - p.y, q.z - p.z});
    const float lengthSq = n.x * n.x + n.y * n.y + n.z * n.z;
    if (!(lengthSq > kRibbonNormalEpsilon))
        return;
    const float length = std::sqrt(lengthSq);
    state->normal[0] = n.x / length;
    state->normal[1] = n.y / length;
    state->normal[2] = n.z / length;
    state->normal[3] = 0.0f;
}

// The node's side axis normalised into `out`; a zero axis leaves `out` as it is.
void NormalisedAxis(const void* node, float* out)
{
    const RibbonVector v = RibbonLoad(node, kRibbonSideAxisAt);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f))
        return;  // no direction to normalise: the side keeps its value
    out[0] = v.x / length;
    out[1] = v.y / length;
    out[2] = v.z / length;
}

}  // namespace

const RibbonEdgeFunction kRibbonEdgeFunctions[4] = {&RibbonEdgeFacing, &RibbonEdgeOwn, &RibbonEdgeFixed,
                                                    &RibbonEdgeFixed};

void RibbonEdgeFacing(void* node, void* next, S_RIBBON_EDGE_STATE* state)
{
    if (node != state->seen) {
        FacingNormal(state, node, next);
        for (uint32_t c = 0; c < 4; ++c)
            state->previous[c] = state->normal[c];
    }
    if (state->after != nullptr)
        FacingNormal(state, next, state->after);
    RibbonStore(node, kRibbonSide1At, state->previous);
    RibbonStore(node, kRibbonSide2At, state->normal);
    for (uint32_t c = 0; c < 4; ++c)
        state->previous[c] = state->normal[c];
    state->current = state->next;
    state->seen = state->current;
    state->next = state->after;
    state->after = state->after != nullptr && state->successor != nullptr ? state->successor(state->after) : nullptr;
}

void RibbonEdgeOwn(void* node, void* next, S_RIBBON_EDGE_STATE* state)
{
    (void)state;
    float side[3] = {LoadField<float>(node, kRibbonSide1At), LoadField<float>(node, kRibbonSide1At + 4),
                     LoadField<float>(node, kRibbonSide1At + 8)};
    NormalisedAxis(node, side);
    RibbonStore(node, kRibbonSide1At, side);
    float nextSide[3] = {LoadField<float>(node, kRibbonSide2At), LoadField<float>(node, kRibbonSide2At + 4),
                         LoadField<float>(node, kRibbonSide2At + 8)};
    NormalisedAxis(next, nextSide);
    RibbonStore(node, kRibbonSide2At, nextSide);
}

void RibbonEdgeFixed(void* node, void* next, S_RIBBON_EDGE_STATE* state)
{
    (void)next;
    RibbonStore(node, kRibbonSide1At, state->axis);
    RibbonStore(node, kRibbonSide2At, state->axis);
}

}  // namespace qmgl
