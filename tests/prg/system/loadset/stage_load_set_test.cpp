// The stage load set against the real loaders, setup queue and load-set
// manager, and the collision data resource it makes.
#include <new>

#include "character/collision/collision_data.h"
#include "game/environment/area_data_resources.h"
#include "game/stage/stage_file_data.h"
#include "load_set_kinds_fixture.h"
#include "character/option/option_manager.h"
#include "qmgl/device/texture/texture.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/stage_load_set.h"

namespace {

using namespace loadsetkinds;

LoadSet* MakeStage711(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<StageLoadSet>(711, static_cast<int32_t>(instance), 3091, 3090, 3094, 3089, 3092, 3095,
                                         3093, kNone, kNone, 608);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

LoadSet* MakeStage712(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<StageLoadSet>(712, static_cast<int32_t>(instance), 3091, kNone, 3094, kNone, kNone,
                                         kNone, kNone, kNone, kNone, kNone);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

// Texture lists of one large texture each: the value applied shows as the
// texture's level bias (a large one takes the whole bias).
constexpr int kFakeLists = 8;
// A bias no texture quality gives: the list was not applied.
constexpr float kUntouchedBias = -7.0f;
constexpr uint16_t kLargeTextureSide = 2048;

qmgl::S_TEXTURE& FakeTexture(int n)
{
    static qmgl::S_TEXTURE textures[kFakeLists] = {};
    return textures[n];
}

qmgl::CTextureSet* FakeList(int n)
{
    constexpr size_t kListBytes = 256;
    alignas(16) static unsigned char storage[kFakeLists][kListBytes];
    static qmgl::CTextureSet* lists[kFakeLists] = {};
    if (lists[n] == nullptr) {
        lists[n] = ::new (storage[n]) qmgl::CTextureSet(nullptr, nullptr, 1);
        FakeTexture(n).width = kLargeTextureSide;
        FakeTexture(n).height = kLargeTextureSide;
        lists[n]->SetTexture(0, &FakeTexture(n));
    }
    return lists[n];
}

class StageLoadSetTest : public LoadSetKindsTest {
protected:
    void SetUp() override
    {
        LoadSetKindsTest::SetUp();
        factories[711] = &MakeStage711;
        factories[712] = &MakeStage712;
        options = Menu::OptionManager::GetInstance();
        for (int n = 0; n < kFakeLists; ++n)
            FakeTexture(n).mipBias = kUntouchedBias;
    }

    Menu::OptionManager* options = nullptr;
};

TEST_F(StageLoadSetTest, Set711PublishesItsTenSlotsAndAppliesTheTextureValueOnce)
{
    auto* set = static_cast<StageLoadSet*>(manager->Load(711, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(first->GetPendingCount(), 8) << "no terrain and no camera package";
    // The stage object data is made first; the model package knows it.
    auto* objects = static_cast<Stage::StageObjectFileData*>(set->GetFile(StageLoadSet::kStageObjectData).jobObject);
    auto* package = static_cast<Stage::ModelPackageFileData*>(set->GetFile(StageLoadSet::kModelPackage).jobObject);
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetStageObjectsFile(), &set->GetFile(StageLoadSet::kStageObjectData));
    // The model pairs the package builds into the object file's node; a
    // pair without a model gets no value.
    auto* model = reinterpret_cast<qmgl::CG1MModel*>(FakeList(7));
    static Stage::StageModelResourcePair pairs[4] = {
        {model, FakeList(0)}, {nullptr, FakeList(4)}, {model, FakeList(1)}, {model, FakeList(2)}};
    objects->GetNode().SetModelArray(pairs, 4, nullptr, nullptr);
    options->SetTextureQuality(1);

    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    const SlotCase cases[] = {
        {System::kSlotModelPackage, StageLoadSet::kModelPackage},
        {System::kSlotMotionPackage, StageLoadSet::kMotionPackage},
        {System::kSlotStageObjectData, StageLoadSet::kStageObjectData},
        {System::kSlotCollisionData, StageLoadSet::kCollisionData},
        {System::kSlotLightAreaData, StageLoadSet::kLightArea},
        {System::kSlotWindAreaData, StageLoadSet::kWindArea},
        {System::kSlotRainAreaData, StageLoadSet::kRainArea},
        {System::kSlotTerrainData, -1},
        {System::kSlotCameraMotionPackage, -1},
        {System::kSlotEffectData, StageLoadSet::kEffectData},
    };
    ExpectSlots(set, cases);
    // The collision data is built over its image, which lives in the set's allocator.
    auto* collision = static_cast<System::FileDataResource<Collision::CollisionData>*>(
        set->GetFile(StageLoadSet::kCollisionData).jobObject);
    ASSERT_NE(collision->GetProduct(), nullptr);
    EXPECT_EQ(collision->GetProduct()->image, collision->GetData());
    EXPECT_EQ(collision->imageAllocator, &setAllocator);

    // The three pairs with a model take quality 1's bias.
    for (int n : {0, 1, 2})
        EXPECT_EQ(FakeTexture(n).mipBias, 1.0f) << n;
    EXPECT_EQ(FakeTexture(4).mipBias, kUntouchedBias) << "the pair without a model";
    for (int n : {0, 1, 2})
        FakeTexture(n).mipBias = kUntouchedBias;
    for (int i = 0; i < 4; ++i)
        Frame();
    for (int n : {0, 1, 2})
        EXPECT_EQ(FakeTexture(n).mipBias, kUntouchedBias) << "only at the moment it becomes ready";
    options->SetTextureQuality(0);
}

TEST_F(StageLoadSetTest, Set712PublishesOnlyItsModelAndObjectsAndSkipsTheTerrain)
{
    auto* set = static_cast<StageLoadSet*>(manager->Load(712, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(first->GetPendingCount(), 2);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    EXPECT_NE(set->GetPublished(System::kSlotModelPackage), nullptr);
    EXPECT_NE(set->GetPublished(System::kSlotStageObjectData), nullptr);
    for (int32_t slot : {1, 4, 10, 11, 12, 13, 14, 16})
        EXPECT_EQ(set->GetPublished(slot), nullptr) << slot;
    // The model package has no texture list here and there is no terrain.
    for (int n = 0; n < kFakeLists; ++n)
        EXPECT_EQ(FakeTexture(n).mipBias, kUntouchedBias) << n;
}

TEST_F(StageLoadSetTest, ASetReleasedBeforeReadyNeverAppliesTheTextureValue)
{
    auto* set = static_cast<StageLoadSet*>(manager->Load(711, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    static Stage::StageModelResourcePair pair = {reinterpret_cast<qmgl::CG1MModel*>(FakeList(7)), FakeList(3)};
    static_cast<Stage::StageObjectFileData*>(set->GetFile(StageLoadSet::kStageObjectData).jobObject)
        ->GetNode()
        .SetModelArray(&pair, 1, nullptr, nullptr);
    Frame();
    ASSERT_FALSE(set->IsReady());
    manager->Release(711, 0);
    for (int i = 0; i < 16; ++i)
        Frame();
    EXPECT_EQ(FakeTexture(3).mipBias, kUntouchedBias);
}

TEST_F(StageLoadSetTest, WithoutTheGamesStageServiceAReadyStageIsLeftAsItIs)
{
    const testsupport::SavedLoadSetServices restore;
    System::LoadSetGameServices services = System::GetLoadSetGameServices();
    services.stagePublished = nullptr;
    System::SetLoadSetGameServices(services);
    auto* set = static_cast<StageLoadSet*>(manager->Load(711, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    static Stage::StageModelResourcePair pair = {reinterpret_cast<qmgl::CG1MModel*>(FakeList(7)), FakeList(5)};
    static_cast<Stage::StageObjectFileData*>(set->GetFile(StageLoadSet::kStageObjectData).jobObject)
        ->GetNode()
        .SetModelArray(&pair, 1, nullptr, nullptr);
    options->SetTextureQuality(1);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    EXPECT_NE(set->GetPublished(System::kSlotStageObjectData), nullptr);
    EXPECT_EQ(FakeTexture(5).mipBias, kUntouchedBias);
    options->SetTextureQuality(0);
}

// The application's teardown: loaders gone and the setup queue flushed
// while sets still hold resources; releasing them then destroys each
// resource at once.
TEST_F(StageLoadSetTest, TeardownWithLiveSetsAfterTheFlushLeavesNothingBehind)
{
    LoadSet* ready = manager->Load(711, &setAllocator, 0);
    ASSERT_NE(ready, nullptr);
    for (int frame = 0; frame < 200 && !ready->IsReady(); ++frame)
        Frame();
    ASSERT_TRUE(ready->IsReady());
    ASSERT_NE(manager->Load(712, &setAllocator, 0), nullptr);
    Frame();
    first->CancelAll();
    second->CancelAll();
    manager->AbortPendingLoads();
    queue->DestroyDerivedNow();
    System::ResourceLoader::DestroyLoaders();
    queue->Flush();
    manager->ReleaseAll();
    for (int i = 0; i < 64 && manager->GetFinalizingCount() > 0; ++i)
        manager->Update();
    EXPECT_EQ(manager->GetFinalizingCount(), 0);
    EXPECT_EQ(System::get_loadset_allocator()->GetAllocationCount(), loadSetBaseline);
    EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), handleBaseline);
    EXPECT_EQ(setAllocator.LiveCount(), 0);

    // A new queue and loaders for the fixture's own teardown.
    queue = System::ResourceSetupQueue::Create(context);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
    first = System::ResourceLoader::Get(0);
    second = System::ResourceLoader::Get(1);
}

TEST(CollisionDataResource, ASecondParseFreesTheFirstObject)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    {
        System::FileDataResource<Collision::CollisionData> resource("RES:/stage/a.cod", &allocator);
        for (int pass = 0; pass < 2; ++pass) {
            // A reload: the image of the first pass goes, a new one arrives.
            resource.FreeImage();
            resource.image = static_cast<uint8_t*>(allocator.Allocate(8, &qmgl::kDefaultTag));
            resource.imageAllocator = &allocator;
            resource.size = 8;
            resource.readResult.store(System::kFileReadComplete);
            resource.TrySetup();
            ASSERT_NE(resource.GetProduct(), nullptr);
            EXPECT_EQ(resource.GetProduct()->image, resource.image);
            EXPECT_EQ(resource.GetProduct()->root.block, nullptr) << "eight bytes hold no table";
            EXPECT_EQ(allocator.LiveCount(), 2) << "one image and one collision object, pass " << pass;
        }
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
