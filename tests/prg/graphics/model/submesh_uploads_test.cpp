// Sub-mesh uploads: the palette and material caches (one upload per
// change), and the table checks that keep a sub-mesh with a bad index from
// being drawn.
#include "graphics/model/submesh_uploads.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/shader.h"
#include "support/model/g1m_draw_writer.h"
#include "support/model/g1m_model_fixture.h"

namespace {

class PaletteShader final : public qmgl::CShader {
public:
    PaletteShader() { SetReferenceCount(1); }
    void Destroy() override {}
};

TEST(SubmeshUploads, PaletteAndMaterialCachesUploadOncePerChange)
{
    PaletteShader a;
    PaletteShader b;
    Graphics::SubmissionCaches caches;
    int meshes[2];
    int bones[2];
    EXPECT_FALSE(Graphics::TakePaletteUpload(caches, &meshes[0], &bones[0], &a, 0)) << "no bones, no upload";
    EXPECT_TRUE(Graphics::TakePaletteUpload(caches, &meshes[0], &bones[0], &a, 4));
    EXPECT_FALSE(Graphics::TakePaletteUpload(caches, &meshes[0], &bones[0], &a, 4));
    EXPECT_TRUE(Graphics::TakePaletteUpload(caches, &meshes[1], &bones[0], &a, 4)) << "another mesh";
    EXPECT_TRUE(Graphics::TakePaletteUpload(caches, &meshes[1], &bones[1], &a, 4)) << "another bone list";
    EXPECT_TRUE(Graphics::TakePaletteUpload(caches, &meshes[1], &bones[1], &b, 4)) << "another shader";
    EXPECT_FALSE(Graphics::TakePaletteUpload(caches, &meshes[1], &bones[1], &b, 4));

    qmgl::S_G1M_INPUT_FORMAT records[2] = {};
    caches.Clear();
    EXPECT_EQ(caches.layoutStride, -1);
    EXPECT_TRUE(Graphics::UploadMaterialColours(caches, &a, &records[0], 1.0f));
    EXPECT_FALSE(Graphics::UploadMaterialColours(caches, &a, &records[0], 1.0f));
    EXPECT_TRUE(Graphics::UploadMaterialColours(caches, &a, &records[1], 1.0f));
    EXPECT_TRUE(Graphics::UploadMaterialColours(caches, &b, &records[1], 1.0f));
    // The shader is shared by the caches: the palette of shader a is due again.
    EXPECT_TRUE(Graphics::TakePaletteUpload(caches, &meshes[1], &bones[1], &a, 4));
    EXPECT_TRUE(Graphics::UploadMaterialColours(caches, &a, &records[1], 1.0f)) << "filled for b before";
    EXPECT_FALSE(Graphics::UploadMaterialColours(caches, &a, nullptr, 1.0f)) << "a record outside its table";
    caches.Clear();
    EXPECT_TRUE(Graphics::UploadMaterialColours(caches, &a, &records[1], 1.0f)) << "a new run uploads again";
}

void AddDrawGeometry(testsupport::G1MWriter& writer)
{
    writer.Chunk("G1MG", "4400", testsupport::G1MDrawModelGeometry({{"body", {0, 1}}}));
}

TEST(SubmeshUploads, IndicesFromTheModelTablesAreChecked)
{
    devicetest::DeviceRig device;
    const std::vector<uint8_t> file = testsupport::JointModelFile(1, &AddDrawGeometry);
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, device.device, &device.allocator, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetInputFormats(), nullptr);
    ASSERT_EQ(model->GetInputFormats()->count, 2u);

    qmgl::S_G1M_SUBMESH submesh{};
    submesh.flags = 1;  // the material of this model
    submesh.inputFormatIndex = 1;
    EXPECT_EQ(Graphics::SubmeshMaterialRecord(model, nullptr, submesh), &(*model->GetInputFormats())[1]);
    submesh.inputFormatIndex = 2;
    EXPECT_EQ(Graphics::SubmeshMaterialRecord(model, nullptr, submesh), nullptr) << "past the table";
    submesh.flags = 0;  // from the second model, which is missing
    submesh.inputFormatIndex = 0;
    EXPECT_EQ(Graphics::SubmeshMaterialRecord(model, nullptr, submesh), nullptr);
    EXPECT_EQ(Graphics::SubmeshMaterialRecord(nullptr, model, submesh), &(*model->GetInputFormats())[0]);

    uint32_t bones = 7;
    submesh.flags = 2;  // no bones: no joint map is read
    submesh.jointMapIndex = 99;
    EXPECT_TRUE(Graphics::SubmeshBoneCount(model, submesh, &bones));
    EXPECT_EQ(bones, 0u);
    EXPECT_EQ(Graphics::SubmeshBoneList(model, submesh), nullptr);
    submesh.flags = 0;
    ASSERT_NE(model->GetJointMaps(), nullptr);
    const uint32_t maps = model->GetJointMaps()->count;
    ASSERT_GT(maps, 0u);
    submesh.jointMapIndex = maps;
    EXPECT_FALSE(Graphics::SubmeshBoneCount(model, submesh, &bones)) << "a joint map past the table";
    EXPECT_EQ(Graphics::SubmeshBoneList(model, submesh), nullptr);
    submesh.jointMapIndex = maps - 1;
    EXPECT_TRUE(Graphics::SubmeshBoneCount(model, submesh, &bones));
    EXPECT_EQ(bones, (*model->GetJointMaps())[maps - 1]->count);
    EXPECT_EQ(Graphics::SubmeshBoneList(model, submesh), (*model->GetJointMaps())[maps - 1]);
    EXPECT_FALSE(Graphics::SubmeshBoneCount(nullptr, submesh, &bones));
    EXPECT_TRUE(Graphics::IsSubmeshDrawable(model, 2));
    EXPECT_FALSE(Graphics::IsSubmeshDrawable(model, 3)) << "past the sub-mesh table";
    EXPECT_FALSE(Graphics::IsSubmeshDrawable(nullptr, 0));
    model->ReleaseReference();
}

TEST(SubmeshUploads, PaletteOffsetsMustLieInsideThePalette)
{
    struct Case {
        uint64_t rows;
        uint32_t rowsPerBone;
        uint64_t offset;
        uint32_t bones;
        uint32_t multiplier;
        bool fits;
    } cases[] = {
        {24, 3, 0, 8, 1, true},      // exactly full
        {24, 3, 3, 7, 1, true},      // from bone 1 on
        {24, 3, 3, 8, 1, false},     // one bone too many
        {24, 3, 0, 4, 2, true},      // two matrices per bone
        {24, 3, 0, 5, 2, false},
        {24, 3, 25, 0, 1, false},    // the offset past the end
        {~0ull, 3, 0, 0xFFFFFFFFu, 2, false},  // a bone count no palette holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(Graphics::PaletteRowsFit(c.rows, c.rowsPerBone, c.offset, c.bones, c.multiplier), c.fits)
            << c.rows << " " << c.offset << " " << c.bones << " x" << c.multiplier;
}

}  // namespace
