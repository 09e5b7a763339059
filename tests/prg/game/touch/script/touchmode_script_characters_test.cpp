#include "game/touch/script/touchmode_script_characters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "game/touch/control/touch_flow_transitions.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "support/arena_scope.h"
#include "support/game/touch_rig.h"

namespace {

using Game::Touchmode::ScriptResource;

// A behaviour that does nothing, so that the ghost takes act requests.
struct IdleBehavior final : Character::ActBehaviorBase {};

class TouchScriptCharactersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_player = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(m_player, nullptr);
        m_scene = std::make_unique<testsupport::TouchScriptContext>(m_player);
        ASSERT_NE(m_scene->ghost, nullptr);
        m_ghost = m_scene->ghost;
    }
    void TearDown() override
    {
        m_scene.reset();
        Character::CharacterManager::Shutdown();
    }

    Game::Touchmode::ScriptOperateContext* In(int32_t state) { return m_scene->In(state); }

    testsupport::ArenaScope m_arenas;
    Character::CharacterObject* m_player = nullptr;
    Character::CharacterObject* m_ghost = nullptr;
    std::unique_ptr<testsupport::TouchScriptContext> m_scene;
};

TEST_F(TouchScriptCharactersTest, DamageKeepsLifeWithinZeroAndTheMaximum)
{
    struct Case {
        int32_t damage, life, maximum, expected;
    } cases[] = {
        {50, 30, 600, 0},
        {-50, 580, 600, 600},
        {10, 100, 600, 90},
        {-2147483647, 10, 600, 600},  // no wrap-around
    };
    for (const Case& c : cases) {
        ScriptResource::ScriptDamageSetOperate damage("", "SUCCESS", 1.0f);
        damage.damageValue = c.damage;
        m_player->hitPoints = c.life;
        m_player->maxHitPoints = c.maximum;
        damage.Execute(In(Game::Touchmode::kFlowSuccess), 0.5f, 0.5f);
        EXPECT_EQ(m_player->hitPoints, c.expected) << c.damage << " on " << c.life;
    }
    // Without a player nothing happens (and nothing breaks).
    Game::Touchmode::ScriptOperateContext alone;
    alone.state = Game::Touchmode::kFlowSuccess;
    ScriptResource::ScriptDamageSetOperate damage("", "SUCCESS", 1.0f);
    damage.Execute(&alone, 0.5f, 0.5f);
}

TEST_F(TouchScriptCharactersTest, FacialTypeAsksThePlayersFace)
{
    ScriptResource::ScriptFacialTypeOperate face("", "POSTACT", 1.0f);
    face.facialType = 7;
    face.fadeinFrame = 12.0f;
    face.Execute(In(Game::Touchmode::kFlowPostAct), 0.5f, 0.5f);
    EXPECT_EQ(m_player->faceState.requestedExpression, 7);
    EXPECT_EQ(m_player->faceState.blendTime, 12.0f) << "passed on in frames";
}

TEST_F(TouchScriptCharactersTest, GhostPutPlacesASuspendedGhostAndAsksForItsReaction)
{
    qmx::xml::CDocument document;
    ASSERT_TRUE(document.Parse("<GhostPut TargetState=\"GHOSTDISP\" TargetFrame=\"1\" Position=\"1 2 3\" "
                               "Yrot_Deg=\"90\" FadeinFrame=\"15\"/>"));
    ScriptResource::ScriptGhostPutOperate put(document.FirstChildElement());
    m_scene->reaction.reactionActId = 88;
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    m_ghost->InstallBehavior(::new (arena->Allocate(sizeof(IdleBehavior), &qmgl::kDefaultTag)) IdleBehavior, arena);
    m_ghost->transparency = 0.0f;
    m_ghost->animation.SetFrozen(true);
    put.Execute(In(Game::Touchmode::kFlowGhostDisp), 0.5f, 0.5f);
    const float rows[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
    for (int r = 0; r < 4; ++r) {
        const Math::Vector4& row = m_ghost->modelMatrix.r[r];
        EXPECT_NEAR(row.x, rows[r][0], 1e-6f) << r;
        EXPECT_NEAR(row.y, rows[r][1], 1e-6f) << r;
        EXPECT_NEAR(row.z, rows[r][2], 1e-6f) << r;
        EXPECT_NEAR(row.w, rows[r][3], 1e-6f) << r;
    }
    EXPECT_NEAR(m_ghost->GetWorldMatrix().r[3].z, 3.0f, 1e-6f) << "the world matrix too";
    EXPECT_EQ(m_ghost->flags & 0x4u, 0u);
    EXPECT_FALSE(m_ghost->animation.IsFrozen());
    EXPECT_EQ(m_ghost->transparency, 1.0f);
    EXPECT_FLOAT_EQ(m_ghost->fade0.fadeInLength, 0.5f) << "15 frames";
    EXPECT_LT(m_ghost->fade0.GetWeight(), 0.01f) << "fading in from nothing";
    int32_t act = -1;
    Character::CharacterObject::GetActRequest(m_ghost, &act, nullptr);
    EXPECT_EQ(act, 88);
}

TEST_F(TouchScriptCharactersTest, GhostPutLeavesAGhostThatIsOutOrATouchWithAHelper)
{
    ScriptResource::ScriptGhostPutOperate put("", "GHOSTDISP", 1.0f);
    put.position = Math::Vector4{5, 5, 5, 1};
    struct Case {
        const char* name;
        bool suspended, noHelper;
    } cases[] = {{"not suspended", false, true}, {"with a helper", true, false}};
    for (const Case& c : cases) {
        m_ghost->flags = c.suspended ? (m_ghost->flags | 0x4u) : (m_ghost->flags & ~0x4u);
        m_ghost->transparency = 0.3f;
        m_scene->context.noHelper = c.noHelper;
        const uint32_t flags = m_ghost->flags;
        put.Execute(In(Game::Touchmode::kFlowGhostDisp), 0.5f, 0.5f);
        EXPECT_EQ(m_ghost->transparency, 0.3f) << c.name;
        EXPECT_EQ(m_ghost->flags, flags) << c.name;
        EXPECT_EQ(m_ghost->modelMatrix.r[3].x, 0.0f) << c.name;
    }
}

TEST_F(TouchScriptCharactersTest, GhostDeleteFadesOutThenSuspends)
{
    ScriptResource::ScriptGhostDeleteOperate remove("", "GHOST_OUT", 30.0f);
    remove.fadeoutFrame = 10.0f;
    m_ghost->flags = (m_ghost->flags & ~0x4u) | 0x10000u;
    m_ghost->transparency = 1.0f;
    float fadeStart = -1.0f, suspendedAt = -1.0f;
    for (float time = 0.0f; time < 40.0f; time += 0.5f) {
        const float before = m_ghost->fade0.fadeOutLength;
        remove.Execute(In(Game::Touchmode::kFlowGhostOut), time, 0.5f);
        if (fadeStart < 0.0f && m_ghost->fade0.fadeOutLength != before)
            fadeStart = time;
        if (suspendedAt < 0.0f && (m_ghost->flags & 0x4u) != 0)
            suspendedAt = time;
    }
    EXPECT_EQ(fadeStart, 19.5f) << "the window [19.6, 20.1) holds frame 20";
    EXPECT_EQ(suspendedAt, 29.5f) << "the window [29.6, 30.1) holds frame 30";
    EXPECT_EQ(m_ghost->transparency, 0.0f);
    EXPECT_TRUE(m_ghost->animation.IsFrozen());
    EXPECT_EQ(m_ghost->flags & 0x10000u, 0u);
    EXPECT_EQ(m_ghost->fade0.GetWeight(), 1.0f) << "the fade timer is idle";

    // With bit 0x2 the hold is left alone.
    m_ghost->flags = (m_ghost->flags & ~0x4u) | 0x2u;
    m_ghost->animation.SetFrozen(false);
    remove.Execute(In(Game::Touchmode::kFlowGhostOut), 29.5f, 0.5f);
    EXPECT_NE(m_ghost->flags & 0x4u, 0u);
    EXPECT_FALSE(m_ghost->animation.IsFrozen());
}

TEST_F(TouchScriptCharactersTest, TransparencyFollowsAHalfCosineToItsValue)
{
    ScriptResource::ScriptTransparencyOperate fade("", "WAIT", 30.0f);
    fade.transparency = 0.5f;
    fade.fadeinFrame = 10.0f;
    m_ghost->transparency = 1.0f;
    for (float time = 0.0f; time < 29.5f; time += 0.5f) {
        fade.Execute(In(Game::Touchmode::kFlowWait), time, 0.5f);
        if (time == 19.0f) {
            EXPECT_EQ(m_ghost->transparency, 1.0f) << "before the fade span";
        }
        if (time == 24.5f) {
            EXPECT_NEAR(m_ghost->transparency, 0.75f, 1e-5f) << "half way";
        }
    }
    EXPECT_GT(m_ghost->transparency, 0.5f);
    fade.Execute(In(Game::Touchmode::kFlowWait), 29.5f, 0.5f);
    EXPECT_EQ(m_ghost->transparency, 0.5f) << "exactly the value at its frame";
    // Another state leaves the ghost alone.
    m_ghost->transparency = 1.0f;
    fade.Execute(In(Game::Touchmode::kFlowMove), 29.5f, 0.5f);
    EXPECT_EQ(m_ghost->transparency, 1.0f);
}

TEST_F(TouchScriptCharactersTest, AnUnknownShapeMotionStillSetsTheLoopFlag)
{
    ScriptResource::ScriptShapeMotionOperate shape("", "SUCCESS", 1.0f);
    shape.motionName = "NO_SUCH_FACE";
    shape.loop = 1;
    const auto* motion = m_ghost->shapeMotion.GetMotion();
    shape.Execute(In(Game::Touchmode::kFlowSuccess), 0.5f, 0.5f);
    EXPECT_EQ(m_ghost->shapeMotion.GetMotion(), motion);
    EXPECT_EQ(m_ghost->shapeMotion.GetPendingMotion(), nullptr);
    EXPECT_TRUE(m_ghost->shapeMotion.IsLooping());
}

}  // namespace
