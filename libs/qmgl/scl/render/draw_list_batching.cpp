// Close (batch records) and the vertex pass of a draw list.
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl::scl {

namespace {

// Vertex buffers and index buffers are mapped for writing the whole frame.

bool IsPlainQuad(IDrawItem* item)
{
    if (item->GetDrawKind() != kDrawKindQuad)
        return false;
    IQuadDrawItem* quad = item->AsQuad();
    return quad != nullptr && quad->GetQuadKind() == kQuadPlain;
}

// What a quad must share with the first quad of a batch to join it: the
// batch is drawn with the first quad's textures, states and material.
struct S_BATCH_KEY {
    int32_t extra;
    uint8_t flag;
    uint32_t textureCount;
    const void* textures[kMaxItemTextures];
    S_NODE_RENDER_STATE state;
    float scale[2];
    int32_t mask;
    SShaderParameters material;
};

// Read once per item: the reference's key is kept while its batch grows.
void ReadBatchKey(const IQuadDrawItem* quad, S_BATCH_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    key->extra = quad->GetQuadExtra();
    key->flag = quad->GetQuadFlag();
    key->textureCount = quad->GetTextureCount();
    for (uint32_t i = 0; i < key->textureCount && i < kMaxItemTextures; ++i) {
        S_DRAW_TEXTURE_REF ref{};
        quad->GetTexture(i, &ref);
        key->textures[i] = ref.texture;
    }
    quad->GetRenderState(&key->state);
    quad->GetTextureScale(key->scale);
    key->mask = quad->GetMaskNumber();
    if (key->flag != 0)
        quad->GetShaderParameters(&key->material);
}

bool SameBatchKey(const S_BATCH_KEY& a, const S_BATCH_KEY& b)
{
    if (a.extra != b.extra || a.flag != b.flag || a.textureCount != b.textureCount || a.mask != b.mask)
        return false;
    for (uint32_t i = 0; i < a.textureCount && i < kMaxItemTextures; ++i) {
        if (a.textures[i] != b.textures[i])
            return false;
    }
    // The render state's alpha byte is not compared: alpha goes into the vertices.
    if (a.state.blendWord != b.state.blendWord || a.state.compare != b.state.compare ||
        a.state.byte5 != b.state.byte5 || a.state.blendOff != b.state.blendOff)
        return false;
    if (a.scale[0] != b.scale[0] || a.scale[1] != b.scale[1])
        return false;
    return a.flag == 0 || (a.material.colours[0] == b.material.colours[0] &&
                           a.material.colours[1] == b.material.colours[1] && a.material.value == b.material.value &&
                           a.material.secondValue == b.material.secondValue);
}

// Truncates like the byte conversion, kept inside the byte (an alpha scale
// outside 0-1 or NaN must not convert out of range).
void ScaleAlpha(uint8_t* alpha, float scale)
{
    const float value = static_cast<float>(*alpha) * scale;
    *alpha = value >= 255.0f ? uint8_t{255} : (value > 0.0f ? static_cast<uint8_t>(value) : uint8_t{0});
}

}  // namespace

void CLayoutDrawList::Close()
{
    if (m_recording == 0)
        return;
    if (m_setup.batching != 0) {
        // The batch count is held in eight bits: a larger setting would wrap.
        int32_t largest = m_setup.largestBatch;
        largest = largest < 1 ? 1 : (largest > kMaxBatch ? kMaxBatch : largest);
        const uint32_t count = m_nodes.GetCount();
        uint32_t n = 0;
        while (n < count) {
            IDrawItem* item = m_nodes.At(n)->item;
            const int32_t kind = item->GetDrawKind();
            if (IsPlainQuad(item)) {
                S_DRAW_BATCH record{static_cast<int32_t>(n), 1};
                S_BATCH_KEY reference;
                ReadBatchKey(item->AsQuad(), &reference);
                uint32_t next = n + 1;
                while (next < count && record.count < largest) {
                    IDrawItem* candidate = m_nodes.At(next)->item;
                    if (!IsPlainQuad(candidate))
                        break;
                    S_BATCH_KEY key;
                    ReadBatchKey(candidate->AsQuad(), &key);
                    if (!SameBatchKey(reference, key))
                        break;
                    ++record.count;
                    ++next;
                }
                m_batches.Add(record);
                n = next;
                continue;
            }
            if (kind == kDrawKindQuad || kind == kDrawKindPlaceholder)
                m_batches.Add(S_DRAW_BATCH{static_cast<int32_t>(n), 1});
            ++n;
        }
        if (count == 0)
            m_batches.Add(S_DRAW_BATCH{0, 0});
    }
    m_recording = 0;
}

bool CLayoutDrawList::WriteVertices(void* userPointer)
{
    m_vertexBytesWritten = 0;
    m_indexBytesWritten = 0;
    m_userPointer = userPointer;
    S_DRAW_BUFFER_PAIR* pair = m_owner != nullptr ? m_owner->AcquireNextBufferPair() : nullptr;
    if (pair == nullptr || pair->vertices == nullptr || pair->indices == nullptr)
        return false;
    if (pair->vertices != m_vertexBuffer) {
        pair->vertices->AddReference();
        if (m_vertexBuffer != nullptr)
            m_vertexBuffer->ReleaseReference();
        m_vertexBuffer = pair->vertices;
    }
    if (pair->indices != m_indexBuffer) {
        pair->indices->AddReference();
        if (m_indexBuffer != nullptr)
            m_indexBuffer->ReleaseReference();
        m_indexBuffer = pair->indices;
    }
    uint8_t* vertices = m_vertexBuffer->Lock(kLockWriteDiscard);
    if (vertices == nullptr)
        return false;
    uint8_t* indices = m_indexBuffer->Lock(kLockWriteDiscard);
    if (indices == nullptr) {
        m_vertexBuffer->Unlock();
        return false;
    }
    m_vertexWrite = vertices;
    m_indexWrite = indices;

    CLayoutRenderSettings settings = GetLayoutRenderSettings();
    settings.wideVertex = m_setup.vertexStride == static_cast<int32_t>(CLayoutRenderSettings::kWideVertexSize);
    const uint32_t stride = settings.GetVertexStride();
    CDrawGeometryWriter writer(&settings);
    writer.SetVertexBuffer(vertices, m_vertexBuffer->GetSize());
    writer.SetIndexBuffer(indices, m_indexBuffer->GetSize());
    bool result = true;
    for (uint32_t i = 0; i < m_nodes.GetCount() && result; ++i) {
        S_DRAW_LIST_NODE* node = m_nodes.At(i);
        node->vertexCount = 0;
        node->indexCount = 0;
        if (node->geometry == nullptr)
            continue;
        const uint64_t vertexBefore = writer.GetVertexBuffer().used;
        const uint64_t indexBefore = writer.GetIndexBuffer().used;
        result = node->geometry->Build(&writer);
        const uint64_t vertexBytes = writer.GetVertexBuffer().used - vertexBefore;
        const uint64_t indexBytes = writer.GetIndexBuffer().used - indexBefore;
        node->vertexCount = static_cast<int32_t>(vertexBytes / stride);
        node->indexCount = static_cast<int32_t>(indexBytes / sizeof(uint16_t));
        AdvanceVertices(static_cast<uint32_t>(vertexBytes));
        AdvanceIndices(static_cast<uint32_t>(indexBytes));
    }
    if (result && m_setup.batching != 0 && stride >= kBatchSlotOffset + sizeof(float))
        StampBatches(vertices);
    m_indexBuffer->Unlock();
    m_vertexBuffer->Unlock();
    m_vertexWrite = nullptr;
    m_indexWrite = nullptr;
    return result;
}

// Each node moves the vertex position by the vertices it wrote itself (a
// marker writes none, a text box up to three quads), so that slots land on
// their own quads; nothing is touched past the bytes written. Only plain
// quads are numbered within a batch and have their alpha baked in.
void CLayoutDrawList::StampBatches(uint8_t* vertices)
{
    const uint64_t stride = static_cast<uint64_t>(m_setup.vertexStride);
    const uint64_t limit = m_vertexBytesWritten;
    const uint32_t nodeCount = m_nodes.GetCount();
    uint64_t offset = 0;
    uint32_t n = 0;
    for (uint32_t b = 0; b < m_batches.GetCount(); ++b) {
        const S_DRAW_BATCH& record = *m_batches.At(b);
        for (; n < nodeCount && n < static_cast<uint32_t>(record.first); ++n)
            offset += static_cast<uint64_t>(m_nodes.At(n)->vertexCount) * stride;
        for (int32_t j = 0; j < record.count && n < nodeCount; ++j, ++n) {
            const S_DRAW_LIST_NODE& node = *m_nodes.At(n);
            const uint64_t bytes = static_cast<uint64_t>(node.vertexCount) * stride;
            if (offset + bytes <= limit) {
                // Items drawn alone (markers, text boxes) take slot 0 and keep
                // their alpha: the draw applies it.
                const bool plain = IsPlainQuad(node.item);
                const float slot = plain ? static_cast<float>(j) : 0.0f;
                const float alpha = plain ? node.item->GetAlphaScale() : 1.0f;
                for (uint64_t v = offset; v < offset + bytes; v += stride) {
                    std::memcpy(vertices + v + kBatchSlotOffset, &slot, sizeof(slot));
                    if (alpha != 1.0f)
                        ScaleAlpha(vertices + v + kAlphaOffset, alpha);
                }
            }
            offset += bytes;
        }
    }
}

}  // namespace qmgl::scl
