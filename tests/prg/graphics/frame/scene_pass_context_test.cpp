// The scene pass context: both constructors, and the game's entry hooks
// noting each drawn entry in the pass's draw state.
#include "graphics/frame/scene_pass_context.h"

#include <gtest/gtest.h>

#include "graphics/model/model_submission.h"

namespace {

using Graphics::ScenePassContext;

TEST(ScenePassContext, BothConstructorsStartNeutralWithTheGameHooks)
{
    auto* renderer = reinterpret_cast<Graphics::Renderer*>(0x1000);
    auto* frame = reinterpret_cast<Graphics::RenderFrame*>(0x2000);
    const ScenePassContext bound(renderer, frame);
    const ScenePassContext empty;
    struct Case {
        const char* name;
        const ScenePassContext& pass;
        Graphics::Renderer* renderer;
        Graphics::RenderFrame* frame;
    } cases[] = {{"bound", bound, renderer, frame}, {"default", empty, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pass.renderer, c.renderer);
        EXPECT_EQ(c.pass.frame, c.frame);
        EXPECT_EQ(c.pass.selector, 0);
        EXPECT_EQ(c.pass.opacityFactor, 1.0f);
        EXPECT_FALSE(c.pass.modelOpacity);
        EXPECT_FALSE(c.pass.flipCulling);
        EXPECT_FALSE(c.pass.noCulling);
        EXPECT_EQ(c.pass.hooks, Graphics::GetSceneEntryHooks());
    }
}

void NoSubmeshes(qmgl::CDrawContext*, qmgl::CShader*, const Graphics::PrimitiveEntry&, Graphics::CoordinatorDrawState&) {}

TEST(ScenePassContext, ADrawnEntryIsNotedInTheDrawState)
{
    Graphics::SetEntryDrawFunction(&NoSubmeshes);
    qmgl::S_MESH_PART parts[2];
    qmgl::S_DRAW_ITEM items[2];
    ScenePassContext pass;
    for (int i = 0; i < 2; ++i)
        Graphics::DrawPassEntry(qmgl::S_DRAW_ENTRY{&parts[i], &items[i]}, pass, nullptr, nullptr);
    EXPECT_EQ(pass.drawState.meshPart, &parts[1]);
    EXPECT_EQ(pass.drawState.drawItem, &items[1]);
    EXPECT_EQ(pass.drawState.previousItem, &items[0]);
    EXPECT_EQ(pass.drawState.modelData, nullptr) << "the items carry no model";
    Graphics::SetEntryDrawFunction(nullptr);
}

}  // namespace
