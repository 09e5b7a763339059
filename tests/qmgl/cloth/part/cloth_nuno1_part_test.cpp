#include "qmgl/cloth/part/cloth_nuno1_part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "../cloth_kind_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_writer.h"

namespace {

using qmgl::CClothNuno1Part;
using testsupport::G1MSheetLinkSpec;
using testsupport::G1MSpringSheetSpec;

constexpr float kClothNuno1PartDt = 1.0f / 60.0f;

// A sheet of w columns and h rows, 10 apart; the top row is fixed and
// skinned to joint 1. Column lines start at the top, row lines at the
// left end of every row.
G1MSpringSheetSpec Sheet(int w, int h)
{
    G1MSpringSheetSpec s;
    s.fixedCount = static_cast<uint32_t>(w);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int i = r * w + c;
            s.rest.push_back({10.0f * static_cast<float>(c), -10.0f * static_cast<float>(r), 0.0f, 1.0f});
            G1MSheetLinkSpec l;
            l.left = c > 0 ? i - 1 : -1;
            l.right = c + 1 < w ? i + 1 : -1;
            l.up = r > 0 ? i - w : -1;
            l.down = r + 1 < h ? i + w : -1;
            l.rightLength = c + 1 < w ? 10.0f : 0.0f;
            l.downLength = r + 1 < h ? 10.0f : 0.0f;
            s.links.push_back(l);
        }
    }
    s.skin.resize(static_cast<size_t>(w));
    for (int c = 0; c < w; ++c)
        s.columnStarts.push_back(static_cast<uint32_t>(c));
    for (int r = 0; r < h; ++r)
        s.rowStarts.push_back(static_cast<uint32_t>(r * w));
    return s;
}

G1MSpringSheetSpec StiffSheet(int w, int h)
{
    G1MSpringSheetSpec s = Sheet(w, h);
    s.rowBend = 0.5f;
    s.columnBend = 0.5f;
    s.shear = 0.5f;
    s.normalSprings = 1;
    return s;
}

std::vector<uint8_t> SheetModel(const std::vector<G1MSpringSheetSpec>& sheets)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1};
    skeleton.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{0, 1, 1}}}));
    writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({testsupport::G1MSpringSheetEntry(sheets)}));
    return writer.Build();
}

struct SpringRig : clothtest::KindRig {
    using KindRig::KindRig;
    const uint8_t* Entry(uint32_t i = 0) const
    {
        return model->GetCloth(1) + 8 + uint64_t{i} * CClothNuno1Part::kEntryBytes;
    }
    CClothNuno1Part* Create(uint32_t i = 0, bool doubleBuffering = false)
    {
        return static_cast<CClothNuno1Part*>(
            CClothNuno1Part::Create(set, Entry(i), model, &attachment, nullptr, 0, doubleBuffering));
    }
};

float ClothNuno1PartDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const Math::Vector4 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(ClothNuno1Part, SpringCountsMatchWhatTheBuildWritesOverTopologies)
{
    struct Case {
        const char* name;
        std::function<void(G1MSpringSheetSpec&)> change;
        qmgl::Nuno1SpringCounts expected;
        bool checkExpected;
    };
    const std::vector<Case> cases = {
        // Free nodes 3-8: row bends at 4 and 7, column bends at 3, 4, 5,
        // shears at 3 and 4, normal springs down from the three fixed nodes.
        {"3x3 grid", [](G1MSpringSheetSpec&) {}, {}, false},
        {"a hole", [](G1MSpringSheetSpec& s) {
             // Node 4 is cut off from its row and column neighbours.
             s.links[1].down = s.links[3].right = s.links[5].left = s.links[7].up = -1;
             s.links[4] = G1MSheetLinkSpec{};
         }, {}, false},
        {"a closed row", [](G1MSpringSheetSpec& s) {
             s.links[5].right = 3;
             s.links[3].left = 5;
             s.links[5].rightLength = 20.0f;
         }, {}, false},
        {"row ends", [](G1MSpringSheetSpec& s) {
             // The row below node 4's quad starts late: the shear corner
             // search walks right from g to a node with an up link.
             s.links[7].up = -1;
             s.links[6].right = 7;
             s.links[8].left = -1;
         }, {}, false},
        {"coincident rest nodes", [](G1MSpringSheetSpec& s) {
             s.rest[4] = s.rest[3];
             s.rest[5] = s.rest[3];
         }, {}, false},
    };
    std::vector<G1MSpringSheetSpec> sheets;
    for (const Case& c : cases) {
        G1MSpringSheetSpec s = StiffSheet(3, 3);
        c.change(s);
        sheets.push_back(s);
    }
    SpringRig rig(SheetModel(sheets));
    ASSERT_NE(rig.model, nullptr);
    for (uint32_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const qmgl::Nuno1SpringCounts counted = CClothNuno1Part::CountRecords(rig.Entry(i));
        CClothNuno1Part* part = rig.Create(i);
        ASSERT_NE(part, nullptr);
        const qmgl::Nuno1SpringCounts built = part->GetSpringCounts();
        EXPECT_EQ(built.bends, counted.bends);
        EXPECT_EQ(built.shears, counted.shears);
        EXPECT_EQ(built.normals, counted.normals);
        for (uint32_t k = 0; k < built.bends; ++k)
            EXPECT_TRUE(std::isfinite(part->GetBends()[k].k) && part->GetBends()[k].k > 0.0f);
        for (uint32_t k = 0; k < built.shears; ++k)
            EXPECT_TRUE(std::isfinite(part->GetShears()[k].k));
        if (i == 0) {
            EXPECT_EQ(built.bends, 5u);
            EXPECT_EQ(built.shears, 2u);
            EXPECT_EQ(built.normals, 3u);
            // The column bend at node 3 between 0 and 6: k = 20 x 2450 / 20^2.
            EXPECT_EQ(part->GetBends()[0].centre, 3);
            EXPECT_EQ(part->GetBends()[0].a, 0);
            EXPECT_EQ(part->GetBends()[0].b, 6);
            EXPECT_FLOAT_EQ(part->GetBends()[0].k, 20.0f * 2450.0f / 400.0f);
        }
        if (i == 4) {
            EXPECT_LT(built.bends, 5u);  // springs with a zero rest distance are skipped
        }
        part->ReleaseReference();
    }
}

TEST(ClothNuno1Part, RunsEveryDueStepAndStaysStillAtRest)
{
    G1MSpringSheetSpec still = StiffSheet(3, 3);
    still.gravityScale = 0.0f;
    still.shear = 0.0f;  // shear springs are not at rest in the rest pose
    G1MSpringSheetSpec thirty = StiffSheet(3, 3);
    thirty.rateMultiplier = 30;
    SpringRig rig(SheetModel({still, thirty}));
    CClothNuno1Part* part = rig.Create(0);
    ASSERT_NE(part, nullptr);
    for (int i = 0; i < 600; ++i)
        part->Update(kClothNuno1PartDt);
    EXPECT_EQ(part->GetSteps(), 600u);
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_LT(ClothNuno1PartDistance(part->GetPositions()[i], Math::Vector4{10.0f * (i % 3), -10.0f * (i / 3), 0, 1}), 1e-4f)
            << i;
    }
    part->ReleaseReference();

    CClothNuno1Part* slow = rig.Create(1);
    ASSERT_NE(slow, nullptr);
    slow->Update(1.0f / 30.0f);
    const uint32_t before = slow->GetSteps();
    slow->Update(0.1f);
    EXPECT_EQ(slow->GetSteps() - before, 3u);
    EXPECT_NEAR(slow->GetAccumulator(), 0.0f, 1e-6f);
    slow->ReleaseReference();
}

TEST(ClothNuno1Part, HangsWithinItsStretchLimitWithoutAllocating)
{
    G1MSpringSheetSpec s = StiffSheet(3, 4);
    s.noiseAmplitude = 0.5f;
    SpringRig rig(SheetModel({s}));
    CClothNuno1Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    part->Update(kClothNuno1PartDt);
    const int32_t allocations = rig.allocator.LiveCount() + rig.allocator.FreeCount();
    for (int i = 0; i < 1000; ++i)
        part->Update(kClothNuno1PartDt);
    EXPECT_EQ(rig.allocator.LiveCount() + rig.allocator.FreeCount(), allocations);
    const Math::Vector4* p = part->GetPositions();
    for (uint32_t i = 0; i < 12; ++i) {
        ASSERT_TRUE(std::isfinite(p[i].x) && std::isfinite(p[i].y) && std::isfinite(p[i].z)) << i;
        if (i + 3 < 12) {
            EXPECT_LE(ClothNuno1PartDistance(p[i], p[i + 3]), 10.0f * 1.2f + 1e-3f) << i;
        }
    }
    EXPECT_EQ(p[0].y, 0.0f);
    EXPECT_EQ(p[2].x, 20.0f);
    EXPECT_LT(p[9].y, -25.0f);
    part->ReleaseReference();
}

TEST(ClothNuno1Part, AnOverStretchedEdgeIsRelaidWithEveryLaterEdge)
{
    // One column under heavy gravity, no springs and no length solve: the
    // first edge stretches past the limit and the clamp lays both edges
    // at their rest length.
    G1MSpringSheetSpec s = Sheet(1, 3);
    s.rowStarts.clear();
    s.gravityScale = 100.0f;
    s.lineFactor = 0.0f;
    s.stretchLimit = 1.01f;
    s.totalDrag = s.tangentialDrag = 0.0f;
    SpringRig rig(SheetModel({s}));
    CClothNuno1Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    for (int i = 0; i < 5; ++i) {
        part->Update(kClothNuno1PartDt);
        const Math::Vector4* p = part->GetPositions();
        EXPECT_NEAR(ClothNuno1PartDistance(p[0], p[1]), 10.0f, 1e-3f) << i;
        EXPECT_NEAR(ClothNuno1PartDistance(p[1], p[2]), 10.0f, 1e-3f) << i;
    }
    part->ReleaseReference();
}

TEST(ClothNuno1Part, StepModeOneAndLongWarmUpStepsUseTheLineIntegrator)
{
    G1MSpringSheetSpec longWarmUp = StiffSheet(3, 3);
    longWarmUp.warmUpTime = 0.5f;
    longWarmUp.warmUpStep = 0.1f;  // longer than two steps of 1/60
    G1MSpringSheetSpec shortWarmUp = longWarmUp;
    shortWarmUp.warmUpStep = 0.02f;
    G1MSpringSheetSpec endless = longWarmUp;
    endless.warmUpStep = 0.0f;
    SpringRig rig(SheetModel({StiffSheet(3, 3), longWarmUp, shortWarmUp, endless}));

    CClothNuno1Part* part = rig.Create(0);
    ASSERT_NE(part, nullptr);
    part->Update(kClothNuno1PartDt);
    part->SetKindWord(1);
    const uint32_t steps = part->GetSteps();
    const float y = part->GetPositions()[7].y;
    for (int i = 0; i < 10; ++i)
        part->Update(kClothNuno1PartDt);
    EXPECT_EQ(part->GetSteps(), steps);
    EXPECT_EQ(part->GetLineCalls(), 10u);
    EXPECT_NE(part->GetPositions()[7].y, y);
    EXPECT_TRUE(std::isfinite(part->GetPositions()[7].y));
    part->SetKindWord(0);  // follows the root only
    const float held = part->GetPositions()[7].y;
    part->Update(kClothNuno1PartDt);
    EXPECT_EQ(part->GetPositions()[7].y, held);
    part->ReleaseReference();

    struct Case {
        uint32_t entry, lineCalls, steps;
    };
    // Warm-up 0.5 s: five line calls of 0.1 s, or 25 spring calls of 0.02 s
    // (one or two steps each); a step of 0 skips the warm-up.
    for (const Case c : {Case{1, 5, 1}, Case{2, 0, 31}, Case{3, 0, 1}}) {
        SCOPED_TRACE(c.entry);
        CClothNuno1Part* warm = rig.Create(c.entry);
        ASSERT_NE(warm, nullptr);
        warm->Update(kClothNuno1PartDt);
        EXPECT_EQ(warm->GetLineCalls(), c.lineCalls);
        EXPECT_EQ(warm->GetSteps(), c.steps);
        warm->ReleaseReference();
    }
}

TEST(ClothNuno1Part, DoubleBufferedUpdatesPublishThePreviousPositions)
{
    SpringRig rig(SheetModel({StiffSheet(3, 3)}));
    CClothNuno1Part* part = rig.Create(0, true);
    ASSERT_NE(part, nullptr);
    part->Update(kClothNuno1PartDt);
    const Math::Vector4* current = part->GetPositions();
    const Math::Vector4* published = part->GetPublishedPositions();
    ASSERT_NE(current, published);
    std::vector<Math::Vector4> first(current, current + 9);
    rig.attachment.joints[1] = Math::IdentityMatrix();
    rig.attachment.joints[1].r[3].x = 1.0f;
    part->Update(kClothNuno1PartDt);
    // The arrays changed places: the published one holds the last update,
    // the new one the step from it.
    EXPECT_EQ(part->GetPositions(), published);
    EXPECT_EQ(part->GetPublishedPositions(), current);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(std::memcmp(&part->GetPublishedPositions()[i], &first[i], sizeof(Math::Vector4)), 0) << i;
    EXPECT_FLOAT_EQ(part->GetPositions()[0].x, 1.0f);
    EXPECT_GT(part->GetPositions()[4].x, first[4].x);
    part->ReleaseReference();
}

TEST(ClothNuno1Part, TheDepthProfileScalesTheAccelerationsOfDeeperNodes)
{
    SpringRig rig(SheetModel({StiffSheet(3, 3)}));
    CClothNuno1Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    part->SetAccelerationScale(2.0f);
    // The build's profile (0, 1) over the three rows: depth 0, 1, 2.
    EXPECT_EQ(part->GetAccelerationScaleOf(1), 0.0f);
    EXPECT_FLOAT_EQ(part->GetAccelerationScaleOf(4), 1.0f);
    EXPECT_FLOAT_EQ(part->GetAccelerationScaleOf(7), 2.0f);
    const float profile[] = {1.0f, 0.5f, 0.25f};
    part->SetAccelerationProfile(profile, 3);
    EXPECT_FLOAT_EQ(part->GetAccelerationScaleOf(4), 1.0f);
    EXPECT_FLOAT_EQ(part->GetAccelerationScaleOf(7), 0.5f);
    // A profiled update still hangs the sheet: the top free row feels half
    // the gravity of the bottom one but the springs and lines hold both.
    part->SetAccelerationProfile(nullptr, 0);
    for (int i = 0; i < 120; ++i)
        part->Update(kClothNuno1PartDt);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_TRUE(std::isfinite(part->GetPositions()[i].y)) << i;
    EXPECT_LT(part->GetPositions()[7].y, -15.0f);
    part->ReleaseReference();
}

TEST(ClothNuno1Part, BuildRefusesEntriesThatPointOutsideTheirArrays)
{
    std::vector<G1MSpringSheetSpec> sheets;
    auto add = [&sheets](auto change) {
        G1MSpringSheetSpec s = StiffSheet(3, 3);
        change(s);
        sheets.push_back(s);
    };
    add([](G1MSpringSheetSpec& s) { s.links[3].down = 9; });
    add([](G1MSpringSheetSpec& s) { s.links[2].left = -2; });
    add([](G1MSpringSheetSpec& s) { s.links[0].up = 6; });  // 0 -> 6 -> 3 -> 0
    add([](G1MSpringSheetSpec& s) { s.rowStarts[1] = 9; });
    add([](G1MSpringSheetSpec& s) { s.skin[1].influences = 5; });
    add([](G1MSpringSheetSpec& s) { s.skin[2].slots[0] = 1; });
    add([](G1MSpringSheetSpec& s) { s.rateMultiplier = 0; });
    add([](G1MSpringSheetSpec& s) { s.rateFactor = std::nanf(""); });
    add([](G1MSpringSheetSpec& s) { s.rateFactor = -1.0f; });
    add([](G1MSpringSheetSpec& s) {
        s.fixedCount = 10;
        s.skin.resize(10);
    });
    SpringRig rig(SheetModel(sheets));
    ASSERT_NE(rig.model, nullptr);
    for (uint32_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.Create(i), nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
    }
}

}  // namespace
