// Handlers of the display-list commands for clears, target copies, texture
// views and the 2D batcher (display_list_handlers_2d.cpp). Each decodes its
// words, checks every index and pointer, and makes one context call.
#pragma once
#include <cstdint>

namespace qmgl {

class CGraphicsContext;

namespace dl2d {

using Words = const uint32_t*;

Words Clear(CGraphicsContext& context, Words command, uint32_t word);
Words Blit(CGraphicsContext& context, Words command, uint32_t word);
Words CopyDepth(CGraphicsContext& context, Words command, uint32_t word);
Words CopyTarget(CGraphicsContext& context, Words command, uint32_t word);
Words CopyTexture(CGraphicsContext& context, Words command, uint32_t word);
Words SetTextureView(CGraphicsContext& context, Words command, uint32_t word);
Words Begin2D(CGraphicsContext& context, Words command, uint32_t word);
Words End2D(CGraphicsContext& context, Words command, uint32_t word);
Words Set2DPixelShader(CGraphicsContext& context, Words command, uint32_t word);
Words Set2DVertexShader(CGraphicsContext& context, Words command, uint32_t word);
Words Quad(CGraphicsContext& context, Words command, uint32_t word);
Words QuadPoints(CGraphicsContext& context, Words command, uint32_t word);
Words QuadGouraud(CGraphicsContext& context, Words command, uint32_t word);
Words Triangle(CGraphicsContext& context, Words command, uint32_t word);
Words TriangleGouraud(CGraphicsContext& context, Words command, uint32_t word);
Words Line(CGraphicsContext& context, Words command, uint32_t word);
Words Set2DScale(CGraphicsContext& context, Words command, uint32_t word);
Words Flush2D(CGraphicsContext& context, Words command, uint32_t word);
Words SetColorScale(CGraphicsContext& context, Words command, uint32_t word);
Words DrawPrimitiveBuffer(CGraphicsContext& context, Words command, uint32_t word);

}  // namespace dl2d
}  // namespace qmgl
