// The GPU objects the particle rain draws with: the drop instance buffer
// (a copy of the current drops each frame), the splash buffers, the
// one-index and quad index buffers, the small cell buffers, the three
// splash state targets (1024 x 1) and the two ripple state targets
// (2048 x 4), and the vertex formats the draws bind: drops and splash
// quads read the 48-byte record as three float4s per instance beside a
// float stream, splash points the same record per vertex, splash cells one
// float4 and ripples one float. Made from the renderer's device; any that
// cannot be made stays null and its pass draws nothing.
//
// Thread rules: render thread.
#pragma once
#include <cstdint>

#include "qmx/math/lcg.h"

namespace qmgl {
class CGraphicsDevice;
class CIndexBuffer;
class CTexture;
class CVertexBuffer;
class CVertexFormat;
}  // namespace qmgl

namespace Game::Environment {

struct RainGpuObjects {
    qmgl::CGraphicsDevice* device = nullptr;  // not counted: the renderer outlives the context
    qmgl::CVertexBuffer* dropInstances = nullptr;
    qmgl::CVertexBuffer* dropStream = nullptr;
    qmgl::CVertexBuffer* splashPoints = nullptr;
    qmgl::CVertexBuffer* splashQuads = nullptr;
    qmgl::CVertexBuffer* splashStream = nullptr;
    qmgl::CVertexBuffer* splashCell = nullptr;
    qmgl::CVertexBuffer* rippleQuad = nullptr;
    qmgl::CVertexBuffer* rippleCell = nullptr;
    qmgl::CIndexBuffer* quadIndices = nullptr;
    qmgl::CIndexBuffer* oneIndex = nullptr;
    qmgl::CTexture* splashTargets[3] = {};
    qmgl::CTexture* rippleTargets[2] = {};
    qmgl::CTexture* noise = nullptr;  // 2048 x 2 texels of 16 bits
    qmgl::CVertexFormat* dropFormat = nullptr;
    qmgl::CVertexFormat* splashQuadFormat = nullptr;
    qmgl::CVertexFormat* splashPointFormat = nullptr;
    qmgl::CVertexFormat* splashCellFormat = nullptr;
    qmgl::CVertexFormat* rippleFormat = nullptr;

    bool Create(qmgl::CGraphicsDevice* device);
    // The noise texture filled with (u x 65536) of `random`'s steps (the
    // caller's stream advances by the 4096 texels even without a texture).
    void MakeNoise(qmx::math::Lcg& random);
    void Release();
};

// Copies `bytes` into a CPU-writable vertex buffer; false when it cannot
// be locked.
bool CopyIntoBuffer(qmgl::CVertexBuffer* buffer, const void* data, uint64_t bytes);

}  // namespace Game::Environment
