// A frame geometry buffer for the layout writer tests: byte buffers of a
// chosen capacity (filled with a marker byte, so untouched bytes show), a
// writer over them, and readers of the written vertices and indices.
// Header-only: the writer lives in the engine library, which the support
// library does not link.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/geometry/layout_render_settings.h"

namespace testsupport {

class LayoutGeometrySink {
public:
    static constexpr uint8_t kUntouched = 0xCD;

    explicit LayoutGeometrySink(uint32_t vertexCapacity = 4096, uint32_t indexCapacity = 8192,
                                const qmgl::scl::CLayoutRenderSettings& settings = {})
        : m_settings(settings), m_writer(&m_settings)
    {
        m_vertexBytes.assign(uint64_t{vertexCapacity} * m_settings.GetVertexStride(), kUntouched);
        m_indexBytes.assign(uint64_t{indexCapacity} * 2, kUntouched);
        m_writer.SetVertexBuffer(m_vertexBytes.data(), m_vertexBytes.size());
        m_writer.SetIndexBuffer(m_indexBytes.data(), m_indexBytes.size());
    }
    LayoutGeometrySink(const LayoutGeometrySink&) = delete;
    LayoutGeometrySink& operator=(const LayoutGeometrySink&) = delete;

    qmgl::scl::CDrawGeometryWriter* Writer() { return &m_writer; }
    const qmgl::scl::S_DRAW_COMMAND_COUNTS& Command() const { return m_writer.GetCommand(); }
    uint64_t VertexBytesUsed() const { return m_writer.GetVertexBuffer().used; }
    uint64_t IndexBytesUsed() const { return m_writer.GetIndexBuffer().used; }
    uint32_t VerticesUsed() const { return static_cast<uint32_t>(VertexBytesUsed() / m_settings.GetVertexStride()); }
    uint32_t IndicesUsed() const { return static_cast<uint32_t>(IndexBytesUsed() / 2); }
    const std::vector<uint8_t>& VertexBytes() const { return m_vertexBytes; }

    // Vertex `index` of the buffer (its first 40 bytes).
    qmgl::scl::S_LAYOUT_VERTEX Vertex(uint32_t index) const
    {
        qmgl::scl::S_LAYOUT_VERTEX vertex{};
        std::memcpy(&vertex, m_vertexBytes.data() + uint64_t{index} * m_settings.GetVertexStride(), sizeof(vertex));
        return vertex;
    }
    uint16_t Index(uint32_t index) const
    {
        uint16_t value = 0;
        std::memcpy(&value, m_indexBytes.data() + uint64_t{index} * 2, sizeof(value));
        return value;
    }

private:
    qmgl::scl::CLayoutRenderSettings m_settings;
    qmgl::scl::CDrawGeometryWriter m_writer;
    std::vector<uint8_t> m_vertexBytes;
    std::vector<uint8_t> m_indexBytes;
};

}  // namespace testsupport
