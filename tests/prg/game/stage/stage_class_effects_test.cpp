// The effect steps of the stage classes on live load sets: the stage's own
// effect data or its nearest ancestor's, the slot calls in pairs, and the
// sound switch of the one class that has it.
#include "game/stage/stage_class_effects.h"

#include <gtest/gtest.h>

#include <optional>

#include <set>
#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "support/effect/effect_manager_rig.h"
#include "sound/sound_layout_manager.h"
#include "game/stage/stage_table.h"
#include "support/loadset/bank_rig.h"
#include "system/loadset/load_set_slots.h"

namespace {

// Indices whose sets publish effect data.
std::set<int32_t> g_withData;

// A stage set that is ready at its first update and publishes effect data
// when its index is in g_withData.
class EffectStageSet final : public LoadSet {
public:
    EffectStageSet(int32_t index, int32_t instance)
        : LoadSet(index, instance), data("fx.gepk", System::get_game_allocator())
    {
    }
    void Update() override
    {
        if (IsReady())
            return;
        if (g_withData.count(GetIndex()) != 0)
            Publish(System::kSlotEffectData, &data);
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

    Effect::EffectDataResource data;  // never counted: the set owns it
};

template <int32_t Index>
LoadSet* MakeEffectStageSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<EffectStageSet>(Index, static_cast<int32_t>(instance));
}

constexpr Stage::StageID kCbcar00 = 37591731;
constexpr Stage::StageID kMyigs00 = 40015647;
constexpr Stage::StageID kBochi00 = 19210104;

class StageClassEffectsTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        LoadSetFixture::SetUp();
        g_withData.clear();
        // Sets 5-7 are stages; set 7 has the parent 593, whose parent is 594.
        m_tables.stage[5].stageId = kCbcar00;
        m_tables.stage[6].stageId = kMyigs00;
        m_tables.stage[7].stageId = kBochi00;
        m_tables.character[7].parentIndex = 593;
        m_tables.character[593].parentIndex = 594;
        m_factories[5] = &MakeEffectStageSet<5>;
        m_factories[6] = &MakeEffectStageSet<6>;
        m_factories[7] = &MakeEffectStageSet<7>;
        m_factories[593] = &MakeEffectStageSet<593>;
        m_factories[594] = &MakeEffectStageSet<594>;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Drop<Effect::Manager>();
        Drop<Sound::SoundLayoutManager>();
        m_effects.emplace(false);
    }
    void TearDown() override
    {
        m_effects.reset();
        Drop<Effect::Manager>();
        Drop<Sound::SoundLayoutManager>();
        LoadSetFixture::TearDown();
    }
    template <class T>
    static void Drop()
    {
        System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    LoadSet* LoadReady(int32_t index)
    {
        LoadSet* set = Load(index);
        for (int i = 0; i < 16 && set != nullptr && !set->IsReady(); ++i)
            m_manager->Update();
        EXPECT_TRUE(set != nullptr && set->IsReady());
        return set;
    }
    static Effect::Manager& Effects() { return *Effect::Manager::GetInstance(); }
    const std::vector<std::string>& SlotCalls() const { return m_effects->SlotCalls(); }

    // Logs the slot operations (made after the manager is dropped).
    std::optional<testsupport::EffectManagerRig> m_effects;
    static const Stage::StageTableRow& Row(Stage::StageID id)
    {
        const Stage::StageTableRow* row = Stage::FindStageTableRow(id);
        EXPECT_NE(row, nullptr);
        return *row;
    }

    testsupport::RigTables m_tables;
};

TEST_F(StageClassEffectsTest, TheStageSetsDataIsRegisteredStartedStoppedAndReleased)
{
    g_withData = {5};
    auto* set = static_cast<EffectStageSet*>(LoadReady(5));
    ASSERT_NE(set, nullptr);
    const Stage::StageTableRow& cbcar = Row(kCbcar00);

    Stage::StartStageClassEffects(cbcar);
    EXPECT_EQ(Effects().GetEffectData(50), &set->data);
    EXPECT_EQ(Effects().GetEffectDataUseCount(50), 1);
    Stage::StopStageClassEffects(cbcar);
    EXPECT_EQ(Effects().GetEffectData(50), nullptr);
    EXPECT_EQ(Effects().GetEffectDataUseCount(50), 0);
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"register 50", "start 50", "stop 50", "release 50"}));
    EXPECT_EQ(Sound::SoundLayoutManager::GetInstance()->GetStageSwitchCalls(), 0u);
}

TEST_F(StageClassEffectsTest, WithoutALiveSetOnlyTheSoundSwitchMoves)
{
    const Stage::StageTableRow& myigs = Row(kMyigs00);
    Sound::SoundLayoutManager* sound = Sound::SoundLayoutManager::GetInstance();

    Stage::StartStageClassEffects(myigs);
    EXPECT_TRUE(SlotCalls().empty()) << "nothing registered, nothing started";
    EXPECT_TRUE(sound->GetStageSwitch());
    Stage::StopStageClassEffects(myigs);
    EXPECT_FALSE(sound->GetStageSwitch());
    EXPECT_EQ(sound->GetStageSwitchCalls(), 2u);
    // Deactivation still stops and releases the slot, which stays empty at 0.
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"stop 61", "release 61"}));
    EXPECT_EQ(Effects().GetEffectDataUseCount(61), 0);
}

TEST_F(StageClassEffectsTest, DataComesFromTheNearestAncestorThatHasIt)
{
    g_withData = {594};
    ASSERT_NE(LoadReady(7), nullptr);
    auto* grandparent = static_cast<EffectStageSet*>(m_manager->FindLoadSet(594, 0));
    ASSERT_NE(grandparent, nullptr);
    for (int i = 0; i < 16 && !grandparent->IsReady(); ++i)
        m_manager->Update();

    Stage::StartStageClassEffects(Row(kBochi00));
    EXPECT_EQ(Effects().GetEffectData(76), &grandparent->data);
    Stage::StopStageClassEffects(Row(kBochi00));
}

TEST_F(StageClassEffectsTest, ASetWithoutDataStillStartsTheSlot)
{
    ASSERT_NE(LoadReady(5), nullptr);
    Stage::StartStageClassEffects(Row(kCbcar00));
    EXPECT_EQ(Effects().GetEffectData(50), nullptr);
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"register null 50", "start 50"}));
    Stage::StopStageClassEffects(Row(kCbcar00));
    EXPECT_EQ(Effects().GetEffectDataUseCount(50), 0);
}

}  // namespace
