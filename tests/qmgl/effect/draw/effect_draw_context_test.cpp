#include "qmgl/effect/draw/effect_draw_context.h"

#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/display_list/display_list_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "support/device/display_list_decoder.h"

namespace {

using qmgl::CEffectDrawContext;
using qmgl::CEffectVertexContext;

// A default shader whose Initialize succeeds or fails as told, and counts.
class FakeDefaultShader final : public qmgl::IEffectDefaultShader {
public:
    bool Initialize(qmgl::CGraphicsDevice* device) override
    {
        ++initializations;
        lastDevice = device;
        return succeed;
    }
    void ReleaseResources(qmgl::CGraphicsDevice*) override { ++releases; }
    bool succeed = true;
    int initializations = 0;
    int releases = 0;
    qmgl::CGraphicsDevice* lastDevice = nullptr;
};

// (red, green, blue) of a packed word stored as blue, green, red, alpha.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb Unpack(uint32_t word)
{
    EXPECT_EQ(word >> 24, 0u) << "alpha is 0";
    return {static_cast<int>(word >> 16 & 0xFF), static_cast<int>(word >> 8 & 0xFF), static_cast<int>(word & 0xFF)};
}

bool AllNull(const CEffectDrawContext& context)
{
    return context.GetDevice() == nullptr && context.GetWhiteTexture() == nullptr &&
           context.GetFormatA() == nullptr && context.GetFormatA2() == nullptr && context.GetFormatB() == nullptr &&
           context.GetFormatB2() == nullptr;
}

TEST(EffectDrawContextTest, DirectionsPackToBytes)
{
    EXPECT_EQ(qmgl::PackUnitComponent(-1.0f), 0);
    EXPECT_EQ(qmgl::PackUnitComponent(0.0f), 127);
    EXPECT_EQ(qmgl::PackUnitComponent(1.0f), 255);
    EXPECT_EQ(qmgl::PackUnitComponent(-3.0f), 0);
    EXPECT_EQ(qmgl::PackUnitComponent(2.0f), 255);
    EXPECT_EQ(qmgl::PackUnitDirection(1.0f, 0.0f, -1.0f), 0x00FF7F00u);
}

TEST(EffectDrawContextTest, ViewVectorsOfTheIdentityAndAYawedCamera)
{
    CEffectVertexContext context{};
    context.camera = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    context.UpdateViewVectors();
    EXPECT_EQ(Unpack(context.packedZ), (Rgb{127, 127, 255}));
    EXPECT_EQ(Unpack(context.packedX), (Rgb{255, 127, 127}));
    EXPECT_EQ(Unpack(context.packedTangent), (Rgb{255, 127, 127}));
    EXPECT_EQ(Unpack(context.packedBinormal), (Rgb{127, 0, 127}));
    // Corner (-a, a, 0.6): (0.29, 1.71, 1.6) x 127.5; reflected about Z: z -> -0.6.
    EXPECT_EQ(Unpack(context.cornerNormals[0]), (Rgb{37, 217, 204}));
    EXPECT_EQ(Unpack(context.reflectedCorners[0]), (Rgb{37, 217, 50})) << "(1 - 0.6) x 127.5 just below 51";
    EXPECT_EQ(Unpack(context.cornerNormals[3]), (Rgb{217, 37, 204}));

    // Yawed 90 degrees: X = (0, 0, -1), Y = (0, 1, 0), Z = (1, 0, 0).
    context.camera = Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 6, 7, 1}}};
    context.UpdateViewVectors();
    EXPECT_EQ(Unpack(context.packedZ), (Rgb{255, 127, 127}));
    EXPECT_EQ(Unpack(context.packedX), (Rgb{127, 127, 0}));
    EXPECT_EQ(Unpack(context.packedBinormal), (Rgb{127, 0, 127}));
    // Corner 0: n = (0.6, a, a); reflected: (-0.6, a, a).
    EXPECT_EQ(Unpack(context.cornerNormals[0]), (Rgb{204, 217, 217}));
    EXPECT_EQ(Unpack(context.reflectedCorners[0]), (Rgb{50, 217, 217}));
    // Corner 1: n = (0.6, -a, a).
    EXPECT_EQ(Unpack(context.cornerNormals[1]), (Rgb{204, 37, 217}));
}

TEST(EffectDrawContextTest, ReleasingANeverInitialisedContextDoesNothing)
{
    FakeDefaultShader shader;
    CEffectDrawContext context;
    context.Construct(&shader);
    EXPECT_TRUE(AllNull(context));
    EXPECT_EQ(context.writerRow, nullptr);
    EXPECT_EQ(context.writerTable, qmgl::GetEffectVertexWriterTable());
    EXPECT_EQ(context.techniqueTable, qmgl::GetEffectModeTechniqueTable());
    context.ReleaseResources();
    context.ReleaseResources();
    EXPECT_TRUE(AllNull(context));
    EXPECT_EQ(shader.releases, 0);
    context.Destroy();
}

// The vertex-format commands recorded since `mark`: null when unbound.
std::vector<bool> FormatCommands(const uint32_t* mark, const uint32_t* end)
{
    std::vector<bool> bound;
    for (const testsupport::DecodedCommand& c : testsupport::DecodeDisplayList(mark, end))
        if (c.opcode == qmgl::DL_SET_VERTEX_FORMAT)
            bound.push_back(c.payload.size() >= 2 && (c.payload[0] != 0 || c.payload[1] != 0));
    return bound;
}

TEST(EffectDrawContextTest, InitialiseThenReleaseUnbindsTheCurrentFormatAndReturnsEverything)
{
    devicetest::ListRig list{devicetest::SmallListDesc(1 << 16, 1024)};
    qmgl::CGraphicsDevice* device = list.rig.device;
    ASSERT_NE(device, nullptr);
    const int32_t baseline = list.rig.allocator.LiveCount();
    const int32_t deviceReferences = device->GetReferenceCount();
    FakeDefaultShader shader;
    CEffectDrawContext context;
    context.Construct(&shader);
    ASSERT_TRUE(context.Initialize(device));
    EXPECT_EQ(shader.initializations, 1);
    EXPECT_EQ(shader.lastDevice, device);
    EXPECT_EQ(device->GetReferenceCount(), deviceReferences + 1);
    EXPECT_NE(context.GetWhiteTexture(), nullptr);
    EXPECT_EQ(context.GetFormatA(), context.GetFormatA2()) << "one shared format per element list";
    EXPECT_EQ(context.GetFormatB(), context.GetFormatB2());
    EXPECT_NE(context.GetFormatA(), context.GetFormatB());
    EXPECT_EQ(context.GetFormatA()->GetReferenceCount(), 2);

    device->BindVertexFormat(context.GetFormatB());
    ASSERT_EQ(device->GetRecordedVertexFormat(), context.GetFormatB());
    const uint32_t* mark = device->GetWritePosition();
    context.ReleaseResources();
    EXPECT_EQ(FormatCommands(mark, device->GetWritePosition()), std::vector<bool>{false})
        << "one unbind, for the current format only";
    EXPECT_EQ(device->GetRecordedVertexFormat(), nullptr);
    EXPECT_EQ(shader.releases, 1);
    EXPECT_TRUE(AllNull(context));
    EXPECT_EQ(device->GetReferenceCount(), deviceReferences);
    mark = device->GetWritePosition();
    context.ReleaseResources();
    EXPECT_EQ(shader.releases, 1) << "a second release is harmless";
    EXPECT_TRUE(FormatCommands(mark, device->GetWritePosition()).empty());

    // It may be initialised again, and Destroy gives everything back.
    ASSERT_TRUE(context.Initialize(device));
    context.Destroy();
    EXPECT_EQ(list.rig.allocator.LiveCount(), baseline);
}

TEST(EffectDrawContextTest, AFailingStepStopsInitialiseAndDestroyGivesEverythingBack)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    const int32_t baseline = rig.allocator.LiveCount();
    bool sawFormatFailure = false;
    for (int32_t passes = 0; passes < 64; ++passes) {
        FakeDefaultShader shader;
        CEffectDrawContext context;
        context.Construct(&shader);
        rig.allocator.FailAfter(passes, 1);
        const bool ok = context.Initialize(rig.device);
        rig.allocator.FailNext(0);
        const int formats = (context.GetFormatA() != nullptr) + (context.GetFormatA2() != nullptr) +
                            (context.GetFormatB() != nullptr) + (context.GetFormatB2() != nullptr);
        if (!ok) {
            EXPECT_EQ(shader.initializations, 0) << "allocation " << passes;
            if (context.GetWhiteTexture() != nullptr && formats == 3)
                sawFormatFailure = true;  // one format failed; the other three were still requested
        }
        context.Destroy();
        EXPECT_EQ(rig.allocator.LiveCount(), baseline) << "allocation " << passes;
        if (ok)
            break;
    }
    EXPECT_TRUE(sawFormatFailure);

    FakeDefaultShader failing;
    failing.succeed = false;
    CEffectDrawContext context;
    context.Construct(&failing);
    EXPECT_FALSE(context.Initialize(rig.device));
    EXPECT_EQ(failing.initializations, 1);
    EXPECT_NE(context.GetFormatB2(), nullptr) << "nothing is released by a failed Initialize";
    context.Destroy();
    EXPECT_EQ(rig.allocator.LiveCount(), baseline);
    EXPECT_FALSE(context.Initialize(nullptr));
}

}  // namespace
