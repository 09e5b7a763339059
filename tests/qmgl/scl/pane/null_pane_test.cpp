#include "qmgl/scl/pane/null_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "../pane_test_kind.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_factory.h"

namespace {

using qmgl::scl::CNullPane;
using qmgl::scl::CPane;

// A child that answers a fixed DrawTree result and counts its visits.
class ProbePane final : public CPane {
public:
    ProbePane(const qmgl::scl::LayoutArena& arena, const qmgl::scl::S_PANE_BLOCK& block, bool result)
        : CPane(arena, block.source, block.name, block.text, 1, block.world, block.local, true, 0, nullptr),
          m_result(result)
    {
    }
    static ProbePane* Make(qmgl::scl::LayoutArena* arena, bool result)
    {
        qmgl::scl::S_PANE_BLOCK block{};
        if (!qmgl::scl::AllocatePaneBlock(arena, sizeof(ProbePane), "probe", nullptr, &block))
            return nullptr;
        auto* pane = new (block.object) ProbePane(*arena, block, result);
        pane->SetFlags(qmgl::scl::kPaneSelfOwned, true);
        pane->SetReferenceCount(1);
        return pane;
    }
    bool DrawTree(qmgl::scl::CLayoutRenderer* /*context*/, bool /*flag*/) override
    {
        ++visits;
        return m_result;
    }
    int32_t GetTexCoordVertexCount() const override { return 4; }
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }

    int32_t visits = 0;

private:
    bool m_result;
};

TEST(NullPane, CreatesOneBlockWithItsRenderState)
{
    scltest::PaneRig rig;
    CNullPane* pane = CNullPane::Create(&rig.arena, "anchor", "hello", 64, 32, true);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(rig.heap.LiveCount(), 2);  // the holder and the pane's one block
    EXPECT_EQ(pane->GetReferenceCount(), 1);
    EXPECT_EQ(pane->GetKindCode(), 0);
    EXPECT_STREQ(pane->GetName(), "anchor");
    EXPECT_STREQ(pane->GetText(), "hello");
    EXPECT_EQ(pane->GetWidth(), 64);
    EXPECT_EQ(pane->GetHeight(), 32);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneSelfOwned, 0u);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneDynamicStorage, 0u);

    const uint8_t expected[7] = {0x00, 0x44, 0x55, 0x00, 7, 0, 255};
    ASSERT_NE(pane->GetRenderState(0), nullptr);
    EXPECT_EQ(std::memcmp(pane->GetRenderState(0), expected, sizeof(expected)), 0);
    EXPECT_EQ(pane->GetRenderState(1), nullptr);
    EXPECT_EQ(pane->GetTexCoordVertexCount(), 4);
    EXPECT_EQ(pane->GetQuadCount(), 0);
    EXPECT_EQ(pane->GetVertexBytes(), 0u);
    EXPECT_EQ(pane->GetDrawRecordBytes(), 0u);
    EXPECT_EQ(pane->GetCacheBytes(), 0u);

    // A 5-character user string adds itself and its terminator.
    EXPECT_EQ(CNullPane::GetAllocationSize("anchor", "hello") - CNullPane::GetAllocationSize("anchor", nullptr), 6u);
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(NullPane, TakesTransformSizeAlphaAndVisibilityCurvesOnly)
{
    scltest::PaneRig rig;
    CNullPane* pane = CNullPane::Create(&rig.arena, "n", nullptr, 0, 0, false);
    for (int32_t group = 0; group <= 10; ++group) {
        SCOPED_TRACE(group);
        const bool taken = group == 0 || group == 1 || group == 2 || group == 6;
        EXPECT_EQ(pane->HasAnimationTarget(0, group), taken);
    }
    pane->ReleaseReference();
}

TEST(NullPane, DrawTreeStopsAtTheFirstChildThatAnswersFalse)
{
    scltest::PaneRig rig;
    CNullPane* pane = CNullPane::Create(&rig.arena, "n", nullptr, 0, 0, false);
    ASSERT_TRUE(pane->PrepareStorage(3, 0, rig.holder));
    ProbePane* children[3] = {ProbePane::Make(&rig.arena, true), ProbePane::Make(&rig.arena, false),
                              ProbePane::Make(&rig.arena, true)};
    for (ProbePane* child : children) {
        ASSERT_TRUE(pane->AddChild(child, false));
        child->ReleaseReference();  // the parent holds it
    }
    // Its own Draw (which marks it drawn) never stops the walk; the second child does.
    EXPECT_FALSE(pane->DrawTree(nullptr, true));
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneDrawn, 0u);
    EXPECT_EQ(children[0]->visits, 1);
    EXPECT_EQ(children[1]->visits, 1);
    EXPECT_EQ(children[2]->visits, 0);
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(NullPane, TheFactoryMakesKindZeroAndCopiesItsRenderState)
{
    scltest::PaneRig rig;
    qmgl::scl::CPaneFactory factory;
    factory.Init(nullptr, &rig.arena, nullptr, 1);
    CPane* pane = qmgl::scl::CreatePaneByKind(&factory, 0, "made", nullptr,
                                              qmgl::scl::S_PANE_CREATE_PARAMS::FromSize(8, 9), false);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetWidth(), 8);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneFactoryMode, 0u);
    EXPECT_EQ(pane->GetFlags() & qmgl::scl::kPaneDynamicStorage, 0u);
    static_cast<CNullPane*>(pane)->GetRenderState(0)->alpha = 40;
    ASSERT_TRUE(pane->PrepareStorage(0, 0, rig.holder));
    CPane* copy = factory.DuplicatePane(rig.holder, pane, nullptr, "copy", false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CNullPane*>(copy)->GetRenderState(0)->alpha, 40);
    copy->ReleaseReference();
    pane->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
