// The film gauge: the alert by shots left, the unlimited film's tens mark,
// the charge bar, and change requests that count only while it is ready.
#include "layout/finder/gauge/finder_film_gauge.h"

#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderFilmGauge;
using Layout::FinderHudState;

// A film with a count in the item slots.
constexpr int32_t kCountedFilm = 2;

class FinderFilmGaugeTest : public finderparts::FinderPartsFixture {
protected:
    void SetFilm(int32_t film, int32_t count)
    {
        Customize()->SetEquippedFilm(film);
        Item::ItemState::GetInstance()->SetItemCount(Item::ItemState::GetItemSlotOfFilm(film), count);
    }
    // Binding leaves the gauge waiting for textures; one update makes it ready.
    std::unique_ptr<FinderFilmGauge> MakeReady()
    {
        auto gauge = std::make_unique<FinderFilmGauge>(Instance());
        EXPECT_EQ(gauge->GetFilmState(), FinderFilmGauge::kStateWaitTextures);
        gauge->Update(FinderHudState{});
        EXPECT_EQ(gauge->GetFilmState(), FinderFilmGauge::kStateReady);
        return gauge;
    }
    std::string Texture(const char* pane)
    {
        std::vector<std::string> names = {"film_num_mgn"};
        for (int32_t d = 0; d <= 9; ++d)
            names.push_back("film_num" + std::to_string(d));
        return testsupport::FinderPaneTexture(rig.Instance()->GetLayout(), pane, names);
    }
};

TEST_F(FinderFilmGaugeTest, TheAlertFollowsTheShotsLeft)
{
    struct Case {
        int32_t count;
        const char* loop;  // null: no alert
        float step;
    };
    // Speeds run at half the game speed: 1 is a step of 0.5.
    const Case cases[] = {{6, nullptr, 0.0f}, {5, "film_alert_loop", 0.5f}, {1, "film_alert_loop", 0.5f},
                          {0, "film_no_film_loop", 0.25f}};
    for (const Case& c : cases) {
        Build();  // a fresh layout: no animation of the last case runs on
        SetFilm(kCountedFilm, c.count);
        ASSERT_EQ(Customize()->HasFilmLeft(), c.count) << "the item table holds the count";
        Pane("film_body")->SetScale(0.25f, 1.0f);
        auto gauge = MakeReady();
        EXPECT_EQ(Running("film_alert_loop"), c.loop != nullptr && std::string(c.loop) == "film_alert_loop" ? 1 : 0)
            << c.count;
        EXPECT_EQ(Running("film_no_film_loop"), c.count == 0 ? 1 : 0) << c.count;
        if (c.loop != nullptr) {
            EXPECT_FLOAT_EQ(Step(c.loop), c.step) << c.count;
            EXPECT_FALSE(Visible("film_data_next")) << c.count;
        }
        if (c.count == 0) {
            EXPECT_EQ(Pane("film_body")->GetScaleX(), 1.0f) << "the empty film fills the bar";
            FinderHudState state;
            state.charge = 0.5f;
            gauge->Update(state);
            EXPECT_EQ(Pane("film_body")->GetScaleX(), 1.0f) << "and the bar no longer follows the charge";
        }
        EXPECT_EQ(Texture("film_num_01"), "film_num" + std::to_string(c.count % 10)) << c.count;
        EXPECT_EQ(Texture("film_num_10"), "film_num0") << c.count;
    }
}

TEST_F(FinderFilmGaugeTest, TheUnlimitedFilmShowsItsMarkAndChargesWithoutAlert)
{
    Build();
    SetFilm(0, 0);
    auto gauge = MakeReady();
    EXPECT_EQ(Texture("film_num_10"), "film_num_mgn");
    EXPECT_FALSE(Visible("film_num_01")) << "no ones digit";
    EXPECT_TRUE(Visible("film_num_10"));
    EXPECT_EQ(Running("film_alert_loop"), 0);
    EXPECT_EQ(Running("film_no_film_loop"), 0);

    FinderHudState state;
    state.charge = 0.5f;
    gauge->Update(state);
    EXPECT_FLOAT_EQ(Pane("film_body")->GetScaleX(), 0.5f) << "a count of 1 lets the bar follow the charge";
    EXPECT_EQ(Running("film_gauge_eff"), 0);
    state.charge = 1.0f;
    gauge->Update(state);
    EXPECT_EQ(Running("film_gauge_eff"), 1) << "a full charge plays the effect";
}

TEST_F(FinderFilmGaugeTest, AChangeCountsOnlyWhileReady)
{
    Build();
    SetFilm(kCountedFilm, 12);
    auto gauge = std::make_unique<FinderFilmGauge>(Instance());
    FinderHudState change;
    change.nextFilm = 1;
    gauge->Update(change);
    EXPECT_EQ(gauge->GetFilmState(), FinderFilmGauge::kStateReady) << "state 2 ignores the request";
    EXPECT_EQ(Running("film_change_R"), 0);

    gauge->Update(change);
    EXPECT_EQ(gauge->GetFilmState(), FinderFilmGauge::kStateChanging);
    EXPECT_EQ(Running("film_change_R"), 1);
    EXPECT_TRUE(Visible("film_data_next"));
    EXPECT_TRUE(gauge->IsChanging());
    FinderHudState left;
    left.previousFilm = 1;
    gauge->Update(left);
    EXPECT_EQ(Running("film_change_L"), 0) << "state 3 ignores the request";
    EXPECT_EQ(gauge->GetFilmState(), FinderFilmGauge::kStateChanging);

    RunToEnd();
    gauge->Update(FinderHudState{});
    EXPECT_EQ(gauge->GetFilmState(), FinderFilmGauge::kStateReady) << "textures bound: ready again";
    EXPECT_FALSE(gauge->IsChanging());
    EXPECT_EQ(Texture("film_num_01"), "film_num2");
    EXPECT_EQ(Texture("film_num_10"), "film_num1");
}

TEST_F(FinderFilmGaugeTest, TheHideModeBindsNothing)
{
    Build(Layout::kFinderHideMissionKind);
    FinderFilmGauge gauge(Instance());
    EXPECT_EQ(gauge.GetRootPane(), nullptr);
    EXPECT_EQ(gauge.GetFilmState(), FinderFilmGauge::kStateUnbound);
    gauge.Update(FinderHudState{});
    EXPECT_TRUE(gauge.IsChanging()) << "never ready, so the Finder never switches";
}

}  // namespace
