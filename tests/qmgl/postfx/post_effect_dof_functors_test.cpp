// Depth of field: the lookup table's values around the focal distance, its
// refusals, the merge functor's texture, write mask and double buffer, and
// the hexagonal blur's passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/postfx/post_effect_dof_functors.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_functor_support.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;
using postfxtest::FunctorState;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

constexpr uint32_t kTexels = 64;

// View depth of texel i for the depth range 0-1.
float DepthOf(uint32_t i, float n, float f)
{
    const float x = static_cast<float>(i) / static_cast<float>(kTexels - 1);
    return 1.0f / ((n - f) / (f * n) * x + 1.0f / n);
}

std::vector<uint8_t> Table(const S_DOF_CAMERA& camera, float height, uint32_t texelBytes = 1)
{
    std::vector<uint8_t> texels(kTexels * texelBytes, 0xEE);
    EXPECT_TRUE(BuildDepthOfFieldWeights(texels.data(), kTexels, texelBytes, camera, 0.0f, 1.0f, height));
    return texels;
}

TEST(PostEffectDepthOfFieldWeights, SharpAtTheFocalDistanceAndSignedAroundIt)
{
    const S_DOF_CAMERA camera{10.0f, 1.0f, 0.05f, 1.0f, 101.0f};
    const std::vector<uint8_t> texels = Table(camera, 720.0f);
    uint32_t nearest = 0;
    for (uint32_t i = 0; i < kTexels; ++i) {
        if (std::fabs(DepthOf(i, 1, 101) - 10.0f) < std::fabs(DepthOf(nearest, 1, 101) - 10.0f))
            nearest = i;
        if (DepthOf(i, 1, 101) < 10.0f)
            EXPECT_LE(texels[i], 127) << i;
        else
            EXPECT_GE(texels[i], 127) << i;
    }
    EXPECT_EQ(texels[nearest], 127);
    // Near and far ends blur in opposite directions.
    EXPECT_LT(texels[0], 127);
    EXPECT_GT(texels[kTexels - 1], 127);
    // A large aperture drives them to the ends of the range.
    const std::vector<uint8_t> wide = Table(S_DOF_CAMERA{10.0f, 1.0f, 100.0f, 1.0f, 101.0f}, 720.0f);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[kTexels - 1], 254);  // (1 - m) just under 1: 254.99 truncated
    // Four-byte texels repeat the value.
    const std::vector<uint8_t> wideTexels = Table(camera, 720.0f, 4);
    EXPECT_EQ(wideTexels[4 * nearest + 3], 127);
}

TEST(PostEffectDepthOfFieldWeights, RefusesCamerasThatWouldGiveNaNAndSurvivesOneTexel)
{
    struct Case {
        const char* name;
        S_DOF_CAMERA camera;
    } cases[] = {{"focal distance 0", {0.0f, 1.0f, 0.05f, 1.0f, 101.0f}},
                 {"field of view 0", {10.0f, 0.0f, 0.05f, 1.0f, 101.0f}},
                 {"near plane 0", {10.0f, 1.0f, 0.05f, 0.0f, 101.0f}},
                 {"equal planes", {10.0f, 1.0f, 0.05f, 5.0f, 5.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t texels[4] = {1, 2, 3, 4};
        EXPECT_FALSE(BuildDepthOfFieldWeights(texels, 4, 1, c.camera, 0.0f, 1.0f, 720.0f));
        EXPECT_EQ(texels[0], 1);
    }
    // One texel is the near plane (no division by N - 1 = 0).
    uint8_t one = 0xEE;
    EXPECT_TRUE(BuildDepthOfFieldWeights(&one, 1, 1, S_DOF_CAMERA{10.0f, 1.0f, 0.05f, 1.0f, 101.0f}, 0, 1, 720));
    EXPECT_EQ(one, Table(S_DOF_CAMERA{10.0f, 1.0f, 0.05f, 1.0f, 101.0f}, 720.0f)[0]);
}

// The merge package: "texWeight" (an input of 64 x 1, format 15), the five
// camera semantics, an entry drawing the merge into the scene.
QpsWriter MergeWriter(const std::string& functor = "PostEffectFunctorDOFMerge")
{
    QpsWriter w = SceneWriter();
    QpsSizeSpec lut;
    lut.format = 24;  // made as format 15
    lut.baseWidth = kTexels;
    lut.baseHeight = 1;
    lut.widthScale = lut.heightScale = 0.0f;
    w.Size(lut);
    w.Target({"texWeight", "", 5, 2});
    const char* semantics[5] = {"CAMERA_PARAM_EYE_TO_AT_LENGTH", "CAMERA_PARAM_FOV", "CAMERA_PARAM_APERTURE",
                                "CAMERA_PARAM_NEAR", "CAMERA_PARAM_FAR"};
    const float values[5] = {10.0f, 1.0f, 0.05f, 1.0f, 101.0f};
    for (int n = 0; n < 5; ++n)
        w.Parameter({std::string("cam") + std::to_string(n), semantics[n], 21, Floats({values[n]})});
    w.Pass({"Main", 1});
    w.EntryState(FunctorState(functor, 0));
    w.Entry(QpsEntrySpec("Merge", 0));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w;
}

std::vector<uint8_t> ReadBack(CTexture* texture)
{
    uint8_t* texels = nullptr;
    texture->LockSurface(&texels, 0, 1);
    std::vector<uint8_t> bytes;
    if (texels != nullptr)
        bytes.assign(texels, texels + kTexels);
    texture->UnlockSurface(0);
    return bytes;
}

TEST(PostEffectDofMergeFunctor, WritesTheTableDrawsAlphaOnlyAndAlternatesTextures)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MergeWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    auto* merge = static_cast<CPostEffectFunctorDOFMerge*>(instance->GetDrawList(0)->GetElement(0));
    ASSERT_NE(merge->GetLutTexture(0), nullptr);
    EXPECT_EQ(merge->GetLutTexture(0)->Record().EngineFormat(), 15);
    CGraphicsDevice& device = r.Device();
    SetTargetWriteFlags(&device, 0, S_WRITE_FLAGS{7, 1});
    const auto recorded = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, set)); });
    std::vector<uint32_t> masks;
    for (const DecodedCommand& command : recorded) {
        if (command.opcode == DL_SET_WRITE_MASK)
            masks.push_back(command.argument);
        if (command.opcode == DL_PUSH_TARGETS) {
            EXPECT_EQ(command.payload[0] >> 16 & 0xFF, 0u);  // the scene is never cleared
        }
    }
    EXPECT_EQ(masks, (std::vector<uint32_t>{0x1000u, 0x1700u}));  // alpha only, then back
    EXPECT_EQ(set->GetTextureAt(set->FindNodeByName("texWeight")), &merge->GetLutTexture(0)->Record());
    EXPECT_EQ(ReadBack(merge->GetLutTexture(0)), Table(S_DOF_CAMERA{10.0f, 1.0f, 0.05f, 1.0f, 101.0f}, 0.0f + device.GetOutputHeight()));
    EXPECT_EQ(merge->GetLutIndex(), 1);
    EXPECT_TRUE(instance->Run(r.scene, 0, set));
    EXPECT_EQ(merge->GetLutIndex(), 0);
    EXPECT_EQ(set->GetTextureAt(set->FindNodeByName("texWeight")), &merge->GetLutTexture(1)->Record());
}

TEST(PostEffectDofMergeFunctor, ARefusedCameraKeepsTheTableAndTheMask)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MergeWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    auto* merge = static_cast<CPostEffectFunctorDOFMerge*>(instance->GetDrawList(0)->GetElement(0));
    ASSERT_TRUE(instance->Run(r.scene, 0, set));
    ASSERT_TRUE(instance->Run(r.scene, 0, set));  // both textures written
    const std::vector<uint8_t> before = ReadBack(merge->GetLutTexture(0));
    const float zero = 0.0f;
    ASSERT_TRUE(set->SetParameterBySemantic("CAMERA_PARAM_EYE_TO_AT_LENGTH", &zero, 4));
    const auto recorded = r.rig.Recorded(
        [&] { EXPECT_FALSE(merge->Execute(set, &r.Device(), instance->GetPackage())); });
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(ReadBack(merge->GetLutTexture(0)), before);
    EXPECT_EQ(merge->GetLutIndex(), 0);
}

// Each run of a pass tallies its functors by the class their entries name,
// with the runs that returned false: a refused camera fails the merge.
TEST(PostEffectFunctorRuns, APassTalliesItsFunctorsByClassWithTheirFailures)
{
    ResetPostEffectFunctorRuns();
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MergeWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_TRUE(instance->Run(r.scene, 0, set));
    const float zero = 0.0f;
    ASSERT_TRUE(set->SetParameterBySemantic("CAMERA_PARAM_EYE_TO_AT_LENGTH", &zero, 4));
    ASSERT_TRUE(instance->Run(r.scene, 0, set));
    ASSERT_EQ(GetPostEffectFunctorRunKinds(), 1u);
    S_POST_EFFECT_FUNCTOR_RUNS runs{};
    ASSERT_TRUE(GetPostEffectFunctorRuns(0, &runs));
    EXPECT_STREQ(runs.name, "PostEffectFunctorDOFMerge");
    EXPECT_EQ(runs.runs, 2u);
    EXPECT_EQ(runs.failed, 1u);
    EXPECT_FALSE(GetPostEffectFunctorRuns(1, &runs));
    ResetPostEffectFunctorRuns();
    EXPECT_EQ(GetPostEffectFunctorRunKinds(), 0u);
}

// A variant drawn at a fixed blur scale, as a game that keeps 720 lines does.
class FixedHeightMerge final : public CPostEffectFunctorDOFMerge {
protected:
    float GetBlurScreenHeight(CGraphicsDevice*, CPostEffectPackage*) const override { return 720.0f; }
};

TEST(PostEffectDofMergeFunctor, AFixedHeightVariantGivesOneTableAtEverySize)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MergeWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    CPostEffectPackage* package = instance->GetPackage();
    std::vector<std::vector<uint8_t>> engine, fixed;
    for (int32_t height : {360, 1080}) {
        package->SetSizeOverride(height * 16 / 9, height);
        for (bool useFixed : {false, true}) {
            FixedHeightMerge fixedMerge;
            CPostEffectFunctorDOFMerge plainMerge;
            CPostEffectFunctorDOFMerge* merge = useFixed ? static_cast<CPostEffectFunctorDOFMerge*>(&fixedMerge)
                                                         : &plainMerge;
            merge->SetReferenceCount(1);
            merge->SetTextureTable(instance->GetTextureTable());
            merge->SetIndices(0, 0);
            ASSERT_TRUE(merge->Initialize(instance, package, r.rig.pool, &r.Device()));
            ASSERT_TRUE(merge->Execute(set, &r.Device(), package));
            (useFixed ? fixed : engine).push_back(ReadBack(merge->GetLutTexture(0)));
        }
    }
    EXPECT_EQ(fixed[0], fixed[1]);
    EXPECT_NE(engine[0], engine[1]);
}

// The hexagon: sources A (1) and B (2), outputs own (3) and second (4).
std::vector<uint8_t> HexPackage(float inclination, float scale, bool withWeight = true)
{
    QpsWriter w = SceneWriter();
    for (const char* name : {"SrcA", "SrcB", "OutA", "OutB"})
        w.Target({name, "", 3, 1});
    w.Parameter({"inc", "HEX_DOF_PARAM_INCLINATION", 21, Floats({inclination})});
    w.Parameter({"scale", "HEX_DOF_PARAM_SCALE", 21, Floats({scale})});
    if (withWeight) {
        QpsParameterSpec weight("weight", "HEX_DOF_PARAM_RENDER_WEIGHT", 21, Floats({0}));
        weight.exposed = 0;
        w.Parameter(weight);
    }
    w.Pass({"Main", 1});
    w.EntryState(FunctorState("PostEffectFunctorRenderHexDOF", 3, {4, 1, 2}));
    w.Entry(QpsEntrySpec("Hex", 0));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 5, postfxtest::QuadVertexShader(true, true, 4)});
    return w.Build();
}

std::vector<std::vector<float>> HexOffsets(InstanceRig& r, CPostEffectInstance* instance, bool* result)
{
    CPostEffectParameterSet* set = r.Set(instance);
    std::vector<std::vector<float>> offsets;
    const auto recorded = r.rig.Recorded([&] { *result = instance->Run(r.scene, 0, set); });
    for (const DecodedCommand& command : recorded) {
        if (command.opcode == DL_SET_CONSTANT_ARRAY_VS && command.ElementCount() == 4)
            offsets.push_back(command.FloatValues());
    }
    return offsets;
}

TEST(PostEffectHexDofFunctor, SixPassesWhoseOffsetsFollowScaleAndInclination)
{
    InstanceRig r;
    bool result = false;
    CPostEffectInstance* upright = r.Load(HexPackage(0, 1));
    CPostEffectInstance* turned = r.Load(HexPackage(90, 1));
    CPostEffectInstance* still = r.Load(HexPackage(0, 0));
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(still, nullptr);
    const auto a = HexOffsets(r, upright, &result);
    EXPECT_TRUE(result);
    ASSERT_EQ(a.size(), 6u);
    const auto b = HexOffsets(r, turned, &result);
    ASSERT_EQ(b.size(), 6u);
    // The first direction of 0 degrees runs along v; a quarter turn moves it to u.
    EXPECT_NEAR(a[0][0], 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(a[0][1], 0.5f / 64.0f);
    EXPECT_FLOAT_EQ(b[0][0], 0.5f / 64.0f);
    EXPECT_NEAR(b[0][1], 0.0f, 1e-7f);
    const auto c = HexOffsets(r, still, &result);
    ASSERT_EQ(c.size(), 6u);
    for (const std::vector<float>& pass : c) {
        for (float value : pass)
            EXPECT_EQ(value, 0.0f);
    }
    // Without a weight constant nothing is drawn and the targets are popped.
    CPostEffectInstance* bare = r.Load(HexPackage(0, 1, false));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(HexOffsets(r, bare, &result).empty());
}

}  // namespace
