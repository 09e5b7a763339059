// The pause menu over a pause layout built in memory: the items of each
// mode, closing by cancel and by action 44, the three questions with their
// results and fades, and the options page pushed and left again.
#include "menu/state_pause_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/pause/layout_pause.h"
#include "prg/menu/menu_state_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/milestone_lines.h"

namespace {

using Menu::StatePauseMenu;

class StatePauseMenuTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        layouts->Build(0, testsupport::PausePanes(), testsupport::PauseAnimations());
        pause = std::make_unique<Layout::LayoutPause>(layouts->Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::PausePartPanes();
        for (int32_t slot = 0; slot < 5; ++slot) {
            layouts->Build(slot + 1, parts[slot], testsupport::PausePartAnimations());
            pause->SetPartSlot(slot, layouts->Instance(slot + 1));
        }
        pause->Setup();
        afterMachine = [this] { pause->Update(); };
        services.movieReady = false;
    }
    void TearDown() override
    {
        if (state != nullptr)
            state->GetMenu().Clear();
        machine.UnregisterAll();
        state.reset();
        afterMachine = nullptr;
        pause.reset();
        TearDownRig();
    }
    // A fresh machine with the pause state and an options page.
    void Open(bool eventPause)
    {
        machine.UnregisterAll();
        if (state != nullptr)
            state->GetMenu().Clear();
        pause->ResetItems();
        state = std::make_unique<StatePauseMenu>();
        state->UsePauseLayout(pause.get());
        state->SetEventPause(eventPause);
        machine.RegisterState(state.get());
        machine.RegisterState(&options);
        machine.RegisterState(&manual);
        ASSERT_TRUE(machine.Start(Menu::kStatePauseMenu));
        Settle();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 100 && pause->IsBusy(); ++i)
            Step();
    }
    std::vector<int32_t> Items() const
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < pause->GetItemCount(); ++i)
            items.push_back(pause->GetItemId(i));
        return items;
    }
    // Moves the cursor down to item `id`.
    void MoveTo(int32_t id)
    {
        for (int32_t i = 0; i < 8 && state->GetMenu().GetSelectedValue(0) != id; ++i)
            Press(menutest::kButtonDown);
        ASSERT_EQ(state->GetMenu().GetSelectedValue(0), id);
    }

    std::unique_ptr<Layout::LayoutPause> pause;
    std::unique_ptr<StatePauseMenu> state;
    menutest::PageStub options{Menu::kStateOptionTop};
    menutest::PageStub manual{Menu::kStateOptionManual};
};

TEST_F(StatePauseMenuTest, TheItemsFollowTheModeAndTheSavePoint)
{
    struct Case {
        const char* name;
        bool eventPause;
        bool movie;
        int32_t savePoint;
        std::vector<int32_t> items;
    };
    const Case cases[] = {
        {"normal, saved", false, false, 4, {0, 2, 3, 4, 5, 6}},
        {"normal, not saved", false, false, -1, {0, 2, 4, 5, 6}},
        {"event, saved", true, false, 4, {0, 1, 2, 3, 4, 5, 6}},
        {"event movie", true, true, 4, {0, 1}},
        {"movie without an event", false, true, -1, {0, 2, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        services.movieReady = services.movieCurrent = c.movie;
        services.lastSavePoint = c.savePoint;
        Open(c.eventPause);
        EXPECT_EQ(Items(), c.items) << c.name;
    }
}

TEST_F(StatePauseMenuTest, CancelAndTheCloseActionResumeWithTheCloseSound)
{
    for (int32_t way = 0; way < 2; ++way) {
        Open(false);
        services.TakeSounds();
        if (way == 0) {
            Step(menutest::kButtonCancel);
        } else {
            HoldActions({44});
            machine.Update();
            HoldActions({});
        }
        EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386}) << way;
        EXPECT_EQ(state->GetResult(), StatePauseMenu::kResultResume);
        EXPECT_TRUE(RunToEnd()) << way;
        EXPECT_EQ(pause->GetState(), Layout::LayoutPause::kClosed);
    }
}

TEST_F(StatePauseMenuTest, ConfirmedQuestionsEndWithTheirResultsAndFades)
{
    services.lastSavePoint = 4;
    struct Case {
        int32_t id;
        int32_t message;
        int32_t result;
        bool fades;
        std::string question;  // as the milestone lines name it
    };
    const Case cases[] = {{3, 725, StatePauseMenu::kResultRetry, false, "retry"},
                          {6, 726, StatePauseMenu::kResultMissionSelect, true, "mission select"},
                          {4, 727, StatePauseMenu::kResultTitle, true, "title"}};
    for (const Case& c : cases) {
        fade->Fade().Reset();
        Open(false);
        MoveTo(c.id);
        testsupport::MilestoneLines lines({" cursor at "});
        Step(menutest::kButtonDecide);
        EXPECT_EQ(Answer(false), c.message);
        Step();
        EXPECT_EQ(state->GetMessageStep(), 0) << "no keeps the menu";
        EXPECT_EQ(state->GetMenu().GetSelectedValue(0), c.id) << "the cursor stays";
        services.TakeLog();
        Press(menutest::kButtonDecide);
        EXPECT_EQ(Answer(true), c.message);
        Step();
        EXPECT_EQ(state->GetResult(), c.result) << c.message;
        EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"hide text 2.000000"}) << c.message;
        EXPECT_EQ(fade->Fade().IsFading(), c.fades) << c.message;
        if (c.fades) {
            EXPECT_EQ(fade->Fade().drawPriority, 12);
        }
        // A script sees each question asked and answered, the "no" too.
        const std::string asked = "menu: pause: " + c.question + " question ";
        const std::vector<std::string> expected = {asked + "opens", asked + "closes, answered no", asked + "opens",
                                                   asked + "closes, answered yes"};
        EXPECT_EQ(lines.Take(), expected);
        EXPECT_TRUE(RunToEnd()) << c.message;
    }
}

TEST_F(StatePauseMenuTest, OptionsCloseToTheSubScreenAndComeBackWithoutTheBlackScreen)
{
    Open(false);
    MoveTo(2);
    Step(menutest::kButtonDecide);
    EXPECT_EQ(pause->GetState(), Layout::LayoutPause::kClosingToSubScreen);
    for (int32_t i = 0; i < 100 && options.entered == 0; ++i)
        Step();
    EXPECT_EQ(options.entered, 1);
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    qmgl::scl::CAnimation* blackIn = layouts->FindAnimation("IN_SLOW", 1);
    ASSERT_NE(blackIn, nullptr) << "the black screen faded in at the opening";
    blackIn->Stop();
    machine.RequestBack();
    machine.ApplyRequest();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStatePauseMenu);
    EXPECT_EQ(pause->GetState(), Layout::LayoutPause::kOpening);
    EXPECT_FALSE(blackIn->IsPlaying()) << "no IN_SLOW on the way back";
    EXPECT_EQ(state->GetMenu().GetSelectedValue(0), 2) << "the cursor stays on options";
}

}  // namespace
