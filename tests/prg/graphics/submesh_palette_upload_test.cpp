// Sub-mesh palettes: the skinning flags, the motion kinds (doubled bones,
// the previous frame's rows to a motion-blur shader), reads past the
// record's palette, bones written from their joint matrices without a
// source, the palette cache per draw record, and the range a record draws
// in.
#include "graphics/submesh_palette_upload.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw_model_rig.h"
#include "qmgl/shader/motion_blur_shader.h"

namespace {

using submissiontest::DrawModelRig;
using submissiontest::PaletteDrawShader;

// A shader derived from the motion-blur class, with a palette block.
class BlurPaletteShader final : public qmgl::CMotionBlurShader, public Graphics::ShaderPalette {
public:
    BlurPaletteShader() { SetReferenceCount(1); }
    void Destroy() override {}
    void ApplyParameters() override {}
};

TEST(SubmeshPalettes, SkinningFlagsFollowTheRecord)
{
    Graphics::CoordinatorDrawRecord record;
    EXPECT_EQ(Graphics::SkinningFlags(record), 32u) << "rigid";
    record.skinned = 1;
    EXPECT_EQ(Graphics::SkinningFlags(record), 96u) << "three rows per bone";
    record.rowsPerBone = 6;
    EXPECT_EQ(Graphics::SkinningFlags(record), 160u);
}

TEST(SubmeshPalettes, MotionKindsDoubleTheBonesOrSendThePreviousRows)
{
    DrawModelRig rig(true);
    const uint32_t bones = rig.Bones();
    ASSERT_GT(bones, 0u);
    BlurPaletteShader blurObject;
    BlurPaletteShader* blur = &blurObject;
    PaletteDrawShader plain;
    // The palette: the current rows of 2 x bones bones, then as many previous rows.
    const uint32_t length = 2 * bones;
    std::vector<float> rows(4 * 3 * 2 * length, 0.0f);
    rig.record.palette = rows.data();
    rig.record.paletteRows = static_cast<uint32_t>(rows.size() / 4);
    rig.record.paletteLength = length;
    rig.record.skinned = 1;
    const float* previous = rows.data() + 4 * 3 * length;
    struct Case {
        const char* what;
        uint8_t motionKind;
        uint8_t drawKind;
        bool blurShader;
        uint32_t currentRows;
        const float* previousRows;
    } cases[] = {
        {"still", 0, 0, true, 3 * bones, nullptr},
        {"two matrices per bone", 2, 0, true, 6 * bones, nullptr},
        {"previous rows", 1, 0, true, 3 * bones, previous},
        {"previous rows, not a motion-blur shader", 1, 0, false, 3 * bones, nullptr},
        {"cloth: never doubled, previous rows for any kind", 2, 1, true, 3 * bones, previous},
        {"cloth, still", 0, 1, true, 3 * bones, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::ShaderPalette* palette = c.blurShader ? static_cast<Graphics::ShaderPalette*>(blur) : &plain;
        *palette = Graphics::ShaderPalette();
        rig.record.motionKind = c.motionKind;
        rig.part.drawKind = c.drawKind;
        EXPECT_EQ(rig.Drawn(c.blurShader ? static_cast<qmgl::CShader*>(blur) : &plain), 4u);
        EXPECT_EQ(palette->block0.rows, rows.data());
        EXPECT_EQ(palette->block0.rowCount, c.currentRows);
        EXPECT_EQ(palette->block4.rows, c.previousRows);
        if (c.previousRows != nullptr) {
            EXPECT_EQ(palette->block4.rowCount, 3 * bones);
        }
    }
}

TEST(SubmeshPalettes, AnUploadThatWouldReadPastThePaletteDrawsNothing)
{
    DrawModelRig rig;
    const uint32_t bones = rig.Bones();
    BlurPaletteShader blurObject;
    BlurPaletteShader* blur = &blurObject;
    std::vector<float> rows(4 * 3 * bones, 0.0f);
    rig.record.palette = rows.data();
    rig.record.paletteRows = static_cast<uint32_t>(rows.size() / 4);
    rig.record.skinned = 1;
    EXPECT_EQ(rig.Drawn(blur), 4u) << "one bone's rows fit";
    rig.record.motionKind = 2;
    EXPECT_EQ(rig.Drawn(blur), 0u) << "twice the bones do not";
    // The previous rows lie a palette length behind the current ones.
    rig.record.motionKind = 1;
    rig.record.paletteLength = 0;
    EXPECT_EQ(rig.Drawn(blur), 4u);
    rig.record.paletteLength = bones;
    EXPECT_EQ(rig.Drawn(blur), 0u);
    rig.record.paletteLength = 0xFFFFFFFF;
    EXPECT_EQ(rig.Drawn(blur), 0u) << "no overflow";
}

TEST(SubmeshPalettes, WithoutASourceEachBoneIsWrittenFromItsJointMatrix)
{
    DrawModelRig rig;
    PaletteDrawShader shader;
    ASSERT_EQ(rig.Bones(), 1u);
    ASSERT_EQ(rig.Map()[0].a, rig.Map()[0].b) << "the fixture's bone is its joint matrix alone";
    Math::Matrix44& joint = rig.model.object->jointMatrices[rig.Map()[0].b];
    for (int r = 0; r < 4; ++r)
        joint.r[r] = Math::Vector4{1.0f + r, 5.0f + r, 9.0f + r, 13.0f + r};
    EXPECT_EQ(rig.Drawn(&shader), 4u);
    EXPECT_EQ(shader.block0.rows, shader.area);
    EXPECT_EQ(shader.block0.changedFirst, Graphics::kPaletteFirstBoneRow);
    EXPECT_EQ(shader.block0.changedEnd, Graphics::kPaletteFirstBoneRow + 3);
    // Bone 0's rows are the matrix's first three columns.
    const float* row = shader.area + 4 * Graphics::kPaletteFirstBoneRow;
    EXPECT_EQ(std::vector<float>(row, row + 12),
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A bone naming a joint past the skeleton: the entry is not drawn.
    auto& entry = const_cast<qmgl::S_G1M_JOINT_MAP&>(rig.Map())[0];
    const qmgl::S_G1M_JOINT_MAP_ENTRY saved = entry;
    entry.a = entry.b = 5;
    EXPECT_EQ(rig.Drawn(&shader), 0u);
    struct NoPaletteShader final : qmgl::CShader {
        NoPaletteShader() { SetReferenceCount(1); }
        void Destroy() override {}
        void ApplyParameters() override {}
    } plain;
    EXPECT_EQ(rig.Drawn(&plain), 4u) << "a shader without a palette block is written no bones";
    entry = saved;
}

TEST(SubmeshPalettes, ADrawnEntrysPaletteIsCachedPerDrawRecordNotPerMesh)
{
    DrawModelRig rig;
    PaletteDrawShader shader;
    PaletteDrawShader other;
    std::vector<float> rows(4 * 3 * rig.Bones(), 0.0f);
    rig.record.palette = rows.data();
    rig.record.paletteRows = static_cast<uint32_t>(rows.size() / 4);
    Graphics::CoordinatorDrawRecord second = rig.record;  // another model of the same data
    Graphics::CoordinatorDrawState state;
    const Graphics::PrimitiveEntry entry{&rig.part, &rig.record};
    const auto uploaded = [&](qmgl::CShader* drawn, PaletteDrawShader& palette, const Graphics::PrimitiveEntry& e) {
        palette.block0 = Graphics::PaletteBlock();
        EXPECT_EQ(rig.Drawn(drawn, state, e), 4u);
        return palette.block0.rows != nullptr;
    };
    EXPECT_TRUE(uploaded(&shader, shader, entry));
    EXPECT_FALSE(uploaded(&shader, shader, entry)) << "nothing changed";
    EXPECT_TRUE(uploaded(&shader, shader, Graphics::PrimitiveEntry{&rig.part, &second})) << "another record";
    EXPECT_TRUE(uploaded(&other, other, Graphics::PrimitiveEntry{&rig.part, &second})) << "another shader";
    state.drawState.Clear();
    EXPECT_TRUE(uploaded(&other, other, Graphics::PrimitiveEntry{&rig.part, &second})) << "a new run";
}

TEST(SubmeshPalettes, AClothPartNamingNoClothIsNotDrawn)
{
    PaletteDrawShader shader;
    {
        DrawModelRig rig(true);
        rig.part.drawKind = 1;
        EXPECT_EQ(rig.Drawn(&shader), 4u) << "cloth reference 0 names the model's cloth";
    }
    DrawModelRig rig;
    rig.part.drawKind = 1;
    EXPECT_EQ(rig.Drawn(&shader), 0u) << "a model without cloth";
    rig.part.drawKind = 0;
    EXPECT_EQ(rig.Drawn(&shader), 4u) << "its skinned parts draw";
}

TEST(SubmeshPalettes, ARecordDrawsOnlyInARangeItHasAPlaceIn)
{
    DrawModelRig rig;
    PaletteDrawShader shader;
    struct Case {
        uint32_t first;
        uint32_t second;
        int32_t phase;
        size_t draws;
    } cases[] = {{0, 0, 0, 4}, {0, 0, 1, 4}, {7, 0, 0, 4}, {7, 0, 1, 0}, {0, 3, 0, 0}, {0, 3, 1, 4}, {7, 3, 1, 4}};
    for (const Case& c : cases) {
        rig.record.rangeCounts[0] = c.first;
        rig.record.rangeCounts[1] = c.second;
        Graphics::CoordinatorDrawState state;
        state.drawState.phase = c.phase;
        EXPECT_EQ(rig.Drawn(&shader, state, Graphics::PrimitiveEntry{&rig.part, &rig.record}), c.draws)
            << c.first << " " << c.second << " phase " << c.phase;
    }
}

}  // namespace
