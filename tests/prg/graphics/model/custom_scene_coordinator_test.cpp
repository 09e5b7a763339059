// The scene coordinator: depth buckets, placement by shader slot in two
// ranges, unsorted keys, capacity and bucket-count limits, and the draw's
// state commands.
#include "graphics/model/custom_scene_coordinator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/model_object.h"
#include "support/device/display_list_decoder.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::CoordinatorArguments;
using Graphics::CustomPrimitive;
using Graphics::CustomPrimitiveSet;
using Graphics::CustomSceneCoordinator;
using Graphics::PrimitiveEntry;

// Model "pointers" name their part set: 1 one first-range part, 2 one
// second-range part, 3 a first- and a second-range part, 4 a part at slot
// offset 600 (outside the table).
const CustomPrimitive kFirst[] = {{0, 0, 0, nullptr}};
const CustomPrimitive kSecond[] = {{0, 0, 1, nullptr}};
const CustomPrimitive kBoth[] = {{0, 0, 0, nullptr}, {0, 0, 1, nullptr}};
const CustomPrimitive kOutside[] = {{600, 0, 0, nullptr}};

// The coordinator reads each model's palette description when it adds it.
qmgl::CModelObject g_models[5];

qmgl::CModelObject* Model(uintptr_t set)
{
    return &g_models[set];
}

CustomPrimitiveSet Parts(const qmgl::CModelObject* model, uint8_t /*kind*/, uint8_t /*index*/)
{
    switch (model - g_models) {
    case 1: return {kFirst, 1};
    case 2: return {kSecond, 1};
    case 3: return {kBoth, 2};
    case 4: return {kOutside, 1};
    default: return {};
    }
}

struct CoordinatorRig {
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator items;
    CustomSceneCoordinator coordinator{nullptr, nullptr};
    explicit CoordinatorRig(uint32_t buckets = 64, uint32_t capacity = 1024, uint32_t records = 1024)
    {
        Graphics::SetPrimitiveSetSource(&Parts);
        EXPECT_EQ(coordinator.Begin(&allocator, buckets, capacity, records), 1);
        coordinator.Reset(&items);
    }
    ~CoordinatorRig()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        EXPECT_EQ(items.LiveCount(), 0);
    }
    CoordinatorArguments Slot(uint16_t slot) const
    {
        CoordinatorArguments arguments;
        arguments.slotOffset = slot;
        return arguments;
    }
    std::vector<std::pair<int, float>> Range(uint32_t first, uint32_t count) const
    {
        std::vector<std::pair<int, float>> out;
        for (uint32_t i = first; i < first + count; ++i) {
            const PrimitiveEntry& e = coordinator.GetPrimitives()[i];
            out.emplace_back(e.draw->arguments.slotOffset + e.primitive->slotOffset, e.draw->key);
        }
        return out;
    }
};

TEST(CustomSceneCoordinator, RandomItemsComeOutInSlotThenDepthOrder)
{
    CoordinatorRig rig(256, 20000, 10000);
    std::mt19937 random(119);
    std::uniform_real_distribution<float> depth(0.0f, 1.0f);
    std::vector<std::pair<int, float>> first;
    std::vector<std::pair<int, float>> second;
    for (int i = 0; i < 10000; ++i) {
        const uint16_t slot = static_cast<uint16_t>(random() % 512);
        const float d = depth(random);
        const uint16_t mode = static_cast<uint16_t>(random() % 3);
        ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(3), d, 0, mode, rig.Slot(slot)));
        // Mode 0 splits the two parts; 1 sends both to the second range, 2 both to the first.
        const int toFirst = mode == 0 ? 1 : mode == 2 ? 2 : 0;
        for (int k = 0; k < toFirst; ++k)
            first.emplace_back(slot, d);
        for (int k = 0; k < 2 - toFirst; ++k)
            second.emplace_back(slot, d);
    }
    ASSERT_EQ(rig.coordinator.GetFirstTotal(), first.size());
    ASSERT_EQ(rig.coordinator.GetSecondTotal(), second.size());
    rig.coordinator.Sort(nullptr, false, false);
    std::stable_sort(first.begin(), first.end());
    std::stable_sort(second.begin(), second.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    EXPECT_EQ(rig.Range(0, rig.coordinator.GetFirstTotal()), first);
    EXPECT_EQ(rig.Range(rig.coordinator.GetFirstTotal(), rig.coordinator.GetSecondTotal()), second);
}

TEST(CustomSceneCoordinator, DepthsPickTheirBucketAndStrayDepthsTheNearestEnd)
{
    CoordinatorRig rig(2);
    for (float d : {0.49f, 1.0f, -0.5f, 7.0f, std::nanf("")})
        ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(1), d, 0, 0, rig.Slot(0)));
    ASSERT_TRUE(rig.coordinator.AddAtBucket(Model(1), 9, 0, 0, rig.Slot(0)));
    uint32_t lengths[2] = {};
    rig.coordinator.Sort(lengths, false, false);
    EXPECT_EQ(lengths[0], 3u) << "0.49, -0.5 and NaN";
    EXPECT_EQ(lengths[1], 3u) << "1.0, 7 and the clamped bucket 9";
}

TEST(CustomSceneCoordinator, UnsortedKeysAreScaledIntoTheBuckets)
{
    struct Case {
        const char* name;
        std::vector<float> keys;
        std::vector<uint32_t> lengths;
    } cases[] = {
        {"spread keys", {2.0f, 4.0f, 6.0f}, {1, 1, 0, 1}},
        // Equal keys are divided by the largest key: all land at 0.
        {"equal keys", {0.5f, 0.5f, 0.5f}, {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CoordinatorRig rig(4);
        for (float key : c.keys)
            ASSERT_TRUE(rig.coordinator.AddUnsorted(Model(1), key, 0, 0, rig.Slot(0)));
        std::vector<uint32_t> lengths(4);
        rig.coordinator.Sort(lengths.data(), false, true);
        EXPECT_EQ(lengths, c.lengths) << c.name;
    }
}

TEST(CustomSceneCoordinator, ModesDecideTheRangesAndOneRunKeepsDepthOrder)
{
    CoordinatorRig rig;
    ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(1), 0.5f, 0, Graphics::kAllSecondRange, rig.Slot(3)));
    EXPECT_EQ(rig.coordinator.GetFirstTotal(), 0u) << "mode 1 adds nothing to range 1";
    EXPECT_EQ(rig.coordinator.GetSecondTotal(), 1u);
    ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(2), 0.2f, 0, Graphics::kAllFirstRange, rig.Slot(3)));
    EXPECT_EQ(rig.coordinator.GetFirstTotal(), 1u);
    // Two translucent parts of different shaders: one run, far first.
    ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(2), 0.9f, 0, 0, rig.Slot(1)));
    rig.coordinator.Sort(nullptr, true, false);
    EXPECT_EQ(rig.Range(1, 2), (std::vector<std::pair<int, float>>{{1, 0.9f}, {3, 0.5f}}));
}

TEST(CustomSceneCoordinator, LimitsRefuseWhatWouldNotFit)
{
    testsupport::RecordingAllocator allocator;
    CustomSceneCoordinator lone(nullptr, nullptr);
    EXPECT_EQ(lone.Begin(&allocator, 1, 16, 16), 0) << "one bucket";
    EXPECT_EQ(allocator.LiveCount(), 0);

    CoordinatorRig rig(8, 3, 1);
    EXPECT_TRUE(rig.coordinator.AddAtDepth(Model(3), 0.1f, 0, 0, rig.Slot(0)));
    EXPECT_FALSE(rig.coordinator.AddAtDepth(Model(3), 0.2f, 0, 0, rig.Slot(0))) << "4 parts in 3 entries";
    EXPECT_TRUE(rig.coordinator.AddAtDepth(Model(1), 0.3f, 0, 0, rig.Slot(0)));
    // A part past the slot table is left out.
    EXPECT_TRUE(rig.coordinator.AddAtDepth(Model(4), 0.3f, 0, 0, rig.Slot(0)));
    EXPECT_EQ(rig.coordinator.GetFirstTotal() + rig.coordinator.GetSecondTotal(), 3u);
    EXPECT_EQ(rig.coordinator.GetItemCount(), 3);
    rig.coordinator.Sort(nullptr, false, false);
    // One draw record: the second item's parts are placed without one.
    EXPECT_NE(rig.coordinator.GetPrimitives()[0].draw, nullptr);
    EXPECT_EQ(rig.coordinator.GetPrimitives()[1].draw, nullptr);
    EXPECT_EQ(rig.coordinator.GetItemCount(), -1);
}

struct DrawnRun {
    uint32_t count;
    int32_t passFlag;
    int32_t passKind;
};
std::vector<DrawnRun> g_drawn;
void RecordDraw(qmgl::CDrawContext*, const PrimitiveEntry*, uint32_t count, const Graphics::CoordinatorDrawState& state,
                bool)
{
    g_drawn.push_back({count, state.drawState.phase, state.selector});
}

TEST(CustomSceneCoordinator, EmptyRangesRecordNoStateAndFullOnesDrawInOrder)
{
    devicetest::DeviceRig device;
    ASSERT_TRUE(device.device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
    device.device->ResetRenderState();
    qmgl::CDrawContext* context = qmgl::CDrawContext::Create(device.device, &device.allocator);
    ASSERT_NE(context, nullptr);
    Graphics::SetDrawItemsFunction(&RecordDraw);
    g_drawn.clear();
    {
        CoordinatorRig rig;
        rig.coordinator.Sort(nullptr, false, false);
        const uint32_t* from = device.device->GetWritePosition();
        rig.coordinator.Draw(context);
        EXPECT_EQ(device.device->GetWritePosition(), from);
        EXPECT_TRUE(g_drawn.empty());

        rig.coordinator.Reset(&rig.items);
        ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(3), 0.5f, 0, 0, rig.Slot(0)));
        ASSERT_TRUE(rig.coordinator.AddAtDepth(Model(1), 0.5f, 0, 0, rig.Slot(0)));
        rig.coordinator.Sort(nullptr, false, false);
        rig.coordinator.DrawPass(context, 3);
        ASSERT_EQ(g_drawn.size(), 2u);
        EXPECT_EQ(g_drawn[0].count, 2u);
        EXPECT_EQ(g_drawn[0].passFlag, 0);
        EXPECT_EQ(g_drawn[0].passKind, 3);
        EXPECT_EQ(g_drawn[1].count, 1u);
        EXPECT_EQ(g_drawn[1].passFlag, 1);
        EXPECT_TRUE(device.device->IsAlphaTestEnabled() == false);
    }
    Graphics::SetDrawItemsFunction(nullptr);
    context->ReleaseReference();
}

}  // namespace

namespace {

TEST(CustomSceneCoordinator, DrawRecordsCarryTheModelsPaletteAsItWasAtTheAdd)
{
    CoordinatorRig rig;
    qmgl::CModelObject& model = g_models[1];
    Math::Vector4 palette[12];
    const uint8_t values[8] = {};
    model.SetPalette(palette, 12);
    model.m_flags[2] = 1;  // the palette mode: the previous frame's rows follow
    model.m_motionFlags = 1;
    model.m_paletteLength = 2;
    model.m_instanceValues = values;
    model.m_instanceValueBytes = sizeof(values);
    struct Case {
        uint8_t switches[2];
        uint8_t rowsPerBone;
    } cases[] = {{{0, 0}, 3}, {{1, 0}, 3}, {{0, 1}, 3}, {{1, 1}, 6}};
    for (const Case& c : cases) {
        model.m_motionSwitches[0] = c.switches[0];
        model.m_motionSwitches[1] = c.switches[1];
        const Graphics::CoordinatorDrawRecord record = Graphics::ModelDrawRecord(&model, rig.Slot(4), 0.25f);
        EXPECT_EQ(record.rowsPerBone, c.rowsPerBone) << int{c.switches[0]} << int{c.switches[1]};
        EXPECT_EQ(record.skinned, c.switches[0]) << "the first switch";
    }
    // Through the coordinator: the record of the drawn part, with the key
    // Sort gave it, still holds the palette after the model changed.
    ASSERT_TRUE(rig.coordinator.AddUnsorted(&model, 7.0f, 0, 0, rig.Slot(4)));
    model.SetPalette(nullptr, 0);
    rig.coordinator.Sort(nullptr, false, false);
    ASSERT_EQ(rig.coordinator.GetFirstTotal(), 1u);
    const Graphics::CoordinatorDrawRecord& drawn = *rig.coordinator.GetPrimitives()[0].draw;
    EXPECT_EQ(drawn.model, &model);
    EXPECT_EQ(drawn.arguments.slotOffset, 4);
    EXPECT_EQ(drawn.key, 7.0f);
    EXPECT_EQ(drawn.palette, &palette[0].x);
    EXPECT_EQ(drawn.paletteRows, 12u);
    EXPECT_EQ(drawn.rowsPerBone, 6);
    EXPECT_EQ(drawn.skinned, 1);
    EXPECT_EQ(drawn.motionKind, 1);
    EXPECT_EQ(drawn.motionFlags, 1);
    EXPECT_EQ(drawn.paletteLength, 2u);
    EXPECT_EQ(drawn.instanceValues, values);
    EXPECT_EQ(drawn.instanceValueBytes, sizeof(values));
    EXPECT_EQ(Graphics::ModelDrawRecord(&model, rig.Slot(0), 0).palette, nullptr) << "a model without palette";
    // The shared model back as the other cases expect it.
    model.m_flags[2] = model.m_motionFlags = model.m_motionSwitches[0] = model.m_motionSwitches[1] = 0;
    model.m_paletteLength = model.m_instanceValueBytes = 0;
    model.m_instanceValues = nullptr;
}

}  // namespace
