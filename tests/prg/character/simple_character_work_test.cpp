// The reduced update of placed items and menu characters: nothing without
// a model, frozen time under flag 0x4, the vanish at the end of a marked
// fall, and a shape motion that stands while the playback speed is 0.
#include "character/simple_character_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "character/model/character_model_data.h"
#include "graphics/model/model_operation_table.h"
#include "recording_model.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

class SimpleCharacterWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        m_character = CharacterManager::CreateCharacter(12, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_skeleton.SetJoints({0});
        m_character->model = m_skeleton.Model();
        m_character->modelOps = &testsupport::RecordingSkeletonOperations();
        m_character->work = &m_work;  // no arena: the test keeps it
        m_context.dt = m_context.realDt = 0.25f;
    }
    void TearDown() override
    {
        m_character->work = nullptr;
        m_character->model = nullptr;
        CharacterManager::Shutdown();
    }
    void Update() { CharacterObject::Update(m_character, m_context); }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingSkeleton m_skeleton;
    Character::SimpleCharacterWork m_work;
    Character::CharacterUpdateContext m_context;
    CharacterObject* m_character = nullptr;
};

TEST_F(SimpleCharacterWorkTest, NoModelOrASkippedStepDoesNothingAndFrozenTimeStands)
{
    m_character->fade0.StartFadeOut(1.0f, 0.0f);
    const float falling = m_character->fade0.fadeOutRemaining;
    ASSERT_GT(falling, 0.0f);
    m_character->model = nullptr;
    Update();
    EXPECT_EQ(m_character->fade0.fadeOutRemaining, falling) << "no model";
    m_character->model = m_skeleton.Model();
    m_character->flags |= 0x2;
    Update();
    EXPECT_EQ(m_character->fade0.fadeOutRemaining, falling) << "flag 0x2";
    m_character->flags &= ~0x2u;
    m_character->flags |= 0x4 | 0x4000;
    Update();
    EXPECT_EQ(m_character->fade0.fadeOutRemaining, falling) << "frozen: the fade stands";
    EXPECT_EQ(m_character->flags & 0x4000, 0u) << "but the step ran";
    m_character->flags &= ~0x4u;
    Update();
    EXPECT_LT(m_character->fade0.fadeOutRemaining, falling);
}

// What the models' time step was told: {model, step}.
std::vector<std::pair<qmgl::CModelObject*, float>> g_modelTimeSteps;

// The model's own time (its cloth, wind and timers) runs on the step even
// while the character is frozen, as the light blend does; the motion, the
// fade and the move stand. It used to stand too.
TEST_F(SimpleCharacterWorkTest, AFrozenCharactersModelsKeepTheirOwnTime)
{
    Graphics::ModelOperationTable timed = testsupport::RecordingSkeletonOperations();
    timed.advance = [](qmgl::CModelObject* model, float dt) { g_modelTimeSteps.emplace_back(model, dt); };
    testsupport::RecordingSkeleton attached;
    attached.SetJoints({0});
    m_character->modelOps = &timed;
    m_character->attachedModels.push_back({nullptr, attached.Model(), &timed});
    struct Case {
        const char* name;
        uint32_t flags;
    } cases[] = {{"running", 0u}, {"frozen", 0x4u}};
    for (const Case& c : cases) {
        g_modelTimeSteps.clear();
        m_character->flags = c.flags;
        Update();
        ASSERT_EQ(g_modelTimeSteps.size(), 2u) << c.name;
        EXPECT_EQ(g_modelTimeSteps[0].first, m_skeleton.Model()) << c.name;
        EXPECT_EQ(g_modelTimeSteps[1].first, attached.Model()) << c.name;
        for (const auto& step : g_modelTimeSteps)
            EXPECT_EQ(step.second, 0.25f) << c.name;
    }
    m_character->attachedModels.clear();
    m_character->modelOps = &testsupport::RecordingSkeletonOperations();
}

TEST_F(SimpleCharacterWorkTest, TheEndOfAFallVanishesOnlyACharacterMarkedForIt)
{
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        m_character->flags = marked ? 0x100u : 0u;
        m_character->fade0.StartFadeOut(0.5f, 0.0f);
        Update();
        EXPECT_EQ(m_character->flags & 0x200, 0u) << "halfway";
        Update();
        EXPECT_EQ((m_character->flags & 0x200) != 0, marked);
        EXPECT_EQ(m_character->GetOpacity(), 0.0f);
    }
}

TEST_F(SimpleCharacterWorkTest, AShapeMotionStandsAtPlaybackSpeedZero)
{
    testsupport::G1ASpec smile;
    smile.kind = Animation::kShapeMotionKind;
    smile.duration = 2.0f;
    testsupport::ItemPackageSpec items;
    items.items = {testsupport::BuildG1A(smile).bytes};
    items.nameIndex = testsupport::BuildNameIndexBlock({"SMILE"});
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    System::MotionPackageResource clips{"RES:/motion/F_T.gapk", &allocator};
    testsupport::GiveImage(&clips, &images, testsupport::BuildItemPackage(items).bytes);
    clips.Parse();
    // The model data names its main model after the facial motion it plays.
    const std::vector<uint8_t> modelNames = testsupport::BuildNameIndexBlock({"SMILE"});
    Character::CharacterModelData data;
    data.partNames = qmx::data::NameIndexTable::FromData(modelNames.data(), modelNames.size());
    data.partNameStrings = qmx::data::NameIndexTable::GetDataAfterSlots(data.partNames);
    m_character->modelData = &data;
    m_character->shapeMotion.SetPackage(&clips);
    ASSERT_TRUE(m_character->shapeMotion.SetMotionByName("SMILE", 5, 0.0f, 0.0f, 1.0f));

    // Speed 0 used to advance by the step over 0, an infinite time.
    m_character->animation.SetSpeed(0.0f);
    Update();
    EXPECT_EQ(m_character->shapeMotion.GetTime(), 0.0f);
    m_character->animation.SetSpeed(1.0f);
    Update();
    EXPECT_GE(m_character->shapeMotion.GetTime(), 0.0f);
    EXPECT_TRUE(std::isfinite(m_character->shapeMotion.GetTime()));
    m_character->modelData = nullptr;
}

}  // namespace
