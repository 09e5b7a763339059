#include "qmgl/device/display_list/display_list_handlers_2d.h"

#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl::dl2d {

namespace {

// Floats travel as their bits, one per word.
void Floats(Words words, float* out, uint32_t count) { std::memcpy(out, words, count * sizeof(float)); }

float F(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

void Rect(Words words, int32_t out[4]) { std::memcpy(out, words, 4 * sizeof(int32_t)); }

}  // namespace

Words Clear(CGraphicsContext& context, Words command, uint32_t word)
{
    context.Clear(CommandArgLo(word), command[1], F(command[2]), CommandArgHi(word));
    return command + 3;
}

Words Blit(CGraphicsContext& context, Words command, uint32_t word)
{
    int32_t from[4];
    int32_t to[4];
    Rect(command + 1, from);
    Rect(command + 5, to);
    context.CopyTargetRect(CommandArgument(word), from, LoadPointer<CRenderTarget>(command + 9), to);
    return command + 11;
}

Words CopyDepth(CGraphicsContext& context, Words command, uint32_t)
{
    int32_t from[4];
    int32_t to[4];
    Rect(command + 1, from);
    Rect(command + 5, to);
    context.CopyDepthRect(from, LoadPointer<CRenderTarget>(command + 9), to);
    return command + 11;
}

Words CopyTarget(CGraphicsContext& context, Words command, uint32_t word)
{
    if (CommandArgument(word) == kCopyTargetBuffers) {
        context.CopyBufferResource(LoadPointer<CBufferObject>(command + 1), LoadPointer<CBufferObject>(command + 3));
        return command + 5;
    }
    context.CopyTargetResource(LoadPointer<CRenderTarget>(command + 1), LoadPointer<CRenderTarget>(command + 3));
    return command + 5;
}

Words CopyTexture(CGraphicsContext& context, Words command, uint32_t)
{
    context.CopyTextureResource(LoadPointer<CTextureObject>(command + 1), LoadPointer<CTextureObject>(command + 3));
    return command + 5;
}

Words SetTextureView(CGraphicsContext& context, Words command, uint32_t word)
{
    context.BindTextureView(CommandArgLo(word), CommandArgHi(word), LoadPointer<S_TEXTURE>(command + 1));
    return command + 3;
}

Words Begin2D(CGraphicsContext& context, Words command, uint32_t)
{
    context.Begin2D();
    return command + 1;
}

Words End2D(CGraphicsContext& context, Words command, uint32_t)
{
    context.End2D();
    return command + 1;
}

Words Set2DPixelShader(CGraphicsContext& context, Words command, uint32_t word)
{
    context.Set2DPixelShader(CommandArgument(word), LoadPointer<CPixelProgram>(command + 1));
    return command + 3;
}

Words Set2DVertexShader(CGraphicsContext& context, Words command, uint32_t)
{
    context.Set2DVertexShader(LoadPointer<CVertexProgram>(command + 1));
    return command + 3;
}

Words Quad(CGraphicsContext& context, Words command, uint32_t)
{
    float position[4];
    float texture[4];
    Floats(command + 1, position, 4);
    Floats(command + 5, texture, 4);
    context.AddRect(position, texture, command[9], F(command[10]));
    return command + 11;
}

Words QuadPoints(CGraphicsContext& context, Words command, uint32_t)
{
    float xy[8];
    float uv[8];
    Floats(command + 1, xy, 8);
    Floats(command + 9, uv, 8);
    context.AddQuad(xy, uv, command[17], F(command[18]));
    return command + 19;
}

Words QuadGouraud(CGraphicsContext& context, Words command, uint32_t)
{
    float xy[8];
    float uv[8];
    Floats(command + 1, xy, 8);
    Floats(command + 9, uv, 8);
    const uint32_t colours[4] = {command[17], command[18], command[19], command[20]};
    context.AddQuadGouraud(xy, uv, colours, F(command[21]));
    return command + 22;
}

Words Triangle(CGraphicsContext& context, Words command, uint32_t)
{
    float xy[6];
    float uv[6];
    Floats(command + 1, xy, 6);
    Floats(command + 7, uv, 6);
    context.AddTriangle(xy, uv, command[13], F(command[14]));
    return command + 15;
}

Words TriangleGouraud(CGraphicsContext& context, Words command, uint32_t)
{
    float xy[6];
    float uv[6];
    Floats(command + 1, xy, 6);
    Floats(command + 7, uv, 6);
    const uint32_t colours[3] = {command[13], command[14], command[15]};
    context.AddTriangleGouraud(xy, uv, colours, F(command[16]));
    return command + 17;
}

Words Line(CGraphicsContext& context, Words command, uint32_t)
{
    context.AddLine(F(command[1]), F(command[2]), F(command[3]), F(command[4]), command[5], F(command[6]));
    return command + 7;
}

Words Set2DScale(CGraphicsContext& context, Words command, uint32_t)
{
    context.Set2DScale(F(command[1]), F(command[2]));
    return command + 3;
}

Words Flush2D(CGraphicsContext& context, Words command, uint32_t)
{
    context.Flush2D();
    return command + 1;
}

Words SetColorScale(CGraphicsContext& context, Words command, uint32_t)
{
    float scale[4];
    Floats(command + 1, scale, 4);
    context.Set2DColorScale(scale);
    return command + 5;
}

Words DrawPrimitiveBuffer(CGraphicsContext& context, Words command, uint32_t)
{
    context.DrawPrimitiveBuffer(LoadPointer<CVertexStream>(command + 3), command[1], command[2]);
    return command + 5;
}

}  // namespace qmgl::dl2d
