// Per-instance vertex streams added to a loaded model: every vertex format
// of the model is made anew with the added elements, and the index buffers
// are widened to address the requested number of instances.
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

// Bytes of one element of each data type an added stream may use.
constexpr uint8_t kElementTypeBytes[] = {4, 8, 12, 16, 2, 4, 4, 8, 8, 16, 4, 8, 4, 4, 4, 1,
                                         2, 2, 4, 3, 6, 2, 2, 2, 3, 6, 3, 6, 9, 6, 4};
constexpr uint32_t kElementTypeBytesCount = sizeof(kElementTypeBytes);

bool UsesAnyStream(const CVertexFormat& format, uint32_t streamMask)
{
    const S_VERTEX_ELEMENT* elements = format.GetElements();
    for (uint32_t e = 0; e < format.GetElementCount(); ++e) {
        const auto stream = static_cast<uint32_t>(elements[e].stream);
        if (stream < kMaxVertexStreams && (streamMask & (1u << stream)) != 0)
            return true;
    }
    return false;
}

}  // namespace

bool CG1MModel::AddVertexStreams(CGraphicsDevice* device, const S_VERTEX_ELEMENT* elements, uint32_t elementCount,
                                 uint16_t instanceCapacity, uint32_t /*flags*/)
{
    if (m_extraStreamState != -1 || device == nullptr || elementCount == 0 || elements == nullptr)
        return false;
    uint32_t strides[kMaxVertexStreams] = {};
    uint32_t streamMask = 0;
    for (uint32_t e = 0; e < elementCount; ++e) {
        const S_VERTEX_ELEMENT& element = elements[e];
        if (element.stream < 0 || static_cast<uint32_t>(element.stream) >= kMaxVertexStreams ||
            element.offset < 0 || element.type >= kElementTypeBytesCount)
            return false;
        const uint32_t end = static_cast<uint32_t>(element.offset) + kElementTypeBytes[element.type];
        if (end > strides[element.stream])
            strides[element.stream] = end;
        streamMask |= 1u << element.stream;
    }
    uint8_t streams[kMaxExtraStreams] = {};
    uint16_t streamStrides[kMaxExtraStreams] = {};
    uint32_t streamCount = 0;
    for (uint32_t s = 0; s < kMaxVertexStreams; ++s) {
        if ((streamMask & (1u << s)) == 0)
            continue;
        if (streamCount == kMaxExtraStreams)
            return false;
        streams[streamCount] = static_cast<uint8_t>(s);
        streamStrides[streamCount] = static_cast<uint16_t>(strides[s]);
        ++streamCount;
    }

    if (m_indexBuffers != nullptr) {
        for (uint32_t i = 0; i < m_indexBuffers->count; ++i) {
            CIndexBuffer* buffer = (*m_indexBuffers)[i].buffer;
            if (buffer != nullptr && buffer->GetMultiplier() < instanceCapacity &&
                !buffer->UpdateIndexRange(instanceCapacity))
                return false;
        }
    }

    if (m_vertexLayouts != nullptr) {
        // A layout that already feeds one of the new streams cannot take them.
        for (uint32_t i = 0; i < m_vertexLayouts->count; ++i) {
            const S_G1M_LAYOUT* layout = (*m_vertexLayouts)[i];
            if (layout != nullptr && layout->format != nullptr && UsesAnyStream(*layout->format, streamMask))
                return false;
        }
        S_G1M_LAYOUT_TABLE* copy = CopyVertexLayouts(m_vertexLayouts, m_allocator, device, elements, elementCount);
        if (copy == nullptr)
            return false;
        S_G1M_LAYOUT_TABLE* previous = m_ownedVertexLayouts;
        SetVertexLayouts(copy);
        m_ownedVertexLayouts = copy;
        ReleaseVertexLayoutTable(previous, m_allocator);
    }

    uint32_t state = 0;
    for (uint32_t s = 0; s < kMaxExtraStreams; ++s) {
        state |= uint32_t{s < streamCount ? streams[s] : uint8_t{0xFF}} << (8 * s);
        m_extraStreamStrides[s] = streamStrides[s];
    }
    m_extraStreamState = static_cast<int32_t>(state);
    m_extraStreamCount = static_cast<uint8_t>(streamCount);
    m_instanceCapacity = instanceCapacity;
    return true;
}

}  // namespace qmgl
