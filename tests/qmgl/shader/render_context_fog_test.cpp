// The fog constants of the render context: "fog" per mode and variant, the
// three-point parameters, the scattering rows against an independent
// evaluation, and which writes mark anything dirty.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/fog_block.h"
#include "qmgl/shader/render_context.h"
#include "shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using Math::Vector4;

struct FogRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = nullptr;

    FogRig()
    {
        context = CRenderContext::Create(recorded.list.rig.device, &allocator);
        EXPECT_NE(context, nullptr);
    }
    ~FogRig()
    {
        if (context != nullptr)
            context->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CShaderParameterSet& Light() { return *context->GetSet(kSetLight); }
    CShaderParameterSet& Selectable() { return *context->GetSet(kSetSelectable); }
    Vector4 Value(CShaderParameterSet& set, int32_t index)
    {
        Vector4 v;
        std::memcpy(&v, set.Records()[index].value, sizeof(v));
        return v;
    }
    Vector4 Fog() { return Value(Light(), kFogCoefficients); }
    void Set(int32_t mode, int32_t variant, const SFogBlock& block, bool enabled = true)
    {
        context->m_fogMode = mode;
        context->m_fogVariant = variant;
        context->m_fogEnabled = enabled ? 1 : 0;
        context->SetFog(block);
    }
};

SFogBlock RenderContextFogBlock(int32_t kind, float start, float end)
{
    SFogBlock b{};
    b.SetDistance(kind, start, end, Vector4{0.25f, 0.5f, 0.75f, 1.0f});
    return b;
}

void RenderContextFogExpectVector(const Vector4& v, const Vector4& e, float tolerance)
{
    EXPECT_NEAR(v.x, e.x, tolerance);
    EXPECT_NEAR(v.y, e.y, tolerance);
    EXPECT_NEAR(v.z, e.z, tolerance);
    EXPECT_NEAR(v.w, e.w, tolerance);
}

TEST(RenderContextFog, CoefficientsPerModeAndVariant)
{
    const float k3 = -4.321928f / (110.0f * 110.0f - 10.0f * 10.0f);
    const float s100 = 1.0f / 100.0f;
    struct Case {
        const char* what;
        bool enabled;
        int32_t kind, mode, variant;
        float start, end, density;
        Vector4 expected;
    };
    const Case cases[] = {
        {"linear", true, 1, 1, 0, 10, 110, 0, {-0.01f, 1.1f, 0, 0}},
        {"linear, fog disabled", false, 1, 1, 0, 10, 110, 0, {0, 1, 0, 0}},
        {"linear, block kind 0", true, 0, 1, 0, 10, 110, 0, {0, 1, 0, 0}},
        {"exponential", true, 2, 2, 0, 0, 100, 0, {-0.04321928f, 0, 0, 0}},
        {"mode 5 picks the block's kind 3", true, 3, 5, 0, 10, 110, 0, {k3, -(100.0f * k3), 0, 3.0f}},
        {"mode 5 with an unknown kind", true, 9, 5, 0, 10, 110, 0, {0, 0, 0, 9.0f}},
        {"mode 5 with kind 1, disabled", false, 1, 5, 0, 10, 110, 0, {0, 1, 0, 1.0f}},
        {"mode 4", true, 4, 4, 0, 0, 100, 0, {s100, 0, 0, 0}},
        {"variant 1, mode 1", true, 1, 1, 1, 0, 100, 0, {s100, 0, 0, 0}},
        {"variant 1, mode 2", true, 2, 2, 1, 0, 100, 0, {4.321928f * s100, 0, 0, 0}},
        {"variant 1, mode 3", true, 3, 3, 1, 0, 100, 0, {2.078925f * s100, 0, 0, 0}},
        {"variant 1, mode 4 keeps variant 0's rule", true, 4, 4, 1, 0, 100, 0, {s100, 0, 0, 0}},
        {"variant 1, mode 5 keeps variant 0's rule", true, 1, 5, 1, 0, 100, 0, {-s100, 1, 0, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FogRig rig;
        SFogBlock b = RenderContextFogBlock(c.kind, c.start, c.end);
        b.p6 = c.density;
        rig.Set(c.mode, c.variant, b, c.enabled);
        RenderContextFogExpectVector(rig.Fog(), c.expected, 1e-6f);
    }

    FogRig rig;
    SFogBlock b = RenderContextFogBlock(1, 50, 50);
    rig.Set(1, 0, b);
    EXPECT_EQ(rig.Fog().x, -FLT_MAX) << "an empty span gives the largest float";

    // Mode 7: a zero density is raised so that 1 / x stays finite.
    b = RenderContextFogBlock(7, 10, 20);
    b.p6 = 0.0f;
    b.p7 = 0.5f;
    b.p3 = 3.0f;
    rig.Set(7, 0, b);
    RenderContextFogExpectVector(rig.Fog(), {1.1920929e-05f, 83886.08f, 0.5f, 3.0f}, 0.01f);
    EXPECT_EQ(rig.context->m_lightsChanged, 1) << "an active scattering mode asks for new rows";
}

TEST(RenderContextFog, ColourAndThreePointParameters)
{
    FogRig rig;
    SFogBlock b = RenderContextFogBlock(6, 10, 100);
    b.p6 = 5.0f;  // middle before start
    b.p7 = 1.5f;
    b.v3 = Vector4{0.125f, 0.25f, 0.5f, 0.5f};
    rig.Set(6, 0, b);
    RenderContextFogExpectVector(rig.Fog(), {5.0f, 100.0f, 0, 0}, 0.0f);
    RenderContextFogExpectVector(rig.Value(rig.Selectable(), kFogParam1For3PL), {FLT_MAX, -1.0f / 95.0f, 1.0f, 0.0f}, 1e-7f);
    RenderContextFogExpectVector(rig.Value(rig.Selectable(), kFogParam2For3PL), {0.125f, 0.25f, 0.25f, 0.5f}, 0.0f);
    RenderContextFogExpectVector(rig.Value(rig.Light(), kFogColour), b.colour, 0.0f);

    // Active mode 4 leaves "cFog" alone.
    SFogBlock other = RenderContextFogBlock(4, 0, 10);
    other.colour = Vector4{9, 9, 9, 9};
    rig.Set(4, 0, other);
    RenderContextFogExpectVector(rig.Value(rig.Light(), kFogColour), b.colour, 0.0f);
}

TEST(RenderContextFog, RepeatedEqualFogMarksNothing)
{
    for (int32_t mode : {1, 2, 3, 5, 6}) {
        SCOPED_TRACE(mode);
        FogRig rig;
        SFogBlock b = RenderContextFogBlock(mode == 5 ? 2 : mode, 10, 200);
        b.p6 = 50.0f;
        b.p7 = 0.5f;
        rig.Set(mode, 0, b);
        rig.Light().m_dirtyMask = 0;
        rig.Selectable().m_dirtyMask = 0;
        rig.context->SetFog(b);
        EXPECT_EQ(rig.Light().m_dirtyMask, 0u);
        EXPECT_EQ(rig.Selectable().m_dirtyMask, 0u);
    }
    // Inactive scattering modes rewrite and re-mark "Scat" every time.
    for (int32_t mode : {4, 7}) {
        SCOPED_TRACE(mode);
        FogRig rig;
        SFogBlock b = RenderContextFogBlock(mode, 10, 200);
        rig.Set(mode, 0, b, false);
        rig.Selectable().m_dirtyMask = 0;
        rig.context->m_lightsChanged = 1;
        rig.context->SetFog(b);
        EXPECT_NE(rig.Selectable().m_dirtyMask & CShaderParameterSet::DirtyBit(kScat), 0u);
        EXPECT_EQ(rig.context->m_lightsChanged, 0);
        const Vector4* scat = rig.context->Storage().scat;
        EXPECT_EQ(scat[3].w, 1.0f);
        EXPECT_EQ(scat[0].w, mode == 7 ? 10.0f : 0.0f);
        EXPECT_EQ(scat[1].w, mode == 7 ? 200.0f : 0.0f);
    }
}

// Rows computed in double precision straight from the formulas.
struct ExpectedRows {
    double r[4][4];
};

ExpectedRows Scattering(int mode, const SFogBlock& b, const double light[3], const double ambient[4])
{
    ExpectedRows e{};
    const double pi = 3.14159265358979323846;
    const double g = b.p5;
    double k[3];
    for (int i = 0; i < 3; ++i) {
        const double beta = double(b.v1[i]) + b.v2[i];
        if (mode == 7) {
            k[i] = b.v1[i] > 0 ? b.p4 / beta : beta;
            e.r[0][i] = b.v1[i];
            e.r[1][i] = b.v2[i];
        } else {
            k[i] = std::fabs(beta) > 1.19209e-05 ? b.p4 / beta : beta;
            e.r[0][i] = beta * (-1.0 / std::log(2.0));
            e.r[1][i] = ambient[i] * b.p3;
        }
    }
    if (mode == 7) {
        e.r[0][3] = b.p1;
        e.r[1][3] = b.p2;
    } else {
        e.r[0][3] = b.colour.w;
        e.r[1][3] = ambient[3];
    }
    const double w = mode == 7 ? (1 - g * g) / (4 * pi) : (1 - g) * (1 - g) / (4 * pi);
    for (int i = 0; i < 3; ++i) {
        e.r[2][i] = b.v1[i] * 3.0 / (16 * pi) * light[i] * k[i];
        e.r[3][i] = b.v2[i] * w * light[i] * k[i];
    }
    e.r[2][3] = -2 * g;
    e.r[3][3] = 1 + g * g;
    return e;
}

TEST(RenderContextFog, ScatteringRowsFollowTheLights)
{
    SFogBlock b = RenderContextFogBlock(7, 10, 5000);
    const float rayleigh[3] = {0.0058f, 0.0135f, 0.0331f};
    const float mie[3] = {0.004f, 0.004f, 0.004f};
    for (int i = 0; i < 3; ++i) {
        b.v1[i] = rayleigh[i];
        b.v2[i] = mie[i];
    }
    b.v1[2] = 0.0f;  // a channel without Rayleigh scattering takes the plain sum
    b.p4 = 20.0f;    // sun intensity
    b.p5 = 0.76f;    // anisotropy
    b.p3 = 0.5f;     // ambient scale
    b.colour = Vector4{0.2f, 0.3f, 0.4f, 0.6f};
    Vector4 directional[2] = {{0, -1, 0, 0}, {1.0f, 0.9f, 0.8f, 1.0f}};
    Vector4 hemisphere[6] = {{}, {}, {0.1f, 0.2f, 0.3f, 0}, {}, {}, {0.05f, 0.05f, 0.05f, 0}};
    S_LIGHT_VIEW view{};
    view.counts[0] = 1;
    view.records[0] = directional;
    view.counts[3] = 2;
    view.records[3] = hemisphere;
    view.ambient = Vector4{0.5f, 0.5f, 0.5f, 0.7f};
    view.fog = b;
    const double light[3] = {1.0, 0.9, 0.8};

    for (int mode : {4, 7}) {
        for (bool hemisphereAmbient : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " hemisphere " << hemisphereAmbient);
            FogRig rig;
            rig.context->m_fogMode = mode;
            rig.context->m_hemisphereAmbient = hemisphereAmbient ? 1 : 0;
            rig.context->SetView(&view);
            EXPECT_EQ(rig.context->m_lightsChanged, 1);
            rig.context->ApplyParameters();
            EXPECT_EQ(rig.context->m_lightsChanged, 0);
            const double ambient[4] = {hemisphereAmbient ? 0.5 + 0.1 + 0.05 : 0.2,
                                       hemisphereAmbient ? 0.5 + 0.2 + 0.05 : 0.3,
                                       hemisphereAmbient ? 0.5 + 0.3 + 0.05 : 0.4, hemisphereAmbient ? 0.7 : 0.6};
            const ExpectedRows e = Scattering(mode, b, light, ambient);
            const Vector4* scat = rig.context->Storage().scat;
            for (int row = 0; row < 4; ++row)
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(Math::Lane(scat[row], i), e.r[row][i], 1e-5 * (1 + std::fabs(e.r[row][i])))
                        << "row " << row << " lane " << i;
        }
    }

    // Without a directional light the colour terms vanish; -2g and 1 + g^2 stay.
    FogRig rig;
    view.counts[0] = 0;
    rig.context->m_fogMode = 4;
    rig.context->SetView(&view);
    rig.context->ApplyParameters();
    const Vector4* scat = rig.context->Storage().scat;
    RenderContextFogExpectVector(scat[2], {0, 0, 0, -2 * 0.76f}, 0.0f);
    RenderContextFogExpectVector(scat[3], {0, 0, 0, 1 + 0.76f * 0.76f}, 1e-6f);
    // Another fog mode leaves the flag raised.
    rig.context->m_fogMode = 1;
    rig.context->m_lightsChanged = 1;
    rig.context->ApplyParameters();
    EXPECT_EQ(rig.context->m_lightsChanged, 1);
}

TEST(FogBlock, InitialisersWriteTheirFields)
{
    SFogBlock b{};
    b.SetupKind4(1, 2, {3, 4, 5, 6}, {7, 8, 9, 10}, 11, 12, 13);
    EXPECT_EQ(b.kind, 4);
    EXPECT_EQ(b.p1, 1.0f);
    EXPECT_EQ(b.p2, 2.0f);
    EXPECT_EQ(b.p3, 13.0f);
    EXPECT_EQ(b.v1[0], 7.0f);
    EXPECT_EQ(b.p4, 12.0f) << "Q's fourth float is overwritten";
    EXPECT_EQ(b.v2[2], 5.0f);
    EXPECT_EQ(b.p5, 11.0f);
    SFogBlock c{};
    c.SetupKind7({1, 2, 3, 4}, 5, {6, 7, 8, 9}, 10, 11, 12, 13, 14, 15, {16, 17, 18, 19});
    EXPECT_EQ(c.kind, 7);
    EXPECT_EQ(c.p1, 10.0f);
    EXPECT_EQ(c.p2, 5.0f);
    EXPECT_EQ(c.p3, 15.0f);
    EXPECT_EQ(c.p4, 12.0f);
    EXPECT_EQ(c.p5, 11.0f);
    EXPECT_EQ(c.p6, 13.0f);
    EXPECT_EQ(c.p7, 14.0f);
    EXPECT_EQ(c.colour.w, 19.0f);
    SFogBlock d{};
    d.SetupKind6(1, 2, 3, 4, {5, 6, 7, 8}, {9, 10, 11, 12});
    EXPECT_EQ(d.kind, 6);
    EXPECT_EQ(d.p1, 1.0f);
    EXPECT_EQ(d.p2, 3.0f);
    EXPECT_EQ(d.p6, 2.0f);
    EXPECT_EQ(d.p7, 4.0f);
    EXPECT_EQ(d.v3.w, 8.0f);
    SFogBlock e;
    SFogBlock::Copy(&e, &d);
    EXPECT_EQ(std::memcmp(&e, &d, sizeof(SFogBlock)), 0);
}

}  // namespace
