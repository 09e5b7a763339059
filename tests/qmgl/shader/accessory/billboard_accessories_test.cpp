// The billboard accessories: which attributes each kind reads and what it
// binds, the direction steps, and the matrices each kind builds from the
// camera and the object's transform, checked against independent
// evaluations and the geometry they promise (facing the eye, keeping scale).
#include "qmgl/shader/accessory/billboard_accessories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "accessory_test_rig.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;
using Math::Matrix44;
using Math::Vector4;
using Attributes = std::vector<std::pair<std::string, int32_t>>;
using BillboardShader = CShaderDecorator<shadertest::TestShader>;

// The object: turned 0.3 about z, scaled (2, 3, 4), moved; W rows as the
// render context holds them (columns are the object's axes).
constexpr float kObjectAngle = 0.3f;
const float kScale[3] = {2.0f, 3.0f, 4.0f};

struct BillboardRig {
    CShaderAccessoryRegistryScope creators;
    CBillboardReferenceScope reference;
    shadertest::ShaderRig rig;
    Log log;
    BillboardShader* shader = nullptr;
    CBillboardAccessory* accessory = nullptr;
    CCamera camera;
    S_LIGHT_VIEW view{};

    explicit BillboardRig(const Attributes& attributes, const char* name = "Billboard")
    {
        GetBillboardCreator();
        GetBillboardShadowCreator();
        rig.Load(accessorytest::MinimalSpec({Entry(name, 0, attributes)}));
        shader = accessorytest::MakeDecorated<BillboardShader>(rig, &log);
        if (shader == nullptr)
            return;
        accessory = static_cast<CBillboardAccessory*>(shader->FindAccessory(name));
        if (shader->GetOwnSet() != nullptr)
            shader->GetOwnSet()->m_useMask = ~0ull;
        camera.Setup({10, 4, 6, 1}, {1, 2, -3, 1}, {0, 1, 0, 0}, 0.2f, 0.8f, 1.0f, 500.0f, 1.5f, 1.0f);
        view.camera = &camera;
        rig.context->SetView(&view);
        const float c = std::cos(kObjectAngle);
        const float s = std::sin(kObjectAngle);
        // Row-vector rotation rows (c, s, 0), (-s, c, 0), (0, 0, 1) scaled per axis; W is its transpose.
        Vector4* w = rig.context->Storage().l2w;
        w[0] = {c * kScale[0], -s * kScale[1], 0, 7};
        w[1] = {s * kScale[0], c * kScale[1], 0, 8};
        w[2] = {0, 0, kScale[2], 9};
    }
    ~BillboardRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    CShaderParameterSet* Own() { return shader->GetOwnSet(); }
    int32_t Index(const char* name) { return Own()->FindParameter(name); }
    Vector4 Read(const char* name)
    {
        Vector4 v;
        std::memcpy(&v, Own()->Records()[Index(name)].value, sizeof(v));
        return v;
    }
};

void BillboardAccessoriesExpectMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(Math::Lane(a.r[i], j), Math::Lane(b.r[i], j), tolerance) << "[" << i << "][" << j << "]";
}

Matrix44 Transpose(const Matrix44& m)
{
    Matrix44 t;
    Math::MatrixTranspose(&t, m);
    return t;
}

// Divides column j by the object's scale j (undoes a column scale).
Matrix44 Unscaled(Matrix44 m)
{
    for (Vector4& row : m.r) {
        row.x /= kScale[0];
        row.y /= kScale[1];
        row.z /= kScale[2];
    }
    return m;
}

TEST(BillboardAccessories, AttributesAndBindings)
{
    struct Case {
        const char* what;
        Attributes attributes;
        bool built;
        uint32_t bound;        // parameters the accessory binds
        uint32_t counted;      // what the creator counts for the shader's set
        int32_t switchValue;
        bool s3d;
    };
    const Case cases[] = {
        {"kind 0 without Switch never reads S3D", {{"Type", 0}}, true, 3, 3, 0, false},
        {"kind 0 with Switch needs S3D", {{"Type", 0}, {"Switch", 4}}, false, 0, 0, 0, false},
        {"kind 0, switch 4", {{"Type", 0}, {"Switch", 4}, {"S3D", 1}}, true, 5, 5, 4, true},
        {"kind 2, switch 1", {{"Type", 2}, {"Switch", 1}, {"S3D", 0}}, true, 4, 4, 1, false},
        {"kind 1, switch 2", {{"Type", 1}, {"Switch", 2}, {"S3D", 0}}, true, 3, 3, 2, false},
        {"kind 5 ignores Switch but the creator counts it", {{"Type", 5}, {"Switch", 2}, {"S3D", 0}}, true, 2, 3, 0, false},
        {"kind 5 needs S3D", {{"Type", 5}}, false, 0, 0, 0, false},
        {"kind 9 binds nothing", {{"Type", 9}, {"S3D", 0}}, true, 0, 0, 0, false},
        {"kind 12 is no kind", {{"Type", 12}, {"S3D", 0}}, false, 0, 0, 0, false},
        {"no Type", {{"S3D", 0}}, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BillboardRig r(c.attributes);
        ASSERT_EQ(r.shader != nullptr, c.built);
        if (!c.built)
            continue;
        ASSERT_NE(r.accessory, nullptr);
        EXPECT_EQ(r.accessory->GetBoundCount(), c.bound);
        EXPECT_EQ(GetBillboardCreator()->GetParameterCount(r.accessory->GetEntry()), c.counted);
        EXPECT_EQ(r.accessory->GetSwitch(), c.switchValue);
        EXPECT_EQ(r.accessory->GetS3D(), c.s3d);
        if (r.Own() != nullptr) {
            EXPECT_EQ(r.Index("BbDir") >= 0 && r.Index("BbDir") < static_cast<int32_t>(c.bound), c.switchValue != 0);
        }
    }
    // The shadow creator builds the same kinds under its own name.
    BillboardRig shadow({{"Type", 1}, {"S3D", 0}}, "BillboardShadow");
    ASSERT_NE(shadow.accessory, nullptr);
    EXPECT_EQ(shadow.accessory->GetKind(), 1);
}

TEST(BillboardAccessories, DirectionSteps)
{
    struct Case {
        int32_t switchValue;
        bool stepUsed;
        float stepW;
        float x, y;  // the step of source (1, 0)
    };
    const Case cases[] = {
        {1, false, 0, 0, 1},
        {2, false, 0, -0.70710677f, 0.70710677f},
        {3, false, 0, -0.9238795f, 0.38268343f},
        {4, true, 2.0f, 0, 1},
        {4, true, 4.0f, -0.70710677f, 0.70710677f},
        {4, true, 0.70710677f, -0.9238795f, 0.38268343f},
        {4, true, 3.0f, 1, 0},
        {4, false, 2.0f, 1, 0},
        {5, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << c.switchValue << " w " << c.stepW);
        float out[2];
        BillboardDirectionStep(1.0f, 0.0f, c.switchValue, c.stepUsed, c.stepW, out);
        EXPECT_NEAR(out[0], c.x, 1e-7f);
        EXPECT_NEAR(out[1], c.y, 1e-7f);
    }
    float out[2];
    BillboardDirectionStep(3.0f, 4.0f, 4, true, 3.0f, out);
    EXPECT_FLOAT_EQ(out[0], 0.6f) << "normalised, unturned";
    EXPECT_FLOAT_EQ(out[1], 0.8f);

    // Switch 1 on a camera whose source is (1, 0): "BbDir" = (0, -0, 1).
    {
        BillboardRig r({{"Type", 0}, {"Switch", 1}, {"S3D", 0}});
        ASSERT_NE(r.accessory, nullptr);
        r.camera.Setup({10, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 500.0f, 1.5f, 1.0f);
        r.accessory->Apply(r.shader);
        const Vector4 direction = r.Read("BbDir");
        EXPECT_EQ(direction.x, 0.0f);
        EXPECT_EQ(direction.y, 0.0f);
        EXPECT_TRUE(std::signbit(direction.y));
        EXPECT_EQ(direction.z, 1.0f);
    }

    // Switch 4 with its initial step (3, 3, 3, 3): the unturned source.
    BillboardRig four({{"Type", 0}, {"Switch", 4}, {"S3D", 0}});
    EXPECT_EQ(four.Read("BbStep").w, 3.0f);
    four.camera.Setup({10, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 500.0f, 1.5f, 1.0f);
    four.accessory->Apply(four.shader);
    EXPECT_NEAR(four.Read("BbDir").x, 1.0f, 1e-6f);
    EXPECT_NEAR(four.Read("BbDir").y, -1.0f, 1e-6f);
    EXPECT_NEAR(four.Read("BbDir").z, 0.0f, 1e-6f);
}

TEST(BillboardAccessories, CameraAlignedKinds)
{
    {
        BillboardRig r({{"Type", 0}});
        ASSERT_NE(r.accessory, nullptr);
        r.accessory->Apply(r.shader);
        const Matrix44& v = r.camera.rolledView;
        // Kind 0: the camera's axes as rows, each component scaled by the object's axis scale.
        Matrix44 expected = Transpose(v);
        for (int i = 0; i < 4; ++i) {
        expected.r[i].x *= kScale[0];
        expected.r[i].y *= kScale[1];
        expected.r[i].z *= kScale[2];
    }
    BillboardAccessoriesExpectMatrixNear(r.accessory->GetLocalToWorld(), expected);
    BillboardAccessoriesExpectMatrixNear(r.accessory->GetLocalToProjection(),
                     Math::MatrixMultiply(expected, r.camera.viewProjection), 1e-3f);
    const Vector4 scale = r.Read("BbScl");
    EXPECT_NEAR(scale.x, kScale[0] * r.camera.projection.r[0].x, 1e-5f);
    EXPECT_NEAR(scale.y, kScale[1] * r.camera.projection.r[1].y, 1e-5f);
    EXPECT_NEAR(scale.w, -1.0f, 0.0f);
    // The right axis of the billboard is the camera's right axis in the world.
    Matrix44 world;
    r.camera.GetMatrix(0, &world);
    EXPECT_NEAR(r.accessory->GetLocalToWorld().r[0].x / kScale[0], world.r[0].x, 1e-5f);
    }

    // Kind 10: kind 0 turned by the object's z angle less the camera's roll, scaled by rows.
    {
        BillboardRig turned({{"Type", 10}, {"S3D", 0}});
        turned.accessory->Apply(turned.shader);
        const double theta = double(kObjectAngle) - 0.2;
        const Matrix44 t = Transpose(turned.camera.rolledView);
        Matrix44 rolled = t;
        for (int j = 0; j < 4; ++j) {
        const double a = Math::Lane(t.r[0], j);
        const double b = Math::Lane(t.r[1], j);
        Math::Lane(rolled.r[0], j) = static_cast<float>((std::cos(theta) * a + std::sin(theta) * b) * kScale[0]);
        Math::Lane(rolled.r[1], j) = static_cast<float>((-std::sin(theta) * a + std::cos(theta) * b) * kScale[1]);
        Math::Lane(rolled.r[2], j) = Math::Lane(t.r[2], j) * kScale[2];
    }
    BillboardAccessoriesExpectMatrixNear(turned.accessory->GetLocalToWorld(), rolled);
    }

    // Kind 6: the world matrix of the camera times the object's projection.
    BillboardRig six({{"Type", 6}, {"S3D", 0}});
    six.accessory->Apply(six.shader);
    Matrix44 cameraWorld;
    six.camera.GetMatrix(0, &cameraWorld);
    cameraWorld.r[3].w = 1.0f;
    const Matrix44 product = Math::MatrixMultiply(cameraWorld, six.camera.viewProjection);
    Matrix44 scaledProduct = product;
    for (Vector4& row : scaledProduct.r) {
        row.x *= kScale[0];
        row.y *= kScale[1];
        row.z *= kScale[2];
    }
    BillboardAccessoriesExpectMatrixNear(six.accessory->GetLocalToProjection(), scaledProduct, 1e-3f);
}

TEST(BillboardAccessories, EyeFacingKinds)
{
    const float c = std::cos(kObjectAngle);
    const float s = std::sin(kObjectAngle);
    CCamera other;
    other.Setup({-20, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 500.0f, 1.5f, 1.0f);
    {
        // Kind 1: faces the eye around the object's up axis.
        BillboardRig r({{"Type", 1}, {"S3D", 0}});
        ASSERT_NE(r.accessory, nullptr);
        r.accessory->Apply(r.shader);
        const Matrix44 m = Unscaled(r.accessory->GetLocalToWorld());
        const Vector4 objectUp{-s, c, 0, 0};
        const Vector4 towardsEye = r.camera.eye - r.camera.target;
        EXPECT_NEAR(Math::Vector3Dot(m.r[1], objectUp), 1.0f, 1e-5f) << "up is the object's up";
        EXPECT_NEAR(Math::Vector3Dot(m.r[0], towardsEye), 0.0f, 1e-4f) << "right is across the view";
        EXPECT_NEAR(Math::Vector3Dot(m.r[2], objectUp), 0.0f, 1e-5f);
        EXPECT_GT(Math::Vector3Dot(m.r[2], towardsEye), 0.0f) << "forward points at the eye";
        BillboardAccessoriesExpectMatrixNear(r.accessory->GetLocalToProjection(),
                         Math::MatrixMultiply(r.accessory->GetLocalToWorld(), r.camera.viewProjection), 1e-3f);
        // A reference camera counts only with S3D.
        SetBillboardReferenceCamera(&other);
        r.accessory->Apply(r.shader);
        EXPECT_GT(Math::Vector3Dot(Unscaled(r.accessory->GetLocalToWorld()).r[2], towardsEye), 0.0f) << "S3D clear";
    }
    {
        // With S3D it faces the reference camera; the projection stays the current camera's.
        BillboardRig s3d({{"Type", 1}, {"Switch", 0}, {"S3D", 1}});  // kinds 0-2 read S3D only with Switch
        SetBillboardReferenceCamera(&other);
        s3d.accessory->Apply(s3d.shader);
        const Matrix44 f = Unscaled(s3d.accessory->GetLocalToWorld());
        EXPECT_GT(Math::Vector3Dot(f.r[2], other.eye - other.target), 0.0f) << "faces the reference camera";
        BillboardAccessoriesExpectMatrixNear(s3d.accessory->GetLocalToProjection(),
                         Math::MatrixMultiply(s3d.accessory->GetLocalToWorld(), s3d.camera.viewProjection), 1e-3f);
    }
    EXPECT_EQ(GetBillboardReferenceCamera(), nullptr) << "the scope restored it";
    {
        // Kind 11: faces the eye around world up, turned by the object's roll.
        BillboardRig eleven({{"Type", 11}, {"S3D", 0}});
        eleven.accessory->Apply(eleven.shader);
        Matrix44 e = eleven.accessory->GetLocalToWorld();
        for (int i = 0; i < 3; ++i)
            e.r[i] = e.r[i] * (1.0f / kScale[i]);
        const Vector4 towardsEye = eleven.camera.eye - eleven.camera.target;
        Vector4 horizontal{towardsEye.x, 0, towardsEye.z, 0};
        Math::Vector3Normalize(&horizontal, horizontal);
        EXPECT_NEAR(Math::Vector3Dot(e.r[2], horizontal), 1.0f, 1e-5f);
        // Rows 0 and 1 are world right and up turned by the roll.
        EXPECT_NEAR(e.r[1].y, c, 1e-5f);
        EXPECT_NEAR(Math::Vector3Dot(e.r[0], Math::Vector3Cross({0, 1, 0, 0}, horizontal)), c, 1e-5f);
    }
}

TEST(BillboardAccessories, VectorKindsUnusedParametersAndKindNine)
{
    {
        BillboardRig r({{"Type", 2}, {"Switch", 1}, {"S3D", 0}});
        ASSERT_NE(r.accessory, nullptr);
        r.accessory->Apply(r.shader);
        const Vector4 position = r.Read("BbPos");
        EXPECT_EQ(position.x, 10.0f);
        EXPECT_EQ(position.z, 6.0f);
        const Vector4 axis = r.Read("BbAxisY");
        EXPECT_NEAR(axis.x, -std::sin(kObjectAngle), 1e-6f);
        EXPECT_NEAR(axis.y, std::cos(kObjectAngle), 1e-6f);
        const Vector4 scale = r.Read("BbL2WScl");
        EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
        EXPECT_NEAR(scale.z, 4.0f, 1e-5f);
        const Vector4 direction = r.Read("BbDir");  // source (0, 1) turned a quarter
        EXPECT_NEAR(direction.x, -1.0f, 1e-6f);
        EXPECT_NEAR(direction.y, 1.0f, 1e-6f);
    }

    // Programs that use none of the matrices leave them as they were.
    {
        BillboardRig unused({{"Type", 3}, {"S3D", 0}});
        unused.Own()->m_useMask = 0;
        unused.accessory->Apply(unused.shader);
        BillboardAccessoriesExpectMatrixNear(unused.accessory->GetLocalToWorld(), Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        // Kind 3 is used: an orthonormal basis whose up lies in the plane of world up and forward.
        unused.Own()->m_useMask = ~0ull;
        unused.accessory->Apply(unused.shader);
        const Matrix44 basis = Unscaled(unused.accessory->GetLocalToWorld());
        EXPECT_NEAR(Math::Vector3Dot(basis.r[0], basis.r[1]), 0.0f, 1e-5f);
        EXPECT_NEAR(Math::Vector3Dot(basis.r[2], basis.r[2]), 1.0f, 1e-5f);
        EXPECT_NEAR(basis.r[0].y, 0.0f, 1e-5f) << "right is horizontal";
    }

    BillboardRig nine({{"Type", 9}, {"S3D", 0}});
    ASSERT_NE(nine.accessory, nullptr);
    nine.accessory->Apply(nine.shader);
    EXPECT_EQ(nine.Own(), nullptr) << "no parameters at all";
}

}  // namespace
