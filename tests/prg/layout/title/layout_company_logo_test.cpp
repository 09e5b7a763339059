// The company logo on a layout built in memory with a scripted clock and
// pad: the caution hold's minimum and maximum, the logo skip, the
// now-loading panel without a skip, and the layout kind by language.
#include "layout/title/layout_company_logo.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/pad/pad_types.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "support/input/game_input_rig.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "system/memory/arenas.h"

namespace {

using Layout::LayoutCompanyLogo;

float g_logoNow = 0.0f;
float LogoClock() { return g_logoNow; }

class LayoutCompanyLogoTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        env.backend.ConnectGamepad(0);
        Frame();
        rig = std::make_unique<layouttest::ScreenLayoutRig>();
        rig->Build(0, testsupport::CompanyLogoPanes(), testsupport::CompanyLogoAnimations());
        logo = std::make_unique<LayoutCompanyLogo>(rig->Instance());
        logo->Setup();
        LayoutCompanyLogo::SetClock(&LogoClock);
        g_logoNow = 100.0f;
    }
    void TearDown() override
    {
        LayoutCompanyLogo::SetClock(nullptr);
        logo.reset();
        rig.reset();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        System::DestroyArenas();
        GameInputRig::TearDown();
    }
    // One frame at the clock's time, with decide held or not.
    void Step(bool decide = false)
    {
        host::pad::GamepadState pad;
        pad.buttons = decide ? host::pad::kGamepadA : 0;
        env.backend.SetGamepadInput(0, pad);
        Frame();
        logo->Update();
    }
    void StepOut(int32_t state)
    {
        for (int32_t i = 0; i < 100 && logo->GetState() == state; ++i)
            Step();
    }
    bool Plays(const char* name) const
    {
        const qmgl::scl::CAnimation* current = rig->FindAnimation(name);
        return current != nullptr && current->IsPlaying();
    }
    // Into the caution hold; the hold's start time.
    float ToCautionHold()
    {
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        logo->Start();
        EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kCautionIn);
        StepOut(LayoutCompanyLogo::kCautionIn);
        EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kCautionHold);
        return g_logoNow;
    }

    std::unique_ptr<layouttest::ScreenLayoutRig> rig;
    std::unique_ptr<LayoutCompanyLogo> logo;
};

TEST_F(LayoutCompanyLogoTest, TheCautionHoldTakesASkipOnlyAfterOneSecond)
{
    const float t0 = ToCautionHold();
    g_logoNow = t0 + 0.9f;
    Step(true);
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kCautionHold) << "too early";
    Step();
    g_logoNow = t0 + 1.1f;
    Step(true);
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLogoPending);
    EXPECT_TRUE(Plays("caution_OUT"));
    StepOut(LayoutCompanyLogo::kLogoPending);
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLogo);
    EXPECT_TRUE(Plays("qm_IN"));
}

TEST_F(LayoutCompanyLogoTest, WithoutInputTheCautionHoldEndsPastFourSeconds)
{
    const float t0 = ToCautionHold();
    g_logoNow = t0 + 4.0f;
    Step();
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kCautionHold);
    g_logoNow = t0 + 4.01f;
    Step();
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kCautionOut);
}

TEST_F(LayoutCompanyLogoTest, TheLogoSkipNeedsTheClockToMoveAndNowLoadingHasNone)
{
    Menu::OptionManager::GetInstance()->SetTextLanguage(1);
    logo->Start();
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLogoPending) << "no caution panel in English";
    Step();
    ASSERT_EQ(logo->GetState(), LayoutCompanyLogo::kLogo);
    Step(true);
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLogo) << "the clock has not moved";
    Step();
    g_logoNow += 0.01f;
    Step(true);
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLogoOut);
    EXPECT_TRUE(Plays("qm_OUT"));
    StepOut(LayoutCompanyLogo::kLogoOut);
    StepOut(LayoutCompanyLogo::kLoadingPending);
    ASSERT_EQ(logo->GetState(), LayoutCompanyLogo::kLoadingHold);
    const float start = g_logoNow;
    for (int32_t i = 0; i < 20; ++i) {
        Step();
        g_logoNow = start + 0.1f * static_cast<float>(i);
        Step(true);
        EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLoadingHold) << i;
    }
    g_logoNow = start + 2.6f;
    Step();
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kLoadingOut);
    EXPECT_FALSE(logo->finished);
    StepOut(LayoutCompanyLogo::kLoadingOut);
    EXPECT_TRUE(logo->finished);
    EXPECT_EQ(logo->GetState(), LayoutCompanyLogo::kIdle);
}

TEST(CompanyLogoKind, EnglishWithoutTheRegionalVariantUsesKind32)
{
    EXPECT_EQ(Layout::CompanyLogoKind(false, 1), 32);
    EXPECT_EQ(Layout::CompanyLogoKind(true, 1), 31);
    EXPECT_EQ(Layout::CompanyLogoKind(false, 0), 31);
    EXPECT_EQ(Layout::CompanyLogoKind(false, 2), 31);
}

}  // namespace
