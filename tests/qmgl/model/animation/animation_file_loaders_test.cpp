// The animation files loaded by name through the engine file system: whole
// files load with the engine context's allocator, a missing or cut file
// gives null and leaves no file open.
#include "qmgl/model/animation/animation_file_loaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/animation/g3a_blocks.h"
#include "qmgl/model/animation/pac0_animation.h"
#include "support/model/g2a_writer.h"
#include "support/model/g3a_writer.h"
#include "support/model/pac0_writer.h"
#include "support/temp_directory.h"

namespace {

struct FileRig {
    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock = std::vector<uint8_t>(1u << 20);
    qmgl::CEngineContext* context = nullptr;

    FileRig()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
        context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        EXPECT_NE(context, nullptr);
        char folder[4096] = {};
        EXPECT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
        EXPECT_EQ(context->GetFileSystem()->Mount(folder, "RES:"), 0);
    }
    ~FileRig() { qmgl::CSafeResource::Release(context); }

    // The whole file and one cut short by `cut` bytes.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes, size_t cut)
    {
        temp.Write("anim/" + name, bytes);
        temp.Write("anim/cut_" + name, std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut)));
    }
};

TEST(AnimationFileLoaders, WholeFilesLoadByNameAndBadOnesGiveNull)
{
    FileRig rig;
    ASSERT_NE(rig.context, nullptr);

    testsupport::G2ASpec g2a;
    g2a.frameCount = 12;
    g2a.entries.push_back({3, {testsupport::G2ACurveSpec{0, {}, {testsupport::G2ACubic({0, 1, 0}, {}, {}, {})}}}});
    rig.Write("a.g2a", testsupport::BuildG2A(g2a).bytes, 8);

    testsupport::G3ASpec g3a;
    g3a.tracks.push_back({2, std::vector<std::vector<testsupport::G3ABlockSpec>>(
                                 size_t(qmgl::G3AChannelCount(1)), {testsupport::G3ABlockSpec{0.5f, 0.0f, {}}}),
                          {}});
    rig.Write("a.g3a", testsupport::BuildG3A(g3a), 4);

    testsupport::PAC0Spec pac0;
    pac0.rateCode = 60;
    pac0.channels[0] = {{1, 127, 5}, {2, 127, 5}};
    rig.Write("a.pac", testsupport::BuildPAC0(pac0), 2);

    qmgl::CG2AAnimation* a = qmgl::LoadG2AAnimation("RES:anim/a.g2a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFrameCount(), 12);
    EXPECT_EQ(a->GetEntryCount(), 1);
    a->ReleaseReference();
    qmgl::CG3AAnimation* b = qmgl::LoadG3AAnimation("RES:anim/a.g3a");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTrackCount(), 1);
    b->ReleaseReference();
    qmgl::CPAC0Animation* c = qmgl::LoadPAC0("RES:anim/a.pac");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetFramesPerSecond(), 60.0f);
    c->ReleaseReference();

    EXPECT_EQ(qmgl::LoadG2AAnimation("RES:anim/cut_a.g2a"), nullptr);
    EXPECT_EQ(qmgl::LoadG3AAnimation("RES:anim/cut_a.g3a"), nullptr);
    EXPECT_EQ(qmgl::LoadPAC0("RES:anim/cut_a.pac"), nullptr);
    EXPECT_EQ(qmgl::LoadG2AAnimation("RES:anim/missing.g2a"), nullptr);
    EXPECT_EQ(qmgl::LoadG3AAnimation(static_cast<const char*>(nullptr)), nullptr);
    // Every file was closed again: the file system's four slots are free.
    for (int i = 0; i < 8; ++i) {
        qmgl::CPAC0Animation* again = qmgl::LoadPAC0("RES:anim/a.pac");
        ASSERT_NE(again, nullptr) << i;
        again->ReleaseReference();
    }
}

}  // namespace
