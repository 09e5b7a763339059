#include "effect/frame/effect_frame_recorder.h"

#include <gtest/gtest.h>

#include <thread>

#include "effect/effect_system.h"
#include "effect/frame/effect_frame_queues.h"
#include "graphics/frame/frame_effect_recorder.h"
#include "graphics/frame/render_frame.h"
#include "prg/effect/effect_test_fixture.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/draw/blend_table.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/model/camera.h"
#include "support/arena_scope.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/recording_allocator.h"

namespace {

TEST(EffectFrameRecorderTest, TheRecorderLocksTheEffectMutexAndNeedsASystem)
{
    Effect::RegisterEffectFrameRecorder(true);
    Graphics::FrameEffectRecorder* recorder = Graphics::GetFrameEffectRecorder();
    ASSERT_NE(recorder, nullptr);
    recorder->Lock();
    bool free = true;
    std::thread other([&] {
        free = Effect::GetEffectMutex().try_lock();
        if (free)
            Effect::GetEffectMutex().unlock();
    });
    other.join();
    EXPECT_FALSE(free) << "Lock takes the effect mutex";
    // Without an effect system nothing is recorded or drawn.
    ASSERT_EQ(Effect::GetEffectSystem(), nullptr);
    qmgl::CCamera camera;
    EXPECT_FALSE(recorder->BeginRecording(nullptr, camera, nullptr, nullptr));
    recorder->RecordItem(nullptr);
    recorder->FinishRecording();
    recorder->DrawGroup(nullptr, nullptr, nullptr, camera);
    recorder->Unlock();
    Effect::RegisterEffectFrameRecorder(false);
    EXPECT_EQ(Graphics::GetFrameEffectRecorder(), nullptr);
}

// The passes that draw into an alpha mask ("Ghost Mask 2nd" and "Shrink
// Effect") get their buffer's state words re-packed at the end of the update
// when their list holds effects: the target's alpha is then only scaled.
// The other buffers, and word 14, keep the default words.
TEST(EffectFrameRecorderTest, TheMaskPassesBuffersTakeDestinationAlphaBlendsWhenTheyHoldEffects)
{
    testsupport::ArenaScope arenas;
    devicetest::DeviceRig rig;
    testsupport::EffectSystemServicesScope services;
    testsupport::RecordingAllocator allocator;
    qmgl::CEffectSystemDesc desc;
    qmgl::CEffectSystem* system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
    ASSERT_NE(system, nullptr);
    Effect::SetEffectSystem(system);
    Effect::RegisterEffectFrameRecorder(true);
    qmgl::S_BLEND_TABLE defaults;
    qmgl::GetDefaultBlendTable(&defaults);
    {
        Graphics::RenderFrame frame;
        frame.CreateEffectBuffers(system, &allocator);
        struct Case {
            Effect::EffectQueue list;
            int32_t buffer;
            bool repacked;
        };
        const Case cases[] = {
            {Effect::kMainEffectQueue, 0, false},
            {Effect::kGhostEffectQueue, 4, true},
            {Effect::kSecondEffectQueue, 1, true},
        };
        for (const Case& c : cases) {
            qmgl::CEffectHandle* handle = effecttest::MakePrototype();
            ASSERT_NE(handle, nullptr);
            Effect::PushEffectHandle(&frame, c.list, handle);
            handle->ReleaseReference();  // the list holds it now
        }
        frame.EndUpdate();
        for (const Case& c : cases) {
            const qmgl::CEffectRenderQueue* buffer = frame.GetEffectBuffer(c.buffer);
            ASSERT_NE(buffer, nullptr) << c.buffer;
            const qmgl::S_BLEND_TABLE& words = buffer->GetStateWords();
            for (int32_t i = 0; i < 14; ++i) {
                const uint32_t want =
                    c.repacked ? qmgl::ToDestinationAlphaBlend(defaults.words[i]) : defaults.words[i];
                EXPECT_EQ(words.words[i], want) << "buffer " << c.buffer << ", word " << i;
            }
            EXPECT_EQ(words.words[14], defaults.words[14]) << "buffer " << c.buffer << ": word 14 is its own";
        }
        // The alpha-blend word keeps its colour blend and only scales the
        // target's alpha by one minus the source alpha.
        EXPECT_EQ(frame.GetEffectBuffer(4)->GetStateWords().words[0], 0x550400u);
        // An empty mask list leaves its buffer's words as they are.
        Graphics::RenderFrame quiet;
        quiet.CreateEffectBuffers(system, &allocator);
        quiet.EndUpdate();
        EXPECT_EQ(quiet.GetEffectBuffer(4)->GetStateWords().words[0], defaults.words[0]);
    }
    Effect::RegisterEffectFrameRecorder(false);
    Effect::SetEffectSystem(nullptr);
    system->ReleaseReference();
}

}  // namespace
