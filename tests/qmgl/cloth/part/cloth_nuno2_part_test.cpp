#include "qmgl/cloth/part/cloth_nuno2_part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "../cloth_kind_rig.h"
#include "qmgl/cloth/cloth_scratch_buffer.h"
#include "qmgl/cloth/cloth_set.h"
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

using qmgl::CClothNuno2Part;
using qmgl::ChainNode;
using testsupport::G1MRodChainSpec;
using testsupport::G1MRodNodeSpec;

constexpr float kClothNuno2PartDt = 1.0f / 60.0f;


// A skeleton of the root (joint 0) and `count` chain joints 1..count: the
// first at the root, each later one 10 units along +x from its parent.
std::vector<uint8_t> ChainModel(const std::vector<G1MRodChainSpec>& chains, int count = 5,
                                const std::vector<testsupport::G1MCollisionGroupSpec>& groups = {})
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.joints.resize(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        skeleton.ids.push_back(static_cast<int16_t>(i));
        skeleton.joints[i].parent = i - 1;
        skeleton.joints[i].position[0] = i >= 2 ? 10.0f : 0.0f;
    }
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    if (!groups.empty())
        writer.Chunk("COLL", "1300", testsupport::G1MEntryList({testsupport::G1MCollisionGroupsEntry(groups)}));
    writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({testsupport::G1MRodChainEntry(chains)}));
    return writer.Build();
}

G1MRodChainSpec Chain(int nodes = 5)
{
    G1MRodChainSpec spec;
    for (int i = 0; i < nodes; ++i)
        spec.nodes.push_back(G1MRodNodeSpec{i + 1, 10.0f, 1.0f, 1.0f});
    return spec;
}

struct ChainRig : clothtest::KindRig {
    using KindRig::KindRig;
    const uint8_t* Entry(uint32_t i = 0) const { return model->GetCloth(2) + 8 + uint64_t{i} * 112; }
    CClothNuno2Part* Create(uint32_t i = 0)
    {
        return static_cast<CClothNuno2Part*>(
            CClothNuno2Part::Create(set, Entry(i), model, &attachment, nullptr, 0, false));
    }
};

float Length3(const Math::Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

using Math::Dot3;

void ExpectOrthonormal(const ChainNode& node)
{
    const Math::Matrix44& f = node.frame;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Length3(f.r[i]), 1.0f, 1e-4f);
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NEAR(Dot3(f.r[i], f.r[j]), 0.0f, 1e-4f);
    }
    // Right-handed: z = x cross y.
    const Math::Vector4 z{f.r[0].y * f.r[1].z - f.r[0].z * f.r[1].y, f.r[0].z * f.r[1].x - f.r[0].x * f.r[1].z,
                          f.r[0].x * f.r[1].y - f.r[0].y * f.r[1].x, 0.0f};
    EXPECT_NEAR(Dot3(z, f.r[2]), 1.0f, 1e-4f);
}

TEST(ClothNuno2Part, BuildsTheRestChainWithItsSizeAnchorsAndTip)
{
    G1MRodChainSpec anchored = Chain();
    anchored.anchorStiffness = 2.0f;
    anchored.anchorBits = 0x0F;
    anchored.tipJoint = 3;
    G1MRodChainSpec unanchored = Chain();
    unanchored.anchorStiffness = 0.0f;  // bits without stiffness make no anchors
    unanchored.anchorBits = 0x0F;
    unanchored.keepRelations = 0;
    ChainRig rig(ChainModel({anchored, unanchored}));
    ASSERT_NE(rig.model, nullptr);

    CClothNuno2Part* part = rig.Create(0);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetNodeCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const ChainNode& node = part->GetNodes()[i];
        EXPECT_NEAR(node.Position().x, 10.0f * static_cast<float>(i), 1e-5f) << i;
        EXPECT_EQ(node.joint, static_cast<int32_t>(i + 1));
        EXPECT_FLOAT_EQ(node.inverseMass, 1.0f / 3.14159265f);
    }
    EXPECT_FLOAT_EQ(part->GetRate(), 60.0f);
    uint64_t own = 0;
    ASSERT_TRUE(CClothNuno2Part::ComputeOwnSize(rig.Entry(0), &own));
    const uint64_t object = (sizeof(CClothNuno2Part) + 15) / 16 * 16;
    EXPECT_EQ(own, (object + 5 * sizeof(ChainNode) + 4 * 64 + 64 + 4 * sizeof(qmgl::ChainAnchor) + 15) / 16 * 16);

    // Four anchors about the first segment's end, at the rest distance.
    ASSERT_EQ(part->GetAnchorCount(), 4u);
    const float rest = 10.0f * 1.41421354f;
    const float expected[4][3] = {{0, 10, 0}, {0, -10, 0}, {0, 0, -10}, {0, 0, 10}};
    for (uint32_t a = 0; a < 4; ++a) {
        const qmgl::ChainAnchor& anchor = part->GetAnchors()[a];
        EXPECT_FLOAT_EQ(anchor.restDistance, rest);
        EXPECT_NEAR(anchor.position.x, expected[a][0], 1e-5f);
        EXPECT_NEAR(anchor.position.y, expected[a][1], 1e-5f);
        EXPECT_NEAR(anchor.position.z, expected[a][2], 1e-5f);
        // A straight first segment's end sits exactly at the rest distance.
        const Math::Vector4 d = part->GetNodes()[0].End() - anchor.position;
        EXPECT_NEAR(Length3(d), rest, 1e-4f);
    }
    ASSERT_NE(part->GetRestRelations(), nullptr);
    ASSERT_NE(part->GetTipMatrix(), nullptr);

    CClothNuno2Part* plain = rig.Create(1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetAnchorCount(), 0u);
    EXPECT_EQ(plain->GetRestRelations(), nullptr);
    EXPECT_EQ(plain->GetTipMatrix(), nullptr);
    ASSERT_TRUE(CClothNuno2Part::ComputeOwnSize(rig.Entry(1), &own));
    EXPECT_EQ(own, (object + 5 * sizeof(ChainNode) + 15) / 16 * 16);
    part->ReleaseReference();
    plain->ReleaseReference();
}

TEST(ClothNuno2Part, AChainAlongXHangsBelowItsRootWithinItsStretchLimit)
{
    G1MRodChainSpec spec = Chain();
    spec.drag = 0.2f;
    spec.stiffness[0] = spec.stiffness[1] = spec.stiffness[2] = 0.0f;
    ChainRig rig(ChainModel({spec}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno2Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    qmgl::ClothScratchBuffer* scratch = rig.set->GetScratch();
    const int32_t allocations = rig.allocator.LiveCount() + rig.allocator.FreeCount();
    for (int i = 0; i < 600; ++i) {
        part->Update(kClothNuno2PartDt);
        ASSERT_EQ(scratch->cursor == nullptr || scratch->cursor == scratch->GetBuffer(), true) << i;
    }
    EXPECT_EQ(rig.allocator.LiveCount() + rig.allocator.FreeCount(), allocations);
    const ChainNode* nodes = part->GetNodes();
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ChainNode& node = nodes[i];
        ASSERT_TRUE(std::isfinite(node.frame.r[3].x) && std::isfinite(node.frame.r[3].y));
        EXPECT_LE(node.currentLength, 1.2f * 10.0f + 1e-3f);
        ExpectOrthonormal(node);
        // Hanging: every segment points mostly down.
        EXPECT_LT(node.Direction().y, -0.9f);
    }
    EXPECT_LT(part->GetEndPoint().y, -45.0f);
    EXPECT_NEAR(nodes[0].Position().x, 0.0f, 1e-4f);  // the first segment starts at the root
    part->ReleaseReference();
}

TEST(ClothNuno2Part, BendingSpringsHoldTheRestShape)
{
    // Without gravity a chain at rest stays there; with it, stiff rods sag
    // less than limp ones, and both stay finite.
    struct Case {
        float gravity;
        float stiffness;
    };
    float endY[2] = {};
    for (const Case c : {Case{0.0f, 5.0f}, Case{1.0f, 0.0f}, Case{1.0f, 200.0f}}) {
        SCOPED_TRACE(c.stiffness);
        G1MRodChainSpec spec = Chain();
        spec.gravityScale = c.gravity;
        spec.drag = 0.2f;
        spec.stiffness[0] = spec.stiffness[1] = spec.stiffness[2] = c.stiffness;
        ChainRig rig(ChainModel({spec}));
        CClothNuno2Part* part = rig.Create();
        ASSERT_NE(part, nullptr);
        for (int i = 0; i < 300; ++i)
            part->Update(kClothNuno2PartDt);
        const Math::Vector4 end = part->GetEndPoint();
        ASSERT_TRUE(std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z));
        if (c.gravity == 0.0f) {
            EXPECT_NEAR(end.x, 50.0f, 1e-3f);
            EXPECT_NEAR(end.y, 0.0f, 1e-3f);
        } else {
            endY[c.stiffness > 0.0f] = end.y;
        }
        for (uint32_t i = 0; i < 5; ++i)
            ExpectOrthonormal(part->GetNodes()[i]);
        part->ReleaseReference();
    }
    EXPECT_GT(endY[1], endY[0] + 5.0f);
}

TEST(ClothNuno2Part, AFallingChainDoesNotPassThroughASphere)
{
    // A sphere of radius 12 at (25, -25, 0) on the root joint, in the way of
    // the chain as it swings down from the horizontal.
    constexpr float kRadius = 12.0f;
    const Math::Vector4 centre{25.0f, -25.0f, 0.0f, 1.0f};
    testsupport::G1MCollisionGroupSpec group;
    group.id = 1;
    testsupport::G1MCollisionShapeSpec sphere;
    sphere.type = 0;
    sphere.joint = 0;
    sphere.local = {kRadius, 0, 0, 0, 0, kRadius, 0, 0, 0, 0, kRadius, 0, centre.x, centre.y, centre.z, 1};
    group.shapes.push_back(sphere);
    G1MRodChainSpec spec = Chain();
    spec.groups = {0};
    spec.friction = 0.5f;
    spec.drag = 0.1f;
    ChainRig rig(ChainModel({spec}, 5, {group}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno2Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetShapeCount(), 1u);
    float nearest = 1e30f;
    for (int step = 0; step < 240; ++step) {
        part->Update(kClothNuno2PartDt);
        for (uint32_t i = 1; i <= 5; ++i) {
            const Math::Vector4 p = i < 5 ? part->GetNodes()[i].Position() : part->GetEndPoint();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            const float distance = Length3(p - centre);
            nearest = std::min(nearest, distance);
            ASSERT_GT(distance, kRadius - 0.05f) << "step " << step << " end " << i;
        }
    }
    EXPECT_LT(nearest, kRadius + 1.0f);  // the chain did reach the sphere
    part->ReleaseReference();
}

TEST(ClothNuno2Part, StepsFollowTheRateWithTheAccumulator)
{
    struct Case {
        float dt;
        float simulated;  // time of the normal sub-steps run
        float accumulator;
    };
    for (const Case c : {Case{kClothNuno2PartDt, kClothNuno2PartDt, 0.0f}, Case{0.4f * kClothNuno2PartDt, 0.0f, 0.4f * kClothNuno2PartDt}, Case{0.6f * kClothNuno2PartDt, kClothNuno2PartDt, -0.4f * kClothNuno2PartDt}}) {
        SCOPED_TRACE(c.dt);
        ChainRig rig(ChainModel({Chain()}));
        CClothNuno2Part* part = rig.Create();
        ASSERT_NE(part, nullptr);
        part->Update(kClothNuno2PartDt);  // the first update resets
        EXPECT_EQ(part->GetSimulatedTime(), 0.0f);
        EXPECT_EQ(part->GetAccumulator(), 0.0f);
        part->Update(c.dt);
        EXPECT_NEAR(part->GetSimulatedTime(), c.simulated, 1e-7f);
        EXPECT_NEAR(part->GetAccumulator(), c.accumulator, 1e-6f);
        part->ReleaseReference();
    }
}

TEST(ClothNuno2Part, ZeroTimeAndHoldFollowTheRootWithoutSimulating)
{
    G1MRodChainSpec spec = Chain();
    spec.tipJoint = 5;
    ChainRig rig(ChainModel({spec}));
    CClothNuno2Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    part->Update(kClothNuno2PartDt);  // reset
    const uint32_t follows = part->GetTipFollowCount();
    std::vector<ChainNode> before(part->GetNodes(), part->GetNodes() + 5);
    rig.attachment.joints[0] = Math::IdentityMatrix();
    rig.attachment.joints[0].r[3].x = 7.0f;
    part->Update(0.0f);
    EXPECT_EQ(part->GetSimulatedTime(), 0.0f);
    EXPECT_FLOAT_EQ(part->GetRootMatrix().r[3].x, 7.0f);
    EXPECT_EQ(part->GetTipFollowCount(), follows + 1);
    for (uint32_t i = 0; i + 1 < 5; ++i)
        EXPECT_EQ(std::memcmp(&before[i].frame, &part->GetNodes()[i].frame, sizeof(Math::Matrix44)), 0) << i;
    // The last node aims at the tip target (which moved with joint 5 = identity, in root space -7 in x).
    EXPECT_EQ(std::memcmp(&before[4].endVelocity, &part->GetNodes()[4].endVelocity, sizeof(Math::Vector4)), 0);
    part->SetHold(0);
    part->Update(kClothNuno2PartDt);
    EXPECT_EQ(part->GetSimulatedTime(), 0.0f);
    part->ReleaseReference();
}

TEST(ClothNuno2Part, ATipOnTheRootJointNeverFollowsTheTip)
{
    G1MRodChainSpec spec = Chain();
    spec.tipJoint = 0;  // the root joint
    ChainRig rig(ChainModel({spec}));
    CClothNuno2Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    // The tip matrix is the last node's frame moved to its end.
    EXPECT_NEAR(part->GetTipMatrix()->r[3].x, 50.0f, 1e-4f);
    for (float dt : {kClothNuno2PartDt, kClothNuno2PartDt, 0.0f, kClothNuno2PartDt})
        part->Update(dt);
    EXPECT_EQ(part->GetTipFollowCount(), 0u);
    for (uint32_t i = 0; i < 5; ++i)
        ExpectOrthonormal(part->GetNodes()[i]);
    part->ReleaseReference();
}

TEST(ClothNuno2Part, BuildRefusesCorruptEntriesWithNothingKept)
{
    std::vector<G1MRodChainSpec> specs;
    specs.push_back(Chain(0));  // no nodes
    G1MRodChainSpec noRate = Chain();
    noRate.rateMultiplier = 0;
    specs.push_back(noRate);
    G1MRodChainSpec nanRate = Chain();
    nanRate.rateFactor = std::nanf("");
    specs.push_back(nanRate);
    G1MRodChainSpec badJoint = Chain();
    badJoint.nodes[2].joint = 40;  // not in the skeleton
    specs.push_back(badJoint);
    G1MRodChainSpec negativeJoint = Chain();
    negativeJoint.nodes[0].joint = -3;
    specs.push_back(negativeJoint);
    ChainRig rig(ChainModel(specs));
    ASSERT_NE(rig.model, nullptr);
    for (uint32_t i = 0; i < specs.size(); ++i) {
        SCOPED_TRACE(i);
        const uint32_t users = rig.set->GetScratchUsers();
        EXPECT_EQ(rig.Create(i), nullptr);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_EQ(rig.set->GetScratchUsers(), users);
    }
    // An allocation failure gives null as well.
    G1MRodChainSpec fine = Chain();
    ChainRig other(ChainModel({fine}));
    other.allocator.FailNext(1);
    EXPECT_EQ(other.Create(), nullptr);
    EXPECT_EQ(other.allocator.LiveCount(), 0);
}

TEST(ClothNuno2Part, TruncatedModelsLoadOrNotButNeverBuildPastTheirData)
{
    const std::vector<uint8_t> file = ChainModel({Chain()});
    testsupport::EngineContextScope engine;
    for (size_t size = 0; size < file.size(); size += 4) {
        testsupport::RecordingAllocator modelAllocator;
        testsupport::RecordingAllocator allocator;
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, size);
        qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, &modelAllocator, nullptr);
        if (model == nullptr)
            continue;
        if (model->GetCloth(2) != nullptr) {
            alignas(16) unsigned char storage[sizeof(qmgl::CClothSet)];
            auto* set = new (storage) qmgl::CClothSet();
            set->Construct();
            set->SetAllocator(&allocator);
            clothtest::ScriptedAttachment attachment;
            qmgl::CClothPart* part =
                CClothNuno2Part::Create(set, model->GetCloth(2) + 8, model, &attachment, nullptr, 0, false);
            if (part != nullptr) {
                part->Update(kClothNuno2PartDt);
                part->ReleaseReference();
            }
            set->Release();
        }
        model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << size;
    }
}

TEST(ClothNuno2Part, TheSetWritesNodeFramesIntoTheJoints)
{
    ChainRig rig(ChainModel({Chain()}));
    ASSERT_NE(rig.model, nullptr);
    Math::Matrix44 joints[6];
    for (Math::Matrix44& m : joints)
        m = Math::IdentityMatrix();
    qmgl::ClothModelLink link;
    link.modelData = rig.model;
    link.jointMatrices = joints;
    qmgl::ClothPartCreators creators;
    creators.nuno2 = &CClothNuno2Part::Create;
    rig.attachment.joints[0].r[3].z = 100.0f;  // the root is moved: joints are in model space
    qmgl::CClothSet* set = qmgl::CClothSet::Create(&link, &rig.attachment, &rig.allocator, 0, false, true, false,
                                                   creators);
    ASSERT_NE(set, nullptr);
    set->Update(kClothNuno2PartDt);
    set->Update(kClothNuno2PartDt);
    auto* part = static_cast<CClothNuno2Part*>(set->GetPart(1, 0));
    for (uint32_t i = 0; i < 5; ++i) {
        const Math::Matrix44 expected = Math::MatrixMultiply(part->GetNodes()[i].frame, part->GetRootMatrix());
        EXPECT_EQ(std::memcmp(&joints[i + 1], &expected, sizeof(expected)), 0) << i;
    }
    EXPECT_NEAR(joints[1].r[3].z, 100.0f, 1e-4f);
    qmgl::CClothSet::Destroy(set);
}

}  // namespace
