// The stage classes in the factory table and through the registry: each
// class row makes its class, which does what a plain stage does and then
// its row's effect steps.
#include "game/stage/stage_classes.h"

#include <gtest/gtest.h>

#include <optional>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "support/effect/effect_manager_rig.h"
#include "sound/sound_layout_manager.h"
#include "game/stage/content_stage.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_table.h"
#include "support/loadset/bank_rig.h"
#include "support/recording_allocator.h"
#include "system/loadset/load_set_slots.h"

namespace {

constexpr Stage::StageID kStageClassesCbcar00 = 37591731;
constexpr Stage::StageID kStageClassesMyigs00 = 40015647;
constexpr Stage::StageID kRoomA00 = 2820720;  // plain
constexpr Stage::StageID kTnnel01 = 104551928;  // 9000 / 2500 / 5000

TEST(StageClassesTest, EveryClassRowAndNoOtherGetsItsClassFactory)
{
    Stage::RestoreGenericStageFactories();
    std::vector<Stage::StageFactory> generic;
    for (uint32_t i = 0; i < Stage::kStageFactoryRowCount; ++i)
        generic.push_back(Stage::GetStageFactoryTable()[i].factory);
    Stage::RegisterStageClasses();

    std::set<Stage::StageFactory> classFactories;
    const Stage::StageFactoryEntry* classes = Stage::GetStageClassFactories();
    for (uint32_t k = 0; k < Stage::kStageClassCount; ++k)
        classFactories.insert(classes[k].factory);
    EXPECT_EQ(classFactories.size(), Stage::kStageClassCount) << "one factory per class";

    uint32_t replaced = 0;
    for (uint32_t i = 0; i < Stage::kStageFactoryRowCount; ++i) {
        const Stage::StageFactoryEntry& entry = Stage::GetStageFactoryTable()[i];
        const Stage::StageTableRow& row = Stage::GetStageTable()[i];
        const bool isClass = entry.factory != generic[i];
        EXPECT_EQ(isClass, row.className != nullptr) << row.folder;
        if (isClass) {
            ++replaced;
            EXPECT_EQ(classFactories.count(entry.factory), 1u) << row.folder;
        }
    }
    EXPECT_EQ(replaced, Stage::kStageClassCount);
    Stage::RestoreGenericStageFactories();
    for (uint32_t i = 0; i < Stage::kStageFactoryRowCount; ++i)
        EXPECT_EQ(Stage::GetStageFactoryTable()[i].factory, generic[i]);
}

// A stage set that publishes effect data at its first update.
class DataStageSet final : public LoadSet {
public:
    DataStageSet(int32_t index, int32_t instance)
        : LoadSet(index, instance), data("fx.gepk", System::get_game_allocator())
    {
    }
    void Update() override
    {
        if (IsReady())
            return;
        Publish(System::kSlotEffectData, &data);
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

    Effect::EffectDataResource data;
};

LoadSet* MakeDataStageSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<DataStageSet>(5, static_cast<int32_t>(instance));
}

class StageClassStagesTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        LoadSetFixture::SetUp();
        m_tables.stage[5].stageId = kStageClassesCbcar00;
        m_factories[5] = &MakeDataStageSet;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Drop<Effect::Manager>();
        Drop<Sound::SoundLayoutManager>();
        Stage::InstallStageFactories();
        Stage::ResetStageRegistry();
        m_params.allocator = &m_arena;
        m_effects.emplace(false);
    }
    void TearDown() override
    {
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
        Stage::RestoreGenericStageFactories();
        EXPECT_EQ(m_arena.LiveCount(), 0);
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
    static Effect::Manager& Effects() { return *Effect::Manager::GetInstance(); }
    const std::vector<std::string>& SlotCalls() const { return m_effects->SlotCalls(); }

    // Logs the slot operations (made after the manager is dropped).
    std::optional<testsupport::EffectManagerRig> m_effects;

    testsupport::RigTables m_tables;
    testsupport::RecordingAllocator m_arena;
    Stage::StageCreateParams m_params;
};

TEST_F(StageClassStagesTest, AClassStageStartsAndStopsItsRowsEffectsAfterTheBase)
{
    LoadSet* set = Load(5);
    for (int i = 0; i < 16 && set != nullptr && !set->IsReady(); ++i)
        m_manager->Update();
    ASSERT_TRUE(set != nullptr && set->IsReady());

    Stage::StageBase* stage = Stage::CreateStage(kStageClassesCbcar00, m_params);
    ASSERT_NE(stage, nullptr);
    EXPECT_NE(typeid(*stage), typeid(Stage::ContentStage)) << "CBCAR_00 has its class";
    EXPECT_EQ(stage->GetArena(), &m_arena);
    EXPECT_TRUE(SlotCalls().empty()) << "creation starts nothing";

    ASSERT_TRUE(Stage::ActivateStage(stage));
    EXPECT_EQ(Effects().GetEffectData(50), &static_cast<DataStageSet*>(set)->data);
    ASSERT_TRUE(Stage::DeactivateStage(stage));
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"register 50", "start 50", "stop 50", "release 50"}));
    EXPECT_EQ(Effects().GetEffectDataUseCount(50), 0);
}

TEST_F(StageClassStagesTest, MyigsWithoutALiveSetOnlySwitchesSound)
{
    Stage::StageBase* stage = Stage::CreateStage(kStageClassesMyigs00, m_params);
    ASSERT_NE(stage, nullptr);
    Sound::SoundLayoutManager* sound = Sound::SoundLayoutManager::GetInstance();
    ASSERT_TRUE(Stage::ActivateStage(stage));
    EXPECT_TRUE(sound->GetStageSwitch());
    EXPECT_TRUE(SlotCalls().empty());
    Stage::DestroyAllStages();  // deactivates on the way out
    EXPECT_FALSE(sound->GetStageSwitch());
    EXPECT_EQ(SlotCalls(), (std::vector<std::string>{"stop 61", "release 61"}));
}

TEST_F(StageClassStagesTest, PlainRowsStayPlainAndClassesTakeTheirRowsDistances)
{
    Stage::StageBase* plain = Stage::CreateStage(kRoomA00, m_params);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(Stage::ContentStage));
    ASSERT_TRUE(Stage::ActivateStage(plain));
    ASSERT_TRUE(Stage::DeactivateStage(plain));
    EXPECT_TRUE(SlotCalls().empty()) << "a plain stage has no effect steps";

    auto* tunnel = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(kTnnel01, m_params));
    ASSERT_NE(tunnel, nullptr);
    EXPECT_EQ(tunnel->Content().farDistance, 9000.0f);
    EXPECT_EQ(tunnel->Content().detailDistance, 2500.0f);
    EXPECT_EQ(tunnel->Content().sizeFactor, 5000.0f);
}

}  // namespace
