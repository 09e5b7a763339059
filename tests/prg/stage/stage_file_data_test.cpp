#include "stage/stage_file_data.h"

#include <gtest/gtest.h>

#include "support/file_image.h"
#include "support/recording_allocator.h"
#include "support/sod_writer.h"
#include "system/load_set_files.h"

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
        {
            Stage::StageObjectFileData second("RES:/b.sod", &allocator, &first);
            testsupport::GiveImage(&second, &allocator, testsupport::BuildStageObjectFile(OneModel("rock", "r0")));
            second.Parse(nullptr);
            EXPECT_NE(first.image, nullptr) << "the node reads the image in place";
            EXPECT_EQ(first.GetNode().GetNext(), &second.GetNode());
            EXPECT_EQ(first.GetNode().FindInstanceByName("t0").row, 0u);
            EXPECT_TRUE(second.GetNode().IsRowNamed(0, "rock"));
        }
        EXPECT_EQ(first.GetNode().GetNext(), nullptr) << "a destroyed file leaves no link behind";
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

}  // namespace
