#include "app/scene/scene_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/effect_manager.h"
#include "graphics/frame/render_frame.h"
#include "prg/effect/effect_test_fixture.h"
#include "support/arena_scope.h"
#include "system/singleton_ptr.h"
#include "qmgl/core/free_list_allocator.h"

namespace {

std::string g_log;

// A scene that leaves after `steps` updates by the transition its test set.
struct Script {
    int steps = 0;
    Game::TransitionHolder (*leave)(qmgl::IMemoryAllocator*) = nullptr;
};
Script g_script;
qmgl::IMemoryAllocator* g_arena = nullptr;

template <char Name, int Padding>
class SceneStateTestScene final : public Game::SceneState {
public:
    SceneStateTestScene() { g_log += std::string("+") + Name; }
    ~SceneStateTestScene() override { g_log += std::string("-") + Name; }
    Game::TransitionHolder Update(Graphics::RenderFrame*) override
    {
        g_log += Name;
        if (++m_updates < g_script.steps || g_script.leave == nullptr)
            return {};
        return g_script.leave(g_arena);
    }

private:
    int m_updates = 0;
    char m_padding[Padding] = {};
};

using SceneA = SceneStateTestScene<'A', 8>;

// A scene that queues a model of its own in every step's frame (never
// drawn: the address only stands for it) before it may leave.
class QueueingScene final : public Game::SceneState {
public:
    Game::TransitionHolder Update(Graphics::RenderFrame* frame) override
    {
        frame->modelQueues[Graphics::kForwardQueue].push_back(Model());
        if (++m_updates < g_script.steps || g_script.leave == nullptr)
            return {};
        return g_script.leave(g_arena);
    }
    static qmgl::CModelObject* Model() { return reinterpret_cast<qmgl::CModelObject*>(&s_standIn); }

private:
    static inline int s_standIn = 0;
    int m_updates = 0;
};
using SceneB = SceneStateTestScene<'B', 1024>;  // larger than A's freed block

class SceneStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        arena.Initialize(memory.data(), memory.size(), 4, 4, 16);
        g_arena = &arena;
        g_log.clear();
        g_script = Script{};
    }
    void StartWith(Game::TransitionHolder (*make)(qmgl::IMemoryAllocator*))
    {
        Game::TransitionHolder first = make(&arena);
        ASSERT_NE(first.transition, nullptr);
        first.transition->CreateNextScene(&holder);
        Game::DestroyAndFree(first.transition, first.allocator);
    }
    std::vector<unsigned char> memory = std::vector<unsigned char>(1 << 16);
    qmgl::CMemoryAllocator arena;
    Game::SceneHolder holder;
};

TEST_F(SceneStateTest, SceneWithEmptyHolderStaysCurrent)
{
    StartWith(&Game::MakeTransitionTo<SceneA>);
    for (int i = 0; i < 3; ++i)
        Game::RunSceneStep(&holder, nullptr);
    EXPECT_EQ(g_log, "+AAAA");
    EXPECT_NE(holder.scene, nullptr);
    holder.Clear();
    EXPECT_EQ(arena.GetAllocationCount(), 0);
}

TEST_F(SceneStateTest, OldSceneIsDestroyedBeforeTheNewOneIsBuilt)
{
    StartWith(&Game::MakeTransitionTo<SceneA>);
    g_script = Script{2, &Game::MakeTransitionTo<SceneB>};
    Game::RunSceneStep(&holder, nullptr);
    Game::RunSceneStep(&holder, nullptr);
    EXPECT_EQ(g_log, "+AAA-A+B");
    EXPECT_EQ(arena.GetAllocationCount(), 1) << "only the new scene; the transition was freed";
    holder.Clear();
    EXPECT_EQ(arena.GetAllocationCount(), 0);
}

TEST_F(SceneStateTest, EndTransitionEmptiesTheHolderAndIsFreed)
{
    StartWith(&Game::MakeTransitionTo<SceneA>);
    g_script = Script{1, &Game::MakeEndTransition};
    Game::RunSceneStep(&holder, nullptr);
    EXPECT_EQ(g_log, "+AA-A");
    EXPECT_EQ(holder.scene, nullptr);
    EXPECT_EQ(holder.allocator, nullptr);
    EXPECT_EQ(arena.GetAllocationCount(), 0);
    Game::RunSceneStep(&holder, nullptr);  // an empty holder is never updated
    EXPECT_EQ(g_log, "+AA-A");
}

// A scene that leaves releases what it queued (its characters' models go
// with its run), so the step that replaces it leaves no model in the frame;
// a scene that stays keeps its queue.
TEST_F(SceneStateTest, ALeavingScenesQueuedModelsAreDroppedFromTheFrame)
{
    Graphics::RenderFrame frame;
    StartWith(&Game::MakeTransitionTo<QueueingScene>);
    g_script = Script{2, &Game::MakeTransitionTo<SceneB>};
    Game::RunSceneStep(&holder, &frame);
    EXPECT_EQ(frame.modelQueues[Graphics::kForwardQueue],
              std::vector<qmgl::CModelObject*>{QueueingScene::Model()});
    frame.modelQueues[Graphics::kForwardQueue].clear();
    EXPECT_TRUE(Game::RunSceneStep(&holder, &frame));
    for (const auto& queue : frame.modelQueues)
        EXPECT_TRUE(queue.empty());
    holder.Clear();
}

// A scene whose every step posts the effects' draw job into the frame, as
// the in-game run does, before it may leave.
class EffectPostingScene final : public Game::SceneState {
public:
    Game::TransitionHolder Update(Graphics::RenderFrame* frame) override
    {
        Effect::Manager::GetInstance()->PostQueueDraw(frame);
        if (++m_updates < g_script.steps || g_script.leave == nullptr)
            return {};
        return g_script.leave(g_arena);
    }

private:
    int m_updates = 0;
};

// The draw job runs on the effect thread, walking the live effects and
// queuing into the frame: the step that replaces its scene waits for it
// before dropping the frame's models and building the next scene (which
// resets the effect manager's flags). ThreadSanitizer reports the step
// that does not.
TEST_F(SceneStateTest, ALeavingScenesEffectJobsHaveRunBeforeTheNextSceneIsBuilt)
{
    testsupport::ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    effecttest::Log().clear();
    effecttest::Script() = {};
    Effect::EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
    {
        Effect::Manager* effects = Effect::Manager::GetInstance();
        ASSERT_TRUE(effects->CreateScheduler());
        const Effect::Creator saved = effects->SetCreator(0, &effecttest::CreateFake);
        ASSERT_TRUE(effects->RegisterEffectData(0, &data, 0));
        const int32_t handle = effects->CreateEffect(0, nullptr, 0, 0, 0);
        ASSERT_GE(handle, 0);
        Graphics::RenderFrame frame;
        StartWith(&Game::MakeTransitionTo<EffectPostingScene>);
        g_script = Script{1, &Game::MakeTransitionTo<SceneB>};
        EXPECT_TRUE(Game::RunSceneStep(&holder, &frame));
        EXPECT_EQ(effecttest::Log(), std::vector<std::string>{"draw " + std::to_string(handle)});
        EXPECT_EQ(g_log, "+B");
        holder.Clear();
        effects->Shutdown();
        effects->SetCreator(0, saved);
    }
    System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

TEST_F(SceneStateTest, CloneMakesAnIndependentTransitionFromTheSameArena)
{
    Game::TransitionHolder original = Game::MakeTransitionTo<SceneB>(&arena);
    Game::TransitionHolder copy = original.transition->Clone();
    ASSERT_NE(copy.transition, nullptr);
    EXPECT_NE(copy.transition, original.transition);
    EXPECT_EQ(copy.allocator, &arena);
    Game::DestroyAndFree(original.transition, original.allocator);
    copy.transition->CreateNextScene(&holder);
    Game::DestroyAndFree(copy.transition, copy.allocator);
    EXPECT_EQ(g_log, "+B");
    holder.Clear();

    Game::TransitionHolder end = Game::MakeEndTransition(&arena);
    Game::TransitionHolder endCopy = end.transition->Clone();
    EXPECT_NE(endCopy.transition, nullptr);
    Game::DestroyAndFree(end.transition, end.allocator);
    Game::DestroyAndFree(endCopy.transition, endCopy.allocator);
    EXPECT_EQ(arena.GetAllocationCount(), 0);
}

TEST_F(SceneStateTest, FailedSceneAllocationEndsTheFlowCleanly)
{
    StartWith(&Game::MakeTransitionTo<SceneA>);
    g_script = Script{1, &Game::MakeTransitionTo<SceneB>};
    // Fill the arena so that the next scene cannot be built even in the
    // memory the old scene gives back, but the transition (two words) can.
    std::vector<void*> filler;
    while (arena.GetMaxFreeBlockSize() > 64) {
        void* p = arena.Allocate(static_cast<uint64_t>(arena.GetMaxFreeBlockSize()) - 64, nullptr);
        if (p == nullptr)
            break;
        filler.push_back(p);
    }
    Game::RunSceneStep(&holder, nullptr);
    EXPECT_EQ(g_log, "+AA-A");
    EXPECT_EQ(holder.scene, nullptr);
    Game::RunSceneStep(&holder, nullptr);  // the null scene is never updated
    holder.Clear();                        // nor destroyed
    for (void* p : filler)
        arena.Free(p);
    EXPECT_EQ(arena.GetAllocationCount(), 0);
}

}  // namespace
