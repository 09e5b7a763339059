#include "qmgl/model/model_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shader.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

namespace modelobjecttest {

using qmgl::CModelObject;

// Loads a one-skeleton model; joints at positions (10 j, 0, 0) with the
// given parents, ids mapped as given.
qmgl::CG1MModel* LoadSkeleton(testsupport::RecordingAllocator& allocator, const std::vector<int16_t>& ids,
                              const std::vector<int32_t>& parents, float offset = 0.0f)
{
    testsupport::G1MSkeletonSpec spec;
    spec.ids = ids;
    spec.joints.resize(parents.size());
    for (size_t j = 0; j < parents.size(); ++j) {
        spec.joints[j].parent = parents[j];
        spec.joints[j].position[0] = 10.0f * static_cast<float>(j) + offset;
        spec.joints[j].position[1] = offset;
    }
    const std::vector<uint8_t> file =
        testsupport::G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(spec)).Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
    EXPECT_NE(model, nullptr);
    return model;
}

Math::Matrix44 Translation(float x, float y, float z, float scale = 1.0f)
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = scale;
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

void ExpectMatrix(const Math::Matrix44& a, const Math::Matrix44& b, float tolerance, const char* what)
{
    const float* x = &a.r[0].x;
    const float* y = &b.r[0].x;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(x[i], y[i], tolerance) << what << " element " << i;
}

struct ModelRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    std::vector<Math::Matrix44> matrices;
    CModelObject object;

    // Ids 0-2 map to joints 0-2, id 3 is absent, id 5 maps to joint 3.
    explicit ModelRig(float offset = 0.0f, std::vector<int32_t> parents = {-1, 0, 1, 0})
    {
        data = LoadSkeleton(allocator, {0, 1, 2, -1, -1, 3}, parents, offset);
        object.SetResources(data, nullptr, nullptr, nullptr);
        for (size_t j = 0; j < parents.size(); ++j)
            matrices.push_back(Translation(offset + static_cast<float>(j), 2.0f, 3.0f, 1.0f + static_cast<float>(j)));
        object.jointMatrices = matrices.data();
    }
    ~ModelRig()
    {
        object.ReleaseResources();
        if (data != nullptr)
            data->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    qmgl::S_G1M_JOINT* Joints() { return (*data->GetSkeletons())[0].joints; }
};

TEST(ModelObject, AttachParentBitReadsTheParentsJoint)
{
    ModelRig parent(100.0f);
    ModelRig child;
    child.object.attachParent = &parent.object;
    Math::Matrix44 out = Translation(-1, -1, -1);
    child.object.GetMatrix(static_cast<int32_t>(0x80000005u), &out);
    ExpectMatrix(out, parent.matrices[3], 0.0f, "parent id 5");
    child.object.GetMatrix(5, &out);
    ExpectMatrix(out, child.matrices[3], 0.0f, "own id 5");
    EXPECT_EQ(child.object.GetMatrixPointer(static_cast<int32_t>(0x80000001u)), &parent.matrices[1]);

    // Unmapped ids and a missing parent write nothing and point nowhere.
    const Math::Matrix44 untouched = Translation(-7, -7, -7);
    struct Case {
        const char* name;
        uint32_t index;
    };
    const Case cases[] = {{"absent id", 3}, {"id past the map", 6}, {"negative id", 0x7FFFFFFFu}};
    for (const Case& c : cases) {
        out = untouched;
        child.object.GetMatrix(static_cast<int32_t>(c.index), &out);
        child.object.GetInverseMatrix(static_cast<int32_t>(c.index), &out);
        child.object.MultiplyMatrix(static_cast<int32_t>(c.index), &out, untouched);
        ExpectMatrix(out, untouched, 0.0f, c.name);
        EXPECT_EQ(child.object.GetMatrixPointer(static_cast<int32_t>(c.index)), nullptr) << c.name;
        child.object.GetTransform(static_cast<int32_t>(c.index), &out);
        ExpectMatrix(out, Translation(0, 0, 0), 0.0f, c.name);
    }
    child.object.attachParent = nullptr;
    out = untouched;
    child.object.GetMatrix(static_cast<int32_t>(0x80000005u), &out);
    ExpectMatrix(out, untouched, 0.0f, "no parent");
}

TEST(ModelObject, InverseTimesMatrixIsIdentityAndSingularIsLeftAlone)
{
    ModelRig rig;
    rig.matrices[2] = Math::MatrixMultiply(Translation(0, 0, 0, 2.0f), Translation(4, -5, 6));
    rig.matrices[2].r[0].y = 0.5f;
    Math::Matrix44 inverse;
    rig.object.GetInverseMatrix(2, &inverse);
    Math::Matrix44 matrix;
    rig.object.GetMatrix(2, &matrix);
    ExpectMatrix(Math::MatrixMultiply(inverse, matrix), Translation(0, 0, 0), 1e-5f, "inverse x matrix");
    Math::Matrix44 product;
    rig.object.MultiplyMatrix(2, &product, inverse);
    ExpectMatrix(product, Translation(0, 0, 0), 1e-5f, "MultiplyMatrix");

    rig.matrices[1].r[1] = Math::Vector4{0, 0, 0, 0};
    const Math::Matrix44 untouched = Translation(9, 9, 9);
    Math::Matrix44 out = untouched;
    rig.object.GetInverseMatrix(1, &out);
    ExpectMatrix(out, untouched, 0.0f, "zero scale on one axis");
}

TEST(ModelObject, RestTransformsWalkParentsWithinTheSkeleton)
{
    ModelRig rig;
    Math::Matrix44 out;
    rig.object.GetTransform(0, &out);
    ExpectMatrix(out, Translation(0, 0, 0), 0.0f, "root: its local matrix");
    rig.object.GetTransform(2, &out);
    ExpectMatrix(out, Translation(30, 0, 0), 1e-5f, "joint 2 after joints 1 and 0");

    // Attached: the root reached is followed into the parent's same joint.
    ModelRig parent(100.0f);
    rig.object.attachParent = &parent.object;
    rig.object.GetTransform(1, &out);
    ExpectMatrix(out, Translation(110, 100, 0), 1e-4f, "into the parent's joint 0");
    rig.object.attachParent = nullptr;

    // A two-joint cycle and a parent past the joints end the walk.
    rig.Joints()[1].parent = 2;
    rig.Joints()[2].parent = 1;
    rig.object.GetTransform(1, &out);
    EXPECT_TRUE(std::isfinite(out.r[3].x));
    rig.Joints()[3].parent = 99;
    rig.object.GetTransform(5, &out);
    ExpectMatrix(out, Translation(30, 0, 0), 0.0f, "out-of-range parent: the joint alone");
}

TEST(ModelObject, ResourcesAreHeldAndReleasedOnce)
{
    ModelRig rig;
    const int32_t before = rig.data->GetReferenceCount();
    rig.object.SetResources(rig.data, nullptr, nullptr, nullptr);
    EXPECT_EQ(rig.data->GetReferenceCount(), before) << "the same data again";
    rig.object.SetModelData(rig.data);
    EXPECT_EQ(rig.data->GetReferenceCount(), before);

    const uint32_t descriptor = 1;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &rig.allocator);
    ASSERT_NE(lights, nullptr);
    rig.object.SetLightSet(lights);
    EXPECT_EQ(lights->GetReferenceCount(), 2);
    rig.object.m_worldMatrix = &rig.matrices[0];
    rig.object.ReleaseResources();
    EXPECT_EQ(lights->GetReferenceCount(), 1);
    EXPECT_EQ(rig.data->GetReferenceCount(), before - 1);
    EXPECT_EQ(rig.object.modelData, nullptr);
    EXPECT_EQ(rig.object.m_worldMatrix, nullptr);
    lights->ReleaseReference();
}

TEST(ModelObject, JointBoundsAndAnimationSupport)
{
    ModelRig rig;
    Math::Vector4 low{}, high{};
    rig.object.ComputeJointBounds(&low, &high, 3);
    EXPECT_EQ(low.x, high.x);
    EXPECT_EQ(low.x, 3.0f);
    rig.object.ComputeJointBounds(&low, &high, 0);
    EXPECT_EQ(low.x, 0.0f);
    EXPECT_EQ(high.x, 3.0f);
    EXPECT_EQ(high.w, 1.0f);

    testsupport::G1ASpec spec;
    spec.groups = {{{0, {0, {}}}, {5, {0, {}}}}};
    const std::vector<uint8_t> good = testsupport::BuildG1A(spec).bytes;
    spec.groups[0].push_back({3, {0, {}}});
    const std::vector<uint8_t> bad = testsupport::BuildG1A(spec).bytes;
    qmgl::CByteArrayInputStream stream;
    stream.Open(good.data(), 0, good.size());
    qmgl::CG1AAnimation* supported = qmgl::LoadG1AAnimation(&stream, &rig.allocator);
    stream.Open(bad.data(), 0, bad.size());
    qmgl::CG1AAnimation* unsupported = qmgl::LoadG1AAnimation(&stream, &rig.allocator);
    ASSERT_NE(supported, nullptr);
    ASSERT_NE(unsupported, nullptr);
    EXPECT_TRUE(rig.object.SupportsAnimation(0, supported));
    EXPECT_FALSE(rig.object.SupportsAnimation(0, unsupported)) << "id 3 is absent";
    EXPECT_FALSE(rig.object.SupportsAnimation(0, nullptr));
    supported->ReleaseReference();
    unsupported->ReleaseReference();
}

class NotedShader : public qmgl::CShader {
public:
    void NotifyAccessories(int32_t kind, const void* data, void* object) override
    {
        ++calls;
        lastKind = kind;
        lastData = data;
        lastObject = object;
    }
    int calls = 0;
    int32_t lastKind = 0;
    const void* lastData = nullptr;
    void* lastObject = nullptr;
};

class Expression final : public qmgl::CExpressionResource {
public:
    void Destroy() override { destroyed = true; }
    bool destroyed = false;
};

TEST(ModelObject, ExpressionNotificationSendsDataOnlyWithAPositiveCount)
{
    NotedShader shader;
    qmgl::CExpressiveModelObject object;
    object.NotifyShader(nullptr);
    Expression expression;
    expression.SetReferenceCount(1);
    const int payload = 42;
    expression.SetData(&payload, 0);
    object.SetExpressionResource1(&expression);
    EXPECT_EQ(expression.GetReferenceCount(), 2);
    object.NotifyShader(&shader);
    EXPECT_EQ(shader.calls, 1);
    EXPECT_EQ(shader.lastKind, 17);
    EXPECT_EQ(shader.lastData, nullptr) << "count 0";
    EXPECT_EQ(shader.lastObject, &expression);
    expression.SetData(&payload, 1);
    object.NotifyShader(&shader);
    EXPECT_EQ(shader.lastData, &payload);
    object.ReleaseResources();
    EXPECT_EQ(expression.GetReferenceCount(), 1);
    EXPECT_EQ(object.GetExpressionResource1(), nullptr);
    object.NotifyShader(&shader);
    EXPECT_EQ(shader.lastData, nullptr);
    EXPECT_EQ(shader.lastObject, nullptr);
}

}  // namespace modelobjecttest
