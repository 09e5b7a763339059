// The registry of the resource kinds that load sets make for the modules
// above the system: what a set is without them, and what a registered kind
// is asked to do.
#include "load_set_kinds_fixture.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"

namespace {

using namespace loadsetkinds;

TEST_F(LoadSetKindsTest, WithoutRegisteredKindsASetIsReadyWithTheSystemsOwnFilesOnly)
{
    const testsupport::NoLoadSetResourceKindsScope noGame;
    struct Case {
        const char* what;
        int32_t index;
        int32_t queued;
        std::vector<int32_t> slots;  // the slots that end up filled
    };
    const Case cases[] = {
        {"character", 614, 3,
         {System::kSlotModelPackage, System::kSlotMotionPackage, System::kSlotCameraMotionPackage}},
        {"common", 20, 4,
         {System::kSlotMotionPackage, System::kSlotTexture, System::kSlotFirstCommonData,
          System::kSlotSecondCommonData}},
        {"item", 651, 2, {System::kSlotModelPackage, System::kSlotItemData}},
    };
    for (const Case& c : cases) {
        LoadSet* set = manager->Load(c.index, &setAllocator, 0);
        ASSERT_NE(set, nullptr) << c.what;
        EXPECT_EQ(first->GetPendingCount(), c.queued) << c.what;
        for (int frame = 0; frame < 200 && !set->IsReady(); ++frame)
            Frame();
        ASSERT_TRUE(set->IsReady()) << c.what;
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot) {
            const bool filled = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            EXPECT_EQ(set->GetPublished(slot) != nullptr, filled) << c.what << " slot " << slot;
        }
        EXPECT_EQ(Sound::SeResourceManager::GetInstance()->GetRegisteredCount(), 0) << c.what;
        manager->Release(c.index, 0);
        for (int frame = 0; frame < 20 && manager->GetFinalizingCount() > 0; ++frame)
            Frame();
    }
}

// What a test kind saw: {file index} per call.
struct KindCalls {
    std::vector<int32_t> created;
    std::vector<int32_t> published;
    std::vector<int32_t> released;
    qmgl::IMemoryAllocator* allocator = nullptr;
};
KindCalls g_kindCalls;

void CreateRawBank(System::LoadSetFile* file, qmgl::IMemoryAllocator* allocator, System::LoadSetFile* partner)
{
    EXPECT_EQ(partner, nullptr);
    g_kindCalls.created.push_back(file->fileIndex);
    g_kindCalls.allocator = allocator;
    System::CreateLoadSetFile<RawResource>(file, System::LoadSetFilePath(file->fileIndex), allocator, true);
}

TEST_F(LoadSetKindsTest, ARegisteredKindMakesItsFilesAndSeesThemPublishedAndReleased)
{
    const testsupport::SavedLoadSetServices restore;
    g_kindCalls = KindCalls{};
    System::LoadSetResourceKindOps ops;
    ops.create = &CreateRawBank;
    ops.published = [](const System::LoadSetFile& file) { g_kindCalls.published.push_back(file.fileIndex); };
    ops.released = [](const System::LoadSetFile& file) { g_kindCalls.released.push_back(file.fileIndex); };
    System::SetLoadSetResourceKind(System::LoadSetResourceKind::kCharacterSeBank, ops);

    g_firstBank = 2970;
    g_secondBank = kNone;
    factories[615] = &MakeCharacterWithBanks;
    auto* set = static_cast<CharacterLoadSet*>(manager->Load(615, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(g_kindCalls.created, std::vector<int32_t>{2970}) << "absent files are not made";
    EXPECT_EQ(g_kindCalls.allocator, &setAllocator);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    EXPECT_EQ(g_kindCalls.published, std::vector<int32_t>{2970});
    EXPECT_EQ(set->GetPublished(System::kSlotSeBank), set->GetFile(CharacterLoadSet::kSeBank).resource);
    EXPECT_NE(set->GetPublished(System::kSlotSeBank), nullptr);
    EXPECT_TRUE(g_kindCalls.released.empty());
    manager->Release(615, 0);
    EXPECT_EQ(g_kindCalls.released, std::vector<int32_t>{2970});
    for (int frame = 0; frame < 20 && manager->GetFinalizingCount() > 0; ++frame)
        Frame();
    EXPECT_EQ(g_kindCalls.published.size(), 1u);
    EXPECT_EQ(g_kindCalls.released.size(), 1u);
}

TEST(LoadSetResourceKindsTest, AKindOutsideTheTableHasNothingRegistered)
{
    const testsupport::SavedLoadSetServices restore;
    const auto outside = static_cast<System::LoadSetResourceKind>(System::kLoadSetResourceKindCount);
    System::LoadSetResourceKindOps ops;
    ops.create = &CreateRawBank;
    System::SetLoadSetResourceKind(outside, ops);
    System::SetLoadSetResourceKind(static_cast<System::LoadSetResourceKind>(-1), ops);
    EXPECT_EQ(System::GetLoadSetResourceKind(outside).create, nullptr);
    EXPECT_EQ(System::GetLoadSetResourceKind(static_cast<System::LoadSetResourceKind>(-1)).create, nullptr);
    // A file of such a kind stays absent.
    System::LoadSetFile file;
    file.fileIndex = 145;
    System::CreateLoadSetFileOfKind(outside, &file, nullptr);
    EXPECT_EQ(file.resource, nullptr);
}

}  // namespace
