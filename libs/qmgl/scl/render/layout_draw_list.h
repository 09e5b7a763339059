// One draw list of a display ring: the draw items of one build, their
// batches, text runs and the scratch memory that keeps whatever the panes
// handed over by pointer alive until the render thread has drawn it.
//
// A list is held by at most one side at a time (its in-use word, changed
// only by compare-and-swap). While held for building it is opened, filled
// through IDrawListSink, closed (batches built) and its vertices written;
// then it is published and drawn (CLayoutDisplay).
//
// Batches: with batching on, Close groups runs of compatible plain quads
// (at most the largest batch, clamped to 1-255, per run) into records
// {first node, count}; kind-4 markers and quads of other styles get a
// record of their own, other kinds none. WriteVertices stamps each batched
// quad's vertices with its slot (the float at byte 40 of a 44-byte vertex)
// and bakes its alpha into the vertex colours.
//
// Thread rules: everything but TryLock/Unlock runs on the thread that holds
// the list; TryLock/Unlock are atomic and may be called from anywhere.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/camera.h"
#include "qmgl/scl/render/bump_block.h"
#include "qmgl/scl/render/draw_list_sink.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl {
class CIndexBuffer;
class CVertexBuffer;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CLayoutDisplay;

// One entry of the node list.
struct S_DRAW_LIST_NODE {
    IDrawItem* item;
    uint32_t sortKey;          // float distance or integer key, for depth ordering only
    IQuadGeometry* geometry;   // writes the node's vertices; may be null
    int32_t vertexCount;       // vertices the geometry wrote in the last vertex pass
    int32_t indexCount;        // indices the geometry wrote in the last vertex pass
};

// A batch or single draw of the draw pass.
struct S_DRAW_BATCH {
    int32_t first;
    int32_t count;
};

// One line of a text run.
struct S_TEXT_RUN_RECORD {
    const void* mainSource;
    const void* shadowSource;
    const void* outlineSource;
    float positions[3];
    int32_t words[2];
    uint8_t selector;          // 1 on the first line of a run
    S_TEXT_STYLE style;        // its string points at the list's copy
    const uint8_t* text;       // the line's glyph records
    uint32_t length;           // glyph records on the line
    const uint8_t* second;     // the run's extra bytes
    uint32_t secondLength;
    uint8_t byteOption;
    int32_t intOption;
};

// What the display ring gives each list at set-up.
struct S_DRAW_LIST_SETUP {
    uint32_t nodeCount = 0;        // fixed capacity of the node list
    uint64_t snapshotBytes = 0;    // non-0: items are copied into the bump block
    uint64_t extraBytes = 0;       // further bump bytes (geometry copies, text)
    uint32_t textureSlots = 0;     // capacity of the texture table
    uint32_t recordReserve = 0;    // text records per build
    uint64_t vertexBytes = 0;
    uint64_t indexBytes = 0;
    uint8_t batching = 0;
    int32_t largestBatch = 0;
    int32_t vertexStride = 40;
};

// Copies of the records a queue or array swap moves.
S_TEXT_RUN_RECORD* CopyTextRecord(S_TEXT_RUN_RECORD* destination, const S_TEXT_RUN_RECORD* source);
S_TEXT_STYLE* CopyTextStyle(S_TEXT_STYLE* destination, const S_TEXT_STYLE* source);

class CLayoutDrawList final : public CResource, public IDrawListSink {
public:
    // Size of one glyph record of a text run.
    static constexpr uint32_t kGlyphRecordSize = 20;
    // Mask sources and numbered primitives one list can hold.
    static constexpr int32_t kMaxMaskItems = 32;
    // Batch records reserved when batching is on.
    static constexpr uint32_t kBatchReserve = 256;
    // Texture collection entries reserved.
    static constexpr uint32_t kCollectionReserve = 32;
    // Byte of a 44-byte vertex that holds the quad's slot in its batch.
    static constexpr uint32_t kBatchSlotOffset = 40;
    // Byte of a vertex that holds the colour's alpha.
    static constexpr uint32_t kAlphaOffset = 39;
    // A batch's item count is kept in eight bits while it is built.
    static constexpr int32_t kMaxBatch = 255;

    // A list from `allocator` with one reference, its memory set up; null
    // (nothing kept) when any of it cannot be had.
    static CLayoutDrawList* Create(IMemoryAllocator* allocator, CAllocatorHolder* holder, CLayoutDisplay* owner,
                                   const S_DRAW_LIST_SETUP& setup);

    // ---- the ring side ----
    // False when already recording. View -1: no view.
    bool Open(int32_t viewIndex);
    void Clear();
    bool TryLock()
    {
        int32_t expected = 0;
        return m_inUse.compare_exchange_strong(expected, 1, std::memory_order_acquire);
    }
    void Unlock()
    {
        int32_t expected = 1;
        if (m_inUse.compare_exchange_strong(expected, 0, std::memory_order_release))
            m_inUse.notify_all();
    }
    // Blocks while the list is held (returns at once when it is free).
    void WaitUntilFree() const { m_inUse.wait(1, std::memory_order_acquire); }
    bool IsInUse() const { return m_inUse.load(std::memory_order_acquire) != 0; }
    CLayoutDrawList* GetNext() const { return m_next; }
    CLayoutDrawList* GetPrevious() const { return m_previous; }
    void LinkAfter(CLayoutDrawList* previous);

    // ---- batching and the vertex pass ----
    void Close();
    // Maps the next buffer pair of the ring, lets every node write its
    // geometry, stamps batch slots and alpha; false on any failure.
    bool WriteVertices(void* userPointer);
    void AdvanceVertices(uint32_t bytes);
    void AdvanceIndices(uint32_t bytes);
    // Vertices written so far into the current pair.
    uint32_t GetVertexCount() const;

    // ---- IDrawListSink ----
    bool AddItem(IQuadGeometry* geometry, IDrawItem* item, bool copyGeometry, int32_t* maskCount) override;
    // Node slots for `items`, and frame-arena room for `copyBytes` (with an
    // alignment step per item) when the list copies items.
    bool HasRoomFor(uint32_t items, uint64_t copyBytes) const override;
    bool VisitLayout(const CLayout* layout) override;
    bool VisitPanes(CPane* const* panes, uint32_t count) override;
    bool ReserveTextCell(int32_t position[2], int32_t width, int32_t height) override;
    void RemoveLastItem() override;
    bool AddTextRun(const void* mainSource, const void* shadowSource, const void* outlineSource,
                    const S_TEXT_STYLE* style, const void* glyphs, uint32_t glyphCount, const void* extra,
                    uint32_t extraSize, uint8_t byteOption, int32_t intOption, ITextLineSource* lines) override;
    // One text draw job per chunk of the request (the first clears the
    // target, the others draw over it), posted together to the owner's job
    // queue; the jobs copy the commands and bytes they draw. False, nothing
    // posted, while not recording, without an owner queue, a layout system
    // or a target, for a
    // chunk end outside the commands or when a job cannot be made or posted.
    bool AddTextJob(const S_TEXT_JOB_REQUEST& request) override;
    // The camera of the view the list was opened for (null: none).
    CCamera* GetOwnCamera() override { return m_viewValid != 0 ? &m_viewCamera : nullptr; }
    // The view the list was opened for, as blur and filter panes read it:
    // its pixel size and the view-projection of its camera as copied at
    // Open (no target object: the view draws to the current target). False
    // without a view or for a view of no area.
    bool GetDrawTarget(S_DRAW_TARGET* out) const override;
    void GetTextAreaSize(int32_t out[2]) const override;

    // ---- depth ordering (for callers; the renderer draws in list order) ----
    // While recording: every node's key becomes the distance from `point`
    // to its item's world position (0 without a matrix), and the nodes are
    // sorted by it, nearest first or (descending) farthest first; nodes
    // whose keys lie within the depth tolerance keep their order. False
    // when not recording or when the scratch cannot be had (order unchanged).
    bool SortByDistance(const Math::Vector4& point, bool descending);

    // ---- textures ----
    // First index of `texture` in the table, -1 when absent.
    int32_t FindTexture(const void* texture) const;
    bool HasTexture(const void* texture) const { return FindTexture(texture) >= 0; }
    uint32_t GetTextureCount() const { return m_textureCount; }
    const void* const* GetTextureTable() const { return m_textures; }

    // ---- queries ----
    uint32_t GetNodeCount() const { return m_nodes.GetCount(); }
    const S_DRAW_LIST_NODE* GetNode(uint32_t index) const
    {
        return index < m_nodes.GetCount() ? m_nodes.At(index) : nullptr;
    }
    uint32_t GetBatchCount() const { return m_batches.GetCount(); }
    const S_DRAW_BATCH* GetBatch(uint32_t index) const
    {
        return index < m_batches.GetCount() ? m_batches.At(index) : nullptr;
    }
    uint32_t GetTextRecordCount() const { return m_textRecords.GetCount(); }
    const S_TEXT_RUN_RECORD* GetTextRecord(uint32_t index) const
    {
        return index < m_textRecords.GetCount() ? m_textRecords.At(index) : nullptr;
    }
    // Marks a text record as not to be drawn (its main source cleared).
    void DropTextRecord(uint32_t index)
    {
        if (index < m_textRecords.GetCount())
            m_textRecords.At(index)->mainSource = nullptr;
    }
    int32_t GetMaskCount() const { return m_maskCount; }
    bool IsRecording() const { return m_recording != 0; }
    bool CopiesItems() const override { return m_copyItems != 0; }
    S_BUMP_BLOCK& GetBumpBlock() { return m_bump; }
    bool HasView() const { return m_viewValid != 0; }
    int32_t GetViewMode() const { return m_viewMode; }
    int32_t GetViewIndex() const { return m_viewIndex; }
    uint32_t GetVertexBytesWritten() const { return m_vertexBytesWritten; }
    uint32_t GetIndexBytesWritten() const { return m_indexBytesWritten; }
    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    void* GetUserPointer() const { return m_userPointer; }
    CLayoutDisplay* GetOwner() const { return m_owner; }
    void SetLargestBatch(int32_t largest) { m_setup.largestBatch = largest; }
    bool IsBatching() const { return m_setup.batching != 0; }
    int32_t GetVertexStride() const { return m_setup.vertexStride; }

    void Destroy() override;

private:
    CLayoutDrawList(IMemoryAllocator* allocator, CAllocatorHolder* holder, CLayoutDisplay* owner,
                    const S_DRAW_LIST_SETUP& setup);
    ~CLayoutDrawList() override;
    bool AllocateStorage();
    void ReleaseAll();
    bool AddTextures(const IDrawItem* item, uint32_t* added);
    void StampBatches(uint8_t* vertices);

    IMemoryAllocator* m_allocator;
    CAllocatorHolder* m_holder;        // counted
    CLayoutDisplay* m_owner;
    S_DRAW_LIST_SETUP m_setup;
    prvt::S_SCL_ARRAY_EX<S_DRAW_LIST_NODE> m_nodes;       // attached to m_nodeBlock
    prvt::S_SCL_ARRAY_EX<S_DRAW_BATCH> m_batches;
    prvt::S_SCL_ARRAY_EX<const void*> m_collection;
    prvt::S_SCL_ARRAY_EX<S_TEXT_RUN_RECORD> m_textRecords;  // never grows after set-up
    const void** m_textures = nullptr;                       // m_setup.textureSlots entries
    uint32_t m_textureCount = 0;
    S_BUMP_BLOCK m_bump;
    void* m_nodeBlock = nullptr;
    void* m_userPointer = nullptr;
    uint8_t* m_vertexWrite = nullptr;
    uint8_t* m_indexWrite = nullptr;
    CVertexBuffer* m_vertexBuffer = nullptr;   // counted
    CIndexBuffer* m_indexBuffer = nullptr;     // counted
    std::atomic<int32_t> m_inUse{0};           // the ring hand-off: 0 free, 1 held by one side
    uint32_t m_vertexBytesWritten = 0;
    uint32_t m_indexBytesWritten = 0;
    int32_t m_maskCount = 0;
    int32_t m_batchIndex = -1;
    int32_t m_viewIndex = -1;
    int32_t m_viewMode = 0;
    uint8_t m_viewValid = 0;
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
    CCamera m_viewCamera;  // copied from the layout system's view at Open
    uint8_t m_recording = 0;
    uint8_t m_copyItems = 0;
    CLayoutDrawList* m_next = this;
    CLayoutDrawList* m_previous = this;
};

}  // namespace qmgl::scl
