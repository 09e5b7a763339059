// The zone part of the bank registry, against the real load-set manager.
#include "../../system/loadset/load_set_kinds_fixture.h"
#include "sound/se/se_bank_load_set.h"
#include "sound/se/se_resource_manager.h"
#include "system/loadset/zone_load_set.h"

namespace {

using namespace loadsetkinds;

template <int32_t Index, int32_t Bank>
LoadSet* MakeZone(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<ZoneLoadSet>(Index, static_cast<int32_t>(instance), kNone, kNone, kNone, Bank, kNone);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

Sound::SeZonePair g_zone;

Sound::SeZonePair CurrentZone()
{
    return g_zone;
}

class SeZoneBankTest : public LoadSetKindsTest {
protected:
    void SetUp() override
    {
        LoadSetKindsTest::SetUp();
        // Zone sets of the built-in tables: (1, 0) 862, (1, 1) 863, (3, 2) 865.
        factories[862] = &MakeZone<862, kNone>;
        factories[863] = &MakeZone<863, 3103>;
        factories[865] = &MakeZone<865, kNone>;
        g_zone = Sound::SeZonePair{};
        Sound::SetSeZoneSource(&CurrentZone);
        banks = Sound::SeResourceManager::GetInstance();
    }
    void TearDown() override
    {
        Sound::SetSeZoneSource(nullptr);
        banks->UnregisterAt(Sound::kZoneBankRow, 0);
        LoadSetKindsTest::TearDown();
    }
    int32_t ZoneBank()
    {
        int32_t row = -1, slot = -1;
        for (int32_t bank : {155, 156, 131, 130}) {
            if (banks->FindBank(bank, &row, &slot) && row == Sound::kZoneBankRow)
                return bank;
        }
        return -1;
    }
    Sound::SeResourceManager* banks = nullptr;
};

TEST_F(SeZoneBankTest, TheZoneBankFollowsTheZoneOnceItsSetIsLive)
{
    g_zone = Sound::SeZonePair{1, 1, false};
    banks->Update();
    EXPECT_EQ(ZoneBank(), -1) << "no live set yet";
    EXPECT_FALSE(banks->IsZoneBankCurrent());
    LoadSet* set = manager->Load(863, &setAllocator, 0);
    ASSERT_NE(set, nullptr);
    for (int frame = 0; frame < 200 && !set->IsReady(); ++frame)
        Frame();
    ASSERT_TRUE(set->IsReady());
    banks->Update();
    EXPECT_EQ(ZoneBank(), 156) << "variant 1 uses key 2, whatever the area";
    EXPECT_EQ(banks->FindBank(Sound::kZoneBankRow, 0), Sound::FindSeBankInChain(*set));
    EXPECT_NE(Sound::FindSeBankInChain(*set), nullptr);
    EXPECT_TRUE(banks->IsZoneBankCurrent());
    g_zone.busy = true;
    EXPECT_FALSE(banks->IsZoneBankCurrent());

    // Leaving for area 0 empties row 5.
    g_zone = Sound::SeZonePair{};
    banks->Update();
    EXPECT_EQ(ZoneBank(), -1);
    EXPECT_EQ(banks->GetRegisteredCount(), 0);
}

TEST_F(SeZoneBankTest, TheLookupKeyComesFromTheVariantOrTheArea)
{
    struct Case {
        int32_t index;
        Sound::SeZonePair zone;
        int32_t bank;
    };
    const Case cases[] = {
        {862, {1, 0, false}, 155},
        {865, {3, 2, false}, 131},
    };
    for (const Case& c : cases) {
        LoadSet* set = manager->Load(static_cast<uint32_t>(c.index), &setAllocator, 0);
        ASSERT_NE(set, nullptr) << c.index;
        for (int frame = 0; frame < 20 && !set->IsReady(); ++frame)
            Frame();
        g_zone = c.zone;
        banks->Update();
        EXPECT_EQ(ZoneBank(), c.bank) << c.index;
        EXPECT_EQ(banks->GetRegisteredCount(), 1) << c.index;
        manager->Release(static_cast<uint32_t>(c.index), 0);
    }
}

}  // namespace
