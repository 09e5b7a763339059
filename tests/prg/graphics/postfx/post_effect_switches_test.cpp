// The published switches and the game functor creators' accessors.
#include "graphics/postfx/post_effect_switches.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/postfx/post_effect_functors.h"
#include "qmgl/postfx/post_effect_functor_creator.h"

namespace {

namespace PostEffect = Graphics::PostEffect;

TEST(PostEffectSwitches, TheBooleanSettersStoreZeroOrOne)
{
    for (uint32_t value : {0u, 1u, 2u, 255u, 0x100u, 0xFFFFFFFFu}) {
        PostEffect::SetRadialBlurEnabled(value);
        EXPECT_EQ(PostEffect::radialBlurEnabled, value != 0 ? 1 : 0) << value;
        EXPECT_EQ(PostEffect::GetRadialBlurEnabled(), value != 0) << value;
        PostEffect::SetGhostCharacterMode(value);
        EXPECT_EQ(PostEffect::ghostCharacterMode, value != 0 ? 1 : 0) << value;
    }
    PostEffect::SetRadialBlurEnabled(0);
    PostEffect::SetGhostCharacterMode(0);
    PostEffect::SetFxaaOption(true);
    EXPECT_TRUE(PostEffect::GetFxaaOption());
    PostEffect::SetFxaaOption(false);
    PostEffect::SetFinalPassSelector(-3);
    EXPECT_EQ(PostEffect::GetFinalPassSelector(), -3);
    PostEffect::SetFinalPassSelector(0);
    PostEffect::SetDofEnabled(7);
    EXPECT_EQ(PostEffect::GetDofEnabled(), 7) << "the byte switches keep what they are given";
    PostEffect::SetDofEnabled(0);
}

TEST(PostEffectSwitches, FunctorCreatorAccessorsInTheirOrderWithTheRegisteredNames)
{
    using Accessor = qmgl::IPostEffectFunctorCreator* (*)();
    struct Case {
        Accessor accessor;
        const char* name;
    };
    const Case cases[] = {
        {&PostEffect::GetFunctorCreatorAnamorphicStar, "PostEffectFunctorAnamorphicStar"},
        {&PostEffect::GetFunctorCreatorDOFMerge, "Tarq5PostEffectFunctorDOFMerge"},
        {&PostEffect::GetFunctorCreatorDOFPass, "PostEffectFunctorDOFPass"},
        {&PostEffect::GetFunctorCreatorDofMRT, "Tarq5PostEffectFunctorDofMRT"},
        {&PostEffect::GetFunctorCreatorFXAAPass, "PostEffectFunctorFXAAPass"},
        {&PostEffect::GetFunctorCreatorFinalPass, "PostEffectFunctorFinalPass"},
        {&PostEffect::GetFunctorCreatorGhostBlur, "PostEffectFunctorGhostBlur"},
        {&PostEffect::GetFunctorCreatorGhostPass, "PostEffectFunctorGhostPass"},
        {&PostEffect::GetFunctorCreatorRadialBlur, "PostEffectFunctorRadialBlur"},
        {&PostEffect::GetFunctorCreatorSharedTexture, "PostEffectFunctorSharedTexture"},
        {&PostEffect::GetFunctorCreatorSimulateFrameskipPass, "PostEffectFunctorSimulateFrameskip"},
    };
    // The registration order: ghost pass, ghost blur, final, radial blur,
    // FXAA, DOF merge, DOF MRT, DOF pass, anamorphic star, shared texture, frame skip.
    const int32_t registered[] = {7, 6, 5, 8, 4, 1, 3, 2, 0, 9, 10};
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(std::string(cases[i].accessor()->GetName()), cases[i].name);
        EXPECT_EQ(Graphics::GetGameFunctorCreators()[i], cases[registered[i]].accessor()) << i;
    }
}

}  // namespace
