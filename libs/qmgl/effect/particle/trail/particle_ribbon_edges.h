// The side directions of the nodes of a ribbon (a strip through a chain of
// type-9 particles): one function per edge mode, called once per node with
// the next node and the mode's state. Each writes side 1 and side 2 of the
// node (particle bytes 160 and 176, x, y, z; w untouched).
//
// Thread rules: the emitter's.
#pragma once
#include <cstdint>

namespace qmgl {

// Type-9 particle fields the edge functions read and write.
constexpr uint32_t kRibbonSideAxisAt = 96;
constexpr uint32_t kRibbonPositionAt = 128;
constexpr uint32_t kRibbonSide1At = 160;
constexpr uint32_t kRibbonSide2At = 176;

struct S_RIBBON_EDGE_STATE {
    float eye[4];       // mode 0: the camera position
    float normal[4];    // mode 0: the current normal
    float previous[4];  // mode 0: the previous normal
    float axis[4];      // modes 2 and 3: the fixed side
    // Mode 0's window over the chain: the node, the next two, the node seen last.
    void* current;
    void* next;
    void* after;
    void* seen;
    // The chain's successor of a node (null at its end).
    void* (*successor)(void* node);
};

// Mode 0: normals facing the eye, from the segments before and after the node.
void RibbonEdgeFacing(void* node, void* next, S_RIBBON_EDGE_STATE* state);
// Mode 1: the node's own side axis and the next node's, normalised.
void RibbonEdgeOwn(void* node, void* next, S_RIBBON_EDGE_STATE* state);
// Modes 2 and 3: the state's fixed axis on both sides.
void RibbonEdgeFixed(void* node, void* next, S_RIBBON_EDGE_STATE* state);

using RibbonEdgeFunction = void (*)(void* node, void* next, S_RIBBON_EDGE_STATE* state);
extern const RibbonEdgeFunction kRibbonEdgeFunctions[4];

// The names the draw side uses.
inline void OrientRibbonToCamera(void* node, void* next, S_RIBBON_EDGE_STATE* state)
{
    RibbonEdgeFacing(node, next, state);
}
inline void OrientRibbonPlain(void* node, void* next, S_RIBBON_EDGE_STATE* state)
{
    RibbonEdgeOwn(node, next, state);
}
inline void OrientRibbonToAxis(void* node, void* next, S_RIBBON_EDGE_STATE* state)
{
    RibbonEdgeFixed(node, next, state);
}

}  // namespace qmgl
