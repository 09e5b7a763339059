#include "graphics/frame/render_frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/layout_draw_context.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/model/light_set.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/recording_allocator.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::ArenaScope;

// Writes every hook it receives into a shared log.
class LoggingCallback final : public Graphics::DrawCallback {
public:
    LoggingCallback(std::vector<std::string>* log, char id) : m_log(log), m_id(id) {}
    void OnBeginFrame(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("begin"); }
    void OnEndDraw3D(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("3d"); }
    void OnEndDraw2D(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("2d"); }
    void OnFrameDrawn(Graphics::Renderer*, Graphics::RenderFrame*) override { Note("drawn"); }
    void OnDiscard() override { Note("discard"); }

private:
    void Note(const char* what) { m_log->push_back(std::string(1, m_id) + ":" + what); }
    std::vector<std::string>* m_log;
    char m_id;
};

LoggingCallback* Queue(Graphics::RenderFrame& frame, std::vector<std::string>* log, char id)
{
    void* memory = frame.GetAllocator().Allocate(sizeof(LoggingCallback), nullptr);
    EXPECT_NE(memory, nullptr);
    auto* callback = ::new (memory) LoggingCallback(log, id);
    frame.AddDrawCallback(callback);
    return callback;
}

TEST(RenderFrameTest, ANewRecordSplitsItsBlockIntoTwoAllocators)
{
    ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    Graphics::RenderFrame frame;
    EXPECT_TRUE(frame.HasMemoryBlock());
    EXPECT_EQ(frame.GetAllocator().GetMaxFreeBlockSize(), 8388608);
    EXPECT_EQ(frame.GetSecondAllocator().GetMaxFreeBlockSize(), 2097152);
    auto* first = static_cast<unsigned char*>(frame.GetAllocator().GetBase());
    EXPECT_EQ(static_cast<unsigned char*>(frame.GetSecondAllocator().GetBase()), first + 0x800000);
    EXPECT_TRUE(frame.IsReady());
    EXPECT_EQ(frame.GetTimeStep(), 0.0f);
}

TEST(RenderFrameTest, WithoutItsBlockEveryAllocationAnswersNull)
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaGraphics] = 0x100000;  // far below one block
    ArenaScope arenas(sizing);
    const int64_t before = System::get_graphics_allocator()->GetUsedSize();
    {
        Graphics::RenderFrame frame;
        EXPECT_FALSE(frame.HasMemoryBlock());
        EXPECT_EQ(frame.GetAllocator().Allocate(16, nullptr), nullptr);
        EXPECT_EQ(frame.GetSecondAllocator().Allocate(16, nullptr), nullptr);
        frame.Reset();
        frame.MarkReady(nullptr);
    }
    EXPECT_EQ(System::get_graphics_allocator()->GetUsedSize(), before);
}

TEST(RenderFrameTest, ResetDiscardsEveryCallbackOnceAndEmptiesTheRecord)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    std::vector<std::string> log;
    Queue(frame, &log, 'a');
    Queue(frame, &log, 'b');
    frame.GetSecondAllocator().Allocate(100, nullptr);
    frame.SetReady(false);  // a photograph waits for this frame's image
    frame.finalCopy = 1;
    frame.flashlightValid = 1;
    frame.SetTimeStep(0.5f);

    frame.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a:discard", "b:discard"}));
    EXPECT_EQ(frame.GetDrawCallbackCount(), 0);
    EXPECT_EQ(frame.GetAllocator().GetUsedSize(), 0);
    EXPECT_EQ(frame.GetSecondAllocator().GetUsedSize(), 0);
    EXPECT_EQ(frame.finalCopy, 0);
    EXPECT_EQ(frame.flashlightValid, 0u);
    EXPECT_EQ(frame.GetTimeStep(), 0.0f);
    EXPECT_FALSE(frame.IsReady()) << "Reset leaves the ready flag alone";

    frame.Reset();
    EXPECT_EQ(log.size(), 2u) << "a discarded callback is gone from the record";
}

// The last records of a run go without another reset: what their callbacks
// hold outside the record (draw copies, capture targets) is given back by
// the record's end, once, whether or not the record was drawn.
TEST(RenderFrameTest, ARecordDestroyedBeforeItsNextResetDiscardsEachCallbackOnce)
{
    struct Case {
        const char* name;
        bool drawn;        // the render side ran the record's hooks first
        bool resetBefore;  // a first callback was discarded by a reset already
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"filled only", false, false, {"a:discard", "b:discard"}},
        {"drawn", true, false, {"a:begin", "b:begin", "a:3d", "b:3d", "a:2d", "b:2d", "a:drawn", "b:drawn",
                                "a:discard", "b:discard"}},
        {"reset, then filled again", false, true, {"r:discard", "a:discard", "b:discard"}},
    };
    for (const Case& c : cases) {
        ArenaScope arenas;
        std::vector<std::string> log;
        {
            Graphics::RenderFrame frame;
            if (c.resetBefore) {
                Queue(frame, &log, 'r');
                frame.Reset();
            }
            Queue(frame, &log, 'a');
            Queue(frame, &log, 'b');
            if (c.drawn) {
                frame.BeginFrame(nullptr);
                frame.Draw3D(nullptr);
                frame.Draw2D(nullptr);
                frame.MarkReady(nullptr);
            }
        }
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(RenderFrameTest, TheRenderSideCallsTheHooksInDrawingOrderAndMarksTheRecordReady)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    std::vector<std::string> log;
    Queue(frame, &log, 'a');
    Queue(frame, &log, 'b');
    frame.SetReady(false);
    frame.SetTimeStep(1.0f / 60.0f);

    frame.BeginFrame(nullptr);
    frame.Draw3D(nullptr);
    frame.Draw2D(nullptr);
    frame.MarkReady(nullptr);
    const std::vector<std::string> expected = {"a:begin", "b:begin", "a:3d",    "b:3d",
                                               "a:2d",    "b:2d",    "a:drawn", "b:drawn"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(frame.IsReady()) << "set again even though the update cleared it";
    EXPECT_EQ(frame.GetTimeStep(), 0.0f);
    EXPECT_EQ(frame.GetDrawCallbackCount(), 2) << "drawing keeps the callbacks until the reset";
    // The record's next reset is each callback's last call.
    frame.Reset();
    const std::vector<std::string> discarded(log.begin() + static_cast<std::ptrdiff_t>(expected.size()), log.end());
    EXPECT_EQ(discarded, (std::vector<std::string>{"a:discard", "b:discard"}));
}

TEST(RenderFrameTest, ANewRecordHoldsTheDefaultCamerasLightSetsAndValues)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    for (const qmgl::CCamera* camera : {&frame.mainCamera, &frame.secondCamera}) {
        EXPECT_FLOAT_EQ(camera->eye.y, 200.0f);
        EXPECT_FLOAT_EQ(camera->eye.z, -500.0f);
        EXPECT_FLOAT_EQ(camera->target.y, 130.0f);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 0.7330383f);
        EXPECT_FLOAT_EQ(camera->nearPlane, 5.0f);
        EXPECT_FLOAT_EQ(camera->farPlane, 100000.0f);
        EXPECT_FLOAT_EQ(camera->aspect, 16.0f / 9.0f);
    }
    for (const qmgl::CLightSet* set : {frame.effectLightSet, frame.lightSet}) {
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetDescriptor(), Graphics::kFrameLightSetDescriptor);
        EXPECT_EQ(set->GetInUse() & qmgl::kLightSetModeMask, 0u);
    }
    EXPECT_EQ(frame.fog.kind, 0);
    EXPECT_EQ(frame.scenePoint[3], 1.0f);
    EXPECT_EQ(frame.sceneRangeMin, 0.0f);
    EXPECT_EQ(frame.contactShadowMapValue, 5.0f);
    EXPECT_EQ(frame.contactShadowAlpha, 0.8f);
    EXPECT_EQ(frame.contactShadowLightDirection[1], -1.0f);
    EXPECT_EQ(frame.contactShadowBlurCount, 2);
    EXPECT_EQ(frame.contactShadowBlurSigma, 4.0f);
    EXPECT_EQ(frame.layoutContext, nullptr) << "the defaults come with the first Reset";
    EXPECT_EQ(frame.GetScratchUsed(), 0u);
}

TEST(RenderFrameTest, ResetEmptiesEveryQueueAndRestoresThePerStepFields)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    int dummy[4] = {};
    auto* model = reinterpret_cast<qmgl::CModelObject*>(&dummy[0]);
    for (auto& queue : frame.modelQueues)
        queue.push_back(model);
    frame.parallelLights.emplace_back();
    frame.pointLights.emplace_back();
    frame.spotLights.emplace_back();
    frame.pendingPointLights.emplace_back();
    // The flashlight's mapper is the frame's for one step: Reset releases it.
    const int32_t mappersBefore = Graphics::Tarq5ShadowMapper::GetLiveCount();
    frame.flashlight.shadowMapper = Graphics::Tarq5ShadowMapper::Create(&frame.GetAllocator());
    ASSERT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), mappersBefore + 1);
    frame.terrainQueue.push_back(reinterpret_cast<Graphics::FrameTerrainItem*>(&dummy[1]));
    for (auto& list : frame.effectLists)
        list.push_back(&dummy[2]);
    frame.layoutQueue.push_back(reinterpret_cast<Graphics::LayoutEntry*>(&dummy[3]));
    frame.postEffectPasses.push_back(reinterpret_cast<Graphics::PostEffectPass*>(&dummy[3]));
    frame.mirrorModel = model;
    frame.shaders[Graphics::kGammaShader] = reinterpret_cast<qmgl::CShader*>(&dummy[0]);
    frame.shaders[Graphics::kNoiseFilterShader] = reinterpret_cast<qmgl::CShader*>(&dummy[0]);
    frame.rainState = &dummy[0];
    frame.fog.kind = 2;
    frame.backgroundColour[0] = 0.5f;
    frame.contactShadowBlurCount = 7;  // kept
    frame.switches[Graphics::kSwitchWater] = 0;  // kept
    ASSERT_TRUE(frame.BuildScratchStack(64));

    frame.Reset();
    EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), mappersBefore) << "the flashlight's mapper is released";
    for (const auto& queue : frame.modelQueues)
        EXPECT_TRUE(queue.empty());
    for (const auto& list : frame.effectLists)
        EXPECT_TRUE(list.empty());
    EXPECT_TRUE(frame.parallelLights.empty() && frame.pointLights.empty() && frame.spotLights.empty());
    EXPECT_TRUE(frame.pendingPointLights.empty() && frame.terrainQueue.empty() && frame.layoutQueue.empty());
    EXPECT_TRUE(frame.postEffectPasses.empty());
    EXPECT_EQ(frame.modelQueues[0].capacity(), 0u) << "storage given back";
    EXPECT_EQ(frame.flashlight.shadowMapper, nullptr);
    EXPECT_EQ(frame.mirrorModel, nullptr);
    EXPECT_EQ(frame.rainState, nullptr);
    for (qmgl::CShader* shader : frame.shaders)
        EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(frame.fog.kind, 0);
    EXPECT_EQ(frame.fog.p1, FLT_MAX);
    EXPECT_EQ(frame.fog.p2, FLT_MAX);
    EXPECT_EQ(frame.fog.colour.w, 1.0f);
    EXPECT_EQ(frame.sceneRangeMin, INFINITY);
    EXPECT_EQ(frame.sceneRangeMax, -INFINITY);
    EXPECT_EQ(frame.scenePoint[3], 0.0f);
    EXPECT_EQ(frame.backgroundColour[0], 0.0f);
    EXPECT_EQ(frame.layoutContext, Graphics::LayoutDrawContext::GetDefault());
    EXPECT_EQ(frame.secondScreenContext, Graphics::SubScreenDrawContext::GetDefault());
    EXPECT_EQ(frame.contactShadowBlurCount, 7);
    EXPECT_EQ(frame.switches[Graphics::kSwitchWater], 0);
    EXPECT_EQ(frame.GetScratchUsed(), 0u) << "the stack's memory was just emptied";
}

TEST(RenderFrameTest, EndUpdateMovesThePendingPointLightsBehindTheFramesOwn)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    Graphics::PointLightEntry light;
    light.extra = 1;
    frame.pointLights.push_back(light);
    light.extra = 2;
    frame.pendingPointLights.push_back(light);
    light.extra = 3;
    frame.pendingPointLights.push_back(light);
    frame.EndUpdate();
    ASSERT_EQ(frame.pointLights.size(), 3u);
    EXPECT_EQ(frame.pointLights[0].extra, 1u);
    EXPECT_EQ(frame.pointLights[2].extra, 3u);
    EXPECT_TRUE(frame.pendingPointLights.empty());
}

TEST(RenderFrameTest, ScratchStackSizeCoversTheTerrainListsAndEveryQueue)
{
    uint64_t counts[Graphics::kModelQueueCount] = {};
    // One terrain item of 10 pieces and 4 deferred models.
    counts[Graphics::kDeferredQueue] = 4;
    EXPECT_EQ(Graphics::ScratchStackBytes(counts, 10), 21920u);
    // Nothing queued: the terrain term's constant, then the base.
    uint64_t none[Graphics::kModelQueueCount] = {};
    EXPECT_EQ(Graphics::ScratchStackBytes(none, 0), 1536u * 0 + 144 + 16);
    // The flashlight's casters (stage, extra shadow and mirror queues) are
    // sized for, and the extra shadow queue's models are counted.
    uint64_t shadow[Graphics::kModelQueueCount] = {};
    shadow[Graphics::kExtraShadowQueue] = 10;
    EXPECT_EQ(Graphics::ScratchStackBytes(shadow, 0), (10u * 1536 + 16) + 96u * 10 + 16);
}

TEST(RenderFrameTest, ScratchTakesAreCheckedAgainstTheStack)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    EXPECT_EQ(frame.TakeScratch(1), nullptr) << "no stack yet";
    ASSERT_TRUE(frame.BuildScratchStack(4 * 10 + 3));  // ten words
    EXPECT_EQ(frame.GetScratchCapacity(), 10u);
    EXPECT_EQ(frame.GetScratchUsed(), 1u);
    uint32_t* top = frame.GetScratchTop();
    EXPECT_EQ(top[-1], 0u);
    EXPECT_EQ(top[0], 0u);

    uint32_t* a = frame.TakeScratch(3);
    EXPECT_EQ(a, top);
    EXPECT_EQ(frame.GetScratchTop(), top + 3);
    EXPECT_EQ(*frame.GetScratchTop(), 3u);
    uint32_t* b = frame.TakeScratch(2);
    EXPECT_EQ(b, top + 3);
    EXPECT_EQ(*frame.GetScratchTop(), 5u);
    EXPECT_EQ(frame.GetScratchUsed(), 6u);
    // Words 6..9 remain; the new top word must also fit.
    EXPECT_EQ(frame.TakeScratch(4), nullptr);
    EXPECT_EQ(frame.GetScratchUsed(), 6u) << "a refused take takes nothing";
    EXPECT_EQ(frame.TakeScratch(uint64_t{1} << 63), nullptr);
    EXPECT_NE(frame.TakeScratch(3), nullptr);
    EXPECT_EQ(frame.GetScratchUsed(), 9u);

    frame.RewindScratch();
    EXPECT_EQ(frame.GetScratchTop(), top);
    EXPECT_EQ(frame.GetScratchUsed(), 1u);
    EXPECT_EQ(*frame.GetScratchTop(), 0u);
    EXPECT_EQ(frame.TakeScratch(8), top);
}

TEST(RenderFrameTest, AStackThatCannotBeHadIsEmpty)
{
    ArenaScope arenas;
    Graphics::RenderFrame frame;
    EXPECT_FALSE(frame.BuildScratchStack(Graphics::kFrameFirstAllocatorSize + 16));
    EXPECT_EQ(frame.GetScratchUsed(), 0u);
    EXPECT_EQ(frame.GetScratchCapacity(), 0u);
    EXPECT_EQ(frame.TakeScratch(1), nullptr);
    frame.RewindScratch();
    EXPECT_EQ(frame.GetScratchUsed(), 0u);
}

TEST(RenderFrameTest, SixEffectBuffersAreMadeThroughTheEffectSystemAndReleasedWithTheRecord)
{
    devicetest::DeviceRig rig;
    testsupport::EffectSystemServicesScope services;
    testsupport::RecordingAllocator allocator;
    qmgl::CEffectSystemDesc desc;
    qmgl::CEffectSystem* system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
    ASSERT_NE(system, nullptr);
    {
        Graphics::RenderFrame frame;
        frame.CreateEffectBuffers(nullptr, &allocator);
        EXPECT_EQ(frame.GetEffectBuffer(0), nullptr) << "no effect system: no buffers";
        const int32_t before = allocator.LiveCount();
        frame.CreateEffectBuffers(system, &allocator);
        for (int32_t i = 0; i < Graphics::kEffectListCount; ++i)
            EXPECT_NE(frame.GetEffectBuffer(i), nullptr) << i;
        EXPECT_EQ(frame.GetEffectBuffer(6), nullptr);
        EXPECT_EQ(testsupport::StandInCounters().queuesMade, 6);
        EXPECT_EQ(testsupport::StandInCounters().lastVertexCapacity, 256u * 4u) << "the last buffer holds 256 items";
        // Made again: the first six are given back.
        frame.CreateEffectBuffers(system, &allocator);
        EXPECT_EQ(allocator.LiveCount(), before + 6);
        // A buffer that cannot be made stays null.
        allocator.FailAfter(2, 1);
        frame.CreateEffectBuffers(system, &allocator);
        allocator.FailAfter(0, 0);
        EXPECT_EQ(frame.GetEffectBuffer(2), nullptr);
        EXPECT_NE(frame.GetEffectBuffer(3), nullptr);
        EXPECT_EQ(allocator.LiveCount(), before + 5);
    }
    system->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0) << "the record released its buffers";
}

}  // namespace
