// A G1M model read straight from an engine file through the file input
// stream: a whole file loads, a cut one fails cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/file_input_stream.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

TEST(G1MFileStream, WholeFileLoadsAndCutFileFailsCleanly)
{
    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock(1u << 20);
    qmgl::S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = qmgl::kFileSystemHddThread;
    params.fileSystem.fileCount = 4;
    params.fileSystem.mountCount = 1;
    qmgl::CEngineContext* context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
    ASSERT_NE(context, nullptr);
    char folder[4096] = {};
    ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
    ASSERT_EQ(context->GetFileSystem()->Mount(folder, "RES:"), 0);

    // Skeletons and matrices only: no device is needed.
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({{}}));
    const std::vector<uint8_t> file = writer.Build();
    temp.Write("model/whole.g1m", file);
    temp.Write("model/cut.g1m", std::vector<uint8_t>(file.begin(), file.end() - 10));

    testsupport::RecordingAllocator allocator;
    qmgl::CFileInputStream stream;
    ASSERT_TRUE(stream.Open("RES:model/whole.g1m", 0, 2, nullptr));
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetSkeletons()->count, 1u);
    EXPECT_EQ(model->GetMatrices()->count, 1u);
    model->ReleaseReference();

    ASSERT_TRUE(stream.Open("RES:model/cut.g1m", 0, 2, nullptr));
    EXPECT_EQ(qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    stream.Close();
    qmgl::CSafeResource::Release(context);
}

TEST(G1MModel, EmptyRecordHasTheStaticJointMap)
{
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = qmgl::CG1MModel::CreateEmpty(&allocator);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(allocator.LiveCount(), 1);
    EXPECT_EQ(model->GetReferenceCount(), 1);
    EXPECT_EQ(model->GetExtraStreamState(), -1);
    EXPECT_EQ(model->GetInstanceCapacity(), 1);
    ASSERT_EQ(model->GetJointMaps()->count, 1u);
    const qmgl::S_G1M_JOINT_MAP& map = *(*model->GetJointMaps())[0];
    ASSERT_EQ(map.count, 1u);
    EXPECT_EQ(map[0].joint, 0u);
    EXPECT_EQ(model->GetMeshGroups(), nullptr);
    EXPECT_EQ(model->GetMaxInstanceCount(), 0xFFFFFFFFu);
    model->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
    allocator.FailNext(1);
    EXPECT_EQ(qmgl::CG1MModel::CreateEmpty(&allocator), nullptr);
}

}  // namespace
