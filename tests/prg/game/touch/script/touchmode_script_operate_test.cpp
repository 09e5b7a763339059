#include "game/touch/script/touchmode_script_operate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "character/character_manager.h"
#include "game/touch/control/touch_flow_transitions.h"
#include "game/touch/script/touchmode_script_camera.h"
#include "game/touch/script/touchmode_script_characters.h"
#include "game/touch/script/touchmode_script_signals.h"
#include "qmx/xml/xml_element.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "support/game/touch_rig.h"
#include "system/memory/arenas.h"

namespace {

using Game::Touchmode::ScriptOperateBase;
using Game::Touchmode::ScriptOperateContext;
using Game::Touchmode::ScriptResource;

// Records every frame it acts in; fires by the state rule.
class ProbeOperation final : public ScriptOperateBase {
public:
    ProbeOperation(const char* state, float frame, std::vector<int>* log, int tag)
        : ScriptOperateBase("", state, frame), m_log(log), m_tag(tag)
    {
    }
    void Execute(ScriptOperateContext* context, float time, float step) override
    {
        if (Fires(*context, time, step))
            m_log->push_back(m_tag);
    }
    void WriteXml(qmx::xml::CElement) const override {}
    const char* GetElementName() const override { return "Probe"; }

private:
    std::vector<int>* m_log;
    int m_tag;
};

class TouchScriptOperateTest : public ::testing::Test {
protected:
    void SetUp() override { Character::CharacterManager::Initialize(); }
    void TearDown() override { Character::CharacterManager::Shutdown(); }

    testsupport::ArenaScope m_arenas;
};

TEST_F(TouchScriptOperateTest, AFrameFiresInTheWindowThatHoldsIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float frame, time, step;
        bool fires;
    } cases[] = {
        {"frame 0 never: the first window starts at 0.1", 0.0f, 0.0f, 0.5f, false},
        {"frame 0.1 opens the first window", 0.1f, 0.0f, 0.5f, true},
        {"0.6 is the second window's start, not the first's", 0.6f, 0.0f, 0.5f, false},
        {"0.6 in the second window", 0.6f, 0.5f, 0.5f, true},
        {"a step of 0 is an empty window", 0.3f, 0.0f, 0.0f, false},
        {"NaN never", nan, 0.0f, 0.5f, false},
        {"NaN never, a wide window", nan, -100.0f, 1000.0f, false},
    };
    for (const Case& c : cases) {
        std::vector<int> log;
        ProbeOperation probe("PREACT", c.frame, &log, 1);
        ScriptOperateContext context;
        context.state = Game::Touchmode::kFlowPreAct;
        probe.Execute(&context, c.time, c.step);
        EXPECT_EQ(!log.empty(), c.fires) << c.name;
    }
}

TEST_F(TouchScriptOperateTest, StateNamesMatchWholeAndCaseSensitive)
{
    struct Case {
        const char* state;
        int32_t flowState;
        bool fires;
    } cases[] = {
        {"PREACT", Game::Touchmode::kFlowPreAct, true},
        {"", Game::Touchmode::kFlowPreAct, false},
        {"preact", Game::Touchmode::kFlowPreAct, false},
        {"PREACT ", Game::Touchmode::kFlowPreAct, false},
        {"GHOST_OUT", Game::Touchmode::kFlowGhostOut, true},
        {"END", Game::Touchmode::kFlowEnd, true},
        {"END", 15, false},  // past the table
        {"PREACT", -1, false},
    };
    for (const Case& c : cases) {
        std::vector<int> log;
        ProbeOperation probe(c.state, 0.3f, &log, 1);
        ScriptOperateContext context;
        context.state = c.flowState;
        probe.Execute(&context, 0.0f, 0.5f);
        EXPECT_EQ(!log.empty(), c.fires) << '"' << c.state << "\" in state " << c.flowState;
    }
}

TEST_F(TouchScriptOperateTest, EveryFrameFiresOnceOverAStay)
{
    std::mt19937 random(146);
    std::uniform_real_distribution<float> frames(0.1f, 60.0f);
    int checked = 0;
    for (int n = 0; n < 200; ++n) {
        const float frame = frames(random);
        // The windows' bounds are float sums: one within an ulp of a bound
        // may fall into either window.
        const float fromStart = frame - 0.1f;
        if (std::fabs(fromStart - std::round(fromStart * 2.0f) / 2.0f) < 1e-4f)
            continue;
        std::vector<int> log;
        ProbeOperation probe("WAIT", frame, &log, n);
        ScriptOperateContext context;
        context.state = Game::Touchmode::kFlowWait;
        float time = 0.0f;
        for (int step = 0; step < 130; ++step, time += 0.5f)
            probe.Execute(&context, time, 0.5f);
        EXPECT_EQ(log.size(), 1u) << "frame " << frame;
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST_F(TouchScriptOperateTest, CameraMovesFireInEveryState)
{
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(player, nullptr);
    ScriptResource::ScriptCameraMoveEyeOperate eye("", "no such state", 5.0f);
    ScriptResource::ScriptCameraMoveAtOperate at("", "", 5.0f);
    ScriptResource::ScriptCameraMoveFovOperate fov("", "PREACT", 5.0f);
    ScriptResource::ScriptCameraMoveZrotOperate roll("", "preact", 5.0f);
    ScriptOperateBase* moves[] = {&eye, &at, &fov, &roll};
    ScriptOperateContext context;
    context.SetPlayer(player);
    for (int32_t state = 0; state < Game::Touchmode::kFlowStateCount; ++state) {
        context.state = state;
        for (int32_t k = 0; k < 4; ++k) {
            Game::Camera::CameraManager::Reset();
            moves[k]->Execute(&context, 4.5f, 0.5f);
            EXPECT_TRUE(Game::Camera::CameraManager::GetPendingRequest().cutPointValid[k])
                << moves[k]->GetElementName() << " in state " << state;
        }
    }
    Game::Camera::CameraManager::Reset();
}

TEST_F(TouchScriptOperateTest, OperationsOfOneFrameActInListOrder)
{
    // The second sees the context as the first left it: the cancel is gone
    // before the probe of the same frame runs, and the probe runs after.
    ScriptResource::ScriptInvalidateCancelOperate invalidate("", "MOVE", 3.0f);
    std::vector<int> log;
    struct CancelProbe final : ScriptOperateBase {
        CancelProbe(std::vector<int>* out) : ScriptOperateBase("", "MOVE", 3.0f), log(out) {}
        void Execute(ScriptOperateContext* context, float time, float step) override
        {
            if (Fires(*context, time, step))
                log->push_back(context->cancelAllowed ? 1 : 0);
        }
        void WriteXml(qmx::xml::CElement) const override {}
        const char* GetElementName() const override { return "CancelProbe"; }
        std::vector<int>* log;
    } probe(&log);
    ScriptOperateBase* list[] = {&invalidate, &probe};
    ScriptOperateContext context;
    context.state = Game::Touchmode::kFlowMove;
    context.cancelAllowed = true;
    for (float time = 0.0f; time < 5.0f; time += 0.5f)
        for (ScriptOperateBase* operation : list)
            operation->Execute(&context, time, 0.5f);
    EXPECT_EQ(log, (std::vector<int>{0}));
}

TEST_F(TouchScriptOperateTest, CloneIsDeepAndNullWhenTheArenaIsFull)
{
    ScriptResource::ScriptCameraMotionOperate original("a touch mode target", "SUCCESS", 12.0f);
    original.motionName = "CAM_A_LONG_ENOUGH_NAME_TO_LEAVE_THE_SMALL_STRING_BUFFER";
    original.returnType = 1;
    ScriptOperateBase* clone = original.Clone();
    ASSERT_NE(clone, nullptr);
    original.SetTarget("changed");
    original.SetTargetState("END");
    original.SetTargetFrame(1.0f);
    original.motionName = "other";
    original.returnType = 2;
    auto* copy = static_cast<ScriptResource::ScriptCameraMotionOperate*>(clone);
    EXPECT_STREQ(copy->GetTarget(), "a touch mode target");
    EXPECT_STREQ(copy->GetTargetState(), "SUCCESS");
    EXPECT_EQ(copy->GetTargetFrame(), 12.0f);
    EXPECT_EQ(copy->motionName, "CAM_A_LONG_ENOUGH_NAME_TO_LEAVE_THE_SMALL_STRING_BUFFER");
    EXPECT_EQ(copy->returnType, 1);
    Game::Touchmode::DestroyScriptOperation(clone);

    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int64_t before = arena->GetUsedSize();
    {
        testsupport::ArenaExhaustion full(arena);
        EXPECT_EQ(original.Clone(), nullptr);
        // Room for the object but not for its long string: the half-built
        // copy goes back.
        original.motionName = "CAM_A_LONG_ENOUGH_NAME_TO_LEAVE_THE_SMALL_STRING_BUFFER";
        full.FreeLast();
        ScriptOperateBase* partial = original.Clone();
        if (partial != nullptr)
            Game::Touchmode::DestroyScriptOperation(partial);
    }
    EXPECT_EQ(arena->GetUsedSize(), before);
}

TEST_F(TouchScriptOperateTest, ACopiedContextHoldsItsOwnHandles)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(2, 3, 0);
    ASSERT_NE(ghost, nullptr);
    auto* outer = new ScriptOperateContext;
    outer->SetGhost(ghost);
    {
        ScriptOperateContext copy(*outer);
        EXPECT_EQ(copy.GetGhost(), ghost);
        delete outer;  // the copy's handle stays linked
        Character::CharacterManager::ReleaseCharacter(ghost);
        EXPECT_EQ(copy.GetGhost(), nullptr) << "released characters read empty";
    }
}

TEST_F(TouchScriptOperateTest, BaseSelectorsPickTheirFrames)
{
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(player, nullptr);
    player->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}});
    ScriptOperateContext context;
    context.baseMatrix.r[3] = Math::Vector4{1, 2, 3, 1};
    EXPECT_EQ(context.SelectBase(2).r[3].x, 0.0f) << "no player: the identity";
    context.SetPlayer(player);
    EXPECT_EQ(context.SelectBase(0).r[3].x, 0.0f);
    EXPECT_EQ(context.SelectBase(1).r[3].x, 1.0f);
    EXPECT_EQ(context.SelectBase(2).r[3].x, 5.0f);
    EXPECT_EQ(context.SelectBase(7).r[3].x, 0.0f);
}

}  // namespace
