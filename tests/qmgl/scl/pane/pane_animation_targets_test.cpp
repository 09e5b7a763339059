#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/layout.h"

namespace {

using qmgl::scl::CAnimationCurve;
using qmgl::scl::CPane;

// A kind with every per-material record the animation targets write, for
// materials 0 and 1; it accepts every category for targets 0 and 1.
class RecordPane final : public CPane {
public:
    RecordPane(const qmgl::scl::LayoutArena& arena, const qmgl::scl::S_PANE_BLOCK& block)
        : CPane(arena, block.source, block.name, block.text, scltest::kTestKind, block.world, block.local, true, 2,
                nullptr)
    {
    }
    static RecordPane* Make(qmgl::scl::LayoutArena* arena, qmgl::scl::CAllocatorHolder* holder)
    {
        qmgl::scl::S_PANE_BLOCK block{};
        if (!qmgl::scl::AllocatePaneBlock(arena, sizeof(RecordPane), "records", nullptr, &block))
            return nullptr;
        auto* pane = new (block.object) RecordPane(*arena, block);
        pane->SetFlags(qmgl::scl::kPaneSelfOwned | qmgl::scl::kPaneDynamicStorage, true);
        pane->SetReferenceCount(1);
        pane->PrepareStorage(0, 8, holder);
        return pane;
    }

    int32_t GetTexCoordVertexCount() const override { return 4; }
    qmgl::scl::SShaderParameters* GetColorPairRecord(int32_t m) override { return m < 2 ? &pair[m] : nullptr; }
    qmgl::scl::SRenderState* GetAlphaRecord(int32_t m) override { return m < 2 ? &state[m] : nullptr; }
    uint32_t* GetColorSetRecord(int32_t m) override { return m == 0 ? colourSet : nullptr; }
    float* GetFloatPairRecord(int32_t m) override { return m < 2 ? floatPair[m] : nullptr; }
    float* GetScalarRecord(int32_t m) override { return m < 2 ? &scalar[m] : nullptr; }
    void* GetKindRecord(int32_t slot, int32_t m) override
    {
        if (m >= 2)
            return nullptr;
        return slot == 28 ? effect[m] : slot == 30 ? filter[m] : nullptr;
    }
    void OnColorChanged() override { ++colourChanges; }
    bool HasAnimationTarget(int32_t target, int32_t /*category*/) const override { return target == 0 || target == 1; }
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }

    qmgl::scl::SShaderParameters pair[2] = {};
    qmgl::scl::SRenderState state[2];
    uint32_t colourSet[4] = {};
    float floatPair[2][2] = {};
    float scalar[2] = {};
    uint32_t effect[2][2] = {};
    uint32_t filter[2][2] = {};
    int32_t colourChanges = 0;
};

float SecondField(const uint32_t record[2])
{
    float value = 0.0f;
    std::memcpy(&value, &record[1], sizeof(value));
    return value;
}

uint8_t Channel(uint32_t colour, int32_t channel)
{
    return static_cast<uint8_t>(colour >> (8 * channel));
}

TEST(PaneAnimationTargets, KindRecordsReceiveTheirValues)
{
    scltest::PaneRig rig;
    RecordPane* pane = RecordPane::Make(&rig.arena, rig.holder);
    ASSERT_NE(pane, nullptr);
    struct Case {
        int32_t property;
        double value;
        int32_t target;
    };
    const Case cases[] = {
        {12, 0.5, 1}, {15, 1.0, 1}, {16, 0.2, 0}, {19, 1.5, 1}, {57, 7.25, 1}, {55, -3.5, 1}, {56, 2.0, 0},
        {58, 0.5, 1}, {73, 1.0, 0}, {74, 4.5, 1}, {75, -1.0, 0}, {76, 0.125, 1},
    };
    for (const Case& c : cases) {
        const int32_t category = qmgl::scl::GetPropertyCategory(c.property);
        pane->ApplyAnimatedValue(c.target, category, c.property, c.value);
    }
    EXPECT_EQ(Channel(pane->pair[1].colours[0], 0), 127);
    EXPECT_EQ(Channel(pane->pair[1].colours[0], 3), 255);
    EXPECT_EQ(Channel(pane->pair[0].colours[1], 0), 51);
    EXPECT_EQ(Channel(pane->pair[1].colours[1], 3), 255);
    EXPECT_EQ(pane->pair[0].colours[0], 0u);  // other target untouched
    EXPECT_FLOAT_EQ(pane->scalar[1], 7.25f);
    EXPECT_FLOAT_EQ(pane->floatPair[1][0], -3.5f);
    EXPECT_FLOAT_EQ(pane->floatPair[0][1], 2.0f);
    // The colour set is the pane's own: the target does not pick it.
    EXPECT_EQ(Channel(pane->colourSet[0], 0), 127);
    EXPECT_EQ(Channel(pane->colourSet[3], 3), 255);
    EXPECT_EQ(pane->colourChanges, 2);
    EXPECT_FLOAT_EQ(SecondField(pane->effect[1]), 4.5f);
    EXPECT_EQ(pane->effect[1][0], 0u);
    EXPECT_FLOAT_EQ(SecondField(pane->filter[0]), -1.0f);
    EXPECT_FLOAT_EQ(pane->pair[1].value, 0.125f);
    // A target without records is ignored.
    pane->ApplyAnimatedValue(5, 2, 12, 1.0);
    pane->ReleaseReference();
}

CAnimationCurve* PaneAnimationTargetsConstant(qmgl::scl::LayoutArena* arena, qmgl::scl::CAllocatorHolder* holder, float value)
{
    CAnimationCurve* curve = CAnimationCurve::Create(arena, true);
    curve->ReserveKeys(holder, 1);
    qmgl::scl::S_ANIMATION_KEY key{};
    key.outValue = value;
    key.inValue = value;
    key.kind = qmgl::scl::kSegmentLinear;
    curve->Add(key);
    curve->SetLimits(-1000, 1000);
    return curve;
}

TEST(PaneAnimationTargets, CopyBindingsSharesOrClones)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    // No extra room: curves cloned for the layout come from the heap, where
    // a failure can be scripted.
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 0, true);
    ASSERT_TRUE(layout->ReserveStorage(holder, 0, 2, 0, 0));
    RecordPane* from = RecordPane::Make(layout->GetObjectAllocator(), holder);
    RecordPane* to = RecordPane::Make(layout->GetObjectAllocator(), holder);
    ASSERT_TRUE(layout->AddPane(from));
    ASSERT_TRUE(layout->AddPane(to));
    CAnimationCurve* alpha = PaneAnimationTargetsConstant(layout->GetObjectAllocator(), holder, 0.5f);
    CAnimationCurve* scalar = PaneAnimationTargetsConstant(layout->GetObjectAllocator(), holder, 3.0f);
    CAnimationCurve* other = PaneAnimationTargetsConstant(layout->GetObjectAllocator(), holder, 1.0f);
    ASSERT_TRUE(from->SetBinding(0, 10, alpha));
    ASSERT_TRUE(from->SetBinding(0, 57, scalar));
    ASSERT_TRUE(from->SetBinding(1, 57, other));  // another target: not copied

    // Share: the same curves, one count more each.
    EXPECT_TRUE(to->CopyBindings(*from, false, true, 0));
    EXPECT_EQ(to->GetTrackCount(), 2u);
    EXPECT_EQ(to->FindBinding(0, 10)->curve, alpha);
    EXPECT_EQ(alpha->GetReferenceCount(), 2);
    EXPECT_EQ(to->FindBinding(1, 57), nullptr);
    // Without replace nothing more happens.
    EXPECT_FALSE(to->CopyBindings(*from, false, false, 0));
    EXPECT_EQ(to->FindBinding(0, 10)->curve, alpha);

    // Clone: new curves with the same keys; the shared ones are released.
    EXPECT_TRUE(to->CopyBindings(*from, true, false, 0));
    const CAnimationCurve* cloned = to->FindBinding(0, 57)->curve;
    EXPECT_NE(cloned, scalar);
    EXPECT_DOUBLE_EQ(cloned->Sample(0.0), 3.0);
    EXPECT_EQ(alpha->GetReferenceCount(), 1);

    heap.FailNext(8);
    EXPECT_FALSE(to->CopyBindings(*from, true, false, 0));
    heap.FailNext(0);

    from->ReleaseReference();
    to->ReleaseReference();
    layout->ReleaseReference();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
