#include "qmgl/cloth/part/cloth_nunv_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "../cloth_kind_rig.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_sheet_helpers.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothNunvPart;
using qmgl::ClothParameters;
using testsupport::G1MSheetLinkSpec;
using testsupport::G1MVertexSheetSpec;

constexpr float kClothNunvPartDt = 1.0f / 60.0f;


ClothParameters ClothNunvPartParameters()
{
    ClothParameters p;
    p.gravityScale = 1.0f;
    p.totalDrag = 0.02f;
    p.tangentialDrag = 0.01f;
    p.damping = 0.02f;
    p.rowStiffness = 1.0f;
    p.columnStiffness = 1.0f;
    p.shearStiffness = 0.5f;
    p.stepsPerSecond = 60.0f;
    p.constraintIterations = 4;
    return p;
}

// A sheet two nodes wide and three tall, 10 units apart; the top row
// (nodes 0 and 1) is fixed and skinned to joint 1.
G1MVertexSheetSpec ClothNunvPartSheet(const ClothParameters& parameters = ClothNunvPartParameters())
{
    G1MVertexSheetSpec sheet;
    sheet.fixedCount = 2;
    std::memcpy(sheet.parameters.data(), &parameters, sizeof(parameters));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int i = row * 2 + column;
            sheet.rest.push_back({10.0f * static_cast<float>(column), -10.0f * static_cast<float>(row), 0.0f, 1.0f});
            G1MSheetLinkSpec l;
            l.left = column == 1 ? i - 1 : -1;
            l.right = column == 0 ? i + 1 : -1;
            l.up = row > 0 ? i - 2 : -1;
            l.down = row < 2 ? i + 2 : -1;
            l.rightLength = column == 0 ? 10.0f : 0.0f;
            l.downLength = row < 2 ? 10.0f : 0.0f;
            sheet.links.push_back(l);
        }
    }
    sheet.skin.resize(2);
    return sheet;
}

std::vector<uint8_t> SheetModel(const std::vector<G1MVertexSheetSpec>& sheets,
                                const std::vector<testsupport::G1MCollisionGroupSpec>& groups = {})
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1};
    skeleton.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{0, 1, 1}}}));
    if (!groups.empty())
        writer.Chunk("COLL", "1300", testsupport::G1MEntryList({testsupport::G1MCollisionGroupsEntry(groups)}));
    writer.Chunk("NUNV", "1100", testsupport::G1MEntryList({testsupport::G1MVertexSheetEntry(sheets)}));
    return writer.Build();
}

struct SheetRig : clothtest::KindRig {
    using KindRig::KindRig;
    const uint8_t* Entry(uint32_t i = 0) const { return model->GetClothVertexSets() + 8 + uint64_t{i} * 152; }
    CClothNunvPart* Create(uint32_t i = 0)
    {
        return static_cast<CClothNunvPart*>(
            CClothNunvPart::Create(set, Entry(i), model, &attachment, nullptr, 0, false));
    }
};

float ClothNunvPartDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const Math::Vector4 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(ClothNunvPart, ASheetHangsAtItsColumnLengthsWithoutAllocating)
{
    SheetRig rig(SheetModel({ClothNunvPartSheet()}));
    ASSERT_NE(rig.model, nullptr);
    CClothNunvPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    const int32_t allocations = rig.allocator.LiveCount() + rig.allocator.FreeCount();
    for (int i = 0; i < 1000; ++i)
        part->Update(kClothNunvPartDt);
    EXPECT_EQ(rig.allocator.LiveCount() + rig.allocator.FreeCount(), allocations);
    const Math::Vector4* p = part->GetPositions();
    for (uint32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(std::isfinite(p[i].x) && std::isfinite(p[i].y) && std::isfinite(p[i].z)) << i;
        if (i + 2 < 6) {
            EXPECT_NEAR(ClothNunvPartDistance(p[i], p[i + 2]), 10.0f, 0.1f) << i;
        }
    }
    // The two fixed nodes never moved.
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[1].x, 10.0f);
    EXPECT_EQ(p[0].y, 0.0f);
    EXPECT_EQ(p[1].y, 0.0f);
    EXPECT_LT(p[5].y, -19.0f);
    part->ReleaseReference();
}

// The sheet lies flat from its fixed top row (rows along -z) and swings
// down through a shape of the model's collision group on joint 0: a sphere
// of radius 7 (its matrix's axes), or a capsule of radius 7 whose axis runs
// 3 either side of the same centre along y (a rigid matrix; its size is the
// record's radius and half length). No node passes into either, and the
// sheet does reach it.
TEST(ClothNunvPart, ASwingingSheetDoesNotPassThroughASphereOrACapsule)
{
    constexpr float kRadius = 7.0f;
    const Math::Vector4 centre{5.0f, -14.0f, -14.0f, 1.0f};
    struct Case {
        const char* name;
        uint32_t type;
        float halfLength;
    };
    const Case cases[] = {{"sphere", 0, 0.0f}, {"capsule", 5, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::G1MCollisionShapeSpec shape;
        shape.type = c.type;
        shape.joint = 0;
        if (c.type == 0) {
            shape.local = {kRadius, 0, 0, 0, 0, kRadius, 0, 0, 0, 0, kRadius, 0, centre.x, centre.y, centre.z, 1};
        } else {
            shape.local = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, centre.x, centre.y, centre.z, 1};
            shape.sizes = {kRadius, c.halfLength, 0.0f};
        }
        testsupport::G1MCollisionGroupSpec group;
        group.shapes = {shape};
        G1MVertexSheetSpec sheet = ClothNunvPartSheet();
        for (auto& rest : sheet.rest)
            rest = {rest[0], 0.0f, rest[1], 1.0f};
        sheet.groups = {0};
        SheetRig rig(SheetModel({sheet}, {group}));
        ASSERT_NE(rig.model, nullptr);
        CClothNunvPart* part = rig.Create();
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->GetShapeCount(), 1u);
        float nearest = 1e30f;
        for (int step = 0; step < 120; ++step) {
            part->Update(kClothNunvPartDt);
            for (uint32_t i = 2; i < 6; ++i) {
                const Math::Vector4& p = part->GetPositions()[i];
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                // The nearest point of the shape's axis (a point for the sphere).
                const float y = std::clamp(p.y, centre.y - c.halfLength, centre.y + c.halfLength);
                const float distance = ClothNunvPartDistance(p, Math::Vector4{centre.x, y, centre.z, 1.0f});
                nearest = std::min(nearest, distance);
                ASSERT_GT(distance, kRadius - 0.1f) << "step " << step << " node " << i;
            }
        }
        EXPECT_LT(nearest, kRadius + 1.0f) << "the sheet did reach the shape";
        part->ReleaseReference();
    }
}

TEST(ClothNunvPart, StepsAtMostOncePerUpdateAndKeepsTheRest)
{
    SheetRig rig(SheetModel({ClothNunvPartSheet()}));
    CClothNunvPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    part->Update(kClothNunvPartDt);  // the reset and its step
    const float elapsed = part->GetElapsedTime();
    EXPECT_NEAR(elapsed, kClothNunvPartDt, 1e-7f);
    for (int k = 1; k <= 3; ++k) {
        part->Update(2.0f * kClothNunvPartDt);
        EXPECT_NEAR(part->GetElapsedTime(), elapsed + static_cast<float>(k) * kClothNunvPartDt, 1e-6f);
        EXPECT_NEAR(part->GetAccumulator(), static_cast<float>(k) * kClothNunvPartDt, 1e-6f);
    }
    part->ReleaseReference();
}

TEST(ClothNunvPart, ZeroAndShortUpdatesRunNoStep)
{
    SheetRig rig(SheetModel({ClothNunvPartSheet()}));
    CClothNunvPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    part->Update(kClothNunvPartDt);
    std::vector<Math::Vector4> before(part->GetPositions(), part->GetPositions() + 6);
    const float elapsed = part->GetElapsedTime();
    part->Update(0.0f);
    EXPECT_EQ(std::memcmp(before.data(), part->GetPositions(), sizeof(Math::Vector4) * 6), 0);

    // Less than half a step: no step, but the fixed nodes follow joint 1.
    rig.attachment.joints[1] = Math::IdentityMatrix();
    rig.attachment.joints[1].r[3].x = 3.0f;
    part->Update(0.4f * kClothNunvPartDt);
    EXPECT_EQ(part->GetElapsedTime(), elapsed);
    EXPECT_FLOAT_EQ(part->GetPositions()[0].x, 3.0f);
    EXPECT_FLOAT_EQ(part->GetPositions()[1].x, 13.0f);
    for (uint32_t i = 2; i < 6; ++i)
        EXPECT_EQ(std::memcmp(&before[i], &part->GetPositions()[i], sizeof(Math::Vector4)), 0) << i;
    part->ReleaseReference();
}

TEST(ClothNunvPart, WarmUpRunsItsCallsAndEnds)
{
    struct Case {
        float time, step;
        uint32_t calls;  // step calls of the first update
    };
    for (const Case c : {Case{0.5f, 0.1f, 6}, Case{0.5f, 0.0f, 1}, Case{0.5f, -1.0f, 1}, Case{1e9f, 0.1f, 601}}) {
        SCOPED_TRACE(c.step);
        ClothParameters parameters = ClothNunvPartParameters();
        parameters.warmUpTime = c.time;
        parameters.warmUpStep = c.step;
        SheetRig rig(SheetModel({ClothNunvPartSheet(parameters)}));
        CClothNunvPart* part = rig.Create();
        ASSERT_NE(part, nullptr);
        part->Update(kClothNunvPartDt);
        EXPECT_EQ(part->GetSimulateCalls(), c.calls);
        part->ReleaseReference();
    }
}

TEST(ClothNunvPart, BuildRefusesEntriesThatPointOutsideTheirArrays)
{
    std::vector<G1MVertexSheetSpec> sheets;
    auto add = [&sheets](auto change) {
        G1MVertexSheetSpec s = ClothNunvPartSheet();
        change(s);
        sheets.push_back(s);
    };
    add([](G1MVertexSheetSpec& s) { s.links[3].down = 6; });    // past the nodes
    add([](G1MVertexSheetSpec& s) { s.links[2].left = -7; });   // below -1
    add([](G1MVertexSheetSpec& s) { s.links[0].up = 4; });      // an up cycle 0 -> 4 -> 2 -> 0
    add([](G1MVertexSheetSpec& s) { s.skin[1].influences = 5; });
    add([](G1MVertexSheetSpec& s) { s.skin[0].slots[0] = 1; });  // the list has one record
    add([](G1MVertexSheetSpec& s) {
        s.skin[0].influences = 2;
        s.skin[0].slots[1] = 9;
    });
    add([](G1MVertexSheetSpec& s) {
        ClothParameters p = ClothNunvPartParameters();
        p.stepsPerSecond = 0.0f;
        std::memcpy(s.parameters.data(), &p, sizeof(p));
    });
    add([](G1MVertexSheetSpec& s) {
        ClothParameters p = ClothNunvPartParameters();
        p.stepsPerSecond = std::nanf("");
        std::memcpy(s.parameters.data(), &p, sizeof(p));
    });
    SheetRig rig(SheetModel(sheets));
    ASSERT_NE(rig.model, nullptr);
    for (uint32_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.Create(i), nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
    }
    // A bind index past the model's matrices.
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1};
    skeleton.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{3, 1, 1}}}));
    writer.Chunk("NUNV", "1100", testsupport::G1MEntryList({testsupport::G1MVertexSheetEntry({ClothNunvPartSheet()})}));
    SheetRig bad(writer.Build());
    ASSERT_NE(bad.model, nullptr);
    EXPECT_EQ(bad.Create(), nullptr);
}

TEST(ClothNunvPart, SetParametersRefusesARateThatCannotStep)
{
    SheetRig rig(SheetModel({ClothNunvPartSheet()}));
    CClothNunvPart* part = rig.Create();
    ASSERT_NE(part, nullptr);
    ClothParameters p = ClothNunvPartParameters();
    for (float rate : {0.0f, -30.0f, std::nanf(""), INFINITY}) {
        p.stepsPerSecond = rate;
        EXPECT_FALSE(part->SetParameters(p));
    }
    p.stepsPerSecond = 30.0f;
    EXPECT_TRUE(part->SetParameters(p));
    for (int i = 0; i < 10; ++i)
        part->Update(kClothNunvPartDt);
    EXPECT_TRUE(std::isfinite(part->GetPositions()[5].y));
    part->ReleaseReference();
}

TEST(ClothSheetHelpers, PullToDistanceAndLimitAngle)
{
    struct Pull {
        Math::Vector4 a, b;
        float rest, fraction;
        float factor;
        float ax;
    };
    for (const Pull c : {Pull{{0, 0, 0, 1}, {10, 0, 0, 1}, 6.0f, 1.0f, 0.4f, 4.0f},
                         Pull{{0, 0, 0, 1}, {10, 0, 0, 1}, 6.0f, 0.5f, 0.2f, 2.0f},
                         Pull{{0, 0, 0, 1}, {2, 0, 0, 1}, 6.0f, 1.0f, -2.0f, -4.0f},
                         Pull{{1, 0, 0, 1}, {1.001f, 0, 0, 1}, 6.0f, 1.0f, 0.0f, 7.0f}}) {
        Math::Vector4 a = c.a;
        EXPECT_NEAR(qmgl::ClothPullToDistance(&a, c.b, c.rest, c.fraction), c.factor, 1e-6f);
        EXPECT_NEAR(a.x, c.ax, 1e-5f);
    }
    struct Limit {
        float current, rest, lowest, highest, strength, result;
    };
    for (const Limit c : {Limit{0.5f, 0.0f, -1.0f, 1.0f, 1.0f, 0.5f},     // inside the range
                          Limit{1.5f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f},     // clamped to the top
                          Limit{1.5f, 0.0f, -1.0f, 1.0f, 0.5f, 1.25f},    // half way
                          Limit{-1.5f, 0.0f, -1.0f, 1.0f, 1.0f, -1.0f},
                          Limit{3.0f, -3.0f, -0.5f, 0.5f, 1.0f, 3.0f},       // in range across the wrap
                          Limit{3.0f, -3.0f, -0.1f, 0.1f, 1.0f, 3.1831855f}}) {  // to -3.1 across it
        EXPECT_NEAR(qmgl::ClothLimitAngle(c.current, c.rest, c.lowest, c.highest, c.strength), c.result, 1e-5f);
    }
}

}  // namespace

namespace {

TEST(ClothNunvPart, DoubleBufferedUpdatesPublishThePreviousPositions)
{
    SheetRig rig(SheetModel({ClothNunvPartSheet()}));
    auto* part = static_cast<CClothNunvPart*>(
        CClothNunvPart::Create(rig.set, rig.Entry(), rig.model, &rig.attachment, nullptr, 0, true));
    ASSERT_NE(part, nullptr);
    part->Update(kClothNunvPartDt);
    const Math::Vector4* current = part->GetPositions();
    const Math::Vector4* published = part->GetPublishedPositions();
    ASSERT_NE(current, published);
    std::vector<Math::Vector4> first(current, current + 6);
    rig.attachment.joints[1] = Math::IdentityMatrix();
    rig.attachment.joints[1].r[3].x = 1.0f;
    part->Update(kClothNunvPartDt);
    // The arrays changed places: the published one keeps the last update
    // untouched while the other steps on from a copy of it.
    EXPECT_EQ(part->GetPositions(), published);
    EXPECT_EQ(part->GetPublishedPositions(), current);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(std::memcmp(&part->GetPublishedPositions()[i], &first[i], sizeof(Math::Vector4)), 0) << i;
    EXPECT_FLOAT_EQ(part->GetPositions()[0].x, 1.0f);
    EXPECT_GT(part->GetPositions()[2].x, first[2].x);
    part->ReleaseReference();
}

}  // namespace

namespace {

// The part built in memory its caller holds behaves as the one Create
// makes, refuses memory too small for the entry, and leaves the memory to
// the caller when it goes.
TEST(ClothNunvPart, ConstructAtBuildsInTheCallersMemory)
{
    SheetRig rig(SheetModel({ClothNunvPartSheet()}));
    ASSERT_NE(rig.model, nullptr);
    const uint32_t own = static_cast<uint32_t>(CClothNunvPart::OwnBytes(rig.Entry(), false));
    std::vector<Math::Vector4> memory(own / sizeof(Math::Vector4) + 64);  // 16-byte aligned
    const uint32_t total = static_cast<uint32_t>(memory.size() * sizeof(Math::Vector4));
    struct Case {
        const char* name;
        uint32_t total;
        uint32_t own;
        bool built;
    };
    const Case cases[] = {
        {"own bytes short of the node arrays", total, own - 16, false},
        {"total short of the own bytes", own - 16, own, false},
        {"room enough", total, own, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t live = rig.allocator.LiveCount();
        qmgl::CClothPart* made = CClothNunvPart::ConstructAt(memory.data(), c.total, c.own, rig.set, rig.model,
                                                             rig.Entry(), &rig.attachment, nullptr, false);
        ASSERT_EQ(made != nullptr, c.built);
        EXPECT_EQ(rig.allocator.LiveCount(), live);  // nothing taken from the set's allocator
        if (made == nullptr)
            continue;
        EXPECT_EQ(static_cast<void*>(made), static_cast<void*>(memory.data()));
        auto* part = static_cast<CClothNunvPart*>(made);
        CClothNunvPart* reference = rig.Create();
        ASSERT_NE(reference, nullptr);
        for (int i = 0; i < 30; ++i) {
            part->Update(kClothNunvPartDt);
            reference->Update(kClothNunvPartDt);
        }
        for (uint32_t i = 0; i < part->GetNodeCount(); ++i)
            EXPECT_EQ(part->GetPositions()[i].y, reference->GetPositions()[i].y) << i;
        reference->ReleaseReference();
        part->ReleaseReference();  // the memory stays the caller's: nothing freed
        EXPECT_EQ(rig.allocator.LiveCount(), live);
    }
    // Memory off the block alignment is refused.
    EXPECT_EQ(CClothNunvPart::ConstructAt(reinterpret_cast<uint8_t*>(memory.data()) + 8, total - 16, own, rig.set,
                                          rig.model, rig.Entry(), &rig.attachment, nullptr, false),
              nullptr);
}

}  // namespace
