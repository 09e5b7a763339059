// The typed chain lookups of the animation, work and sub-model resources:
// each reads its own published slot, and takes from it only the class the
// slot is for.
#include <gtest/gtest.h>

#include <iterator>

#include "character/character_load_set_resources.h"
#include "effect/data/effect_data_load_set.h"
#include "effect/data/effect_data_resource.h"
#include "sound/se/se_bank_load_set.h"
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
constexpr int32_t kLookupsStrangerSet = 42;
constexpr int32_t kLookupsEffectSet = 43;

// A resource of no class any slot is for, as a test's load set or a set of
// another kind may publish; never destroyed (it lives on the stack).
class StrangerResource final : public qmgl::CSafeResource {
public:
    void Destroy() override {}
};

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

// A slot holding a resource of another class reads as empty through every
// typed lookup, where a blind cast would hand the reader an object that is
// not what it reads (the effect character manager met a test set's stand-in
// in the effect slot this way); the class the slot is for is still found.
TEST(LoadSetLookups, ASlotHoldingAnotherClassReadsAsEmpty)
{
    // Outlives the sets that release it.
    StrangerResource stranger;
    testsupport::ArenaScope arenas;
    testsupport::PublishedLoadSetScope sets;
    const int32_t slots[] = {System::kSlotModelPackage,     System::kSlotMotionPackage,
                             System::kSlotAnimationPackData, System::kSlotAnimationScript,
                             System::kSlotCameraMotionPackage, System::kSlotClothPack,
                             System::kSlotItemData,          System::kSlotTexture,
                             System::kSlotEffectData,        System::kSlotSeBank};
    // One reference for each slot the set releases at its end, and our own.
    stranger.SetReferenceCount(static_cast<int32_t>(std::size(slots)) + 1);
    testsupport::PublishedSlots published;
    for (int32_t slot : slots)
        published.push_back({slot, &stranger});
    const LoadSet* set = sets.Load<kLookupsStrangerSet>(published);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsReady());
    ASSERT_EQ(set->FindPublishedInChain(System::kSlotEffectData), &stranger) << "the slot holds it";

    auto* effects = System::NewResource<Effect::EffectDataResource>("RES:/effect/a.gepk", System::get_game_allocator());
    ASSERT_NE(effects, nullptr);
    const LoadSet* effectSet = sets.Load<kLookupsEffectSet>({{System::kSlotEffectData, effects}});
    ASSERT_NE(effectSet, nullptr);

    struct Case {
        const char* lookup;
        const void* found;
        const void* expected;
    };
    const Case cases[] = {
        {"model package", set->FindModelInChain(), nullptr},
        {"model data", set->FindModelData(), nullptr},
        {"motion package", set->FindMotionPackage(), nullptr},
        {"animation pack", Animation::FindAnimationPackData(*set), nullptr},
        {"animation script", Animation::FindScriptInChain(*set), nullptr},
        {"extra motion package", set->FindExtraInChain(), nullptr},
        {"cloth pack", set->FindClothInChain(), nullptr},
        {"item script", set->FindScriptData(), nullptr},
        {"texture", set->FindTextureData(), nullptr},
        {"flashlight texture", set->FindFlashLightData(), nullptr},
        {"effect data", Effect::FindEffectData(*set), nullptr},
        {"effect data of the set itself", set->GetPublishedAs<Effect::EffectDataResource>(System::kSlotEffectData),
         nullptr},
        {"sound bank", Sound::FindSeBankInChain(*set), nullptr},
        {"effect data of its class", Effect::FindEffectData(*effectSet), effects},
        {"effect data of its class, the set itself",
         effectSet->GetPublishedAs<Effect::EffectDataResource>(System::kSlotEffectData), effects},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.lookup;
}

}  // namespace
