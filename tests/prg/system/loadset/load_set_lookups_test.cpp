// The typed chain lookups of the animation, work and sub-model resources:
// each reads its own published slot.
#include <gtest/gtest.h>

#include "support/arena_scope.h"
#include "support/loadset/published_load_set_scope.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"
#include "system/resource/resource_bases.h"

namespace {

constexpr int32_t kLookupsTestSet = 40;
constexpr int32_t kLookupsEmptySet = 41;

TEST(LoadSetLookups, FacialExtraWorkAndClothResourcesComeFromTheirSlots)
{
    testsupport::ArenaScope arenas;
    testsupport::PublishedLoadSetScope sets;
    qmgl::IMemoryAllocator* allocator = System::get_game_allocator();
    auto* script = System::NewResource<System::FileDataResource<void>>("RES:/a.scr", allocator);
    auto* extra = System::NewResource<System::MotionPackageResource>("RES:/a.gapk", allocator);
    auto* motions = System::NewResource<System::MotionPackageResource>("RES:/b.gapk", allocator);
    auto* cloth = System::NewResource<System::FileDataResource<System::DataPack*>>("RES:/a.pack", allocator);
    ASSERT_TRUE(script != nullptr && extra != nullptr && motions != nullptr && cloth != nullptr);
    const LoadSet* set = sets.Load<kLookupsTestSet>({{System::kSlotAnimationScript, script},
                                                {System::kSlotMotionPackage, motions},
                                                {System::kSlotCameraMotionPackage, extra},
                                                {System::kSlotClothPack, cloth}});
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsReady());
    const LoadSet* empty = sets.Load<kLookupsEmptySet>({});
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(set->FindParent(), nullptr);
    ASSERT_EQ(empty->FindParent(), nullptr);

    struct Case {
        const char* lookup;
        const qmgl::CSafeResource* found;
        const qmgl::CSafeResource* expected;
    };
    const Case cases[] = {
        {"facial: the animation script beside the pack", set->FindFacialInChain(), script},
        {"extra: the second motion package, not the first", set->FindExtraInChain(), extra},
        {"work: the slot after the extra one", set->FindWorkResourceInChain(), cloth},
        {"cloth: the first sub-model resource", set->FindClothInChain(), cloth},
        {"facial of an empty set", empty->FindFacialInChain(), nullptr},
        {"extra of an empty set", empty->FindExtraInChain(), nullptr},
        {"work of an empty set", empty->FindWorkResourceInChain(), nullptr},
        {"cloth of an empty set", empty->FindClothInChain(), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.lookup;
}

}  // namespace
