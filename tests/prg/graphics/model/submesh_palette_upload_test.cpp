// Sub-mesh palettes: the skinning flags, the motion kinds (doubled bones,
// the previous frame's rows to a motion-blur shader), reads past the
// record's palette, bones written from their joint matrices without a
// source, the palette cache per draw record, and the range a record draws
// in.
#include "graphics/model/submesh_palette_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "draw_model_rig.h"
#include "qmgl/shader/classes/motion_blur_shader.h"

namespace {

using submissiontest::DrawModelRig;
using submissiontest::PaletteDrawShader;

using submissiontest::ContextShader;

// A shader derived from the motion-blur class.
class BlurPaletteShader final : public ContextShader<qmgl::CMotionBlurShader> {
public:
    explicit BlurPaletteShader(qmgl::CRenderContext* context)
    {
        SetReferenceCount(1);
        Attach(context);
    }
    void Destroy() override {}
    void ApplyParameters() override {}
};

// Row n of a palette holds (n, n, n, n).
std::vector<float> NumberedRows(size_t rows)
{
    std::vector<float> values(4 * rows);
    for (size_t n = 0; n < values.size(); ++n)
        values[n] = static_cast<float>(n / 4);
    return values;
}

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
    BlurPaletteShader blurObject(rig.renderContext);
    BlurPaletteShader* blur = &blurObject;
    PaletteDrawShader plain(rig.renderContext);
    // The palette: the current rows of 2 x bones bones, then as many previous rows.
    const uint32_t length = 2 * bones;
    const std::vector<float> rows = NumberedRows(3 * 2 * length);
    rig.record.palette = rows.data();
    rig.record.paletteRows = static_cast<uint32_t>(rows.size() / 4);
    rig.record.paletteLength = length;
    rig.record.skinned = 1;
    const float previous = static_cast<float>(3 * length);  // the previous rows' first row
    struct Case {
        const char* what;
        uint8_t motionKind;
        uint8_t drawKind;
        bool blurShader;
        uint32_t currentRows;
        bool previousRows;
    } cases[] = {
        {"still", 0, 0, true, 3 * bones, false},
        {"two matrices per bone", 2, 0, true, 6 * bones, false},
        {"previous rows", 1, 0, true, 3 * bones, true},
        {"previous rows, not a motion-blur shader", 1, 0, false, 3 * bones, false},
        {"cloth: never doubled, previous rows for any kind", 2, 1, true, 3 * bones, true},
        {"cloth, still", 0, 1, true, 3 * bones, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.ForgetPaletteChanges();
        std::fill_n(rig.renderContext->Storage().l2w, 2 * 3 * length, Math::Vector4{-1, -1, -1, -1});
        std::fill_n(rig.renderContext->Storage().l2wPrev, 3 * length, Math::Vector4{-1, -1, -1, -1});
        rig.record.motionKind = c.motionKind;
        rig.part.drawKind = c.drawKind;
        EXPECT_EQ(rig.Drawn(c.blurShader ? static_cast<qmgl::CShader*>(blur) : &plain), 4u);
        // Block 0 holds the current rows from the first on.
        EXPECT_EQ(rig.Changed(qmgl::kL2W), std::make_pair(0u, c.currentRows));
        EXPECT_EQ(rig.Rows(qmgl::kL2W)[0].x, 0.0f);
        EXPECT_EQ(rig.Rows(qmgl::kL2W)[c.currentRows - 1].x, static_cast<float>(c.currentRows - 1));
        EXPECT_EQ(rig.Rows(qmgl::kL2W)[c.currentRows].x, -1.0f) << "nothing past the bones sent";
        // A class derived from the motion-blur shader takes the previous
        // rows, a palette length behind, in block 4.
        EXPECT_EQ(rig.Changed(qmgl::kL2WPrev), std::make_pair(0u, c.previousRows ? 3 * bones : 0u));
        EXPECT_EQ(rig.Rows(qmgl::kL2WPrev)[0].x, c.previousRows ? previous : -1.0f);
    }
}

TEST(SubmeshPalettes, AnUploadThatWouldReadPastThePaletteDrawsNothing)
{
    DrawModelRig rig;
    const uint32_t bones = rig.Bones();
    BlurPaletteShader blurObject(rig.renderContext);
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
    PaletteDrawShader shader(rig.renderContext);
    ASSERT_EQ(rig.Bones(), 1u);
    ASSERT_EQ(rig.Map()[0].a, rig.Map()[0].b) << "the fixture's bone is its joint matrix alone";
    Math::Matrix44& joint = rig.model.object->jointMatrices[rig.Map()[0].b];
    for (int r = 0; r < 4; ++r)
        joint.r[r] = Math::Vector4{1.0f + r, 5.0f + r, 9.0f + r, 13.0f + r};
    rig.ForgetPaletteChanges();
    EXPECT_EQ(rig.Drawn(&shader), 4u);
    EXPECT_EQ(rig.Changed(qmgl::kL2W), std::make_pair(0u, 3u)) << "bone 0's rows";
    // Bone 0's rows are the matrix's first three columns.
    const float* row = &rig.Rows(qmgl::kL2W)[0].x;
    EXPECT_EQ(std::vector<float>(row, row + 12), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A bone naming a joint past the skeleton: the entry is not drawn.
    auto& entry = const_cast<qmgl::S_G1M_JOINT_MAP&>(rig.Map())[0];
    const qmgl::S_G1M_JOINT_MAP_ENTRY saved = entry;
    entry.a = entry.b = 5;
    EXPECT_EQ(rig.Drawn(&shader), 0u);
    PaletteDrawShader plain;
    EXPECT_EQ(rig.Drawn(&plain), 4u) << "a shader without a render context is written no bones";
    entry = saved;
}

TEST(SubmeshPalettes, ADrawnEntrysPaletteIsCachedPerDrawRecordNotPerMesh)
{
    DrawModelRig rig;
    PaletteDrawShader shader(rig.renderContext);
    PaletteDrawShader other(rig.renderContext);
    std::vector<float> rows(4 * 3 * rig.Bones(), 0.0f);
    rig.record.palette = rows.data();
    rig.record.paletteRows = static_cast<uint32_t>(rows.size() / 4);
    Graphics::CoordinatorDrawRecord second = rig.record;  // another model of the same data
    Graphics::CoordinatorDrawState state;
    const Graphics::PrimitiveEntry entry{&rig.part, &rig.record};
    const auto uploaded = [&](qmgl::CShader* drawn, const Graphics::PrimitiveEntry& e) {
        rig.ForgetPaletteChanges();
        EXPECT_EQ(rig.Drawn(drawn, state, e), 4u);
        return rig.Changed(qmgl::kL2W).second != 0;
    };
    EXPECT_TRUE(uploaded(&shader, entry));
    EXPECT_FALSE(uploaded(&shader, entry)) << "nothing changed";
    EXPECT_TRUE(uploaded(&shader, Graphics::PrimitiveEntry{&rig.part, &second})) << "another record";
    EXPECT_TRUE(uploaded(&other, Graphics::PrimitiveEntry{&rig.part, &second})) << "another shader";
    state.drawState.Clear();
    EXPECT_TRUE(uploaded(&other, Graphics::PrimitiveEntry{&rig.part, &second})) << "a new run";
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
