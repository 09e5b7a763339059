// The character, common and item load sets against the real loaders, setup
// queue and load-set manager, reading a temporary "RES:" tree through the
// content file table.
#include "load_set_kinds_fixture.h"
#include "character/character_load_set_resources.h"
#include "effect/data/effect_data_load_set.h"
#include "sound/se/se_bank_load_set.h"
#include "system/resource/texture_data_resource.h"

namespace {

using namespace loadsetkinds;

TEST_F(LoadSetKindsTest, ExampleCharacterSetIsReadyOnlyWithEveryResourceAndFillsItsSlots)
{
    LoadSet* loaded = manager->Load(614, &setAllocator, 0);
    ASSERT_NE(loaded, nullptr);
    auto* set = static_cast<CharacterLoadSet*>(loaded);
    EXPECT_EQ(first->GetPendingCount(), 8);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    EXPECT_TRUE(sawPartial);

    const SlotCase cases[] = {
        {System::kSlotModelPackage, CharacterLoadSet::kModelPackage},
        {System::kSlotMotionPackage, CharacterLoadSet::kMotionPackage},
        {System::kSlotAnimationPackData, CharacterLoadSet::kAnimationPackData},
        {System::kSlotAnimationScript, CharacterLoadSet::kAnimationScript},
        {System::kSlotCameraMotionPackage, CharacterLoadSet::kSecondMotionPackage},
        {System::kSlotClothPack, -1},  // no data pack in this set
        {System::kSlotEffectData, CharacterLoadSet::kEffectData},
        {System::kSlotSeBank, CharacterLoadSet::kSeBank},
        {System::kSlotSecondSeBank, CharacterLoadSet::kSecondSeBank},
    };
    ExpectSlots(set, cases);
    EXPECT_NE(dynamic_cast<Effect::EffectDataResource*>(set->GetPublished(System::kSlotEffectData)),
              nullptr);
    // The animation pack is built over its image, which lives in the set's allocator.
    auto* pack = Animation::FindAnimationPackData(*set);
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pack->GetProduct(), nullptr);
    EXPECT_EQ(pack->GetProduct()->GetData(), pack->GetData());
    EXPECT_EQ(pack->GetProduct()->GetSize(), loadsetkinds::AnimationPackImage().size());
    EXPECT_EQ(pack->imageAllocator, &setAllocator);
    // The banks are registered under their numbers while the set lives.
    Sound::SeResourceManager* banks = Sound::SeResourceManager::GetInstance();
    EXPECT_EQ(banks->FindBank(2970), set->GetFile(CharacterLoadSet::kSeBank).jobObject);
    EXPECT_EQ(banks->FindBank(2971), set->GetFile(CharacterLoadSet::kSecondSeBank).jobObject);
    manager->Release(614, 0);
    EXPECT_EQ(banks->GetRegisteredCount(), 0);
}

TEST_F(LoadSetKindsTest, CharacterBanksAreRegisteredWhilePublished)
{
    struct Case {
        const char* what;
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        {"no banks", kNone, kNone},
        {"first bank only", 2970, kNone},
        {"second bank only", kNone, 2971},
        {"both banks", 2970, 2971},
    };
    factories[615] = &MakeCharacterWithBanks;
    Sound::SeResourceManager* banks = Sound::SeResourceManager::GetInstance();
    for (const Case& c : cases) {
        g_firstBank = c.first;
        g_secondBank = c.second;
        auto* set = static_cast<CharacterLoadSet*>(manager->Load(615, &setAllocator, 0));
        ASSERT_NE(set, nullptr) << c.what;
        for (int frame = 0; frame < 200 && !set->IsReady(); ++frame) {
            EXPECT_EQ(banks->GetRegisteredCount(), 0) << c.what << ": registered before ready";
            Frame();
        }
        ASSERT_TRUE(set->IsReady()) << c.what;
        const int32_t expected = (c.first != kNone ? 1 : 0) + (c.second != kNone ? 1 : 0);
        EXPECT_EQ(banks->GetRegisteredCount(), expected) << c.what;
        for (int32_t position : {CharacterLoadSet::kSeBank, CharacterLoadSet::kSecondSeBank}) {
            const System::LoadSetFile& file = set->GetFile(position);
            if (file.resource != nullptr) {
                EXPECT_EQ(banks->FindBank(file.fileIndex), file.jobObject) << c.what;
            }
        }
        manager->Release(615, 0);
        EXPECT_EQ(banks->GetRegisteredCount(), 0) << c.what;
        for (int frame = 0; frame < 20 && manager->GetFinalizingCount() > 0; ++frame)
            Frame();
    }
}

TEST_F(LoadSetKindsTest, EachKindPublishesItsOwnSlotsOnlyOnceAllAreSetUp)
{
    struct Case {
        const char* what;
        int32_t index;
        std::vector<int32_t> slots;  // the slots that end up filled
    };
    const Case cases[] = {
        {"common", 20,
         {System::kSlotMotionPackage, System::kSlotEffectData, System::kSlotTexture,
          System::kSlotFirstCommonData, System::kSlotSecondCommonData}},
        // The item's effect file is missing: the set is still ready, with the
        // resource published as failed.
        {"item", 651, {System::kSlotModelPackage, System::kSlotEffectData, System::kSlotItemData}},
        {"item with no files", 652, {}},
    };
    for (const Case& c : cases) {
        LoadSet* set = manager->Load(c.index, &setAllocator, 0);
        ASSERT_NE(set, nullptr) << c.what;
        for (int frame = 0; frame < 200 && !set->IsReady(); ++frame)
            Frame();
        ASSERT_TRUE(set->IsReady()) << c.what;
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot) {
            const bool filled = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            EXPECT_EQ(set->GetPublished(slot) != nullptr, filled) << c.what << " slot " << slot;
        }
        if (c.index == 651) {
            auto* effect = dynamic_cast<Effect::EffectDataResource*>(
                set->GetPublished(System::kSlotEffectData));
            ASSERT_NE(effect, nullptr);
            EXPECT_TRUE(effect->IsFailed());
            auto* data = dynamic_cast<System::FileDataResource<void>*>(
                set->GetPublished(System::kSlotItemData));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetDataSize(), 100u + 701u);
            EXPECT_EQ(data->imageAllocator, &setAllocator);
        }
        manager->Release(c.index, 0);
    }
}

TEST_F(LoadSetKindsTest, ChainLookupsFindTheNearestPublishedResource)
{
    g_childIndex = -1;
    for (int32_t index = 0; index < System::kLoadSetCount && g_childIndex < 0; ++index) {
        const int32_t parent = System::LoadSetIdHelper::GetInstance()->GetParentIndex(index);
        if (parent != kNone && System::LoadSetIdHelper::GetInstance()->GetParentIndex(parent) == kNone) {
            g_childIndex = index;
            g_parentIndex = parent;
        }
    }
    ASSERT_GE(g_childIndex, 0) << "the id tables name no parent";
    factories[g_parentIndex] = &MakeCommonParent;
    factories[g_childIndex] = &MakeItemChild;

    LoadSet* child = manager->Load(g_childIndex, &setAllocator, 0);
    ASSERT_NE(child, nullptr);
    LoadSet* parent = manager->FindLoadSet(static_cast<uint32_t>(g_parentIndex), 0);
    ASSERT_NE(parent, nullptr);
    for (int frame = 0; frame < 200 && !(child->IsReady() && parent->IsReady()); ++frame)
        Frame();
    ASSERT_TRUE(child->IsReady() && parent->IsReady());

    EXPECT_EQ(child->FindParent(), parent);
    const auto resource = [](qmgl::CSafeResource* r) { return r; };
    EXPECT_EQ(resource(child->FindModelInChain()), child->GetPublished(System::kSlotModelPackage));
    EXPECT_NE(child->FindModelInChain(), nullptr);
    // Slots the child leaves empty come from the parent.
    EXPECT_EQ(resource(Effect::FindEffectData(*child)), parent->GetPublished(System::kSlotEffectData));
    EXPECT_NE(Effect::FindEffectData(*child), nullptr);
    EXPECT_EQ(resource(child->FindScriptData()), child->GetPublished(System::kSlotItemData));
    EXPECT_NE(child->FindScriptData(), nullptr) << "the item's own script file";
    EXPECT_EQ(parent->FindScriptData(), nullptr);
    EXPECT_EQ(resource(child->FindTextureData()), parent->GetPublished(System::kSlotTexture));
    EXPECT_EQ(resource(child->FindMotionPackage()),
              parent->GetPublished(System::kSlotMotionPackage));
    EXPECT_FALSE(child->FindMotionPackage()->IsFailed());
    // Slots neither fills stay null.
    EXPECT_EQ(Animation::FindScriptInChain(*child), nullptr);
    EXPECT_EQ(Sound::FindSeBankInChain(*child), nullptr);
    EXPECT_EQ(parent->FindModelInChain(), nullptr);
    manager->Release(g_childIndex, 0);
}

TEST_F(LoadSetKindsTest, CancelLoadingPurgesOnlyItsOwnJobs)
{
    RawResource* before = MakeRaw("RES:/common/first.dat");
    ASSERT_TRUE(first->Queue(before));
    LoadSet* set = manager->Load(614, &setAllocator, 0);
    ASSERT_NE(set, nullptr);
    RawResource* after = MakeRaw("RES:/common/second.dat");
    ASSERT_TRUE(first->Queue(after));
    ASSERT_EQ(first->GetPendingCount(), 10);
    {
        // Two of the set's jobs are in flight (the first loader starts one
        // per step) when the set is dropped.
        qmtest::SchedulerGate gate(first->GetScheduler());
        first->Step(second);
        first->Step(second);
        first->Step(second);
        manager->Release(614, 0);
    }
    EXPECT_EQ(first->GetPendingCount(), 1);
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_TRUE(before->IsSetUp() && !before->IsCancelled());
    EXPECT_TRUE(after->IsSetUp() && !after->IsCancelled());
    EXPECT_TRUE(manager->IsReleased(614, 0));
    Release(before);
    Release(after);
}

TEST_F(LoadSetKindsTest, AResourceThatCannotBeMadeLeavesASetThatIsReadyAndFinalises)
{
    // Fill the file-handle arena, where resource objects are made.
    qmgl::IMemoryAllocator* arena = System::get_file_handle_allocator();
    std::vector<void*> blocks;
    for (uint64_t size = 1ull << 24; size >= 8; size /= 2) {
        while (void* block = arena->Allocate(size, &qmgl::kDefaultTag))
            blocks.push_back(block);
    }
    LoadSet* set = manager->Load(651, &setAllocator, 0);
    for (void* block : blocks)
        arena->Free(block);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(first->GetPendingCount(), 0);
    Frame();
    EXPECT_TRUE(set->IsReady());
    for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot)
        EXPECT_EQ(set->GetPublished(slot), nullptr) << slot;
    manager->Release(651, 0);
    for (int frame = 0; frame < 20 && manager->GetFinalizingCount() > 0; ++frame)
        Frame();
    EXPECT_EQ(manager->GetFinalizingCount(), 0);
    EXPECT_TRUE(manager->IsReleased(651, 0));
}

TEST_F(LoadSetKindsTest, AJobTheLoaderCannotQueueLeavesTheFileAbsent)
{
    // Fill the load-set arena, where the pending queue grows.
    RawResource* filler[32];
    for (RawResource*& r : filler) {
        r = MakeRaw("RES:/common/first.dat");
        ASSERT_TRUE(first->Queue(r));
    }
    qmgl::IMemoryAllocator* arena = System::get_loadset_allocator();
    auto* set = NewLoadSet<ItemLoadSet>(651, 0, 700, 702, 701);
    ASSERT_NE(set, nullptr);
    std::vector<void*> blocks;
    for (uint64_t size = 1ull << 24; size >= 8; size /= 2) {
        while (void* block = arena->Allocate(size, &qmgl::kDefaultTag))
            blocks.push_back(block);
    }
    set->Load(&setAllocator);
    for (void* block : blocks)
        arena->Free(block);
    EXPECT_EQ(first->GetPendingCount(), 32);
    EXPECT_EQ(CountPresent(set), 0);
    set->Update();
    EXPECT_TRUE(set->IsReady());
    set->ReleaseResources();
    set->~ItemLoadSet();
    arena->Free(set);
    first->CancelAll();
    for (RawResource* r : filler)
        Release(r);
}

// The application's shutdown order with one ready set, one set half loaded
// and reads in flight: the quit path cancels the loaders and drops the
// pending sets, the render thread destroys effect data, the loaders and
// flushes the setup queue, and teardown releases the rest. Nothing crashes
// and every block comes back.
// The loader's pending jobs name the set's resources: releasing everything
// while a set still loads must stop them first (the fixture's teardown then
// steps the loaders over what is left).
TEST_F(LoadSetKindsTest, ReleaseAllStopsTheJobsOfSetsStillLoading)
{
    ASSERT_NE(manager->Load(614, &setAllocator, 0), nullptr);
    Frame();
    ASSERT_GT(first->GetPendingCount(), 0);
    manager->ReleaseAll();
    EXPECT_EQ(first->GetPendingCount(), 0);
}

TEST_F(LoadSetKindsTest, ShutdownWithLiveSetsAndReadsInFlightLeavesNothingBehind)
{
    qmgl::IMemoryAllocator* buffers = System::get_file_buffer_allocator();
    const int32_t bufferBaseline = buffers->GetAllocationCount();
    LoadSet* common = manager->Load(20, &setAllocator, 0);
    ASSERT_NE(common, nullptr);
    for (int frame = 0; frame < 200 && !common->IsReady(); ++frame)
        Frame();
    ASSERT_TRUE(common->IsReady());
    LoadSet* character = manager->Load(614, &setAllocator, 0);
    ASSERT_NE(character, nullptr);
    Frame();
    {
        qmtest::SchedulerGate gate(first->GetScheduler());
        first->Step(second);
        first->Step(second);
        ASSERT_EQ(first->GetInFlightCount(), 2);
        // The update thread's quit path.
        first->CancelAll();
        second->CancelAll();
        manager->AbortPendingLoads();
    }
    EXPECT_EQ(manager->FindLoadSet(614, 0), nullptr);
    EXPECT_EQ(manager->FindLoadSet(20, 0), common);
    // The render thread's shutdown.
    queue->DestroyDerivedNow();
    System::ResourceLoader::DestroyLoaders();
    queue->Flush();
    // Application teardown.
    manager->ReleaseAll();
    for (int i = 0; i < 64 && manager->GetFinalizingCount() > 0; ++i)
        manager->Update();
    EXPECT_EQ(manager->GetFinalizingCount(), 0);
    EXPECT_EQ(System::get_loadset_allocator()->GetAllocationCount(), loadSetBaseline);
    EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), handleBaseline);
    EXPECT_EQ(buffers->GetAllocationCount(), bufferBaseline);
    EXPECT_EQ(setAllocator.LiveCount(), 0);

    // A new queue and loaders for the fixture's own teardown.
    queue = System::ResourceSetupQueue::Create(context);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
    first = System::ResourceLoader::Get(0);
    second = System::ResourceLoader::Get(1);
}

}  // namespace
