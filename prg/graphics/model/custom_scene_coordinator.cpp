// The game's scene coordinator: depth buckets, placement by shader slot
// and the two-range draw.
#include "graphics/model/custom_scene_coordinator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/model/model_submission.h"
#include "graphics/frame/render_state.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/model_object.h"

namespace Graphics {
namespace {

// The block's allocation tag: model data.
constexpr qmgl::S_ALLOCATION_TAG kCoordinatorBlockTag{7, 0};
// Unsorted keys closer together than this are scaled by the largest key.
constexpr float kCoordinatorKeySpread = 1.1920929e-5f;
// The smallest positive normal float: the largest key of an empty chain.
constexpr float kCoordinatorNoLargestKey = FLT_MIN;

PrimitiveSetSource g_primitiveSetSource = nullptr;
DrawItemsFunction g_drawItems = &DrawItems;

// The slot a part of an item draws with; -1 outside the slot table.
int32_t CoordinatorSlot(const CoordinatorArguments& arguments, const CustomPrimitive& primitive)
{
    const int32_t slot = static_cast<int32_t>(arguments.slotOffset) + primitive.slotOffset;
    return slot >= 0 && slot < static_cast<int32_t>(kCoordinatorSlots) ? slot : -1;
}

// The column of the model's sets in its model data: its index byte.
uint8_t ModelIndexByte(const qmgl::CModelObject* model)
{
    return static_cast<uint8_t>(model->skeletonIndex & 0xFF);
}

bool InSecondRange(uint16_t mode, const CustomPrimitive& primitive)
{
    if (mode == kAllSecondRange)
        return true;
    if (mode == kAllFirstRange)
        return false;
    return primitive.secondRange != 0;
}

// The bucket of a key in 0..1; keys outside (and NaN) go to the nearest end.
uint32_t BucketOf(float key, uint32_t buckets)
{
    const float position = static_cast<float>(buckets - 1) * key;
    if (!(position > 0.0f))
        return 0;
    if (position >= static_cast<float>(buckets - 1))
        return buckets - 1;
    return static_cast<uint32_t>(position);
}

}  // namespace

struct CustomSceneCoordinator::Item {
    qmgl::CModelObject* model = nullptr;
    float key = 0.0f;
    uint8_t kind = 0;
    uint16_t mode = 0;
    CoordinatorArguments arguments;
    CustomPrimitiveSet parts;
    CoordinatorDrawRecord record;  // as the model was at the add
    Item* next = nullptr;
    uint32_t sequence = 0;  // add order, for equal keys
    bool atBucket = false;  // added at a bucket's head
    uint32_t bucket = 0;
};

CoordinatorDrawRecord ModelDrawRecord(qmgl::CModelObject* model, const CoordinatorArguments& arguments, float key)
{
    CoordinatorDrawRecord record{model, arguments, key};
    if (model == nullptr)
        return record;
    if (model->m_palette != nullptr && model->m_paletteRowCount != 0) {
        record.palette = &model->m_palette->x;
        record.paletteRows = model->m_paletteRowCount;
    }
    const bool sixRows = model->m_motionSwitches[0] == 1 && model->m_motionSwitches[1] == 1;
    record.rowsPerBone = sixRows ? 6 : 3;
    record.skinned = model->m_motionSwitches[0];
    record.motionKind = model->m_flags[2];
    record.motionFlags = model->m_motionFlags;
    record.paletteLength = model->m_paletteLength;
    if (model->m_instanceValues != nullptr && model->m_instanceValueBytes != 0) {
        record.instanceValues = model->m_instanceValues;
        record.instanceValueBytes = model->m_instanceValueBytes;
    }
    return record;
}

void SetPrimitiveSetSource(PrimitiveSetSource source)
{
    g_primitiveSetSource = source;
}

uint32_t CountModelPrimitives(const qmgl::CModelObject* model, uint8_t kind)
{
    if (g_primitiveSetSource == nullptr || model == nullptr)
        return 0;
    const CustomPrimitiveSet parts = g_primitiveSetSource(model, kind, ModelIndexByte(model));
    return parts.primitives != nullptr ? parts.count : 0;
}

void SetDrawItemsFunction(DrawItemsFunction function)
{
    g_drawItems = function != nullptr ? function : &DrawItems;
}

CustomSceneCoordinator::CustomSceneCoordinator(Renderer* renderer, RenderFrame* frame)
    : m_renderer(renderer), m_frame(frame)
{
}

CustomSceneCoordinator::~CustomSceneCoordinator()
{
    Release();
}

void CustomSceneCoordinator::Release()
{
    if (m_blockAllocator != nullptr)
        m_blockAllocator->Free(m_buckets);
    m_blockAllocator = nullptr;
    m_buckets = nullptr;
    m_primitives = nullptr;
    m_drawRecords = nullptr;
    m_bucketCount = m_primitiveCapacity = m_drawCapacity = m_drawRecordsUsed = 0;
    m_itemCount = -1;
}

int32_t CustomSceneCoordinator::Begin(qmgl::IMemoryAllocator* allocator, uint32_t buckets,
                                      uint32_t primitiveCapacity, uint32_t drawCapacity)
{
    Release();
    // One bucket would make the depth scale 1 / 0.
    if (buckets < 2)
        return 0;
    if (allocator == nullptr)
        allocator = qmgl::GetEngineContext() != nullptr ? qmgl::GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return 0;
    const uint64_t headBytes = sizeof(Item*) * static_cast<uint64_t>(buckets);
    const uint64_t entryBytes = sizeof(PrimitiveEntry) * static_cast<uint64_t>(primitiveCapacity);
    const uint64_t recordBytes = sizeof(CoordinatorDrawRecord) * static_cast<uint64_t>(drawCapacity);
    void* block = allocator->AllocateAlignedCleared(headBytes + entryBytes + recordBytes, 16, &kCoordinatorBlockTag);
    if (block == nullptr)
        return 0;
    auto* bytes = static_cast<uint8_t*>(block);
    m_blockAllocator = allocator;
    m_buckets = static_cast<Item**>(block);
    m_bucketCount = buckets;
    m_primitives = reinterpret_cast<PrimitiveEntry*>(bytes + headBytes);
    m_primitiveCapacity = primitiveCapacity;
    m_drawRecords = reinterpret_cast<CoordinatorDrawRecord*>(bytes + headBytes + entryBytes);
    m_drawCapacity = drawCapacity;
    m_itemCount = -1;
    m_range1[0] = m_range2[0] = 0;
    m_range1[1] = m_range2[1] = primitiveCapacity;
    m_bucketScale = 1.0f / static_cast<float>(buckets - 1);
    return 1;
}

void CustomSceneCoordinator::Reset(qmgl::IMemoryAllocator* items)
{
    if (m_itemCount >= 0)
        return;
    m_itemCount = 0;
    m_sequence = 0;
    m_items.clear();
    std::memset(m_firstCounts, 0, sizeof(m_firstCounts));
    std::memset(m_secondCounts, 0, sizeof(m_secondCounts));
    m_firstTotal = m_secondTotal = 0;
    m_unsorted = nullptr;
    m_itemAllocator = items;
    m_smallestKey = FLT_MAX;
    m_largestKey = kCoordinatorNoLargestKey;
    m_unsortedCount = 0;
}

CustomSceneCoordinator::Item* CustomSceneCoordinator::MakeItem(qmgl::CModelObject* model, float key, uint8_t kind,
                                                               uint16_t mode, const CoordinatorArguments& arguments)
{
    if (m_itemCount < 0 || m_itemAllocator == nullptr || m_buckets == nullptr || model == nullptr)
        return nullptr;
    const CustomPrimitiveSet parts =
        g_primitiveSetSource != nullptr ? g_primitiveSetSource(model, kind, ModelIndexByte(model))
                                        : CustomPrimitiveSet{};
    uint64_t added = 0;
    for (uint32_t i = 0; parts.primitives != nullptr && i < parts.count; ++i)
        added += CoordinatorSlot(arguments, parts.primitives[i]) >= 0 ? 1 : 0;
    // Parts beyond the primitive array would be written past its end.
    if (m_firstTotal + m_secondTotal + added > m_primitiveCapacity)
        return nullptr;
    void* memory = m_itemAllocator->AllocateAligned(sizeof(Item), alignof(Item), nullptr);
    if (memory == nullptr)
        return nullptr;
    Item* item = new (memory)
        Item{model, key, kind, mode, arguments, parts, ModelDrawRecord(model, arguments, key), nullptr, m_sequence++,
             false, 0};
    for (uint32_t i = 0; parts.primitives != nullptr && i < parts.count; ++i) {
        const int32_t slot = CoordinatorSlot(arguments, parts.primitives[i]);
        if (slot < 0)
            continue;
        if (InSecondRange(mode, parts.primitives[i])) {
            ++m_secondCounts[slot];
            ++m_secondTotal;
        } else {
            ++m_firstCounts[slot];
            ++m_firstTotal;
        }
    }
    ++m_itemCount;
    return item;
}

void CustomSceneCoordinator::Insert(Item* item, uint32_t bucket)
{
    // Items are kept in add order with their bucket; Sort distributes them
    // once (a counting sort by bucket) and orders each bucket, which costs
    // far less than walking a bucket's list at every add.
    item->bucket = bucket;
    m_items.push_back(item);
}

void CustomSceneCoordinator::OrderBucket(Item** first, Item** last)
{
    // Items added at the bucket's head come first, the last added first;
    // then the others by ascending key, equal keys in the order they came.
    Item** byKey = std::stable_partition(first, last, [](const Item* i) { return i->atBucket; });
    std::reverse(first, byKey);
    std::sort(byKey, last, [](const Item* a, const Item* b) {
        return a->key != b->key ? a->key < b->key : a->sequence < b->sequence;
    });
}

bool CustomSceneCoordinator::AddAtBucket(qmgl::CModelObject* model, uint32_t bucket, uint8_t kind, uint16_t mode,
                                         const CoordinatorArguments& arguments)
{
    if (m_bucketCount == 0)
        return false;
    bucket = std::min(bucket, m_bucketCount - 1);
    Item* item = MakeItem(model, static_cast<float>(bucket) * m_bucketScale, kind, mode, arguments);
    if (item == nullptr)
        return false;
    item->atBucket = true;
    Insert(item, bucket);
    return true;
}

bool CustomSceneCoordinator::AddAtDepth(qmgl::CModelObject* model, float depth, uint8_t kind, uint16_t mode,
                                        const CoordinatorArguments& arguments)
{
    if (m_bucketCount == 0)
        return false;
    // A depth that is not a number orders as the nearest one.
    if (std::isnan(depth))
        depth = 0.0f;
    Item* item = MakeItem(model, depth, kind, mode, arguments);
    if (item == nullptr)
        return false;
    Insert(item, BucketOf(depth, m_bucketCount));
    return true;
}

bool CustomSceneCoordinator::AddUnsorted(qmgl::CModelObject* model, float key, uint8_t kind, uint16_t mode,
                                         const CoordinatorArguments& arguments)
{
    Item* item = MakeItem(model, key, kind, mode, arguments);
    if (item == nullptr)
        return false;
    item->next = m_unsorted;
    m_unsorted = item;
    m_smallestKey = std::min(m_smallestKey, key);
    m_largestKey = std::max(m_largestKey, key);
    ++m_unsortedCount;
    return true;
}

void CustomSceneCoordinator::Sort(uint32_t* bucketLengths, bool oneRun, bool renormalise)
{
    if (m_itemCount < 0 || m_buckets == nullptr)
        return;
    // 1. The unsorted chain into the buckets.
    const float spread = m_largestKey - m_smallestKey;
    const float divisor = std::fabs(spread) <= kCoordinatorKeySpread ? m_largestKey : spread;
    for (Item* item = m_unsorted; item != nullptr;) {
        Item* next = item->next;
        if (renormalise)
            item->key = (item->key - m_smallestKey) / divisor;
        if (std::isnan(item->key))
            item->key = 0.0f;
        item->sequence = m_sequence++;
        Insert(item, BucketOf(item->key, m_bucketCount));
        item = next;
    }
    m_unsorted = nullptr;
    m_unsortedCount = 0;
    // 2. Run positions: first-range runs forward in slot order, then the
    // second-range runs in slot order, each filled from its end.
    uint32_t forward[kCoordinatorSlots];
    int64_t backward[kCoordinatorSlots];
    uint32_t position = 0;
    for (uint32_t slot = 0; slot < kCoordinatorSlots; ++slot) {
        forward[slot] = position;
        position += m_firstCounts[slot];
    }
    int64_t end = static_cast<int64_t>(m_firstTotal);
    for (uint32_t slot = 0; slot < kCoordinatorSlots; ++slot) {
        end += m_secondCounts[slot];
        backward[slot] = end - 1;
    }
    // 3. The buckets in order, each in ascending key; every item placed
    // goes back to its allocator.
    m_drawRecordsUsed = 0;
    m_bucketStarts.assign(static_cast<size_t>(m_bucketCount) + 1, 0);
    for (const Item* item : m_items)
        ++m_bucketStarts[item->bucket + 1];
    for (uint32_t b = 0; b < m_bucketCount; ++b)
        m_bucketStarts[b + 1] += m_bucketStarts[b];
    m_order.resize(m_items.size());
    for (Item* item : m_items)
        m_order[m_bucketStarts[item->bucket]++] = item;
    m_items.clear();
    uint32_t bucketStart = 0;
    for (uint32_t b = 0; b < m_bucketCount; ++b) {
        // After the fill each start has moved to its bucket's end.
        const uint32_t bucketEnd = m_bucketStarts[b];
        Item** first = m_order.data() + bucketStart;
        Item** last = m_order.data() + bucketEnd;
        bucketStart = bucketEnd;
        // A bucket of one is in order as it is (the partition would still
        // take a buffer from the heap for it).
        if (last - first > 1)
            OrderBucket(first, last);
        if (bucketLengths != nullptr)
            bucketLengths[b] = static_cast<uint32_t>(last - first);
        for (Item** at = first; at != last; ++at) {
            Item* item = *at;
            const CoordinatorDrawRecord* draw = nullptr;
            if (m_drawRecordsUsed < m_drawCapacity) {
                CoordinatorDrawRecord* record = &m_drawRecords[m_drawRecordsUsed++];
                *record = item->record;
                record->key = item->key;  // Sort may have scaled it
                draw = record;
            }
            const CustomPrimitive* parts = item->parts.primitives;
            for (uint32_t i = 0; parts != nullptr && i < item->parts.count; ++i) {
                const int32_t slot = CoordinatorSlot(item->arguments, parts[i]);
                if (slot >= 0 && !InSecondRange(item->mode, parts[i]))
                    m_primitives[forward[slot]++] = PrimitiveEntry{&parts[i], draw};
            }
            // The item's last part first, so its parts keep their order.
            for (uint32_t i = item->parts.count; parts != nullptr && i-- > 0;) {
                const int32_t slot = CoordinatorSlot(item->arguments, parts[i]);
                if (slot < 0 || !InSecondRange(item->mode, parts[i]))
                    continue;
                int64_t& at = backward[oneRun ? kCoordinatorSlots - 1 : static_cast<uint32_t>(slot)];
                m_primitives[at--] = PrimitiveEntry{&parts[i], draw};
            }
            item->~Item();
            m_itemAllocator->Free(item);
        }
    }
    m_itemCount = -1;
}

void CustomSceneCoordinator::Draw(qmgl::CDrawContext* context)
{
    DrawPass(context, 0);
}

void CustomSceneCoordinator::DrawPass(qmgl::CDrawContext* context, int32_t passKind)
{
    if (context == nullptr || m_primitives == nullptr)
        return;
    qmgl::CGraphicsDevice* device = context->GetDevice();
    CoordinatorDrawState state;
    state.renderer = m_renderer;
    state.frame = m_frame;
    state.selector = passKind;
    const uint32_t count1 = m_firstTotal > m_range1[0] ? std::min(m_range1[1], m_firstTotal - m_range1[0]) : 0;
    if (count1 > 0) {
        SetAlphaTest(device, false);
        SetTargetBlendEnable(device, 0, m_blend != 0);
        SetDepthTest(device, true);
        state.drawState.phase = 0;
        g_drawItems(context, m_primitives + m_range1[0], count1, state, false);
    }
    const uint32_t count2 = m_secondTotal > m_range2[0] ? std::min(m_range2[1], m_secondTotal - m_range2[0]) : 0;
    if (count2 > 0) {
        SetAlphaTest(device, false);
        SetTargetBlendEnable(device, 0, true);
        SetDepthTest(device, true);
        state.drawState.phase = 1;
        g_drawItems(context, m_primitives + m_firstTotal + m_range2[0], count2, state, false);
    }
}

}  // namespace Graphics
