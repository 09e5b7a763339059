// Recording of 2D mode, the 2D primitives, the target and depth copies and
// user primitives. Begin2D and End2D make on the recorded state the changes
// the context makes when it replays them, so both sides stay equal.
#include <cstring>

#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"

namespace qmgl {
namespace {

// Cull mode 1 draws both faces.
constexpr uint32_t kNoCulling = 1;

// Words of floats, integer positions converted first.
template <class T>
void StoreFloats(uint32_t* words, const T* values, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        words[n] = FloatWord(static_cast<float>(values[n]));
}

// Integer positions as the floats the float form of a primitive takes.
template <uint32_t Count>
struct Converted {
    explicit Converted(const int32_t* positions)
    {
        for (uint32_t n = 0; n < Count; ++n)
            values[n] = static_cast<float>(positions[n]);
    }
    float values[Count];
};

}  // namespace

bool CGraphicsDevice::Begin2D()
{
    // Inside 2D mode the context keeps what it saved at the first begin, and
    // outside it an end changes nothing: the recorded state does the same.
    if (m_2dMode) {
        const uint32_t word = DL_BEGIN_2D;
        RecordCommand(&word, 1);
        return true;
    }
    m_saved3D = Capture3DState();
    CGraphicsContext::SetDepthTest(false);
    CGraphicsContext::SetCullMode(kNoCulling);
    m_clipPlaneMask = 0;
    m_vertexShader = m_2dVertexOverride != nullptr ? m_2dVertexOverride : m_2dVertexShader;
    m_pixelShader = m_recorded2DPixelShader == k2DCallerPixelShaderSlot ? m_recorded2DPixelOverride
                                                                         : Get2DPixelShader(m_recorded2DPixelShader);
    m_vertexFormat = m_2dVertexFormat;
    const uint32_t word = DL_BEGIN_2D;
    RecordCommand(&word, 1);
    m_2dMode = true;
    return true;
}

void CGraphicsDevice::End2D()
{
    const uint32_t word = DL_END_2D;
    if (!m_2dMode) {
        RecordCommand(&word, 1);
        return;
    }
    const Saved3D& saved = m_saved3D;
    CGraphicsContext::SetDepthTest(saved.depthTest);
    CGraphicsContext::SetCullMode(saved.cull);
    m_clipPlaneMask = saved.clipMask;
    m_vertexBuffers[0] = saved.vertexBuffer;
    m_vertexFormat = saved.format;
    m_indexBuffer = saved.indexBuffer;
    m_indexFormat = saved.indexFormat;
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
    RecordCommand(&word, 1);
    m_2dMode = false;
}

void CGraphicsDevice::Set2DVertexShader(CVertexProgram* shader)
{
    if (shader == m_2dVertexOverride)
        return;
    uint32_t words[3] = {DL_SET_2D_VERTEX_SHADER, 0, 0};
    StorePointer(words + 1, shader);
    if (RecordCommand(words, 3))
        m_2dVertexOverride = shader;
}

void CGraphicsDevice::DrawQuad(const float position[4], const float texture[4], uint32_t colour, float depth)
{
    uint32_t words[11] = {DL_QUAD};
    StoreFloats(words + 1, position, 4);
    StoreFloats(words + 5, texture, 4);
    words[9] = colour;
    words[10] = FloatWord(depth);
    RecordDrawCommand(words, 11);
}

void CGraphicsDevice::DrawQuadI(const int32_t position[4], const float texture[4], uint32_t colour, float depth)
{
    DrawQuad(Converted<4>(position).values, texture, colour, depth);
}

void CGraphicsDevice::DrawQuadEx(const float corners[8], const float uv[8], uint32_t colour, float depth)
{
    uint32_t words[19] = {DL_QUAD_POINTS};
    StoreFloats(words + 1, corners, 8);
    StoreFloats(words + 9, uv, 8);
    words[17] = colour;
    words[18] = FloatWord(depth);
    RecordDrawCommand(words, 19);
}

void CGraphicsDevice::DrawQuadExI(const int32_t corners[8], const float uv[8], uint32_t colour, float depth)
{
    DrawQuadEx(Converted<8>(corners).values, uv, colour, depth);
}

void CGraphicsDevice::DrawQuadGouraud(const float corners[8], const float uv[8], const uint32_t colours[4],
                                      float depth)
{
    uint32_t words[22] = {DL_QUAD_GOURAUD};
    StoreFloats(words + 1, corners, 8);
    StoreFloats(words + 9, uv, 8);
    std::memcpy(words + 17, colours, 4 * sizeof(uint32_t));
    words[21] = FloatWord(depth);
    RecordDrawCommand(words, 22);
}

void CGraphicsDevice::DrawQuadGouraudI(const int32_t corners[8], const float uv[8], const uint32_t colours[4],
                                       float depth)
{
    DrawQuadGouraud(Converted<8>(corners).values, uv, colours, depth);
}

void CGraphicsDevice::DrawTriangle(const float positions[6], const float uv[6], uint32_t colour, float depth)
{
    uint32_t words[15] = {DL_TRIANGLE};
    StoreFloats(words + 1, positions, 6);
    StoreFloats(words + 7, uv, 6);
    words[13] = colour;
    words[14] = FloatWord(depth);
    RecordDrawCommand(words, 15);
}

void CGraphicsDevice::DrawTriangleI(const int32_t positions[6], const float uv[6], uint32_t colour, float depth)
{
    DrawTriangle(Converted<6>(positions).values, uv, colour, depth);
}

void CGraphicsDevice::DrawTriangleGouraud(const float positions[6], const float uv[6], const uint32_t colours[3],
                                          float depth)
{
    uint32_t words[17] = {DL_TRIANGLE_GOURAUD};
    StoreFloats(words + 1, positions, 6);
    StoreFloats(words + 7, uv, 6);
    std::memcpy(words + 13, colours, 3 * sizeof(uint32_t));
    words[16] = FloatWord(depth);
    RecordDrawCommand(words, 17);
}

void CGraphicsDevice::DrawTriangleGouraudI(const int32_t positions[6], const float uv[6], const uint32_t colours[3],
                                           float depth)
{
    DrawTriangleGouraud(Converted<6>(positions).values, uv, colours, depth);
}

void CGraphicsDevice::RecordTargetCopy(uint32_t command, const CRenderTarget* source, const int32_t* sourceRect,
                                       CRenderTarget* destination, const int32_t* destinationRect)
{
    uint32_t words[11] = {command};
    const int32_t wholeSource[4] = {0, 0, source->GetWidth(), source->GetHeight()};
    const int32_t wholeDestination[4] = {0, 0, destination->GetWidth(), destination->GetHeight()};
    std::memcpy(words + 1, sourceRect != nullptr ? sourceRect : wholeSource, 16);
    std::memcpy(words + 5, destinationRect != nullptr ? destinationRect : wholeDestination, 16);
    StorePointer(words + 9, destination);
    RecordDrawCommand(words, 11);
}

void CGraphicsDevice::BlitToRenderTarget(uint32_t sourceIndex, const int32_t* sourceRect, CRenderTarget* destination,
                                         const int32_t* destinationRect)
{
    const CRenderTarget* source = GetRenderTarget(sourceIndex);
    if (source != nullptr && destination != nullptr && sourceIndex <= 0xFFFF)
        RecordTargetCopy(MakeCommand(DL_BLIT, sourceIndex), source, sourceRect, destination, destinationRect);
}

void CGraphicsDevice::CopyDepth(const int32_t* sourceRect, CRenderTarget* destination, const int32_t* destinationRect)
{
    const CRenderTarget* source = CGraphicsContext::GetDepthTarget();
    if (source != nullptr && destination != nullptr)
        RecordTargetCopy(DL_COPY_DEPTH, source, sourceRect, destination, destinationRect);
}

bool CGraphicsDevice::DrawUserPrimitives(uint32_t topology, uint32_t count, const void* vertices, uint32_t stride)
{
    // Topology and stride share the argument field, a byte each.
    if (vertices == nullptr || count == 0 || topology > 0xFF || stride == 0 || stride > 0xFF)
        return false;
    const uint64_t bytes = static_cast<uint64_t>(count) * stride;
    const uint64_t dataWords = (bytes + 3) / 4;
    if (dataWords > 0xFFFFFFFFull - 2)
        return false;
    uint32_t* words = ReserveCommand(static_cast<uint32_t>(2 + dataWords));
    if (words == nullptr)
        return false;
    words[0] = MakeCommand(DL_DRAW_USER_PRIMITIVES, topology | stride << 8);
    words[1] = count;
    words[1 + dataWords] = 0;  // the padding of the last word
    std::memcpy(words + 2, vertices, bytes);
    return true;
}

}  // namespace qmgl
