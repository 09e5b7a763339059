// The draw command record of a canvas: what code queues for a pane to draw
// (quads, lines, mask quads and the state that applies to the following
// ones), the same record in the queue, in a command-list snapshot and in
// the renderer's executor. 96 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {
class CTextureObject;
}

namespace qmgl::scl {

enum DrawCommandType : int32_t {
    kDrawCommandQuad = 0,       // a textured quad
    kDrawCommandLine = 1,
    kDrawCommandBlend = 2,      // the blend word of the following drawing
    kDrawCommandAlphaTest = 3,  // the alpha-test pair of the following drawing
    kDrawCommandTexture = 4,    // the texture of the following quads (null: none)
    kDrawCommandMaskQuad = 5,   // a stencil mask quad
};

// Types 0 and 5. Corners in the order top left, top right, bottom left,
// bottom right. A mask quad's sense is the first byte of its first colour.
struct S_DRAW_QUAD_COMMAND {
    float positions[4][2];
    float texCoords[4][2];
    uint32_t colours[4];
    float z;
    uint32_t unused;
};

struct S_DRAW_LINE_COMMAND {
    float from[2];
    float to[2];
    uint32_t colour;
    float z;
};

// Type 4: the layout resource the following quads sample (null: none),
// and the texture it was looked up to when a command-list snapshot was
// taken (the snapshot keeps no pane to look it up through later).
struct S_DRAW_TEXTURE_COMMAND {
    const void* value;
    CTextureObject* object;
};

struct S_DRAW_ALPHA_TEST_COMMAND {
    uint8_t function;
    uint8_t reference;
};

struct S_DRAW_COMMAND {
    int32_t type;  // a DrawCommandType
    uint32_t unused;
    union {
        S_DRAW_QUAD_COMMAND quad;
        S_DRAW_LINE_COMMAND line;
        uint32_t blendWord;
        S_DRAW_ALPHA_TEST_COMMAND alphaTest;
        S_DRAW_TEXTURE_COMMAND texture;
    };
};
static_assert(sizeof(S_DRAW_COMMAND) == 96, "draw commands are 96 bytes");
// The renderer and the snapshots read quads at these offsets.
static_assert(offsetof(S_DRAW_COMMAND, quad.positions) == 8, "quad positions at 8");
static_assert(offsetof(S_DRAW_COMMAND, quad.texCoords) == 40, "quad coordinates at 40");
static_assert(offsetof(S_DRAW_COMMAND, quad.colours) == 72, "quad colours (and the mask sense) at 72");
static_assert(offsetof(S_DRAW_COMMAND, quad.z) == 88, "quad depth at 88");

}  // namespace qmgl::scl
