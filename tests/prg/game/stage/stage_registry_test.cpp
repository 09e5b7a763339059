#include "game/stage/stage_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/stage/stage_factory_table.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

// What the logging stages did, in order: "create 19210104", "activate ...".
std::vector<std::string> g_stageRegistryLog;
// The registry's view of the stage being built, taken inside the factory.
std::vector<Stage::StageBase*> g_seenDuringFactory;
bool g_builderFails = false;

class LoggingStage final : public Stage::StageBase {
public:
    explicit LoggingStage(Stage::StageID id) : StageBase(id) { Log("create"); }
    ~LoggingStage() override { Log("destroy"); }
    void Activate() override { Log("activate"); }
    void Deactivate() override
    {
        // The registry clears the active bit before the stage's own step runs.
        Log(IsActive() ? "deactivate while active" : "deactivate");
    }
    void SubmitDraw(Graphics::RenderFrame&) override { Log("draw"); }

private:
    void Log(const char* what) { g_stageRegistryLog.push_back(std::string(what) + " " + std::to_string(GetId())); }
};

Stage::StageBase* BuildLoggingStage(Stage::StageID id, Stage::StageCreateParams&)
{
    g_seenDuringFactory.clear();
    Stage::GetAllStages(g_seenDuringFactory);
    if (g_builderFails)
        return nullptr;
    return new LoggingStage(id);
}

constexpr Stage::StageID kBochi = 19210104;   // BOCHI_00
constexpr Stage::StageID kMugeA = 2370415;    // MUGEA_00, the first row
constexpr Stage::StageID kJyuka26 = 2062834380;  // JYUKA_26, the last row

class StageRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_stageRegistryLog.clear();
        g_builderFails = false;
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(&BuildLoggingStage);
    }
    void TearDown() override
    {
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
    }
    Stage::StageBase* Create(Stage::StageID id) { return Stage::CreateStage(id, m_params); }

    // The registry's nodes come from the stage arena.
    testsupport::ArenaScope m_arenas;
    Stage::StageCreateParams m_params;
};

TEST_F(StageRegistryTest, CreatingTwiceRunsTheFactoryOnce)
{
    Stage::StageBase* first = Create(kBochi);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), kBochi);
    EXPECT_EQ(Create(kBochi), nullptr);
    EXPECT_EQ(Stage::GetStage(kBochi), first);
    EXPECT_EQ(g_stageRegistryLog, (std::vector<std::string>{"create 19210104"}));
    EXPECT_FALSE(first->IsActive()) << "creation does not activate";
}

TEST_F(StageRegistryTest, IdsOutsideTheTableMakeNoStage)
{
    EXPECT_EQ(Create(kBochi + 1), nullptr);
    EXPECT_EQ(Create(0), nullptr);
    EXPECT_EQ(Stage::GetStageCount(), 0u);
    EXPECT_TRUE(g_stageRegistryLog.empty());
}

TEST_F(StageRegistryTest, AFailedFactoryLeavesNoEntry)
{
    g_builderFails = true;
    EXPECT_EQ(Create(kBochi), nullptr);
    EXPECT_EQ(Stage::GetStage(kBochi), nullptr);
    EXPECT_EQ(Stage::GetStageCount(), 0u);
    g_builderFails = false;
    EXPECT_NE(Create(kBochi), nullptr) << "a later try with the same id works";
}

TEST_F(StageRegistryTest, WalksGoInIdOrderAndSkipTheStageUnderConstruction)
{
    Stage::StageBase* last = Create(kJyuka26);
    Stage::StageBase* bochi = Create(kBochi);
    Stage::StageBase* first = Create(kMugeA);
    // While MUGEA_00's factory ran, its own entry was present but null.
    EXPECT_EQ(g_seenDuringFactory, (std::vector<Stage::StageBase*>{bochi, last}));

    std::vector<Stage::StageBase*> all;
    Stage::GetAllStages(all);
    EXPECT_EQ(all, (std::vector<Stage::StageBase*>{first, bochi, last}));

    for (Stage::StageBase* stage : all)
        Stage::ActivateStage(stage);
    g_stageRegistryLog.clear();
    Stage::DestroyAllStages();
    EXPECT_EQ(g_stageRegistryLog, (std::vector<std::string>{"deactivate 2370415", "destroy 2370415", "deactivate 19210104",
                                               "destroy 19210104", "deactivate 2062834380", "destroy 2062834380"}));
    EXPECT_FALSE(Stage::IsStageRegistryInstalled());
}

TEST_F(StageRegistryTest, ActivationGuardsAndFlagOrder)
{
    Stage::StageBase* stage = Create(kBochi);
    g_stageRegistryLog.clear();
    EXPECT_TRUE(Stage::ActivateStage(stage));
    EXPECT_TRUE(stage->IsActive());
    EXPECT_TRUE(stage->IsEnabled());
    EXPECT_FALSE(Stage::ActivateStage(stage)) << "already active";
    EXPECT_FALSE(Stage::ActivateStageById(kBochi));
    EXPECT_TRUE(Stage::DeactivateStageById(kBochi));
    EXPECT_FALSE(Stage::DeactivateStage(stage)) << "already inactive";
    EXPECT_FALSE(stage->IsEnabled());
    EXPECT_EQ(g_stageRegistryLog, (std::vector<std::string>{"activate 19210104", "deactivate 19210104"}));

    EXPECT_FALSE(Stage::ActivateStage(nullptr));
    EXPECT_FALSE(Stage::DeactivateStage(nullptr));
    EXPECT_FALSE(Stage::ActivateStageById(kMugeA)) << "not registered";
}

TEST_F(StageRegistryTest, OnlyEnabledStagesAreDrawn)
{
    Stage::StageBase* bochi = Create(kBochi);
    Stage::StageBase* mugeA = Create(kMugeA);
    Stage::ActivateStage(bochi);
    Stage::ActivateStage(mugeA);
    EXPECT_FALSE(Stage::SetStageEnabled(bochi, true)) << "already enabled";
    EXPECT_TRUE(Stage::SetStageEnabledById(kBochi, false));
    EXPECT_FALSE(Stage::SetStageEnabled(bochi, false));
    EXPECT_FALSE(Stage::SetStageEnabled(nullptr, true));

    g_stageRegistryLog.clear();
    alignas(16) unsigned char frameBytes[16] = {};
    Stage::SubmitDrawAllStages(*reinterpret_cast<Graphics::RenderFrame*>(frameBytes));
    EXPECT_EQ(g_stageRegistryLog, (std::vector<std::string>{"draw 2370415"}));
    EXPECT_EQ(Stage::GetStage(kBochi), bochi) << "a disabled stage stays registered";
    EXPECT_TRUE(Stage::IsStageActive(kBochi));
    EXPECT_FALSE(Stage::IsStageEnabled(kBochi));
    EXPECT_TRUE(Stage::IsStageEnabled(kMugeA));
}

TEST_F(StageRegistryTest, DestroyStageDeactivatesAndUnregisters)
{
    Stage::StageBase* stage = Create(kBochi);
    Stage::ActivateStage(stage);
    g_stageRegistryLog.clear();
    Stage::DestroyStage(stage);
    Stage::DestroyStage(nullptr);
    EXPECT_EQ(g_stageRegistryLog, (std::vector<std::string>{"deactivate 19210104", "destroy 19210104"}));
    EXPECT_EQ(Stage::GetStage(kBochi), nullptr);
    EXPECT_NE(Create(kBochi), nullptr) << "the id can be created again";
}

TEST_F(StageRegistryTest, RegistryNodesComeFromTheStageArena)
{
    qmgl::IMemoryAllocator* arena = System::get_stage_allocator();
    ASSERT_NE(arena, nullptr);
    const int32_t before = arena->GetAllocationCount();
    Create(kBochi);
    Create(kMugeA);
    EXPECT_EQ(arena->GetAllocationCount(), before + 2);
    Stage::DestroyAllStages();
    EXPECT_EQ(arena->GetAllocationCount(), before);
}

TEST_F(StageRegistryTest, ResetForgetsStagesWithoutDestroyingThem)
{
    Stage::StageBase* stage = Create(kBochi);
    Stage::ResetStageRegistry();
    EXPECT_EQ(Stage::GetStage(kBochi), nullptr);
    EXPECT_EQ(std::count(g_stageRegistryLog.begin(), g_stageRegistryLog.end(), "destroy 19210104"), 0);
    delete stage;
}

TEST_F(StageRegistryTest, InvalidatingTheSingletonsForgetsTheMapButNotTheStages)
{
    Stage::StageBase* stage = Create(kBochi);
    System::InvalidateAllSingletons();
    EXPECT_FALSE(Stage::IsStageRegistryInstalled());
    EXPECT_EQ(Stage::GetStage(kBochi), nullptr);
    EXPECT_EQ(std::count(g_stageRegistryLog.begin(), g_stageRegistryLog.end(), "destroy 19210104"), 0);
    delete stage;
}

TEST_F(StageRegistryTest, NothingIsFoundOrMadeWithoutARegistry)
{
    Stage::DestroyAllStages();
    EXPECT_EQ(Create(kBochi), nullptr);
    EXPECT_EQ(Stage::GetStage(kBochi), nullptr);
    std::vector<Stage::StageBase*> all;
    Stage::GetAllStages(all);
    EXPECT_TRUE(all.empty());
    EXPECT_FALSE(Stage::IsStageActive(kBochi));
    EXPECT_TRUE(g_stageRegistryLog.empty()) << "no factory ran";
}

}  // namespace
