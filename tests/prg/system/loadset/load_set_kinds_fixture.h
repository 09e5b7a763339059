// Shared by the load-set kind tests: the real loaders, setup queue and
// load-set manager, reading a temporary "RES:" tree through the content
// file table, with factories of the kinds' example sets.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "character/motion/animation/animation_pack_data.h"
#include "effect/data/effect_data_resource.h"
#include "../loader_fixture.h"
#include "sound/se/se_bank_resource.h"
#include "sound/se/se_resource_manager.h"
#include "support/file/content_table_scope.h"
#include "support/loadset/game_services_scope.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/loadset/character_load_set.h"
#include "system/loadset/common_load_set.h"
#include "system/loadset/item_load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"

namespace loadsetkinds {

using qmtest::LoaderFixture;
using qmtest::RawResource;
using testsupport::ContentRow;

constexpr int32_t kNone = 0xFFFF;
// Rows of the test's content table.
constexpr size_t kContentRowCount = 3200;

// Content rows: index -> path; every other row is unknown.
struct ContentFile {
    int32_t index;
    const char* path;
};
const ContentFile kFiles[] = {
    {145, "RES:/character/G_RUV_A/G_RUV_A.anmpk"},
    {146, "RES:/character/G_RUV_A/G_RUV_A.anmscr"},
    {147, "RES:/character/G_RUV_A/G_RUV_A_cam.gapk"},
    {148, "RES:/character/G_RUV_A/G_RUV_A.gapk"},
    {149, "RES:/character/G_RUV_A/G_RUV_A.gmpk"},
    {508, "RES:/effect/G_RUV_A/G_RUV_A.gepk"},
    {600, "RES:/common/common.gapk"},
    {601, "RES:/texture/common/common.g1t"},
    {602, "RES:/common/first.dat"},
    {603, "RES:/common/second.dat"},
    {700, "RES:/item/I_KEY/I_KEY.gmpk"},
    {701, "RES:/item/I_KEY/I_KEY.mudd"},
    {702, "RES:/item/I_KEY/missing.gepk"},  // never written: its load fails
    {2970, "RES:/sound/se/ch_G_RUV_A.sed"},
    {2971, "RES:/sound/se/vo_G_RUV_A.sed"},
    {608, "RES:/effect/416_BOCHI_00/416_BOCHI_00.gepk"},
    {3089, "RES:/stage/BOCHI_00/BOCHI_00.cod"},
    {3090, "RES:/stage/BOCHI_00/BOCHI_00.gapk"},
    {3091, "RES:/stage/BOCHI_00/BOCHI_00.gmpk"},
    {3092, "RES:/stage/BOCHI_00/BOCHI_00.lad"},
    {3093, "RES:/stage/BOCHI_00/BOCHI_00.rad"},
    {3094, "RES:/stage/BOCHI_00/BOCHI_00.sod"},
    {3095, "RES:/stage/BOCHI_00/BOCHI_00.wad"},
    {3044, "RES:/sound/se/ch_m03a.sed"},
    {3100, "RES:/zone/KOTTO/KOTTO_route.bin"},
    {3101, "RES:/area/KOTTO.sad"},
    {3102, "RES:/zone/KOTTO/KOTTO_ssu.bin"},
    {3103, "RES:/sound/se/st_KOTTO.sed"},
    {3104, "RES:/sound/se/st_KOTTO_en.sed"},
    // 3020 is a key of the second-language bank table: its second-language
    // file is the next entry.
    {3020, "RES:/sound/se/st_RENNO.sed"},
    {3021, "RES:/sound/se/st_RENNO_en.sed"},
    {3110, "RES:/story/a01a.spd"},
    {3111, "RES:/text/JPja/NAR_A01A.fmsg"},
    {3112, "RES:/text/EUfr/NAR_A01A.fmsg"},
    {3113, "RES:/text/JPja/TRP_A01A.fmsg"},
    {3114, "RES:/text/JPja/OBJ_A01A.fmsg"},
    {3115, "RES:/text/JPja/TRP_MOV_A01.fmsg"},
    {3120, "RES:/rtm/EV0102/Event_EV0102_prg.rtmscrbin"},
    {3121, "RES:/rtm/EV0101/Event_EV0101_Motion.motpack"},
    {3122, "RES:/character/H_ZID_A/H_ZID_A.gmpk"},
    {3123, "RES:/character/H_ZID_A/H_ZID_A.anmpk"},
    {3124, "RES:/rtm/EV0101/Event_EV0101.gepk"},
};

inline LoadSet* MakeCharacter(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<CharacterLoadSet>(614, static_cast<int32_t>(instance), 149, 148, 145,
                                             146, 147, 508, kNone, 2970, 2971);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

inline LoadSet* MakeCommon(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<CommonLoadSet>(20, static_cast<int32_t>(instance), 600, 508, 601, 602,
                                          603);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

inline LoadSet* MakeItem(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<ItemLoadSet>(651, static_cast<int32_t>(instance), 700, 702, 701);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

inline LoadSet* MakeEmptyItem(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<ItemLoadSet>(652, static_cast<int32_t>(instance));
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

// A parent and child pair of the built-in id tables, set by the chain test.
inline int32_t g_parentIndex = 0;
inline int32_t g_childIndex = 0;

inline LoadSet* MakeCommonParent(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<CommonLoadSet>(g_parentIndex, static_cast<int32_t>(instance), 600, 508,
                                          kNone, kNone, kNone);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

inline LoadSet* MakeItemChild(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<ItemLoadSet>(g_childIndex, static_cast<int32_t>(instance), 700, kNone,
                                        701);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

// The bank numbers of the character set the bank test makes.
inline int32_t g_firstBank = kNone;
inline int32_t g_secondBank = kNone;

inline LoadSet* MakeCharacterWithBanks(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<CharacterLoadSet>(615, static_cast<int32_t>(instance), 149, kNone, kNone,
                                             kNone, kNone, kNone, kNone, g_firstBank,
                                             g_secondBank);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

inline std::vector<ContentRow> ContentRows()
{
    std::vector<ContentRow> rows(kContentRowCount, ContentRow{nullptr});
    for (const ContentFile& file : kFiles)
        rows[file.index].path = file.path;
    return rows;
}

// Animation packs must be readable: a pack that cannot be read is a failed load.
inline bool IsAnimationPack(const std::string& path)
{
    return path.size() >= 6 && path.compare(path.size() - 6, 6, ".anmpk") == 0;
}
inline std::vector<uint8_t> AnimationPackImage()
{
    testsupport::AnimationPackSpec spec;
    spec.motionNames = {"G_RUV_A_ActIdle"};
    return testsupport::BuildAnimationPack(spec).bytes;
}

class LoadSetKindsTest : public LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        for (const ContentFile& file : kFiles) {
            if (file.index != 702)
                temp.Write(std::string(file.path).substr(5),
                           IsAnimationPack(file.path) ? AnimationPackImage()
                                                      : Pattern(100 + file.index, file.index));
        }
        DropManagers();
        System::InitializeLoadSetIdHelper();
        factories[614] = &MakeCharacter;
        factories[20] = &MakeCommon;
        factories[651] = &MakeItem;
        factories[652] = &MakeEmptyItem;
        manager = System::LoadSetManager::GetInstance();
        manager->SetFactoryTable(factories);
        // What the loaders hold comes and goes with them: count without them.
        System::ResourceLoader::DestroyLoaders();
        loadSetBaseline = System::get_loadset_allocator()->GetAllocationCount();
        handleBaseline = System::get_file_handle_allocator()->GetAllocationCount();
        ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
        first = System::ResourceLoader::Get(0);
        second = System::ResourceLoader::Get(1);
    }

    void TearDown() override
    {
        manager->ReleaseAll();
        for (int i = 0; i < 64 && (manager->GetFinalizingCount() > 0 ||
                                   queue->CountDataDestroys() + queue->CountGraphicsDestroys() > 0);
             ++i)
            Frame();
        EXPECT_EQ(manager->GetFinalizingCount(), 0);
        System::ResourceLoader::DestroyLoaders();
        EXPECT_EQ(System::get_loadset_allocator()->GetAllocationCount(), loadSetBaseline);
        EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), handleBaseline);
        // Images and products in the sets' allocator went with their resources.
        EXPECT_EQ(setAllocator.LiveCount(), 0);
        DropManagers();
        LoaderFixture::TearDown();
    }

    static void DropManagers()
    {
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(event);
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(event);
        System::SingletonPtr<Sound::SeResourceManager>::Holder().Handle(event);
        System::SingletonPtr<CFileSearchBuffer>::Holder().Handle(event);
    }

    // One update step: a loader step with its reads drained, a pass of each
    // side of the setup queue, and the manager's update.
    void Frame()
    {
        first->Step(second);
        Drain();
        queue->ProcessData();
        queue->ProcessGraphics(nullptr);
        manager->Update();
    }

    template <int32_t N>
    static int32_t CountSetUp(const System::FileListLoadSet<N>* set)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < N; ++i) {
            const System::LoadSetFile& file = set->GetFile(i);
            count += file.resource != nullptr && file.isSetUp(file.jobObject) ? 1 : 0;
        }
        return count;
    }
    template <int32_t N>
    static int32_t CountPresent(const System::FileListLoadSet<N>* set)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < N; ++i)
            count += set->GetFile(i).resource != nullptr ? 1 : 0;
        return count;
    }

    // Runs frames until the set is ready, checking on every frame that it
    // is ready only once all its files are set up; false when it never is.
    template <int32_t N>
    bool RunUntilReady(const System::FileListLoadSet<N>* set, bool* sawPartial)
    {
        for (int frame = 0; frame < 200; ++frame) {
            Frame();
            const int32_t setUp = CountSetUp(set);
            if (set->IsReady()) {
                EXPECT_EQ(setUp, CountPresent(set)) << "ready at frame " << frame;
                return true;
            }
            for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot)
                EXPECT_EQ(set->GetPublished(slot), nullptr) << "published before ready";
            if (setUp > 0)
                *sawPartial = true;
        }
        return false;
    }

    // The slots of `cases` hold their file's resource (file -1: empty),
    // every other slot is empty.
    struct SlotCase {
        int32_t slot;
        int32_t file;
    };
    template <int32_t N, size_t C>
    static void ExpectSlots(const System::FileListLoadSet<N>* set, const SlotCase (&cases)[C])
    {
        std::vector<bool> checked(LoadSet::kPublishedSlotCount, false);
        for (const SlotCase& c : cases) {
            checked[c.slot] = true;
            if (c.file < 0) {
                EXPECT_EQ(set->GetPublished(c.slot), nullptr) << c.slot;
                continue;
            }
            ASSERT_NE(set->GetPublished(c.slot), nullptr) << c.slot;
            EXPECT_EQ(set->GetPublished(c.slot), set->GetFile(c.file).resource) << c.slot;
        }
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot) {
            if (!checked[slot]) {
                EXPECT_EQ(set->GetPublished(slot), nullptr) << slot;
            }
        }
    }

    // The resource kinds the sets make, as the application registers them.
    testsupport::GameLoadSetServicesScope gameKinds;
    testsupport::ContentTableScope table{ContentRows()};
    System::LoadSetFactory factories[System::kLoadSetCount] = {};
    System::LoadSetManager* manager = nullptr;
    int32_t loadSetBaseline = 0;
    int32_t handleBaseline = 0;
    // The allocator the sets are loaded with (images of own-allocator files, products).
    testsupport::RecordingAllocator setAllocator;
};

}  // namespace loadsetkinds
