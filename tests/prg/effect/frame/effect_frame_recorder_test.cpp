#include "effect/frame/effect_frame_recorder.h"

#include <gtest/gtest.h>

#include <thread>

#include "effect/effect_system.h"
#include "graphics/frame/frame_effect_recorder.h"
#include "qmgl/model/camera.h"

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

}  // namespace
