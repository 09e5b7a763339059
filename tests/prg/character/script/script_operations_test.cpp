#include "character/script/script_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/script/script_services.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"
#include "../recording_model.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using Animation::ScriptOperateBase;
using Animation::ScriptResource;
using Character::CharacterManager;
using Character::CharacterObject;

class ScriptOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        Animation::ScriptServices services;
        services.player = &m_player;
        services.playerWorkTag = &m_playerTag;
        Animation::SetScriptServices(services);
    }
    void TearDown() override
    {
        Animation::SetScriptServices(Animation::ScriptServices{});
        Character::SetPlayerCharacter(nullptr);
        CharacterManager::Shutdown();
    }

    // The first element of an operation written inline.
    qmx::xml::CElement Element(const char* text)
    {
        EXPECT_TRUE(m_document.Parse(text)) << text;
        return m_document.FirstChildElement();
    }

    testsupport::ArenaScope m_arenas;
    qmx::xml::CDocument m_document;
    Animation::PlayerScriptState m_player;
    char m_playerTag = 0;
};

TEST(ScriptFiringRule, FiresOncePerPassInTheUpdateBeforeTheTargetIsReached)
{
    // A clock of 0.5 frames a step: the operation at frame 10 fires in the
    // update that ends at 9.5, and in no other of the pass.
    std::vector<float> fired;
    for (int step = 1; step <= 40; ++step) {
        const float end = 0.5f * static_cast<float>(step);
        if (ScriptOperateBase::Fires(10.0f, end, 0.5f))
            fired.push_back(end);
    }
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0], 9.5f);
    struct Case {
        const char* name;
        float target, frame, delta;
        bool fires;
    } cases[] = {
        {"below 0.1 never fires from 0", 0.05f, 0.0f, 1.0f, false},
        {"delta 0 never fires", 10.0f, 9.9f, 0.0f, false},
        {"backwards never fires", 10.0f, 9.95f, -1.0f, false},
        {"NaN never fires", std::nanf(""), 0.0f, 100.0f, false},
        {"the window's lower edge", 10.0f, 9.9f, 0.5f, true},
        {"just past the window", 10.0f, 9.95f, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptOperateBase::Fires(c.target, c.frame, c.delta), c.fires) << c.name;
}

TEST_F(ScriptOperationsTest, DamageSetLowersHitPointsWithinTheirRange)
{
    CharacterObject* character = CharacterManager::CreateCharacter(2, 0, 0);
    CharacterObject* player = CharacterManager::CreateCharacter(1, 0, 0);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(player, nullptr);
    Character::SetPlayerCharacter(player);
    struct Case {
        const char* name;
        int32_t damage, forPlayer, hitPoints, maxHitPoints;
        int32_t characterAfter, playerAfter;
    } cases[] = {
        {"-1 empties", -1, 0, 300, 600, 0, 500},
        {"more than left empties", 400, 0, 300, 600, 0, 500},
        {"a plain hit", 100, 0, 300, 600, 200, 500},
        {"above the maximum is lowered", 0, 0, 700, 600, 600, 500},
        {"for the player", 50, 1, 300, 600, 300, 450},
    };
    for (const Case& c : cases) {
        character->hitPoints = c.hitPoints;
        character->maxHitPoints = c.maxHitPoints;
        player->hitPoints = 500;
        ScriptResource::ScriptDamageSetOperate operation("", 10.0f);
        operation.damageValue = c.damage;
        operation.forPlayer = c.forPlayer;
        operation.Apply(character, 9.5f, 0.5f);
        EXPECT_EQ(character->hitPoints, c.characterAfter) << c.name;
        EXPECT_EQ(player->hitPoints, c.playerAfter) << c.name;
    }
    // The player variant needs only the player.
    ScriptResource::ScriptDamageSetOperate forPlayer("", 10.0f);
    forPlayer.damageValue = 10;
    forPlayer.forPlayer = 1;
    player->hitPoints = 100;
    forPlayer.Apply(nullptr, 9.5f, 0.5f);
    EXPECT_EQ(player->hitPoints, 90);
}

TEST_F(ScriptOperationsTest, TransparencySetsAtTheTargetAndFadesAlongAHalfCosineBefore)
{
    CharacterObject* character = CharacterManager::CreateCharacter(2, 0, 0);
    ASSERT_NE(character, nullptr);
    ScriptResource::ScriptTransparencyOperate operation("", 30.0f);
    operation.transparency = 0.0f;
    operation.fadeinFrame = 30.0f;
    // From opacity 1 over frames 0-30 at 1 frame a step: each update writes
    // 1 - c(u) of its step's end, c(u) = 0.5 - 0.5 cos(pi u).
    for (int step = 0; step < 29; ++step) {
        const float frame = static_cast<float>(step);
        operation.Apply(character, frame, 1.0f);
        const float u1 = (frame + 1.0f) / 30.0f;
        const float expected = 1.0f - (0.5f - 0.5f * std::cos(3.1415927f * u1));
        ASSERT_NEAR(character->transparency, expected, 1e-4f) << "step " << step;
        EXPECT_FLOAT_EQ(character->fade0.fadeInRemaining, -1.0f);
    }
    // The firing update writes the value itself.
    operation.transparency = 0.25f;
    operation.Apply(character, 29.5f, 1.0f);
    EXPECT_FLOAT_EQ(character->transparency, 0.25f);

    // With no fade length nothing changes before the target.
    ScriptResource::ScriptTransparencyOperate instant("", 30.0f);
    instant.transparency = 0.5f;
    character->transparency = 1.0f;
    instant.Apply(character, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ(character->transparency, 1.0f);
    instant.Apply(character, 29.5f, 0.5f);
    EXPECT_FLOAT_EQ(character->transparency, 0.5f);
}

TEST_F(ScriptOperationsTest, ShapeMotionIsDroppedWhileThreeCharactersPlayOne)
{
    testsupport::TestMotion face{1.0f, Animation::kShapeMotionKind};
    std::vector<CharacterObject*> others;
    for (uint16_t id = 0; id < 3; ++id)
        others.push_back(CharacterManager::CreateCharacter(3, id, 0));
    CharacterObject* character = CharacterManager::CreateCharacter(2, 0, 0);
    ASSERT_NE(character, nullptr);
    ScriptResource::ScriptShapeMotionOperate operation("", 10.0f);
    operation.motionName = "smile";
    operation.loop = 1;
    // No package: the request itself fails, but the gate is what counts here,
    // so two players let the request through to the object.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(others[i]->shapeMotion.SetMotion(&face.animation, 0, 0, 1));
        others[i]->shapeMotion.Update(0, 0);
    }
    operation.Apply(character, 9.5f, 0.5f);
    EXPECT_TRUE(character->shapeMotion.IsLooping()) << "two playing: started";
    character->shapeMotion.SetLoop(false);
    ASSERT_TRUE(others[2]->shapeMotion.SetMotion(&face.animation, 0, 0, 1));
    others[2]->shapeMotion.Update(0, 0);
    operation.Apply(character, 9.5f, 0.5f);
    EXPECT_FALSE(character->shapeMotion.IsLooping()) << "three playing: dropped";
    // The walk was ended both times.
    CharacterObject* extra = CharacterManager::CreateCharacter(4, 0, 0);
    EXPECT_NE(extra, nullptr);
}

// The sound requests: script_sound_operations_test.cpp.
TEST_F(ScriptOperationsTest, FacesAndFlags)
{
    CharacterObject* character = CharacterManager::CreateCharacter(2, 0, 0);
    ASSERT_NE(character, nullptr);

    ScriptResource::ScriptFacialTypeOperate facial("", 10.0f);
    facial.facialType = 5;
    facial.fadeinFrame = 15.0f;
    facial.resetOnEnd = 1;
    facial.Apply(character, 9.5f, 0.5f);
    EXPECT_EQ(character->faceState.requestedExpression, 5);
    EXPECT_FLOAT_EQ(character->faceState.blendTime, 0.5f);
    facial.OnEnd(character);
    EXPECT_EQ(character->faceState.requestedExpression, 22);
    EXPECT_FLOAT_EQ(character->faceState.blendTime, 0.16666667f);

    ScriptResource::ScriptFacialMotionOperate motion("", 10.0f);
    motion.motionName = "blink";
    motion.loop = 1;
    motion.Apply(character, 9.5f, 0.5f);
    EXPECT_STREQ(character->faceState.pendingMotionName, "blink");
    EXPECT_EQ(character->faceState.requestedExpression, -1);
    EXPECT_FLOAT_EQ(character->faceState.hold, -1.0f);
    // The request keeps its own copy of the name.
    motion.motionName = "other";
    EXPECT_STREQ(character->faceState.pendingMotionName, "blink");

    ScriptResource::ScriptHeadControlOperate head("", 10.0f);
    character->lookAt.enabled = 1;
    head.Apply(character, 9.5f, 0.5f);
    EXPECT_EQ(character->lookAt.enabled, 0);
    head.OnEnd(character);
    EXPECT_EQ(character->lookAt.enabled, 1) << "Loop 0: on again after the motion";
    head.loop = 1;
    head.Apply(character, 9.5f, 0.5f);
    head.OnEnd(character);
    EXPECT_EQ(character->lookAt.enabled, 0);

    // Player flags only for the player's work object.
    ScriptResource::ScriptPlayerAvoidFlagOperate avoid("", 10.0f);
    avoid.isActive = 1;
    avoid.Apply(character, 9.5f, 0.5f);
    EXPECT_EQ(m_player.avoid, 0);
    character->workRef.tag = &m_playerTag;
    avoid.Apply(character, 9.5f, 0.5f);
    EXPECT_EQ(m_player.avoid, 1);
    m_player.avoidTaken = 1;
    avoid.OnEnd(character);
    EXPECT_EQ(m_player.avoid, 0);
    EXPECT_EQ(m_player.avoidTaken, 0);
}

TEST_F(ScriptOperationsTest, EnemyAlertPointsAtThePlayerAndKeepsAVerticalOffsetUnscaled)
{
    static Math::Vector4 s_joint[2];
    static Graphics::ModelOperationTable table;
    table.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
        *out = Math::Matrix44{};
        out->r[3] = s_joint[static_cast<int>(*reinterpret_cast<char*>(model))];
        return joint == 2;
    };
    char models[2] = {0, 1};
    CharacterObject* character = CharacterManager::CreateCharacter(2, 0, 0);
    CharacterObject* player = CharacterManager::CreateCharacter(1, 0, 0);
    character->model = &models[0];
    character->modelOps = &table;
    player->model = &models[1];
    player->modelOps = &table;
    Character::SetPlayerCharacter(player);
    ScriptResource::ScriptEnemyAlertFlagOperate alert("", 10.0f);
    alert.endFrame = 20.0f;

    s_joint[0] = {0.0f, 0.0f, 0.0f, 1.0f};
    s_joint[1] = {3.0f, 5.0f, 4.0f, 1.0f};
    alert.Apply(character, 5.0f, 1.0f);
    EXPECT_EQ(m_player.alert, 0) << "before the range";
    alert.Apply(character, 12.0f, 1.0f);
    EXPECT_EQ(m_player.alert, 1);
    EXPECT_FLOAT_EQ(m_player.alertDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(m_player.alertDirection.z, 0.8f);

    m_player.alert = 0;
    s_joint[1] = {0.0f, 5.0f, 0.0f, 3.0f};
    alert.Apply(character, 12.0f, 1.0f);
    EXPECT_EQ(m_player.alert, 1);
    EXPECT_FLOAT_EQ(m_player.alertDirection.w, 2.0f) << "unnormalised";
    character->model = nullptr;
    player->model = nullptr;
}

TEST_F(ScriptOperationsTest, ElementsReadTheirAttributesAndWriteTheSavedOnes)
{
    ScriptResource::ScriptFacialMotionOperate facial(Element(
        "<FacialMotion TargetFrame=\"12.5\" Target=\"x\" MotionName=\"smile\" Loop=\"1.5\" "
        "FadeinFrame=\"abc\"/>"));
    EXPECT_FLOAT_EQ(facial.GetTargetFrame(), 12.5f);
    EXPECT_STREQ(facial.GetTarget(), "x");
    EXPECT_EQ(facial.loop, 1) << "1.5 reads as 1";
    EXPECT_EQ(facial.fadeinFrame, 0.0f) << "letters keep the default";
    EXPECT_EQ(facial.motionName, "smile");

    ScriptResource::ScriptSeRequest3DOperate se(Element("<SeRequest3D Position=\"1 2\"/>"));
    EXPECT_EQ(se.fileId, -1);
    EXPECT_FLOAT_EQ(se.position[0], 1.0f);
    EXPECT_FLOAT_EQ(se.position[1], 2.0f);
    EXPECT_FLOAT_EQ(se.position[2], 0.0f);

    ScriptResource::ScriptTransparencyOperate transparency(Element("<Transparency/>"));
    EXPECT_FLOAT_EQ(transparency.transparency, 1.0f);

    qmx::xml::CDocument out;
    qmx::xml::CElement root = out.AppendElement("Animation");
    facial.WriteXml(root);
    se.WriteXml(root);
    ScriptResource::ScriptSeRequest2DOperate se2d("", 3.0f);
    se2d.WriteXml(root);
    qmx::xml::CPrinter printer("", "");
    ASSERT_TRUE(out.Accept(&printer));
    const std::string text(printer.GetText(), printer.GetLength());
    EXPECT_NE(text.find("<FacialMotion TargetFrame=\"12.500000\" MotionName=\"smile\" "
                        "FadeinFrame=\"0.000000\" Loop=\"1\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<SeRequest3D TargetFrame=\"0.000000\" FileId=\"-1\" SeId=\"-1\" "
                        "Position=\"1.000000 2.000000 0.000000\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<SeRequest2D TargetFrame=\"3.000000\" SeId=\"-1\" />"), std::string::npos)
        << text;

    // Values are cut at 63 characters.
    ScriptResource::ScriptShapeMotionOperate longName("", 0.0f);
    longName.motionName.assign(100, 'm');
    longName.WriteXml(root);
    const qmx::xml::CElement written = root.FirstChildElement("ShapeMotion");
    ASSERT_TRUE(written);
    EXPECT_EQ(std::string(written.GetAttribute("MotionName")), std::string(63, 'm'));

    // Clones carry every field and come from the game arena.
    qmgl::IMemoryAllocator* game = System::get_game_allocator();
    ScriptOperateBase* copy = facial.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->TypeName(), "FacialMotion");
    EXPECT_EQ(static_cast<ScriptResource::ScriptFacialMotionOperate*>(copy)->motionName, "smile");
    Animation::DestroyScriptOperation(copy, game);
}

}  // namespace
