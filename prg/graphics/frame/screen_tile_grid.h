// Graphics::ScreenTileGrid: a static vertex buffer that covers the render
// target with tiles (16 x 16 pixels for the renderer's grid), two triangles
// each. Every vertex carries its clip-space position and the texture
// coordinate of its tile's top-left corner (origin top-left, v downwards),
// so that the light batches of deferred shading can pick the lights of each
// tile. The renderer owns one grid and rebuilds it at every size change.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CVertexBuffer;
class CVertexFormat;
}  // namespace qmgl

namespace Graphics {

// Bytes of one grid vertex: x, y in clip space, then u, v.
constexpr int32_t kTileGridVertexStride = 16;

class ScreenTileGrid {
public:
    ScreenTileGrid() = default;
    ~ScreenTileGrid();
    ScreenTileGrid(const ScreenTileGrid&) = delete;
    ScreenTileGrid& operator=(const ScreenTileGrid&) = delete;

    // Takes the device's shared four-float vertex description, then Build.
    // False when the description or the buffer cannot be made (the grid then
    // draws nothing).
    bool Create(qmgl::CGraphicsDevice* device, float width, float height, float tileWidth, float tileHeight);
    // (Re)builds the buffer for a target of width x height; the previous
    // buffer is released. A size or tile size that is not positive and
    // finite builds no buffer.
    bool Build(float width, float height, float tileWidth, float tileHeight);
    // Draws every tile with the bound shader pass as one triangle list;
    // the layout and buffer are bound only when the device holds others.
    void Draw();
    void ReleaseBuffer();
    // The end of the deferred shading step: nothing to do.
    void Finish() {}

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetVertexStride() const { return kTileGridVertexStride; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }
    qmgl::CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    qmgl::CVertexFormat* GetVertexLayout() const { return m_vertexLayout; }

private:
    void ReleaseAll();

    qmgl::CGraphicsDevice* m_device = nullptr;     // one reference
    qmgl::CVertexFormat* m_vertexLayout = nullptr;  // one reference
    qmgl::CVertexBuffer* m_vertexBuffer = nullptr;  // one reference
    int32_t m_vertexCount = 0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
};

}  // namespace Graphics
