#include "effect/frame/effect_frame_queues.h"

#include <gtest/gtest.h>

#include "effect/frame/effect_frame_recorder.h"
#include "graphics/frame/render_frame.h"
#include "prg/effect/effect_test_fixture.h"
#include "qmgl/effect/effect_handle.h"
#include "support/arena_scope.h"

namespace {

// Mended: the lists kept bare pointers, so a handle its kind let go later in
// the same pass (a scene that ends) was recorded after it was freed. A
// listed handle now holds a reference until the frame lets it go, whether
// it records the list (the end of the update) or drops it (a reset, or the
// record's end).
TEST(EffectFrameQueuesTest, AListedHandleLivesUntilTheFrameLetsItGo)
{
    testsupport::ArenaScope arenas;
    struct Case {
        const char* what;
        void (*letGo)(Graphics::RenderFrame& frame);
    };
    const Case cases[] = {
        {"the end of the update",
         [](Graphics::RenderFrame& frame) {
             // The effect recorder records the lists (with no system, into
             // nothing) and the frame lets them go.
             Effect::RegisterEffectFrameRecorder(true);
             frame.EndUpdate();
             Effect::RegisterEffectFrameRecorder(false);
         }},
        {"a reset", [](Graphics::RenderFrame& frame) { frame.Reset(); }},
    };
    for (const Case& c : cases) {
        qmgl::CEffectHandle* handle = effecttest::MakePrototype();
        ASSERT_NE(handle, nullptr) << c.what;
        handle->AddReference();  // the test's own, to read the count
        Graphics::RenderFrame frame;
        Effect::PushEffectHandle(&frame, Effect::kMainEffectQueue, handle);
        EXPECT_EQ(handle->GetReferenceCount(), 3) << c.what << ": the list holds one";
        handle->ReleaseReference();  // the kind lets it go in the same pass
        EXPECT_EQ(handle->GetReferenceCount(), 2) << c.what;
        c.letGo(frame);
        EXPECT_TRUE(frame.effectLists[Effect::kMainEffectQueue].empty()) << c.what;
        EXPECT_EQ(handle->GetReferenceCount(), 1) << c.what << ": the frame let its reference go";
        handle->ReleaseReference();
    }
    // A record that ends with its lists still full lets them go too.
    qmgl::CEffectHandle* handle = effecttest::MakePrototype();
    ASSERT_NE(handle, nullptr);
    handle->AddReference();
    {
        Graphics::RenderFrame frame;
        Effect::PushEffectHandle(&frame, Effect::kCameraFixedEffectQueue, handle);
    }
    EXPECT_EQ(handle->GetReferenceCount(), 2);
    handle->ReleaseReference();
    handle->ReleaseReference();
}

}  // namespace
