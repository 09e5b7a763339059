#include "qmgl/model/pose/pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <random>
#include <vector>

#include "qmgl/core/math/vector_arithmetic.h"
#include "support/recording_allocator.h"

namespace posetest {

using qmgl::CPose;
using qmgl::S_JOINT_RECORD;
using qmgl::S_POSE_JOINT;

// The composition rule in double precision, written from its definition.
struct DQ {
    double x, y, z, w;
};
DQ Mul(const DQ& a, const DQ& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
DQ Rotate(const DQ& q, const DQ& v)
{
    const DQ r = Mul(Mul(q, {v.x, v.y, v.z, 0}), {-q.x, -q.y, -q.z, q.w});
    return {r.x, r.y, r.z, v.w};
}
struct DJoint {
    DQ position, rotation, scale;
};
DJoint Compose(const DJoint& p, const DJoint& l)
{
    const DQ scaled{l.position.x * p.scale.x, l.position.y * p.scale.y, l.position.z * p.scale.z,
                    l.position.w * p.scale.w};
    const DQ r = Rotate(p.rotation, scaled);
    DQ q = Mul(p.rotation, l.rotation);
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return {{p.position.x + r.x, p.position.y + r.y, p.position.z + r.z, p.position.w + r.w},
            q,
            {p.scale.x * l.scale.x, p.scale.y * l.scale.y, p.scale.z * l.scale.z, p.scale.w * l.scale.w}};
}
DQ D(const Math::Vector4& v) { return {v.x, v.y, v.z, v.w}; }

void ExpectNear(const Math::Vector4& a, const Math::Vector4& b, float tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}
void ExpectNear(const Math::Vector4& a, const DQ& b, float tolerance, const std::string& what)
{
    ExpectNear(a, Math::Vector4{float(b.x), float(b.y), float(b.z), float(b.w)}, tolerance, what);
}

struct RandomTree {
    std::vector<S_POSE_JOINT> local;
    std::vector<int32_t> parents;
};

RandomTree MakeTree(uint32_t seed, int32_t count, bool uniformScale)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.6f, 1.4f);
    RandomTree tree;
    for (int32_t i = 0; i < count; ++i) {
        tree.parents.push_back(i == 0 ? -1 : static_cast<int32_t>(random() % static_cast<uint32_t>(i)));
        Math::Quaternion q{unit(random), unit(random), unit(random), unit(random)};
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = Math::Quaternion{q.x / n, q.y / n, q.z / n, q.w / n};
        const float s = scale(random);
        const Math::Vector4 sc = uniformScale ? Math::Vector4{s, s, s, 1} : Math::Vector4{s, scale(random), scale(random), 1};
        tree.local.push_back({Math::Vector4{unit(random), unit(random), unit(random), 0}, q, sc});
    }
    return tree;
}

std::vector<DJoint> Reference(const RandomTree& tree)
{
    std::vector<DJoint> model(tree.local.size());
    for (size_t i = 0; i < tree.local.size(); ++i) {
        const DJoint local{D(tree.local[i].position), D(tree.local[i].rotation), D(tree.local[i].scale)};
        model[i] = i == 0 ? local : Compose(model[static_cast<size_t>(tree.parents[i])], local);
    }
    return model;
}

TEST(Pose, RandomTreesAgreeWithADoublePrecisionReferenceBothWays)
{
    testsupport::RecordingAllocator allocator;
    for (uint32_t seed : {1u, 2u, 3u}) {
        const RandomTree tree = MakeTree(seed, 64, true);
        const std::vector<DJoint> reference = Reference(tree);
        CPose* pose = CPose::Create(64, &allocator);
        ASSERT_NE(pose, nullptr);

        // Local to model, read in reverse order so that chains resolve on the way.
        pose->SetJoints(tree.local.data(), tree.parents.data(), false);
        for (int32_t i = 63; i >= 0; --i) {
            const S_POSE_JOINT* m = pose->GetModelJoint(i);
            const std::string what = "seed " + std::to_string(seed) + " joint " + std::to_string(i);
            ExpectNear(m->position, reference[size_t(i)].position, 2e-4f, what + " position");
            ExpectNear(m->scale, reference[size_t(i)].scale, 2e-4f, what + " scale");
            // q and -q are one rotation.
            const DQ& r = reference[size_t(i)].rotation;
            const double dot = m->rotation.x * r.x + m->rotation.y * r.y + m->rotation.z * r.z + m->rotation.w * r.w;
            EXPECT_NEAR(std::fabs(dot), 1.0, 1e-5) << what << " rotation";
        }

        // Model to local: the reference's model records give back the locals.
        std::vector<S_POSE_JOINT> model;
        for (const DJoint& j : reference) {
            auto f = [](const DQ& q) { return Math::Vector4{float(q.x), float(q.y), float(q.z), float(q.w)}; };
            model.push_back({f(j.position), f(j.rotation), f(j.scale)});
        }
        pose->SetJoints(model.data(), tree.parents.data(), true);
        std::vector<S_JOINT_RECORD> buffer(64);
        pose->GetLocalJoints(buffer.data());
        for (int32_t i = 0; i < 64; ++i) {
            const std::string what = "seed " + std::to_string(seed) + " local " + std::to_string(i);
            const S_POSE_JOINT& expected = tree.local[size_t(i)];
            ExpectNear(Math::Vector4{buffer[size_t(i)].position.x, buffer[size_t(i)].position.y,
                                     buffer[size_t(i)].position.z, 0},
                       expected.position, 2e-3f, what + " position");
            EXPECT_NEAR(buffer[size_t(i)].scale.x, expected.scale.x, 1e-4f) << what;
            const Math::Quaternion& q = buffer[size_t(i)].rotation;
            const float dot = q.x * expected.rotation.x + q.y * expected.rotation.y + q.z * expected.rotation.z +
                              q.w * expected.rotation.w;
            EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << what << " rotation";
        }
        pose->ReleaseReference();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(Pose, RootAndModelSpaceWritesFollowTheFlags)
{
    testsupport::RecordingAllocator allocator;
    CPose* pose = CPose::Create(3, &allocator);
    ASSERT_NE(pose, nullptr);
    const RandomTree tree = MakeTree(7, 3, false);
    pose->SetJoints(tree.local.data(), tree.parents.data(), false);
    // Joint 0 takes no parent rule in either direction.
    ExpectNear(pose->GetModelJoint(0)->position, tree.local[0].position, 0.0f, "root model = local");
    ExpectNear(pose->GetModelJoint(0)->rotation, tree.local[0].rotation, 0.0f, "root rotation");

    // Model-space writes leave joint 0's local record as it was.
    std::vector<S_POSE_JOINT> moved = tree.local;
    moved[0].position = Math::Vector4{9, 9, 9, 0};
    pose->SetJoints(moved.data(), nullptr, true);
    ExpectNear(pose->GetLocalJoint(0)->position, tree.local[0].position, 0.0f, "root local kept");
    pose->ReleaseReference();
}

TEST(Pose, CreationAndCopyRefuseWhatDoesNotFit)
{
    testsupport::RecordingAllocator allocator;
    EXPECT_EQ(CPose::Create(0, &allocator), nullptr);
    for (int32_t failAt = 0; failAt < 2; ++failAt) {
        allocator.FailAfter(failAt, 1);
        EXPECT_EQ(CPose::Create(8, &allocator), nullptr) << "allocation " << failAt;
        EXPECT_EQ(allocator.LiveCount(), 0) << "allocation " << failAt;
    }
    allocator.FailNext(0);
    CPose* a = CPose::Create(20, &allocator);
    CPose* b = CPose::Create(21, &allocator);
    CPose* c = CPose::Create(20, &allocator);
    ASSERT_TRUE(a && b && c);
    const RandomTree tree = MakeTree(3, 20, true);
    a->SetJoints(tree.local.data(), tree.parents.data(), false);
    EXPECT_FALSE(b->CopyFrom(*a));
    EXPECT_TRUE(c->CopyFrom(*a));
    ExpectNear(c->GetModelJoint(19)->position, a->GetModelJoint(19)->position, 0.0f, "copied");
    for (CPose* p : {a, b, c})
        p->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// A chain 0 <- 1 <- 2 <- 3 and a side joint 4 under 0.
struct ChainRig {
    testsupport::RecordingAllocator allocator;
    CPose* pose = nullptr;
    RandomTree tree;
    ChainRig()
    {
        tree = MakeTree(11, 5, false);
        tree.parents = {-1, 0, 1, 2, 0};
        pose = CPose::Create(5, &allocator);
        pose->SetJoints(tree.local.data(), tree.parents.data(), false);
    }
    ~ChainRig()
    {
        pose->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // Both stale flags of every joint, as they stand.
    std::vector<int> Flags() const
    {
        std::vector<int> f;
        for (int32_t i = 0; i < 5; ++i)
            f.push_back(int(pose->IsModelStale(i)) | int(pose->IsLocalStale(i)) << 1);
        return f;
    }
    std::vector<int32_t> Parents() const
    {
        std::vector<int32_t> p;
        for (int32_t i = 0; i < 5; ++i)
            p.push_back(pose->GetParent(i));
        return p;
    }
};

TEST(Pose, SetParentKeepsThePlacementAndRefusesCycles)
{
    ChainRig rig;
    const S_POSE_JOINT before = *rig.pose->GetModelJoint(3);
    ASSERT_TRUE(rig.pose->SetParent(3, 4));
    const S_POSE_JOINT after = *rig.pose->GetModelJoint(3);
    ExpectNear(after.position, before.position, 0.0f, "model record untouched");
    // Its local record, once read, expresses the same placement under joint 4.
    S_POSE_JOINT recomposed;
    qmgl::ComposeJointRecord(&recomposed, *rig.pose->GetModelJoint(4), *rig.pose->GetLocalJoint(3));
    ExpectNear(recomposed.position, before.position, 1e-4f, "placement under the new parent");
    EXPECT_EQ(rig.pose->GetParent(3), 4);

    struct Case {
        const char* name;
        int32_t joint, parent;
    };
    const Case refused[] = {
        {"self", 2, 2},
        {"a child", 1, 2},
        {"a grandchild", 0, 2},
        // 3 now hangs under the higher-numbered 4: 4 <- 3 would close 3 -> 4 -> 3.
        {"a cycle through a higher index", 4, 3},
        {"out of range", 2, 5},
        {"negative", -1, 0},
    };
    // Model-space records written back make every local side but the root's
    // stale: a refusal must touch neither the parents nor any flag.
    std::vector<S_POSE_JOINT> model;
    for (int32_t j = 0; j < 5; ++j)
        model.push_back(*rig.pose->GetModelJoint(j));
    rig.pose->SetJoints(model.data(), nullptr, true);
    ASSERT_TRUE(rig.pose->IsLocalStale(3));
    for (const Case& c : refused) {
        const std::vector<int32_t> parents = rig.Parents();
        const std::vector<int> flags = rig.Flags();
        EXPECT_FALSE(rig.pose->SetParent(c.joint, c.parent)) << c.name;
        EXPECT_EQ(rig.Parents(), parents) << c.name;
        EXPECT_EQ(rig.Flags(), flags) << c.name;
    }
    EXPECT_TRUE(rig.pose->SetParent(2, 0)) << "a lower index";
}

TEST(Pose, TemporaryParentsAreRestoredExactly)
{
    ChainRig rig;
    const std::vector<int32_t> parents = rig.Parents();
    std::vector<S_JOINT_RECORD> buffer(5);
    // Everything resolved first, so that the records before and after compare.
    std::vector<S_POSE_JOINT> model, local;
    for (int32_t j = 0; j < 5; ++j) {
        model.push_back(*rig.pose->GetModelJoint(j));
        local.push_back(*rig.pose->GetLocalJoint(j));
    }
    rig.pose->GetLocalJointsWithParent(3, 4, buffer.data());
    EXPECT_EQ(rig.Parents(), parents);
    for (int32_t j = 0; j < 5; ++j) {
        const std::string name = "joint " + std::to_string(j);
        EXPECT_EQ(std::memcmp(&rig.pose->PeekModelJoint(j), &model[size_t(j)], sizeof(S_POSE_JOINT)), 0) << name;
        if (j != 3) {
            EXPECT_EQ(std::memcmp(&rig.pose->PeekLocalJoint(j), &local[size_t(j)], sizeof(S_POSE_JOINT)), 0) << name;
        }
    }
    // The reparented joint's local record is recomputed under its old parent.
    EXPECT_TRUE(rig.pose->IsLocalStale(3));
    const S_POSE_JOINT again = *rig.pose->GetLocalJoint(3);
    ExpectNear(again.position, local[3].position, 1e-5f, "joint 3 position");
    ExpectNear(again.rotation, local[3].rotation, 1e-5f, "joint 3 rotation");
    ExpectNear(again.scale, local[3].scale, 1e-5f, "joint 3 scale");
    std::vector<S_JOINT_RECORD> plain(5);
    rig.pose->GetLocalJoints(plain.data());
    ExpectNear(plain[3].position, rig.tree.local[3].position, 1e-4f, "local under the old parent again");
    EXPECT_GT(std::fabs(buffer[3].position.x - plain[3].position.x) + std::fabs(buffer[3].position.y - plain[3].position.y),
              1e-3f)
        << "the buffer held joint 3 relative to joint 4";

    const int32_t joints[] = {3, 2};
    const int32_t temporary[] = {0, 4};
    rig.pose->GetLocalJointsWithParents(joints, temporary, 2, buffer.data());
    EXPECT_EQ(rig.Parents(), parents);
    rig.pose->GetLocalJointsJoint2AtRoot(buffer.data());
    EXPECT_EQ(rig.Parents(), parents);

    // The adjusted form works on a copy.
    const Math::Quaternion quarter{0, 0, std::sin(0.785398f), std::cos(0.785398f)};
    const int32_t rotated[] = {2};
    const S_POSE_JOINT model2 = *rig.pose->GetModelJoint(2);
    ASSERT_TRUE(rig.pose->GetLocalJointsAdjusted(&rig.allocator, joints, temporary, 1, rotated, &quarter, 1,
                                                 buffer.data()));
    EXPECT_EQ(rig.Parents(), parents);
    ExpectNear(rig.pose->GetModelJoint(2)->rotation, model2.rotation, 0.0f, "pose unchanged");
    const Math::Quaternion zero{0, 0, 0, 0};
    std::vector<S_JOINT_RECORD> unrotated(5);
    ASSERT_TRUE(rig.pose->GetLocalJointsAdjusted(&rig.allocator, nullptr, nullptr, 0, rotated, &zero, 1,
                                                 unrotated.data()));
    ExpectNear(unrotated[2].rotation, rig.tree.local[2].rotation, 1e-5f, "a degenerate offset changes nothing");
}

TEST(Pose, BlendsInterpolateOnlyWhatTheyName)
{
    testsupport::RecordingAllocator allocator;
    CPose* a = CPose::Create(4, &allocator);
    CPose* b = CPose::Create(4, &allocator);
    CPose* d = CPose::Create(4, &allocator);
    ASSERT_TRUE(a && b && d);
    RandomTree ta = MakeTree(21, 4, false);
    RandomTree tb = MakeTree(22, 4, false);
    tb.parents = ta.parents;
    a->SetJoints(ta.local.data(), ta.parents.data(), false);
    b->SetJoints(tb.local.data(), tb.parents.data(), false);

    a->BlendRotations(*b, 0.5f, 2, *d);
    for (int32_t i = 0; i < 4; ++i) {
        const S_POSE_JOINT& r = *d->GetLocalJoint(i);
        const std::string what = "joint " + std::to_string(i);
        ExpectNear(r.scale, ta.local[size_t(i)].scale, 0.0f, what + " scale from this pose");
        if (i == 2) {
            const Math::Vector4 mid{0.5f * (ta.local[2].position.x + tb.local[2].position.x),
                                    0.5f * (ta.local[2].position.y + tb.local[2].position.y),
                                    0.5f * (ta.local[2].position.z + tb.local[2].position.z), 0};
            ExpectNear(r.position, mid, 1e-6f, what + " interpolated");
        } else {
            ExpectNear(r.position, ta.local[size_t(i)].position, 0.0f, what + " kept");
        }
        const float n = std::sqrt(r.rotation.x * r.rotation.x + r.rotation.y * r.rotation.y +
                                  r.rotation.z * r.rotation.z + r.rotation.w * r.rotation.w);
        EXPECT_NEAR(n, 1.0f, 1e-5f) << what;
    }

    // Blend moves every position; blending into a source itself works.
    a->Blend(*b, 1.0f, *a);
    for (int32_t i = 0; i < 4; ++i)
        ExpectNear(a->GetLocalJoint(i)->position, Math::WithW(tb.local[size_t(i)].position, 0), 1e-6f, "full weight");

    // The exact slerp of the position joint at the ends.
    a->SetJoints(ta.local.data(), ta.parents.data(), false);
    a->BlendRotationsWithSlerp(*b, 0.0f, 1, *d, false);
    ExpectNear(d->GetLocalJoint(1)->rotation, ta.local[1].rotation, 1e-5f, "t = 0");
    for (CPose* p : {a, b, d})
        p->ReleaseReference();
}

TEST(Pose, CyclicOrForeignParentsResolveWithoutLoopingOrLeavingThePose)
{
    testsupport::RecordingAllocator allocator;
    CPose* pose = CPose::Create(4, &allocator);
    ASSERT_NE(pose, nullptr);
    const RandomTree tree = MakeTree(5, 4, true);
    const int32_t parents[] = {-1, 2, 1, static_cast<int32_t>(0x80000003u)};
    pose->SetJoints(tree.local.data(), parents, false);
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_NE(pose->GetModelJoint(i), nullptr);
    // A parent outside the pose places the joint as a root.
    ExpectNear(pose->GetModelJoint(3)->position, tree.local[3].position, 0.0f, "foreign parent");
    EXPECT_EQ(pose->GetModelJoint(4), nullptr);
    pose->ReleaseReference();
}

}  // namespace posetest
