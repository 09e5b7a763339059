// The layout library's render settings: one global record that the geometry
// writers, the draw items and the text styles read. The layout renderer
// owns and fills it; these values are what it starts with.
//
// Thread rules: written while no layout draws (at start-up or between
// frames), read by the update and render threads.
#pragma once
#include <cstdint>

namespace qmgl {
class CTexture;
}

namespace qmgl::scl {

// The shared filter textures of the screen filters of type 3: the capture,
// half-size and depth targets a pane takes while the private-targets switch
// is off, and the two per-frame textures every such pane reads as its
// textures A and C.
enum SharedFilterTexture : uint32_t {
    kSharedFilterCapture = 0,
    kSharedFilterHalfSize = 1,
    kSharedFilterDepth = 2,
    kSharedFilterFrameA = 3,
    kSharedFilterFrameC = 4,
    kSharedFilterTextureCount = 5,
};

class CLayoutRenderSettings {
public:
    static constexpr uint32_t kVertexSize = 40;      // one layout vertex
    static constexpr uint32_t kWideVertexSize = 44;  // the same plus four bytes the writers never touch
    static constexpr uint8_t kColourGammaBit = 0x4;  // colour byte: gamma-encode quad colours

    uint8_t wideVertex = 0;        // not 0: vertices are kWideVertexSize apart
    uint8_t colourByte = 0;        // see kColourGammaBit
    uint32_t defaultRuleSwitches = 0;  // every freshly initialised pane text style takes it
    uint32_t defaultDrawOption = 1;    // bit 0 of a new pane's draw-option word
    // Not 0: type-3 screen filters make targets of their own when they join
    // a layout; 0: they share the shared filter textures.
    uint8_t privateTargets = 1;

    uint32_t GetVertexStride() const { return wideVertex != 0 ? kWideVertexSize : kVertexSize; }
    bool EncodesQuadColours() const { return (colourByte & kColourGammaBit) != 0; }
};

// The one global record.
CLayoutRenderSettings& GetLayoutRenderSettings();

// The shared filter texture of `slot` (one count taken, the previous one
// dropped; null clears it). False for a slot past the table.
bool SetSharedFilterTexture(uint32_t slot, CTexture* texture);
// No count taken; null for an empty slot or a slot past the table.
CTexture* GetSharedFilterTexture(uint32_t slot);
// Drops every shared filter texture (at shutdown).
void ReleaseSharedFilterTextures();

}  // namespace qmgl::scl
