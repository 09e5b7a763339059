#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/render/layout_view.h"
#include "../pane_test_kind.h"
#include "qmgl/device/device_test_rig.h"
#include "support/scl/fake_draw_items.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayoutDisplay;
using qmgl::scl::CLayoutDrawList;
using qmgl::scl::S_DRAW_BATCH;
using testsupport::FakeKindItem;
using testsupport::FakeQuadItem;
using testsupport::FakeQuadSpec;
using testsupport::FakeRectGeometry;

// One display with one open list; buffers only with a device.
class OpenList {
public:
    explicit OpenList(qmgl::scl::S_DRAW_RING_SETUP setup, qmgl::CGraphicsDevice* device = nullptr)
    {
        display = CLayoutDisplay::Create(&heap);
        if (setup.count == 0)
            setup.count = 1;
        ok = display != nullptr && display->SetupRing(device, setup);
        if (ok) {
            list = display->AcquireForBuild();
            ok = list != nullptr && list->Open(-1);
        }
    }
    ~OpenList()
    {
        if (display != nullptr) {
            display->ReleaseBuild(false);
            qmgl::CSafeResource::Release(display);
        }
        EXPECT_EQ(heap.LiveCount(), 0);
    }

    testsupport::RecordingAllocator heap;
    CLayoutDisplay* display = nullptr;
    CLayoutDrawList* list = nullptr;
    bool ok = false;
};

qmgl::scl::S_DRAW_RING_SETUP RingSetup(uint32_t nodes = 64, uint8_t batching = 0, int32_t largest = 0)
{
    qmgl::scl::S_DRAW_RING_SETUP setup;
    setup.nodesPerList = nodes;
    setup.textureSlots = 8;
    setup.batching = batching;
    setup.largestBatch = largest;
    setup.vertexStride = batching != 0 ? 44 : 40;
    setup.vertexBytes = 0x4000;
    setup.indexBytes = 0x1000;
    return setup;
}

std::vector<S_DRAW_BATCH> Batches(const CLayoutDrawList* list)
{
    std::vector<S_DRAW_BATCH> out;
    for (uint32_t i = 0; i < list->GetBatchCount(); ++i)
        out.push_back(*list->GetBatch(i));
    return out;
}

std::string Describe(const std::vector<S_DRAW_BATCH>& batches)
{
    std::string text;
    for (const S_DRAW_BATCH& b : batches)
        text += "{" + std::to_string(b.first) + "," + std::to_string(b.count) + "}";
    return text;
}

TEST(LayoutDrawList, MaskSourcesAreLimitedToThirtyTwoAndPrimitivesNumbered)
{
    OpenList open(RingSetup(64));
    ASSERT_TRUE(open.ok);
    FakeQuadSpec maskSpec;
    maskSpec.style = qmgl::scl::kQuadMaskWriter;
    FakeQuadItem mask(maskSpec);
    FakeKindItem primitive(qmgl::scl::kDrawKindCommandList, true);
    int32_t count = 0;
    ASSERT_TRUE(open.list->AddItem(nullptr, &primitive, false, &count));
    EXPECT_EQ(primitive.number, 1);
    EXPECT_EQ(count, 1);
    for (int32_t i = 1; i < 32; ++i)
        ASSERT_TRUE(open.list->AddItem(nullptr, &mask, false, &count)) << i;
    EXPECT_EQ(count, 32);
    EXPECT_FALSE(open.list->AddItem(nullptr, &mask, false, &count));
    EXPECT_EQ(open.list->GetNodeCount(), 32u);
    // Removing a mask source frees its number for the next one.
    open.list->RemoveLastItem();
    EXPECT_EQ(open.list->GetMaskCount(), 31);
    EXPECT_TRUE(open.list->AddItem(nullptr, &mask, false, nullptr));
    // A plain quad is no mask source.
    FakeQuadItem plain;
    EXPECT_TRUE(open.list->AddItem(nullptr, &plain, false, nullptr));
}

TEST(LayoutDrawList, TexturesAreCollectedOnceAndAFullTableRefuses)
{
    qmgl::scl::S_DRAW_RING_SETUP setup = RingSetup(16);
    setup.textureSlots = 2;
    OpenList open(setup);
    ASSERT_TRUE(open.ok);
    const void* a = reinterpret_cast<const void*>(0xA0);
    const void* b = reinterpret_cast<const void*>(0xB0);
    const void* c = reinterpret_cast<const void*>(0xC0);
    FakeQuadSpec spec;
    spec.texture = a;
    FakeQuadItem first(spec);
    spec.texture = b;
    FakeQuadItem second(spec);
    spec.texture = c;
    FakeQuadItem third(spec);
    EXPECT_EQ(open.list->FindTexture(a), -1);  // empty table
    ASSERT_TRUE(open.list->AddItem(nullptr, &first, false, nullptr));
    ASSERT_TRUE(open.list->AddItem(nullptr, &first, false, nullptr));
    ASSERT_TRUE(open.list->AddItem(nullptr, &second, false, nullptr));
    EXPECT_EQ(open.list->FindTexture(a), 0);
    EXPECT_EQ(open.list->FindTexture(b), 1);
    EXPECT_EQ(open.list->FindTexture(c), -1);
    EXPECT_FALSE(open.list->HasTexture(c));
    EXPECT_FALSE(open.list->AddItem(nullptr, &third, false, nullptr));
    EXPECT_EQ(open.list->GetNodeCount(), 3u);
    EXPECT_EQ(open.list->GetTextureCount(), 2u);
}

TEST(LayoutDrawList, SnapshotsThatDoNotFitAreRefusedWithTheListUnchanged)
{
    qmgl::scl::S_DRAW_RING_SETUP setup = RingSetup(16);
    setup.snapshotBytes = 1024;
    OpenList open(setup);
    ASSERT_TRUE(open.ok);
    ASSERT_TRUE(open.list->CopiesItems());
    FakeQuadSpec spec;
    spec.snapshotSize = 100;
    FakeQuadItem item(spec);
    qmgl::scl::S_BUMP_BLOCK& bump = open.list->GetBumpBlock();
    bump.used = 1024 - 96;  // aligned: 96 bytes left
    EXPECT_FALSE(open.list->AddItem(nullptr, &item, false, nullptr));
    EXPECT_EQ(open.list->GetNodeCount(), 0u);
    EXPECT_EQ(bump.used, 1024u - 96);
    EXPECT_EQ(open.list->GetTextureCount(), 0u);
    // 100 bytes left, but the used mark 4 past a multiple of 16: aligning
    // leaves 96, so the item is refused too.
    bump.used = 1024 - 100;
    EXPECT_FALSE(open.list->AddItem(nullptr, &item, false, nullptr));
    EXPECT_EQ(bump.used, 1024u - 100);
    // With room, the snapshot replaces the item and its geometry is copied.
    bump.used = 0;
    FakeRectGeometry geometry(1);
    ASSERT_TRUE(open.list->AddItem(&geometry, &item, true, nullptr));
    const qmgl::scl::S_DRAW_LIST_NODE* node = open.list->GetNode(0);
    EXPECT_NE(node->item, &item);
    EXPECT_TRUE(static_cast<FakeQuadItem*>(node->item)->isSnapshot);
    EXPECT_NE(node->geometry, &geometry);
    EXPECT_EQ(bump.used, 112u + sizeof(FakeRectGeometry));
    // A reopened list starts its scratch memory again.
    open.list->Close();
    ASSERT_TRUE(open.list->Open(-1));
    EXPECT_EQ(bump.used, 0u);
    EXPECT_FALSE(open.list->Open(-1));  // already recording
}

TEST(LayoutDrawList, FullNodeListRefuses)
{
    OpenList open(RingSetup(2));
    ASSERT_TRUE(open.ok);
    FakeQuadItem item;
    EXPECT_TRUE(open.list->AddItem(nullptr, &item, false, nullptr));
    EXPECT_TRUE(open.list->AddItem(nullptr, &item, false, nullptr));
    EXPECT_FALSE(open.list->AddItem(nullptr, &item, false, nullptr));
    EXPECT_FALSE(open.list->AddItem(nullptr, nullptr, false, nullptr));
}

TEST(LayoutDrawList, RoomForCountsNodeSlotsAndCopies)
{
    OpenList plain(RingSetup(2));
    ASSERT_TRUE(plain.ok);
    FakeQuadItem item;
    EXPECT_TRUE(plain.list->HasRoomFor(2, 1u << 30)) << "a list that copies nothing needs no arena";
    ASSERT_TRUE(plain.list->AddItem(nullptr, &item, false, nullptr));
    EXPECT_TRUE(plain.list->HasRoomFor(1, 0));
    EXPECT_FALSE(plain.list->HasRoomFor(2, 0));

    qmgl::scl::S_DRAW_RING_SETUP setup = RingSetup(16);
    setup.snapshotBytes = 1024;
    OpenList copying(setup);
    ASSERT_TRUE(copying.ok);
    // Two items with their alignment steps: 64 bytes besides the copies.
    EXPECT_TRUE(copying.list->HasRoomFor(2, 1024 - 64));
    EXPECT_FALSE(copying.list->HasRoomFor(2, 1024 - 63));
    copying.list->GetBumpBlock().used = 1000;
    EXPECT_FALSE(copying.list->HasRoomFor(1, 0));
}

TEST(LayoutDrawList, SortByDistanceIsStableWithinTheTolerance)
{
    OpenList open(RingSetup(16));
    ASSERT_TRUE(open.ok);
    // Distances from the origin: 3, 1, 2, 1.0005 (within the tolerance of 1), none (0).
    const float z[4] = {3.0f, 1.0f, 2.0f, 1.0005f};
    Math::Matrix44 matrices[4] = {};
    std::vector<FakeQuadItem> items;
    items.reserve(5);
    for (int i = 0; i < 4; ++i) {
        matrices[i].r[3] = Math::Vector4{0.0f, 0.0f, z[i], 1.0f};
        FakeQuadSpec spec;
        spec.matrix = &matrices[i];
        spec.extra = i;
        items.emplace_back(spec);
    }
    FakeQuadSpec none;
    none.extra = 4;
    items.emplace_back(none);
    for (FakeQuadItem& item : items)
        ASSERT_TRUE(open.list->AddItem(nullptr, &item, false, nullptr));
    auto order = [&] {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < open.list->GetNodeCount(); ++i)
            out.push_back(static_cast<const FakeQuadItem*>(open.list->GetNode(i)->item)->spec.extra);
        return out;
    };
    const Math::Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(open.list->SortByDistance(origin, false));
    EXPECT_EQ(order(), (std::vector<int32_t>{4, 1, 3, 2, 0})) << "nearest first; 1 and 1.0005 keep their order";
    ASSERT_TRUE(open.list->SortByDistance(origin, true));
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 2, 1, 3, 4})) << "farthest first, ties still in order";
    open.list->Close();
    EXPECT_FALSE(open.list->SortByDistance(origin, false)) << "only while recording";
    open.list->Open(-1);
}

// Items of a case: 'q' plain quad, 't' quad of another texture, 'b' quad of
// another blend, 'm' kind-4 marker, 's' quad of the text-box style, 'x'
// kind 6 (never in a record), 'k' another mask number.
struct BatchCase {
    const char* name;
    const char* items;
    int32_t largest;
    std::vector<S_DRAW_BATCH> expected;
};

TEST(LayoutDrawList, CloseGroupsCompatibleQuadsIntoBatches)
{
    const BatchCase cases[] = {
        {"five quads, largest 4", "qqqqq", 4, {{0, 4}, {4, 1}}},
        {"texture change", "qqtt", 8, {{0, 2}, {2, 2}}},
        {"blend change", "qbq", 8, {{0, 1}, {1, 1}, {2, 1}}},
        {"marker splits", "qqmqq", 8, {{0, 2}, {2, 1}, {3, 2}}},
        {"text box alone", "qsq", 8, {{0, 1}, {1, 1}, {2, 1}}},
        {"kind 6 has no record", "qxq", 8, {{0, 1}, {2, 1}}},
        {"mask number differs", "qk", 8, {{0, 1}, {1, 1}}},
        {"empty list", "", 8, {{0, 0}}},
        {"largest 0 acts as 1", "qq", 0, {{0, 1}, {1, 1}}},
    };
    const void* other = reinterpret_cast<const void*>(0x2000);
    FakeQuadSpec spec;
    FakeQuadItem quad(spec);
    spec.texture = other;
    FakeQuadItem otherTexture(spec);
    spec = {};
    spec.blendWord = 7;
    FakeQuadItem otherBlend(spec);
    spec = {};
    spec.style = qmgl::scl::kQuadText;
    FakeQuadItem textBox(spec);
    spec = {};
    spec.mask = 3;
    FakeQuadItem masked(spec);
    FakeKindItem marker(qmgl::scl::kDrawKindPlaceholder);
    FakeKindItem primitive(qmgl::scl::kDrawKindCommandList);
    for (const BatchCase& c : cases) {
        OpenList open(RingSetup(64, 1, c.largest));
        ASSERT_TRUE(open.ok) << c.name;
        for (const char* p = c.items; *p != 0; ++p) {
            qmgl::scl::IDrawItem* item = *p == 'q'   ? static_cast<qmgl::scl::IDrawItem*>(&quad)
                                         : *p == 't' ? &otherTexture
                                         : *p == 'b' ? &otherBlend
                                         : *p == 'm' ? static_cast<qmgl::scl::IDrawItem*>(&marker)
                                         : *p == 's' ? &textBox
                                         : *p == 'x' ? static_cast<qmgl::scl::IDrawItem*>(&primitive)
                                                     : &masked;
            ASSERT_TRUE(open.list->AddItem(nullptr, item, false, nullptr)) << c.name;
        }
        open.list->Close();
        EXPECT_FALSE(open.list->IsRecording());
        EXPECT_EQ(Describe(Batches(open.list)), Describe(c.expected)) << c.name;
    }
}

TEST(LayoutDrawList, LargestBatchIsClampedToWhatEightBitsHold)
{
    OpenList open(RingSetup(300, 1, 1000));
    ASSERT_TRUE(open.ok);
    FakeQuadItem quad;
    for (int32_t i = 0; i < 300; ++i)
        ASSERT_TRUE(open.list->AddItem(nullptr, &quad, false, nullptr));
    open.list->Close();
    EXPECT_EQ(Describe(Batches(open.list)), "{0,255}{255,45}");
}

TEST(LayoutDrawList, WithoutBatchingCloseWritesNoRecords)
{
    OpenList open(RingSetup(8, 0));
    ASSERT_TRUE(open.ok);
    FakeQuadItem quad;
    ASSERT_TRUE(open.list->AddItem(nullptr, &quad, false, nullptr));
    open.list->Close();
    EXPECT_EQ(open.list->GetBatchCount(), 0u);
}

// The vertex pass moves by each node's own vertices: a marker writes none
// and a text box three quads, and the quads after them still get their
// slots and alpha; the text box itself is left as written.
TEST(LayoutDrawList, VertexPassStampsSlotsAndAlphaOnTheRightVertices)
{
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice* device = rig.device;
    ASSERT_NE(device, nullptr);
    {
        OpenList open(RingSetup(16, 1, 8), device);
        ASSERT_TRUE(open.ok);
        FakeQuadSpec spec;
        FakeQuadItem opaque(spec);
        spec.alpha = 0.5f;
        FakeQuadItem half(spec);
        spec = {};
        spec.style = qmgl::scl::kQuadText;
        spec.alpha = 0.5f;
        FakeQuadItem textBox(spec);
        FakeKindItem marker(qmgl::scl::kDrawKindPlaceholder);
        FakeRectGeometry one(1);
        FakeRectGeometry three(3);
        // Nodes: q q m s(3 quads) q(half) q
        ASSERT_TRUE(open.list->AddItem(&one, &opaque, false, nullptr));
        ASSERT_TRUE(open.list->AddItem(&one, &half, false, nullptr));
        ASSERT_TRUE(open.list->AddItem(nullptr, &marker, false, nullptr));
        ASSERT_TRUE(open.list->AddItem(&three, &textBox, false, nullptr));
        ASSERT_TRUE(open.list->AddItem(&one, &half, false, nullptr));
        ASSERT_TRUE(open.list->AddItem(&one, &opaque, false, nullptr));
        open.list->Close();
        EXPECT_EQ(Describe(Batches(open.list)), "{0,2}{2,1}{3,1}{4,2}");
        ASSERT_TRUE(open.list->WriteVertices(nullptr));
        EXPECT_EQ(open.list->GetVertexCount(), 28u);  // 4 + 4 + 0 + 12 + 4 + 4
        EXPECT_EQ(open.list->GetVertexBytesWritten(), 28u * 44);
        EXPECT_EQ(open.list->GetIndexBytesWritten(), 7u * 6 * 2);
        const uint8_t* bytes = open.list->GetVertexBuffer()->Lock(0);
        ASSERT_NE(bytes, nullptr);
        struct Expect {
            int32_t firstVertex;
            int32_t vertices;
            float slot;
            uint8_t alpha;
        };
        // Text-box vertices get slot 0 and keep their own alpha.
        const Expect expected[] = {{0, 4, 0.0f, 255}, {4, 4, 1.0f, 127}, {8, 12, 0.0f, 255},
                                   {20, 4, 0.0f, 127}, {24, 4, 1.0f, 255}};
        for (const Expect& e : expected) {
            for (int32_t v = e.firstVertex; v < e.firstVertex + e.vertices; ++v) {
                float slot = -1.0f;
                std::memcpy(&slot, bytes + v * 44 + 40, sizeof(slot));
                EXPECT_EQ(slot, e.slot) << "vertex " << v;
                EXPECT_EQ(bytes[v * 44 + 39], e.alpha) << "vertex " << v;
            }
        }
        open.list->GetVertexBuffer()->Unlock();
        EXPECT_EQ(open.list->GetNode(2)->vertexCount, 0);
        EXPECT_EQ(open.list->GetNode(3)->vertexCount, 12);
    }
}

TEST(LayoutDrawList, VertexPassFailsWithoutBuffersOrRoom)
{
    OpenList noDevice(RingSetup(4, 1, 8));
    ASSERT_TRUE(noDevice.ok);
    EXPECT_FALSE(noDevice.list->WriteVertices(nullptr));

    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice* device = rig.device;
    ASSERT_NE(device, nullptr);
    {
        qmgl::scl::S_DRAW_RING_SETUP setup = RingSetup(4, 1, 8);
        setup.vertexBytes = 44 * 6;  // room for one quad, not two
        OpenList open(setup, device);
        ASSERT_TRUE(open.ok);
        FakeQuadItem quad;
        FakeRectGeometry two(2);
        ASSERT_TRUE(open.list->AddItem(&two, &quad, false, nullptr));
        open.list->Close();
        EXPECT_FALSE(open.list->WriteVertices(nullptr));
        // Both buffers were given back: they map again.
        EXPECT_NE(open.list->GetVertexBuffer()->Lock(0), nullptr);
        open.list->GetVertexBuffer()->Unlock();
    }
}

}  // namespace

namespace {

// A list answers the view it was opened for as its draw target: the view's
// pixel size and its camera's view-projection, so that blur panes drawn into
// it map themselves to pixels and submit their quad. Without a view (or for a
// view of no area) there is no target and the pane submits nothing.
TEST(LayoutDrawList, DrawTargetIsTheViewTheListWasOpenedFor)
{
    testsupport::RecordingAllocator systemHeap;
    qmgl::scl::CLayoutSystem* system = qmgl::scl::CreateLayoutSystem(nullptr, nullptr, &systemHeap, 1);
    ASSERT_NE(system, nullptr);
    system->SetView(system->GetView(0), qmgl::scl::kLayoutProjectionScreen, 640, 480);
    system->SetView(system->GetView(1), qmgl::scl::kLayoutProjectionScreen, 0, 480);
    {
        scltest::PaneRig rig;
        qmgl::scl::CBlurPane* pane = qmgl::scl::CBlurPane::Create(&rig.arena, "frost", nullptr, 200, 100, true);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->PrepareStorage(2, 4, rig.holder));
        pane->UpdateMatrixTree(nullptr, false);

        OpenList open(RingSetup());
        ASSERT_TRUE(open.ok);
        CLayoutDrawList* list = open.list;
        qmgl::scl::S_DRAW_TARGET target;
        EXPECT_FALSE(list->GetDrawTarget(&target));  // opened without a view
        EXPECT_TRUE(pane->Draw(list, false));
        EXPECT_EQ(list->GetNodeCount(), 0u);

        list->Close();
        ASSERT_TRUE(list->Open(0));
        ASSERT_TRUE(list->GetDrawTarget(&target));
        EXPECT_EQ(target.target, nullptr);
        EXPECT_EQ(target.width, 640);
        EXPECT_EQ(target.height, 480);
        EXPECT_EQ(std::memcmp(&target.viewProjection, &system->GetView(0)->camera.viewProjection,
                              sizeof(target.viewProjection)),
                  0);
        EXPECT_TRUE(pane->Draw(list, false));
        ASSERT_EQ(list->GetNodeCount(), 1u);
        EXPECT_EQ(list->GetNode(0)->item, pane->GetBlurItem());
        // The screen projection puts the pane's origin corner at the centre.
        const qmgl::scl::S_PIXEL_RECT& rect = pane->GetPixelRect();
        EXPECT_EQ(rect.right - rect.left, 200);
        EXPECT_EQ(rect.bottom - rect.top, 100);

        list->Close();
        ASSERT_TRUE(list->Open(1));
        EXPECT_FALSE(list->GetDrawTarget(&target));  // a view of no width
        list->Close();
        pane->ReleaseReference();
    }
    system->ReleaseReference();
    EXPECT_EQ(systemHeap.LiveCount(), 0);
}

}  // namespace
