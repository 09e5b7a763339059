// The cutscene load sets against the real loaders, setup queue and load-set
// manager.
#include "load_set_kinds_fixture.h"
#include "rtm/rtm_resources.h"
#include "system/loadset/rtm_load_sets.h"

namespace {

using namespace loadsetkinds;

template <class Kind, int32_t Index, int32_t... Files>
LoadSet* Make(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<Kind>(Index, static_cast<int32_t>(instance), Files...);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

class RtmLoadSetsTest : public LoadSetKindsTest {
protected:
    void SetUp() override
    {
        LoadSetKindsTest::SetUp();
        factories[2] = &Make<RtmBaseLoadSet, 2, kNone, kNone, 3120, kNone, kNone, kNone>;
        factories[85] = &Make<RtmBaseLoadSet, 85>;
        factories[134] = &Make<RtmEffpackLoadSet, 134, 3124>;
        factories[138] = &Make<RtmEffpackLoadSet, 138>;
        factories[209] = &Make<RtmMotpackLoadSet, 209, 3121>;
        factories[221] = &Make<RtmMotpackLoadSet, 221>;
        factories[295] = &Make<RtmObjectLoadSet, 295, 3122, kNone, 3123>;
    }
    static void ExpectOnly(const LoadSet* set, std::initializer_list<int32_t> slots)
    {
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot) {
            const bool listed = std::find(slots.begin(), slots.end(), slot) != slots.end();
            EXPECT_EQ(set->GetPublished(slot) != nullptr, listed) << slot;
        }
    }
};

TEST_F(RtmLoadSetsTest, EachKindPublishesItsFilesOnceSetUp)
{
    struct Case {
        int32_t index;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {
        {2, {System::kSlotCutsceneProgram}},
        {134, {System::kSlotEffectData}},
        {209, {System::kSlotCutsceneMotionPack}},
        {295, {System::kSlotModelPackage, System::kSlotAnimationPackData}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LoadSet* set = manager->Load(c.index, &setAllocator, 0);
        ASSERT_NE(set, nullptr);
        EXPECT_GT(first->GetPendingCount(), 0);
        for (int frame = 0; frame < 200 && !set->IsReady(); ++frame)
            Frame();
        ASSERT_TRUE(set->IsReady());
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot) {
            const bool listed = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            EXPECT_EQ(set->GetPublished(slot) != nullptr, listed) << slot;
        }
    }
    // The compiled program is read in form 0, without a terminator.
    auto* base = static_cast<RtmBaseLoadSet*>(manager->FindLoadSet(2, 0));
    const auto* program = static_cast<const Rtm::RtmAppScriptResource*>(base->GetFile(RtmBaseLoadSet::kProgram).jobObject);
    EXPECT_EQ(program->GetForm(), Rtm::kRtmScriptCompiled);
    EXPECT_FALSE(program->nulTerminate);
}

TEST_F(RtmLoadSetsTest, SetsWithoutFilesAreReadyAtTheirFirstUpdate)
{
    for (const int32_t index : {85, 138, 221}) {
        SCOPED_TRACE(index);
        LoadSet* set = manager->Load(index, &setAllocator, 0);
        ASSERT_NE(set, nullptr);
        manager->Update();
        EXPECT_TRUE(set->IsReady());
        ExpectOnly(set, {});
    }
}

TEST(RtmAppScriptResource, TheTextFormReadsATerminatedImage)
{
    testsupport::ArenaScope arenas;
    Rtm::RtmAppScriptResource text("RES:/rtm/a.rtmscript", nullptr, Rtm::kRtmScriptText);
    EXPECT_TRUE(text.nulTerminate);
}

}  // namespace
