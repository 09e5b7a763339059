// A cutscene event's light-area state lights the frame: its first area
// alone, or the first and the cut's area blended by the state's blend
// value (clamped to 0-1), with the light areas' post effects; nothing
// without a first area.
#include <gtest/gtest.h>

#include <vector>

#include "character/environment/area_states.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_manager.h"
#include "support/arena_scope.h"
#include "support/postfx/post_effect_store.h"

namespace {

using namespace Game::LightArea;

LightAreaObject* AreaWithSun(float fogStart)
{
    LightAreaObject* area = LightAreaObject::Create();
    if (area == nullptr)
        return nullptr;
    area->AddReference();
    AreaParallelLight sun;
    sun.color = Math::Vector4{1, 1, 1, 1};
    sun.hasColor = 1;
    area->parallelLights.push_back(sun);
    area->fog.useFog = 1;
    area->fog.distanceStart = fogStart;
    area->fog.distanceEnd = fogStart + 100.0f;
    return area;
}

TEST(LightAreaStateApply, TheEventsAreasLightTheFrameByTheBlend)
{
    testsupport::ArenaScope arenas;
    testsupport::PostEffectScope postEffects;
    LightAreaObject* first = AreaWithSun(10.0f);
    LightAreaObject* cut = AreaWithSun(50.0f);
    ASSERT_TRUE(first != nullptr && cut != nullptr);

    struct Case {
        const char* name;
        bool withCut;
        float blend;
        std::vector<float> sunWeights;  // the parallel lights' red, in frame order
        float fogStart;
    };
    const Case cases[] = {
        {"first area alone", false, 0.7f, {1.0f}, 10.0f},
        {"a quarter toward the cut", true, 0.25f, {0.75f, 0.25f}, 20.0f},
        {"past the cut: clamped", true, 1.5f, {0.0f, 1.0f}, 50.0f},
        {"before the first: clamped", true, -1.0f, {1.0f, 0.0f}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        postEffects.Clear();
        LightAreaState state;
        state.AssignSlot(0, first);
        if (c.withCut)
            state.AssignSlot(1, cut);
        state.blend = c.blend;
        Graphics::RenderFrame frame;
        state.Apply(&frame);
        ASSERT_EQ(frame.parallelLights.size(), c.sunWeights.size());
        for (size_t i = 0; i < c.sunWeights.size(); ++i)
            EXPECT_FLOAT_EQ(frame.parallelLights[i].record[1].x, c.sunWeights[i]) << i;
        EXPECT_FLOAT_EQ(frame.fog.p1, c.fogStart) << "the fog's start distance";
        EXPECT_TRUE(testsupport::StoredPostEffect(Graphics::PostEffect::kCategoryHdr, kLightAreaPostPriority))
            << "the areas' HDR block is posted";
        state.Release();
        frame.Reset();
    }

    // No first area (an event without light-area data), or no frame: nothing.
    postEffects.Clear();
    LightAreaState empty;
    empty.AssignSlot(1, cut);
    Graphics::RenderFrame frame;
    empty.Apply(&frame);
    empty.Apply(nullptr);
    EXPECT_TRUE(frame.parallelLights.empty());
    EXPECT_FALSE(testsupport::StoredPostEffect(Graphics::PostEffect::kCategoryHdr, kLightAreaPostPriority));
    empty.Release();
    frame.Reset();

    first->ReleaseReference();
    cut->ReleaseReference();
}

}  // namespace
