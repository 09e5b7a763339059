#include "game/stage/stage_file_data.h"

#include <gtest/gtest.h>

#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/game/sod_writer.h"
#include "system/loadset/load_set_files.h"

namespace {

testsupport::SodSpec OneModel(const char* name, const char* instance)
{
    testsupport::SodSpec spec;
    testsupport::SodModelRow row;
    row.name = name;
    row.endInstance = 1;
    row.modelIndex = 0;
    spec.models = {row};
    spec.instances = {{instance, 0, 0, 0, 0}};
    spec.modelCount = 1;
    return spec;
}

TEST(StageObjectFileData, KeepsItsImageAndChainsAfterTheEarlierFile)
{
    testsupport::RecordingAllocator allocator;
    {
        Stage::StageObjectFileData first("RES:/a.sod", &allocator);
        testsupport::GiveImage(&first, &allocator, testsupport::BuildStageObjectFile(OneModel("tree", "t0")));
        first.Parse(nullptr);
        EXPECT_TRUE(first.ownAllocator) << "the image outlives the shared read buffers";
        {
            Stage::StageObjectFileData second("RES:/b.sod", &allocator, &first);
            EXPECT_EQ(first.GetReferenceCount(), 2) << "the later file holds the earlier one";
            testsupport::GiveImage(&second, &allocator, testsupport::BuildStageObjectFile(OneModel("rock", "r0")));
            second.Parse(nullptr);
            EXPECT_NE(first.image, nullptr) << "the node reads the image in place";
            EXPECT_EQ(first.GetNode().GetNext(), &second.GetNode());
            EXPECT_EQ(first.GetNode().FindInstanceByName("t0").row, 0u);
            EXPECT_TRUE(second.GetNode().IsRowNamed(0, "rock"));
        }
        EXPECT_EQ(first.GetNode().GetNext(), nullptr) << "a destroyed file leaves no link behind";
        EXPECT_EQ(first.GetReferenceCount(), 1) << "and gives its reference back";
    }
    EXPECT_EQ(allocator.LiveCount(), 0) << "both images are freed with their files";
}

TEST(ModelPackageFileData, DoesNothingWhileTheObjectFileIsNotSetUp)
{
    testsupport::RecordingAllocator allocator;
    Stage::StageObjectFileData objects("RES:/a.sod", &allocator);
    System::LoadSetFile file;
    file.jobObject = &objects;
    Stage::ModelPackageFileData package("RES:/a.gmpk", &allocator, &file);
    testsupport::GiveImage(&package, &allocator, std::vector<uint8_t>(64, 0));
    Stage::StageModelDataResource::graphics_data_builder builder;
    package.Build(&builder);
    EXPECT_EQ(package.image, nullptr);
    EXPECT_EQ(objects.GetNode().GetPairs(), nullptr);
}

TEST(ModelPackageFileData, ItsDestructionTakesTheModelArrayBackFromTheNode)
{
    testsupport::RecordingAllocator allocator;
    Stage::StageObjectFileData objects("RES:/a.sod", &allocator);
    testsupport::GiveImage(&objects, &allocator, testsupport::BuildStageObjectFile(OneModel("tree", "t0")));
    ASSERT_TRUE(objects.TrySetup(nullptr));
    System::LoadSetFile file;
    file.jobObject = &objects;

    testsupport::ModelPackageSpec spec;
    spec.names = {"_shared", "tree"};
    spec.entries = {testsupport::ModelPackageEntrySpec{}, testsupport::ModelPackageEntrySpec{}};
    const std::vector<uint8_t> image = testsupport::BuildModelPackage(spec).bytes;
    const Stage::StageModelRecord* tree = objects.GetNode().GetModelRow(0).record;
    ASSERT_NE(tree, nullptr);
    {
        Stage::ModelPackageFileData package("RES:/a.gmpk", &allocator, &file);
        testsupport::GiveImage(&package, &allocator, image);
        Stage::StageModelDataResource::graphics_data_builder builder;
        package.Build(&builder);
        ASSERT_NE(objects.GetNode().GetModelPair(tree), nullptr);
        EXPECT_EQ(objects.GetReferenceCount(), 2) << "the package holds the file it built into";
    }
    // Under ASan a node still pointing at the freed array fails here.
    EXPECT_EQ(objects.GetNode().GetModelPair(tree), nullptr);
    EXPECT_EQ(objects.GetNode().GetPairCount(), 0u);
    EXPECT_EQ(objects.GetReferenceCount(), 1);
}

}  // namespace
