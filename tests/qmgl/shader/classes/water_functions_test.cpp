// Water optics: the reflectance against the Fresnel equations evaluated
// independently, and the mirrored and refracted cameras.
#include "qmgl/shader/classes/water_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/model/camera.h"

namespace {

using namespace qmgl;

// The mean of the s- and p-polarised reflectances from air into water.
double FresnelEquationsAverage(double c)
{
    const double n = 1.33299;
    const double sinT = std::sqrt(1.0 - c * c) / n;
    const double cosT = std::sqrt(1.0 - sinT * sinT);
    const double rs = (c - n * cosT) / (c + n * cosT);
    const double rp = (cosT - n * c) / (cosT + n * c);
    return 0.5 * (rs * rs + rp * rp);
}

TEST(WaterOptics, ReflectanceFollowsTheFresnelEquations)
{
    for (int i = 1; i <= 1000; ++i) {
        const double c = i / 1000.0;
        const double expected = FresnelEquationsAverage(c);
        EXPECT_NEAR(WaterFresnelReflectance(static_cast<float>(c)), expected, 2e-6 + 1e-5 * expected) << "c " << c;
    }
    EXPECT_NEAR(WaterFresnelReflectance(1.0f), 0.0204, 1e-4) << "normal incidence";
}

TEST(WaterOptics, CamerasAreMirroredOrRefracted)
{
    CCameraSettingsScope settings;
    CCamera source;
    source.Setup({1, 5, 2, 1}, {0, 1, -3, 1}, {0, 1, 0, 0}, 0.3f, 0.8f, 0.5f, 900.0f, 1.5f, 1.0f);
    using Function = void (*)(CCamera*, const CCamera&, float, float);
    using PlaneFunction = void (*)(CCamera*, const CCamera&, const Math::Vector4&, float);
    struct Case {
        const char* name;
        Function atHeight;
        PlaneFunction inPlane;
        Math::Vector4 plane;  // or the height in x
        Math::Vector4 eye;
        Math::Vector4 target;
        float roll;
    } cases[] = {
        {"reflect at height 1", ReflectCameraAtHeight, nullptr, {1, 0, 0, 0}, {1, -3, 2, 1}, {0, 1, -3, 1}, -0.3f},
        {"reflect at height 0", ReflectCameraAtHeight, nullptr, {0, 0, 0, 0}, {1, -5, 2, 1}, {0, -1, -3, 1}, -0.3f},
        {"reflect in y = 1", nullptr, ReflectCameraInPlane, {0, 1, 0, -1}, {1, -3, 2, 1}, {0, 1, -3, 1}, -0.3f},
        {"reflect in a slanted plane", nullptr, ReflectCameraInPlane, {0.6f, 0.8f, 0, -1}, {-3.32f, -0.76f, 2, 1},
         {0.24f, 1.32f, -3, 1}, -0.3f},
        {"refract at height 1", RefractCameraAtHeight, nullptr, {1, 0, 0, 0}, {1, 6.33196f, 2, 1}, {0, 1, -3, 1},
         0.3f},
        {"refract in y = 1", nullptr, RefractCameraInPlane, {0, 1, 0, -1}, {1, 6.3319602f, 2, 1}, {0, 1, -3, 1},
         0.3f},
    };
    for (const Case& c : cases) {
        CCamera dest;
        if (c.atHeight != nullptr)
            c.atHeight(&dest, source, c.plane.x, 1.5f);
        else
            c.inPlane(&dest, source, c.plane, 1.5f);
        const Math::Vector4* got[2] = {&dest.eye, &dest.target};
        const Math::Vector4* want[2] = {&c.eye, &c.target};
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(got[p]->x, want[p]->x, 1e-5f) << c.name << (p == 0 ? " eye" : " target");
            EXPECT_NEAR(got[p]->y, want[p]->y, 1e-5f) << c.name << (p == 0 ? " eye" : " target");
            EXPECT_NEAR(got[p]->z, want[p]->z, 1e-5f) << c.name << (p == 0 ? " eye" : " target");
            EXPECT_EQ(got[p]->w, 1.0f) << c.name;
        }
        EXPECT_EQ(dest.roll, c.roll) << c.name;
        EXPECT_FLOAT_EQ(dest.fieldOfView, 1.2f) << c.name;
        EXPECT_EQ(dest.nearPlane, 0.5f) << c.name;
        EXPECT_EQ(dest.farPlane, 900.0f) << c.name;
        EXPECT_EQ(dest.aspect, 1.5f) << c.name;
        EXPECT_EQ(dest.up.y, 1.0f) << c.name;
        EXPECT_FALSE(dest.IsViewDirty()) << c.name << ": set up and updated";
    }
}

}  // namespace
