#include "qmgl/cloth/solver/cloth_solver_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/core/math/math_constants.h"

namespace {

using qmgl::ClothSolverShapeRecord;
using Math::Vector4;

const Vector4 kBoundsMin{-50.0f, -50.0f, -50.0f, 1.0f};
const Vector4 kBoundsMax{50.0f, 50.0f, 50.0f, 1.0f};
const Vector4 kCellScale{0.1f, 0.1f, 0.1f, 0.0f};  // 10 cells over 100 units

ClothSolverShapeRecord ClothSolverShapesShape(int32_t type, float s0, float s1, float s2, const Vector4& at)
{
    ClothSolverShapeRecord r{};
    r.partMatrix = Math::IdentityMatrix();
    r.partMatrix.r[3] = at;
    r.sizes[0] = s0;
    r.sizes[1] = s1;
    r.sizes[2] = s2;
    r.type = type;
    r.flags = qmgl::kClothSolverShapeEnabled;
    return r;
}

int32_t Mask(const ClothSolverShapeRecord& r)
{
    return qmgl::ClothShapeCellMask(r, kBoundsMin, kBoundsMax, kCellScale);
}

TEST(ClothSolverShapes, RegionMasksCoverTheThirdsOfEachAxis)
{
    qmgl::ClothCellMaskEntry entries[qmgl::kClothCellMaskCount];
    for (auto& e : entries)
        e = qmgl::ClothCellMaskEntry{-1, {1.0f, 2.0f, 3.0f}};
    qmgl::ClothBuildCellMasks(entries);
    EXPECT_EQ(entries[0].mask, 0x7 | 0x7 << 10 | 0x7 << 20);
    EXPECT_EQ(entries[26].mask, 0x3C0 | 0x3C0 << 10 | 0x3C0 << 20);
    EXPECT_EQ(entries[13].mask, 0x38 | 0x38 << 10 | 0x38 << 20);
    EXPECT_EQ(entries[1].mask, 0x7 | 0x7 << 10 | 0x38 << 20);  // l runs along z
    EXPECT_EQ(entries[26].force[2], 3.0f);
}

TEST(ClothSolverShapes, MasksOfDisabledHugeOutsideAndUnboxedShapes)
{
    ClothSolverShapeRecord sphere = ClothSolverShapesShape(qmgl::ClothSolverShapeType::kSphere, 4.0f, 0, 0, {-46, 1, 44, 1});
    // x: -50..-42 -> cells 0; y: -3..5 -> 4, 5; z: 40..48 -> 9.
    EXPECT_EQ(Mask(sphere), 0x1 | 0x30 << 10 | 0x200 << 20);
    sphere.flags = 0;
    EXPECT_EQ(Mask(sphere), 0);

    const ClothSolverShapeRecord box = ClothSolverShapesShape(qmgl::ClothSolverShapeType::kBox, 80, 90, 100, {0, 0, 0, 1});
    EXPECT_EQ(Mask(box), qmgl::kClothAllCells);

    // Entirely beyond the box along x: no x bits, but y and z still count.
    const ClothSolverShapeRecord aside = ClothSolverShapesShape(qmgl::ClothSolverShapeType::kSphere, 5, 0, 0, {80, 0, 0, 1});
    EXPECT_EQ(Mask(aside) & 0x3FF, 0);
    EXPECT_EQ(Mask(aside), 0x30 << 10 | 0x30 << 20);

    // A capsule along y carried by its matrix: both ends are turned.
    ClothSolverShapeRecord capsule = ClothSolverShapesShape(qmgl::ClothSolverShapeType::kCapsule, 2, 20, 0, {0, 0, 0, 1});
    capsule.partMatrix.r[0] = Vector4{0, 1, 0, 0};
    capsule.partMatrix.r[1] = Vector4{-1, 0, 0, 0};  // local y along -x
    EXPECT_EQ(Mask(capsule), 0xFC | 0x30 << 10 | 0x30 << 20);

    const ClothSolverShapeRecord other = ClothSolverShapesShape(3, 1, 1, 1, {0, 0, 0, 1});
    EXPECT_EQ(Mask(other), qmgl::kClothAllCells);
    ClothSolverShapeRecord nan = ClothSolverShapesShape(qmgl::ClothSolverShapeType::kSphere, std::nanf(""), 0, 0, {0, 0, 0, 1});
    EXPECT_EQ(Mask(nan), 0);
}

// A random rotation as the rows of a matrix (from a unit quaternion).
void RandomRotation(std::mt19937& random, Math::Matrix44* m)
{
    std::normal_distribution<float> normal;
    float x = normal(random), y = normal(random), z = normal(random), w = normal(random);
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    x /= n;
    y /= n;
    z /= n;
    w /= n;
    m->r[0] = Vector4{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0};
    m->r[1] = Vector4{2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0};
    m->r[2] = Vector4{2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0};
}

TEST(ClothSolverShapes, RandomShapesCoverEveryCellTheirPointsLieIn)
{
    std::mt19937 random(54);
    std::uniform_real_distribution<float> place(-70.0f, 70.0f);
    std::uniform_real_distribution<float> size(0.5f, 20.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const int32_t types[] = {qmgl::ClothSolverShapeType::kBox, qmgl::ClothSolverShapeType::kCapsule,
                             qmgl::ClothSolverShapeType::kSphere, qmgl::ClothSolverShapeType::kCylinder};
    int checked = 0;
    for (int shape = 0; shape < 10000; ++shape) {
        ClothSolverShapeRecord r = ClothSolverShapesShape(types[shape % 4], size(random), size(random), size(random),
                                         {place(random), place(random), place(random), 1});
        RandomRotation(random, &r.partMatrix);
        const int32_t mask = Mask(r);
        const float* s = r.sizes;
        for (int sample = 0; sample < 24; ++sample) {
            // A point of the shape in its own space, on or near its surface.
            Vector4 local{unit(random), unit(random), unit(random), 1};
            const float n = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
            switch (r.type) {
            case qmgl::ClothSolverShapeType::kBox:
                local = Vector4{std::copysign(s[0], local.x), local.y * s[1], std::copysign(s[2], local.z), 1};
                break;
            case qmgl::ClothSolverShapeType::kSphere:
                local = Vector4{local.x / n * s[0], local.y / n * s[0], local.z / n * s[0], 1};
                break;
            case qmgl::ClothSolverShapeType::kCapsule: {
                const float axial = std::copysign(s[1], local.y);
                local = Vector4{local.x / n * s[0], axial + local.y / n * s[0], local.z / n * s[0], 1};
                break;
            }
            default: {
                const float radial = std::sqrt(local.x * local.x + local.z * local.z);
                local = Vector4{local.x / radial * s[0], local.y * s[1], local.z / radial * s[0], 1};
                break;
            }
            }
            const Math::Matrix44& m = r.partMatrix;
            const float p[3] = {local.x * m.r[0].x + local.y * m.r[1].x + local.z * m.r[2].x + m.r[3].x,
                                local.x * m.r[0].y + local.y * m.r[1].y + local.z * m.r[2].y + m.r[3].y,
                                local.x * m.r[0].z + local.y * m.r[1].z + local.z * m.r[2].z + m.r[3].z};
            for (int axis = 0; axis < 3; ++axis) {
                if (p[axis] < -50.0f || p[axis] > 50.0f)
                    continue;
                const int cell = std::min(9, static_cast<int>((p[axis] + 50.0f) * 0.1f));
                ASSERT_NE(mask & (1 << (10 * axis + cell)), 0)
                    << "shape " << shape << " type " << r.type << " axis " << axis << " at " << p[axis];
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

}  // namespace
