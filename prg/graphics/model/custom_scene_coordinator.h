// Graphics::CustomSceneCoordinator: collects the models of one draw queue
// with their mesh parts, orders them by depth and by shader, and draws them
// through a draw context in two ranges: the first range (opaque parts, per
// shader slot in slot order, front to back) and the second range (parts
// drawn after it, back to front).
//
// Depth ordering is a bucket sort: an item goes into one of n buckets at
// add time (keys already in 0..1), or is chained unsorted with its raw key
// and distributed once at Sort; Sort then orders each bucket by ascending
// key (equal keys in add order, items added at a bucket's head first). Placement is a counting sort by shader slot over the primitive
// array, so a draw walks each shader's parts contiguously.
//
// Life: Begin once (sizes); per frame Reset, the adds, Sort, one or more
// draws, the next Reset. Items come from the item allocator given to Reset
// and are given back to it by Sort; the block lives until the next Begin or
// the destructor.
//
// Thread rules: adds and Sort on the thread that submits the queue (the
// render thread's frame preparation), draws on the render thread.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/frame/scene_pass_context.h"
#include "graphics/model/submesh_uploads.h"
#include "qmgl/model/draw/scene_coordinator.h"

namespace qmgl {
class CDrawContext;
class CModelObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

class Renderer;
class RenderFrame;

constexpr uint32_t kCoordinatorSlots = 512;

// One mesh part of a model, as the coordinator places it.
using CustomPrimitive = qmgl::S_MESH_PART;

// The mesh parts of one set of a model (kind 0 its main set, kind 1 its
// second-pass set; index the model's index byte, the low byte of its
// skeleton index).
struct CustomPrimitiveSet {
    const CustomPrimitive* primitives = nullptr;
    uint32_t count = 0;
};
using PrimitiveSetSource = CustomPrimitiveSet (*)(const qmgl::CModelObject* model, uint8_t kind, uint8_t index);
// The source every coordinator asks; none (the default) gives no parts.
void SetPrimitiveSetSource(PrimitiveSetSource source);
// The number of parts of a model's set as the source gives them.
uint32_t CountModelPrimitives(const qmgl::CModelObject* model, uint8_t kind);

// How an item's parts are split over the ranges.
enum CoordinatorMode : uint16_t {
    kSplitRanges = 0,    // by each part's own range
    kAllSecondRange = 1,
    kAllFirstRange = 2,
};

using CoordinatorArguments = qmgl::S_DRAW_ITEM_ARGUMENTS;
// What the draw of one placed part reaches of its item.
using CoordinatorDrawRecord = qmgl::S_DRAW_ITEM;
// The unit the model submission draws; entries without a draw record are
// passed over.
using PrimitiveEntry = qmgl::S_DRAW_ENTRY;
// The draw record of a model: its arguments and key, and its palette as the
// model describes it (the palette rows, three rows per bone or six when both
// motion switches are on, the first switch as the skinned flag, the palette
// mode as the motion kind, the motion flags, the palette length) and its
// per-instance values.
CoordinatorDrawRecord ModelDrawRecord(qmgl::CModelObject* model, const CoordinatorArguments& arguments, float key);
// The per-draw values the model submission gets.
using CoordinatorDrawState = ScenePassContext;
// The model submission that draws a run of placed parts: DrawItems
// (model_submission.h) unless another is set; null sets DrawItems again.
using DrawItemsFunction = void (*)(qmgl::CDrawContext* context, const PrimitiveEntry* entries, uint32_t count,
                                   const CoordinatorDrawState& state, bool reverse);
void SetDrawItemsFunction(DrawItemsFunction function);

class CustomSceneCoordinator : public qmgl::ISceneCoordinator {
public:
    CustomSceneCoordinator(Renderer* renderer, RenderFrame* frame);
    ~CustomSceneCoordinator() override;
    CustomSceneCoordinator(const CustomSceneCoordinator&) = delete;
    CustomSceneCoordinator& operator=(const CustomSceneCoordinator&) = delete;

    // One cleared block of n bucket heads, `primitiveCapacity` entries and
    // `drawCapacity` draw records (allocator null: the engine's); an
    // earlier block is given back first. 0 when it cannot be had or for
    // fewer than two buckets (the depth scale divides by n - 1); the
    // coordinator is then empty.
    int32_t Begin(qmgl::IMemoryAllocator* allocator, uint32_t buckets, uint32_t primitiveCapacity,
                  uint32_t drawCapacity);
    // Empties the coordinator for a frame; nothing while it holds items.
    void Reset(qmgl::IMemoryAllocator* items);

    // Each answers false, adding nothing, when the coordinator is not reset,
    // the item cannot be had, or its parts do not fit the primitive array.
    // A part whose slot lies outside 0-511 is left out.
    bool AddAtBucket(qmgl::CModelObject* model, uint32_t bucket, uint8_t kind, uint16_t mode,
                     const CoordinatorArguments& arguments);
    // Depth outside 0-1 (or NaN) goes to the nearest end bucket.
    bool AddAtDepth(qmgl::CModelObject* model, float depth, uint8_t kind, uint16_t mode,
                    const CoordinatorArguments& arguments);
    // Chained with its raw key; Sort distributes it.
    bool AddUnsorted(qmgl::CModelObject* model, float key, uint8_t kind, uint16_t mode,
                     const CoordinatorArguments& arguments);

    // Places every item's parts in draw order; `bucketLengths` (n entries,
    // optional) receives each bucket's length. With `oneRun` the second
    // range is one run in depth order whatever the shader; `renormalise`
    // scales unsorted keys into 0..1 by their smallest and largest key.
    void Sort(uint32_t* bucketLengths, bool oneRun, bool renormalise);

    // Both ranges with pass kind 0.
    void Draw(qmgl::CDrawContext* context) override;
    void DrawPass(qmgl::CDrawContext* context, int32_t passKind);

    void SetRange1(uint32_t start, uint32_t count) { m_range1[0] = start, m_range1[1] = count; }
    void SetRange2(uint32_t start, uint32_t count) { m_range2[0] = start, m_range2[1] = count; }
    void SetBlend(uint8_t blend) { m_blend = blend; }

    uint32_t GetFirstTotal() const { return m_firstTotal; }
    uint32_t GetSecondTotal() const { return m_secondTotal; }
    int32_t GetItemCount() const { return m_itemCount; }
    const PrimitiveEntry* GetPrimitives() const { return m_primitives; }
    uint32_t GetBucketCount() const { return m_bucketCount; }

private:
    struct Item;
    Item* MakeItem(qmgl::CModelObject* model, float key, uint8_t kind, uint16_t mode,
                   const CoordinatorArguments& arguments);
    void Insert(Item* item, uint32_t bucket);
    static void OrderBucket(Item** first, Item** last);
    void Release();

    Renderer* m_renderer = nullptr;
    RenderFrame* m_frame = nullptr;
    qmgl::IMemoryAllocator* m_blockAllocator = nullptr;
    Item** m_buckets = nullptr;
    uint32_t m_bucketCount = 0;
    int32_t m_itemCount = -1;
    uint32_t m_firstCounts[kCoordinatorSlots] = {};
    uint32_t m_secondCounts[kCoordinatorSlots] = {};
    uint32_t m_firstTotal = 0;
    uint32_t m_secondTotal = 0;
    uint32_t m_primitiveCapacity = 0;
    PrimitiveEntry* m_primitives = nullptr;
    CoordinatorDrawRecord* m_drawRecords = nullptr;
    uint32_t m_drawRecordsUsed = 0;
    uint32_t m_drawCapacity = 0;
    uint32_t m_range1[2] = {};
    uint32_t m_range2[2] = {};
    float m_bucketScale = 0.0f;  // 1 / (n - 1)
    qmgl::IMemoryAllocator* m_itemAllocator = nullptr;
    Item* m_unsorted = nullptr;
    float m_largestKey = 0.0f;
    float m_smallestKey = 0.0f;
    uint32_t m_unsortedCount = 0;
    uint32_t m_sequence = 0;
    std::vector<Item*> m_items;  // in add order, each with its bucket
    std::vector<Item*> m_order;  // by bucket, at Sort
    std::vector<uint32_t> m_bucketStarts;
    uint8_t m_blend = 0;
};

}  // namespace Graphics
