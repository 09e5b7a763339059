// The layout library's render settings: one global record that the geometry
// writers, the draw items and the text styles read. The layout renderer
// owns and fills it; these values are what it starts with.
//
// Thread rules: written while no layout draws (at start-up or between
// frames), read by the update and render threads.
#pragma once
#include <cstdint>

namespace qmgl::scl {

class CLayoutRenderSettings {
public:
    static constexpr uint32_t kVertexSize = 40;      // one layout vertex
    static constexpr uint32_t kWideVertexSize = 44;  // the same plus four bytes the writers never touch
    static constexpr uint8_t kColourGammaBit = 0x4;  // colour byte: gamma-encode quad colours

    uint8_t wideVertex = 0;        // not 0: vertices are kWideVertexSize apart
    uint8_t colourByte = 0;        // see kColourGammaBit
    uint32_t defaultRuleSwitches = 0;  // every freshly initialised pane text style takes it
    uint32_t defaultDrawOption = 1;    // bit 0 of a new pane's draw-option word

    uint32_t GetVertexStride() const { return wideVertex != 0 ? kWideVertexSize : kVertexSize; }
    bool EncodesQuadColours() const { return (colourByte & kColourGammaBit) != 0; }
};

// The one global record.
CLayoutRenderSettings& GetLayoutRenderSettings();

}  // namespace qmgl::scl
