// The layout display object: a ring of draw lists between the thread that
// builds a layout's display and the render thread that draws it, and the
// ring of vertex/index buffer pairs the lists take turns in writing.
//
// Hand-over: the builder takes the write list (AcquireForBuild), fills and
// closes it, and publishes it (ReleaseBuild(true)), which moves the write
// position onto the next list when nobody holds that one. The render side
// takes the last published list, or with three or more lists the one after
// the list it showed last (AcquireForDisplay), and gives it back
// (ReleaseDisplay). The four list pointers change only under the display's
// lock; each list's in-use word proves that one side holds it.
//
// Thread rules: AcquireForBuild/ReleaseBuild and the set-up on the building
// thread, AcquireForDisplay/ReleaseDisplay on the render thread; every
// operation takes the display's lock for its whole duration. Lock order:
// the display's lock, then the job queue's.
#pragma once
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/render/rectangle_packer.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl {
class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CLayoutDrawList;
class CLayoutJobQueue;

// One vertex/index buffer pair of the ring (both counted by the display).
struct S_DRAW_BUFFER_PAIR {
    CVertexBuffer* vertices;
    CIndexBuffer* indices;
    S_DRAW_BUFFER_PAIR* next;
};

// Everything SetupRing takes.
struct S_DRAW_RING_SETUP {
    int32_t count = 0;               // draw lists (and buffer pairs), 1-127
    uint64_t vertexBytes = 0;
    uint64_t indexBytes = 0;
    uint32_t nodesPerList = 0;
    uint64_t snapshotBytes = 0;      // non-0: items are copied into each list's bump block
    uint32_t textureSlots = 0;
    uint32_t recordReserve = 0;
    uint64_t extraBytes = 0;
    uint8_t batching = 0;
    int32_t largestBatch = 0;
    int32_t vertexStride = 40;
    uint8_t offscreenText = 0;       // keep the text area and hand out text cells
    int32_t textAreaWidth = 0;
    int32_t textAreaHeight = 0;
    void* userData = nullptr;
    ILayoutFontContext* fontContext = nullptr;  // counted by the display
    CLayoutJobQueue* jobQueue = nullptr;        // counted by the display
};

class CLayoutDisplay final : public ILayoutDisplay {
public:
    // Largest ring (the ring size is compared as a signed byte).
    static constexpr int32_t kMaxRingSize = 127;
    // Spacing between cells of the offscreen text target.
    static constexpr uint32_t kTextCellSpacing = 4;

    // An empty display from `allocator` with one (lock-guarded) reference.
    static CLayoutDisplay* Create(IMemoryAllocator* allocator);

    // Creates the lists and buffer pairs (buffers only with a device). On
    // failure everything made so far is released and false returned.
    bool SetupRing(CGraphicsDevice* device, const S_DRAW_RING_SETUP& setup);
    void ReleaseAll();

    // ---- the hand-over ----
    CLayoutDrawList* AcquireForBuild();
    void ReleaseBuild(bool publish);
    CLayoutDrawList* AcquireForDisplay(bool latest);
    void ReleaseDisplay();
    CLayoutDrawList* TryLockList(int32_t index);
    void UnlockList(CLayoutDrawList* list);
    // Empties every list, waiting (blocking, bounded per try) for each to be free.
    void ClearAll();
    // Moves *position to the next list when that one is free (without keeping it).
    void StepIfFree(CLayoutDrawList** position);
    // The ready queue of the job queue while its flag is taken, or null.
    CLayoutJobQueue* TryLockQueueA();
    void UnlockQueueA();

    // ---- buffers and text cells ----
    // First call: the first pair; later calls step on when there are several.
    S_DRAW_BUFFER_PAIR* AcquireNextBufferPair();
    bool ReserveTextCell(int32_t position[2], int32_t width, int32_t height);
    void GetTextAreaSize(int32_t out[2]);

    // ---- queries (under the lock) ----
    ILayoutFontContext* GetFontContext() const override;
    CLayoutDrawList* GetCurrentDrawList();
    CLayoutDrawList* GetPreviousDrawList();
    int32_t GetDrawListCount();
    void* GetUserData();
    CLayoutDrawList* GetList(int32_t index);
    CLayoutDrawList* GetWriteList();
    CLayoutDrawList* GetDisplayList();
    CLayoutDrawList* GetBuildHeld();
    CLayoutDrawList* GetDisplayHeld();
    CLayoutJobQueue* GetJobQueue() const { return m_jobQueue; }

    void Destroy() override;

private:
    explicit CLayoutDisplay(IMemoryAllocator* allocator);
    ~CLayoutDisplay() override;

    IMemoryAllocator* m_allocator;
    CAllocatorHolder* m_holder = nullptr;           // counted; the arrays' and lists' memory
    prvt::S_SCL_ARRAY_EX<CLayoutDrawList*> m_lists;  // one reference each, ring order
    prvt::S_SCL_ARRAY_EX<S_DRAW_BUFFER_PAIR> m_pairs;
    CTextCellPacker m_packer;
    int32_t m_textAreaWidth = 0;
    int32_t m_textAreaHeight = 0;
    uint8_t m_offscreenText = 0;
    S_DRAW_BUFFER_PAIR* m_currentPair = nullptr;
    mutable NativeCriticalSection m_lock;  // guards the four list pointers below
    CLayoutJobQueue* m_jobQueue = nullptr;  // counted
    ILayoutFontContext* m_fontContext = nullptr;  // counted
    void* m_userData = nullptr;
    CLayoutDrawList* m_writeList = nullptr;
    CLayoutDrawList* m_displayList = nullptr;
    CLayoutDrawList* m_displayHeld = nullptr;
    CLayoutDrawList* m_buildHeld = nullptr;
    int32_t m_count = 0;
};

}  // namespace qmgl::scl
