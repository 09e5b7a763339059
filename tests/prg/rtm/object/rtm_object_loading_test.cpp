#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "prg/system/loader_fixture.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm_object_rig.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/resource_setup_queue.h"

namespace {

using Rtm::RtmObjectTimeline;

class RtmObjectLoadingTest : public qmtest::LoaderFixture {
protected:
    void TearDown() override
    {
        rtmtest::DropRtmSingletons();
        qmtest::LoaderFixture::TearDown();
    }
    testsupport::RtmTableFile Entry(const std::string& model)
    {
        testsupport::RtmObjectEntrySpec spec;
        spec.modelName = model;
        spec.keys = {{0.0f, 10.0f, -1, -1, ""}};
        return testsupport::BuildRtmObjectEntry(spec);
    }
    static std::vector<uint8_t> Package(const std::string& name)
    {
        testsupport::ModelPackageSpec spec;
        spec.names = {name};
        spec.blobs = {testsupport::JointModelFile(3)};
        spec.entries = {testsupport::ModelPackageEntrySpec{-2, 0, -1, -1}};
        return testsupport::BuildModelPackage(spec).bytes;
    }
};

// A model without a load set comes from its character folder, requested
// once per period of waiting, and is built once it is set up.
TEST_F(RtmObjectLoadingTest, AModelWithoutALoadSetIsLoadedFromItsOwnFolder)
{
    temp.Write("character/PROP_T/PROP_T.gmpk", Package("PROP_T"));
    const testsupport::RtmTableFile entry = Entry("PROP_T");
    RtmObjectTimeline timeline(System::get_game_allocator());
    timeline.Setup(Rtm::RtmBlock{entry.bytes.data(), entry.bytes.size()}, nullptr);
    ASSERT_EQ(timeline.GetCharacterLoadSetIndex(), Rtm::kRtmNoLoadSet);
    EXPECT_FALSE(timeline.Prepare(-0.5f, 1.0f));
    EXPECT_EQ(first->GetPendingCount(), 1);
    EXPECT_FALSE(timeline.Prepare(0.5f, 1.0f));
    EXPECT_EQ(first->GetPendingCount(), 1) << "one request per not-ready period";
    ASSERT_NE(timeline.GetModelPackage(), nullptr);
    EXPECT_STREQ(timeline.GetModelPackage()->path, "RES:/character/PROP_T/PROP_T.gmpk");
    LoadAll();
    for (int i = 0; i < 8 && !timeline.GetModelPackage()->IsSetUp(); ++i)
        queue->ProcessGraphics(nullptr);
    ASSERT_TRUE(timeline.GetModelPackage()->IsSetUp());
    EXPECT_TRUE(timeline.Prepare(0.5f, 1.0f));
    ASSERT_NE(timeline.GetObject(), nullptr);
    EXPECT_TRUE(timeline.GetObject()->HasModel());
}

// The path comes from the event body: a name that could leave the
// character folder queues nothing.
TEST_F(RtmObjectLoadingTest, ANameThatLeavesItsFolderQueuesNothing)
{
    for (const char* name : {"../boot", "a/b", "C:x", ""}) {
        const testsupport::RtmTableFile entry = Entry(name);
        RtmObjectTimeline timeline(System::get_game_allocator());
        timeline.Setup(Rtm::RtmBlock{entry.bytes.data(), entry.bytes.size()}, nullptr);
        EXPECT_FALSE(timeline.Prepare(-0.5f, 1.0f)) << name;
        EXPECT_EQ(first->GetPendingCount(), 0) << name;
        EXPECT_EQ(timeline.GetModelPackage(), nullptr) << name;
    }
}

}  // namespace
